/*
 * Checks the training rules as plain functions over small hand-built inputs, with no panel or
 * fixture. Training and Centre build those inputs, and every time is an offset from the fixed
 * kNow, so the results don't depend on a clock. Where a test walks a table of cases, its failure
 * output carries the case's inputs.
 */
#include <gtest/gtest.h>

#include <array>

#include "panels/army/TrainingRules.h"
#include "state/Macro.h"

namespace {

using namespace training_rules;

constexpr int64_t kNow = 100000;

_sTrainingInfo Training(uint8_t option, int64_t end) {
  _sTrainingInfo training;
  training.TimeOption = option;
  training.EndTime = end;
  return training;
}

// Levels are stored from index 0, so levels[2] is level 3. The braces zero the levels that are not
// set here, which therefore give no slots.
_sTrainingCenterData Centre() {
  _sTrainingCenterData centre{};
  centre.levels[0].slots = 1;
  centre.levels[2].slots = 3;
  centre.levels[13].slots = 9;  // past the five slots
  centre.levels[14].slots = 5;
  centre.specialSlots = 4;
  return centre;
}

TEST(TrainingRulesTest, SlotsByLevelAndWhileTheSpecialEffectRuns) {
  const _sTrainingCenterData centre = Centre();
  struct Case {
    unsigned level;
    bool special;
    unsigned slots;
  };
  // Level 14 reads 9 and is cut to five. The special effect brings level 3 from 3 to specialSlots,
  // 4, but level 0 keeps none even then, and level 16 lies past the table.
  const Case cases[] = {{1, false, 1},  {3, false, 3}, {3, true, 4},  {0, true, 0},
                        {14, false, 5}, {0, false, 0}, {16, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SlotCount(centre, c.level, c.special), c.slots) << c.level << " " << c.special;
  }
  // The locked position's message names the level opening it (text 1009), or none (1010).
  EXPECT_EQ(LevelOpening(centre, 0), 1u);
  // Position 2 needs a third slot, first given by level 3; position 4 needs a fifth, first given
  // by level 14; position 9 would need a tenth, which no level has.
  EXPECT_EQ(LevelOpening(centre, 2), 3u);
  EXPECT_EQ(LevelOpening(centre, 4), 14u);
  EXPECT_EQ(LevelOpening(centre, 9), 0u);
}

TEST(TrainingRulesTest, MissionsListRunningSlotsFirstWithTheirStates) {
  std::array<_sTrainingInfo, kSlots> trainings{};
  trainings[1] = Training(0, kNow + 60);
  trainings[3] = Training(0, kNow);  // ends at this second
  const std::array<uint8_t, kSlots> order = MissionOrder(trainings);
  EXPECT_EQ(order, (std::array<uint8_t, kSlots>{1, 3, 0, 2, 4}));
  // The state goes by the place in the order, not the slot's own index: with three slots open,
  // place 2 (slot 0) is ready and places 3 and 4 are locked.
  const MissionState states[] = {kRunning, kComplete, kReady, kLocked, kLocked};
  for (unsigned p = 0; p < kSlots; ++p) {
    EXPECT_EQ(MissionStateAt(trainings[order[p]], p, 3, kNow), states[p]) << p;
  }
  // Collecting starts one second later than the complete state, which slot 3 already has at kNow.
  EXPECT_FALSE(Collectable(trainings[3], kNow)) << "at its end: the deployment opens";
  EXPECT_TRUE(Collectable(trainings[3], kNow + 1));
  EXPECT_FALSE(Collectable(trainings[0], kNow + 1));
}

TEST(TrainingRulesTest, ProgressAndTheTimeLeft) {
  struct Case {
    uint8_t option;
    int64_t end;
    float progress;
  };
  // The gauge is the elapsed share of the option's length, held between 0 and 100. Option 1 with
  // 3600 of 14400 seconds left gives 75; one second out of eight hours is cut to 0.
  const Case cases[] = {
      {1, kNow + 3600, 75.0f},         // four hours, one left
      {2, kNow + 8 * 3600 - 1, 0.0f},  // whole percents
      {0, kNow + 1800, 50.0f},        {0, kNow, 100.0f},
      {0, kNow - 5, 100.0f},          {0, kNow + 99999, 0.0f},  // an end beyond the option's length
      {3, kNow + 60, 100.0f},                                   // an unknown option: a full gauge
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TrainingProgress(Training(c.option, c.end), kNow), c.progress)
        << int(c.option) << " " << c.end - kNow;
  }
  EXPECT_EQ(CMacro::Time2String(3600), "01:00:00");
  EXPECT_EQ(TrainingHours(2), 8u);
  EXPECT_FALSE(TrainingHours(3));
}

TEST(TrainingRulesTest, RewardPreviewsIn64BitsShownSaturated) {
  struct Case {
    uint32_t base;
    unsigned level, hours;
    uint32_t experience, credit;
  };
  // At level 15 the factors come to 1890 and 1650: 4,000,000 × 1890 × 8 is 60,480,000,000 before
  // the division by 100. A result too large for 32 bits stays at the highest value instead of
  // wrapping.
  const Case cases[] = {
      {100, 5, 4, 2760, 2600},  // 100 × 690 × 4 / 100; 100 × 4 × 650 / 100
      {50, 5, 4, 1380, 1300},
      {4'000'000, 15, 8, 604'800'000, 528'000'000},  // the products pass 32 bits
      {0xFFFFFFFF, 15, 8, 0xFFFFFFFF, 0xFFFFFFFF},
      {7, 0, 1, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " L" << c.level << " " << c.hours << " h");
    EXPECT_EQ(ExperienceGain(c.base, c.level, c.hours), c.experience);
    EXPECT_EQ(CreditGain(c.base, c.level, c.hours), c.credit);
  }
}

TEST(TrainingRulesTest, TraineeGaugesStopAtTheMaximumLevel) {
  // Level 2 runs from 149 to 550 (a span of 401).
  struct Case {
    uint8_t level;
    uint32_t experience, gain;
    uint8_t maxLevel;
    float now, after;
  };
  // Only a gain that passes the maximum level is held at 100. 249 + 1000 = 1249 is beyond 550,
  // where level 3 begins, so a maximum of 3 gives 100, while a maximum of 10 lets the gauge run on
  // to 274.
  const Case cases[] = {
      {2, 249, 200, 10, 24, 74},                            // 100 × 100 / 401, 300 × 100 / 401
      {2, 249, 1000, 10, 24, 274},                          // more than a level, below the maximum
      {2, 249, 1000, 3, 24, 100},                           // a gain past the maximum level
      {2, 249, 200, 3, 24, 74},    {3, 600, 200, 3, 0, 0},  // at the maximum
      {200, 5, 100, 255, 0, 0},                             // the last level has no span
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.level) << " " << c.experience << " +" << c.gain);
    const TraineeGauges gauges = TraineeGaugesAfter(c.level, c.experience, c.gain, c.maxLevel);
    EXPECT_FLOAT_EQ(gauges.now, c.now);
    EXPECT_FLOAT_EQ(gauges.after, c.after);
  }
}

}  // namespace
