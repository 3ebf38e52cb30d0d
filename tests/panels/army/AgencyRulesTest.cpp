/*
 * Checks the agency's rules as plain functions, without panels, files or a clock. Slot() and
 * Agency() build small inputs, the time is passed in as a fixed value, and the tests mostly walk
 * tables of cases at the edges of each rule.
 */
#include <gtest/gtest.h>

#include <array>

#include "panels/army/AgencyRules.h"

namespace {

using namespace agency_rules;

// End times are written relative to this value, so a case reads as before, at or after now.
constexpr int64_t kNow = 5000;

AnalysisSlot Slot(uint16_t unit, int64_t end) {
  AnalysisSlot slot;
  slot.BlueprintUnitID = unit;
  slot.EndTime = end;
  return slot;
}

// Levels are stored from index 0, so level 5 sits at index 4, while grades are indexed by the
// grade itself. Whatever is not set stays zero.
_sIntelligenceAgencyData Agency() {
  _sIntelligenceAgencyData agency{};
  agency.levels[0].slots = 2;   // level 1
  agency.levels[4].slots = 3;   // level 5
  agency.levels[14].slots = 9;  // level 15, past the four positions
  // In each row 1500 or 40000 is the normal credits, 4 or 20 the N behind the gauge, and 120 or
  // 300 the advanced gold.
  agency.grades[3] = {1500, {}, 4, 120, {}};
  agency.grades[7] = {40000, {}, 20, 300, {}};
  return agency;
}

TEST(AgencyRulesTest, SlotStatesByBlueprintAndEndTime) {
  // Unit 0 means empty whatever the end time says; with a unit, end time 0 means not started.
  EXPECT_EQ(SlotState(Slot(0, kNow + 9), kNow), kEmpty);
  EXPECT_EQ(SlotState(Slot(7, 0), kNow), kWaiting);
  EXPECT_EQ(SlotState(Slot(7, kNow + 1), kNow), kAnalysing);
  EXPECT_EQ(SlotState(Slot(7, kNow), kNow), kFinished) << "ends at now";
  EXPECT_EQ(SlotState(Slot(7, kNow), kNow + 1), kFinished) << "collected a second later";
}

TEST(AgencyRulesTest, OpenPositionsByLevelAndTheLevelOpeningThem) {
  const _sIntelligenceAgencyData agency = Agency();
  struct Case {
    unsigned level, open;
  };
  // The 9 of level 15 is capped at four. Levels 0 and 16 lie outside the table and give 0, and
  // level 2 gives its own stored zero, not the count of level 1.
  for (const Case c : {Case{1, 2}, Case{5, 3}, Case{15, 4}, Case{0, 0}, Case{16, 0}, Case{2, 0}}) {
    EXPECT_EQ(OpenPositions(agency, c.level), c.open) << c.level;
  }
  EXPECT_EQ(LevelOpening(agency, 3), 5u);
  EXPECT_EQ(LevelOpening(agency, 2), 1u);
  // Level 15 stores 9, not 4, so it does not count: the search wants the exact number.
  EXPECT_EQ(LevelOpening(agency, 4), 0u) << "no level opens four";
}

TEST(AgencyRulesTest, PositionStatesWithTheFifthBySpecialEffectOrFullPositions) {
  const AnalysisSlot empty = Slot(0, 0), waiting = Slot(7, 0), analysing = Slot(7, kNow + 60),
                     finished = Slot(7, kNow - 1);
  using S = std::array<PositionState, kPositions>;
  using Slots = std::array<const AnalysisSlot*, kPositions>;
  struct Case {
    const char* name;
    Slots slots;
    unsigned open;
    bool special;
    S states;
  };
  // The fifth position ignores the open count. The special effect opens it; without the effect it
  // shows only while it holds a blueprint and the other four do too. A blueprint in another
  // position past the open count stays hidden as locked.
  const Case cases[] = {
      {"two open",
       {&waiting, &empty, &waiting, &waiting, &waiting},
       2,
       false,
       {kWaiting, kEmpty, kLocked, kLocked, kLocked}},
      {"two open, the fifth by special effect",
       {&analysing, &finished, &empty, &empty, &empty},
       2,
       true,
       {kAnalysing, kFinished, kLocked, kLocked, kEmpty}},
      {"special effect, the fifth analysing",
       {&empty, &empty, &empty, &empty, &analysing},
       4,
       true,
       {kEmpty, kEmpty, kEmpty, kEmpty, kAnalysing}},
      {"effect over, four held and the fifth held",
       {&waiting, &analysing, &finished, &waiting, &finished},
       4,
       false,
       {kWaiting, kAnalysing, kFinished, kWaiting, kFinished}},
      {"effect over, one of four empty",
       {&waiting, &empty, &finished, &waiting, &finished},
       4,
       false,
       {kWaiting, kEmpty, kFinished, kWaiting, kLocked}},
      {"effect over, the fifth empty",
       {&waiting, &waiting, &waiting, &waiting, &empty},
       4,
       false,
       {kWaiting, kWaiting, kWaiting, kWaiting, kLocked}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionStates(c.slots, c.open, c.special, kNow), c.states) << c.name;
  }
}

TEST(AgencyRulesTest, PositionsOrderedByGradeHighestFirstAndStable) {
  // Each pair is a slot and its grade, -1 sorting last. Slots 1 and 3 share grade 5 and keep their
  // order, then come 0, 2 and 4.
  std::array<Position, kPositions> positions{{{0, 2}, {1, 5}, {2, -1}, {3, 5}, {4, -1}}};
  OrderByGrade(positions);
  std::array<uint8_t, kPositions> order{};
  for (unsigned p = 0; p < kPositions; ++p) order[p] = positions[p].slot;
  EXPECT_EQ(order, (std::array<uint8_t, kPositions>{1, 3, 0, 2, 4}));
}

TEST(AgencyRulesTest, GaugesCostsAndCountdowns) {
  const _sIntelligenceAgencyData agency = Agency();
  struct Case {
    unsigned grade, failures, step, share;
    bool grows;
  };
  // Grade 3: N = 4, steps of 1/5. Grade 7: N = 20, the failures counted up to 10.
  const Case cases[] = {
      {3, 0, 20, 0, true},  {3, 2, 20, 40, true},
      {3, 4, 20, 80, true}, {3, 5, 20, 80, false},    // the fifth failure is not counted
      {7, 15, 4, 71, true}, {8, 1, 100, 100, false},  // past the table: full, never grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grade " << c.grade << " failures " << c.failures);
    const Gauges gauges = AnalysisGauges(agency, c.grade, c.failures);
    // One part in N + 1, in whole percent: 100 / 5 = 20 for grade 3 and 100 / 21 = 4 for grade 7.
    EXPECT_EQ(gauges.step, c.step);
    // Taken from the failures directly, not from the rounded step: 15 × 100 / 21 = 71, where 15 ×
    // 4 would give 60. Grade 3 stops at four failures, 80.
    EXPECT_EQ(gauges.failures, c.share);
    EXPECT_EQ(FailureGaugeGrows(agency, c.grade, c.failures), c.grows);
  }
  ASSERT_TRUE(CostsOfGrade(agency, 7));
  EXPECT_EQ(CostsOfGrade(agency, 7)->normalCredits, 40000u);
  EXPECT_EQ(CostsOfGrade(agency, 7)->advancedGold, 300);
  EXPECT_FALSE(CostsOfGrade(agency, 8));
  EXPECT_EQ(AnalysisMinutes(3), 7u);
  EXPECT_EQ(AnalysisMinutes(7), 30u);
  EXPECT_EQ(AnalysisMinutes(0), 2u);
  EXPECT_EQ(AnalysisMinutes(8), 0u);

  struct Time {
    int64_t left;
    const char* shown;
  };
  // Only minutes and seconds are shown, so 3665 seconds lose their hour and read 01:05. Time
  // already past reads as zero.
  for (const Time t : {Time{65, "01:05"}, Time{3600 + 65, "01:05"}, Time{59 * 60 + 59, "59:59"},
                       Time{0, "00:00"}, Time{-3, "00:00"}}) {
    EXPECT_EQ(Countdown(t.left), t.shown) << t.left;
  }
}

}  // namespace
