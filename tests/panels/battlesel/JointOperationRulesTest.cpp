/*
 * Pins the joint-operation rules at their boundaries: the seconds left in a season, the plate for
 * them, the price of an entry and the verdicts on starting and restarting. The tests feed plain
 * values to free functions and share no state. In the verdicts time is judged first, and only with
 * enough of it left do the entry count and the price decide against the gold.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "panels/battlesel/jointop/JointOperationRules.h"

namespace {

// The first value past 32 bits. Cut down to 32 bits it would become 0 and turn a long season into
// one about to end, so the cases using it show that the full width is kept.
constexpr int64_t kOutOfRange = int64_t(1) << 32;
constexpr int64_t kPlenty = 86400;  // a day: the entry rules decide

TEST(JointOperationRules, SecondsLeftSaturate) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(),
                    kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(SeasonSecondsLeft(1000, 400), 600);
  EXPECT_EQ(SeasonSecondsLeft(400, 1000), -600);
  // The true difference lies one below what 64 bits can hold, so the result has to stop at the
  // limit.
  EXPECT_EQ(SeasonSecondsLeft(kMin, 1), kMin);
  EXPECT_EQ(SeasonSecondsLeft(kMax, -1), kMax);
}

// Both limits belong to the nearer plate: 1200 is still red and 3600 still gray. The start verdict
// draws them the other way, with 1200 giving 10 and 3600 passing, so the two cannot share one
// comparison.
TEST(JointOperationRules, PlateBySecondsLeft) {
  struct Case {
    int64_t left;
    eSeasonPlate plate;
  };
  const Case cases[] = {
      {-1, eSeasonPlate::Refresh},
      {std::numeric_limits<int64_t>::min(), eSeasonPlate::Refresh},
      {0, eSeasonPlate::Red},
      {1200, eSeasonPlate::Red},
      {1201, eSeasonPlate::Gray},
      {3600, eSeasonPlate::Gray},
      {3601, eSeasonPlate::Yellow},
      {kOutOfRange - 1, eSeasonPlate::Yellow},
      {kOutOfRange, eSeasonPlate::Yellow},
      {kOutOfRange + 5, eSeasonPlate::Yellow},
  };
  for (const Case& c : cases) EXPECT_EQ(c.plate, SeasonPlate(c.left)) << c.left;
}

TEST(JointOperationRules, PlateLooks) {
  EXPECT_EQ(SeasonPlateLookOf(eSeasonPlate::Refresh), nullptr);
  struct Case {
    eSeasonPlate plate;
    std::string image;
    int text;
    engine::Color3B color;
  };
  const Case cases[] = {
      {eSeasonPlate::Yellow,
       "image_common_panel_stretchable_state_yellow.png",
       13132,
       {255, 246, 0}},
      {eSeasonPlate::Red, "image_common_panel_stretchable_state_red.png", 13134, {255, 0, 0}},
      {eSeasonPlate::Gray, "image_common_panel_stretchable_state_gray.png", 13133, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const SeasonPlateLook* look = SeasonPlateLookOf(c.plate);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->image, c.image);
    EXPECT_EQ(look->text, c.text);
    EXPECT_EQ(look->color, c.color) << c.image;
  }
}

// The index is the number of entries already made: 0 to 2 cost nothing, 3 costs 2, and from 9 on
// the price stays at 82, however large the count.
TEST(JointOperationRules, EntryCostTable) {
  const uint16_t expected[] = {0, 0, 0, 2, 6, 22, 36, 58, 74, 82, 82, 82};
  for (uint32_t n = 0; n < 12; ++n) EXPECT_EQ(expected[n], JointOperationEntryCost(n)) << n;
  EXPECT_EQ(82, JointOperationEntryCost(65535));
  EXPECT_EQ(82, JointOperationEntryCost(std::numeric_limits<uint32_t>::max()));
}

struct VerdictCase {
  int64_t left;
  uint16_t entries;
  uint32_t gold;
  uint8_t verdict;
};

// 11 is a season past, 9 less than 1200 s left, 10 less than 3600 s, 12 too little gold, 15 a free
// entry and 16 one that the gold covers.
TEST(JointOperationRules, StartVerdictByTimeEntriesAndGold) {
  const VerdictCase cases[] = {
      // The time comes first, whatever the entries and gold.
      {-1, 0, 1000, 11},
      {0, 0, 1000, 9},
      {1199, 0, 1000, 9},
      {1200, 0, 1000, 10},
      {3599, 5, 0, 10},
      {3600, 0, 0, 15},
      {kOutOfRange, 0, 0, 15},
      {kOutOfRange + 100, 12, 0, 12},
      // Three free entries, then the table.
      {kPlenty, 0, 0, 15},
      {kPlenty, 1, 0, 15},
      {kPlenty, 2, 0, 15},
      {kPlenty, 3, 1, 12},
      {kPlenty, 3, 2, 16},
      {kPlenty, 4, 5, 12},
      {kPlenty, 4, 6, 16},
      {kPlenty, 12, 81, 12},
      {kPlenty, 12, 82, 16},
      {kPlenty, 65535, 82, 16},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(c.verdict, JointOperationStartVerdict(c.left, c.entries, c.gold))
        << c.left << " s, " << c.entries << " entries, " << c.gold << " gold";
  }
}

// The count leaves out the battle just fought, so its price comes off the gold before the next
// entry is judged. With n = 3, 8 gold less 2 leaves 6, just enough; 7 leaves 5 and fails. For n =
// 65535 the next count must not wrap to 0 in 16 bits, or a paid entry would look free.
TEST(JointOperationRules, RestartVerdictChargesThisBattleFirst) {
  const VerdictCase cases[] = {
      {-1, 0, 0, 11},
      {1199, 1, 0, 9},
      {3599, 1, 0, 10},
      // n = 0, 1: the next entry is the second or third, still free.
      {kPlenty, 0, 0, 15},
      {kPlenty, 1, 0, 15},
      // n = 2: this one was free, the next costs 2.
      {kPlenty, 2, 1, 12},
      {kPlenty, 2, 2, 16},
      // n = 3: 2 for this one, 6 for the next.
      {kPlenty, 3, 7, 12},
      {kPlenty, 3, 8, 16},
      // n = 8: 74, then 82.
      {kPlenty, 8, 155, 12},
      {kPlenty, 8, 156, 16},
      // n = 9 and above: 82 and 82; less gold than this battle's cost leaves 0, not a wrap.
      {kPlenty, 9, 163, 12},
      {kPlenty, 9, 164, 16},
      {kPlenty, 9, 50, 12},
      {kPlenty, 9, 0, 12},
      {kPlenty, 65535, 164, 16},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(c.verdict, JointOperationRestartVerdict(c.left, c.entries, c.gold))
        << c.left << " s, " << c.entries << " entries, " << c.gold << " gold";
  }
}

}  // namespace
