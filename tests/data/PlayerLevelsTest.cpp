/*
 * Checks LevelsUp one point below and exactly at a level's threshold, and that level 100 no longer
 * rises.
 */
#include <gtest/gtest.h>

#include "data/PlayerLevels.h"

namespace {

using namespace player_levels;

TEST(PlayerLevels, LevelUpByTheExperienceTable) {
  const struct {
    uint8_t level;
    uint32_t experience, awarded;
    bool up;
  } cases[] = {{1, 0, 148, false},        {1, 0, 149, true},          {1, 100, 49, true},
               {50, 64041, 53078, false}, {50, 64041, 53079, true},   {99, 1507276, 16580, false},
               {99, 1507276, 16581, true}, {100, 2000000, 999999, false}, {255, 0, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelsUp(c.level, c.experience, c.awarded), c.up) << int(c.level) << "+" << c.awarded;
  }
  // The table agrees with the level 99 cases above: 1507276 + 16581 = 1523857 levels up, one point
  // less does not.
  EXPECT_EQ(Experience(100), 1523857u);
  EXPECT_EQ(Experience(101), 0u);
}

}  // namespace
