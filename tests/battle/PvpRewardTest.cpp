/*
 * Pins the three lookups behind the PvP reward: the row for a level, the enemy strength from deck
 * cost and budget, and the factor from the level difference. The cases sit on both sides of each
 * step tested.
 */
#include <gtest/gtest.h>

#include "battle/PvpReward.h"

namespace {

TEST(PvpRewardTest, RowsOfFiveLevelsBoundedAtBothEnds) {
  // Levels outside the table take the nearest row: 0 pays as 1 does, 101 and 255 as 100.
  const struct {
    int level;
    uint16_t experience, resources, further;
  } cases[] = {
      {1, 1000, 200, 20},      {5, 1000, 200, 20},      {6, 1000, 200, 20},
      {11, 1400, 330, 30},     {50, 3500, 740, 40},     {51, 4500, 1040, 50},
      {95, 9000, 2400, 90},    {100, 10000, 3300, 100}, {101, 10000, 3300, 100},
      {255, 10000, 3300, 100}, {0, 1000, 200, 20},
  };
  for (const auto& c : cases) {
    const _sPvpRewardRow row = PvpRewardForLevel(c.level);
    EXPECT_EQ(row.Experience, c.experience) << c.level;
    EXPECT_EQ(row.Resources, c.resources) << c.level;
    EXPECT_EQ(row.FurtherValue, c.further) << c.level;
  }
}

TEST(PvpRewardTest, EnemyStrengthByShareOfTheBudget) {
  // The lower bound belongs to the higher step: 40 of 200 is 20 % and gives 70, while 39 of 200 is
  // 19.5 % and stays at 30. A budget of 0 gives the lowest strength.
  const struct {
    uint32_t cost, budget;
    uint8_t strength;
  } cases[] = {
      {19, 100, 30}, {20, 100, 70}, {79, 100, 70}, {80, 100, 100}, {500, 100, 100},
      {0, 100, 30},  {50, 0, 30},   {39, 200, 30}, {40, 200, 70},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PvpEnemyStrength(c.cost, c.budget), c.strength) << c.cost << " of " << c.budget;
  }
}

TEST(PvpRewardTest, LevelFactorByLevelDifference) {
  // The difference is enemy minus player: 11 gives 120, 6 to 10 give 110, -5 to 5 give 100, -6 to
  // -10 give 80 and -11 gives 60.
  const struct {
    int player, enemy;
    uint8_t factor;
  } cases[] = {
      {10, 21, 120}, {10, 20, 110}, {10, 16, 110}, {10, 15, 100}, {15, 10, 100},
      {16, 10, 80},  {20, 10, 80},  {21, 10, 60},  {50, 50, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PvpLevelFactor(c.player, c.enemy), c.factor) << c.player << " vs " << c.enemy;
  }
}

}  // namespace
