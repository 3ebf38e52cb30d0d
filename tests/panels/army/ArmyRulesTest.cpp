#include <gtest/gtest.h>

#include <optional>

#include "panels/army/ArmyRules.h"

namespace {

using namespace army_rules;

TEST(ArmyRulesTest, SlotPricesFollowTheTableAndEndAfterFiftyPurchases) {
  struct Case {
    unsigned purchases;
    std::optional<uint32_t> price;
  };
  const Case cases[] = {{0, 60},   {19, 441}, {20, 442}, {28, 450}, {29, 452}, {38, 470},
                        {39, 473}, {48, 500}, {49, 504}, {50, std::nullopt}, {255, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(UnitSlotPrice(c.purchases), c.price) << c.purchases;
}

TEST(ArmyRulesTest, ExperienceCountsFromTheLevelsStartAndStopsAtTheHighestLevel) {
  // Level 2 begins at 149 and level 3 at 550; level 1 at 0 and level 2 at 149.
  struct Case {
    uint8_t level;
    uint32_t experience;
    uint32_t gained, needed;
    float percent;
  };
  const Case cases[] = {
      {2, 149, 0, 401, 0.0f},   {2, 350, 201, 401, 201.0f / 401.0f * 100.0f},
      {1, 100, 100, 149, 100.0f / 149.0f * 100.0f},
      {0, 0, 0, 0, 0.0f},       // levels 0 and 1 both begin at 0: nothing to gain
      {2, 10, 0, 401, 0.0f},    // below its level's start (a server value)
      {200, 999'999'999, 0, 0, 0.0f}, {255, 5, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const LevelExperience got = ExperienceWithinLevel(c.level, c.experience);
    EXPECT_EQ(got.gained, c.gained) << int(c.level) << " " << c.experience;
    EXPECT_EQ(got.needed, c.needed) << int(c.level) << " " << c.experience;
    EXPECT_FLOAT_EQ(ExperiencePercent(got), c.percent) << int(c.level) << " " << c.experience;
  }
}

}  // namespace

namespace {

TEST(ArmyRulesTest, LimitRaiseGaugesFillByRaisesDoneAndPointsTowardTheNext) {
  struct Case {
    unsigned gauge, raises, points, fill;
  };
  const Case cases[] = {{0, 2, 4, 100}, {1, 2, 4, 100}, {2, 2, 4, 66}, {3, 2, 4, 0}, {0, 0, 0, 0},
                        {0, 0, 1, 100}, {4, 4, 6, 50},  {5, 5, 9, 100}, {7, 7, 0, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(army_rules::LimitRaiseGaugeFill(c.gauge, c.raises, c.points), c.fill)
        << c.gauge << " " << c.raises << " " << c.points;
  }
}

}  // namespace
