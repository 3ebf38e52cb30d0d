/*
 * Grades a player-versus-player battle by fixed tables and bands, without any state. Divisions are
 * in whole numbers, so the band edges depend on the fraction being dropped.
 */
#include "battle/PvpReward.h"

#include <algorithm>

namespace {

// Twenty rows of five levels cover levels 1 to 100; the three tables share the row index and must
// keep the same length and order.
constexpr int kLevelsPerRow = 5;
constexpr int kRows = 20;

constexpr uint16_t kExperience[kRows] = {1000, 1000, 1400, 1400, 2000, 2000, 3000,
                                         3000, 3500, 3500, 4500, 4500, 6000, 6000,
                                         7000, 7000, 8000, 8000, 9000, 10000};
constexpr uint16_t kResources[kRows] = {200,  200,  330,  330,  460,  460,  660,  660,  740,  740,
                                        1040, 1040, 1670, 1670, 1850, 1850, 2050, 2050, 2400, 3300};
constexpr uint16_t kFurtherValue[kRows] = {20, 20, 30, 30, 30, 30, 40, 40, 40, 40,
                                           50, 50, 50, 50, 70, 70, 80, 80, 90, 100};

}  // namespace

_sPvpRewardRow PvpRewardForLevel(int playerLevel) {
  // Levels 1 to 5 read row 0. Level 23 gives 22 / 5 = row 4, which pays 2000, 460 and 30.
  const int row = std::clamp((playerLevel - 1) / kLevelsPerRow, 0, kRows - 1);
  return {kExperience[row], kResources[row], kFurtherValue[row]};
}

uint8_t PvpEnemyStrength(uint32_t enemyDeckCost, uint32_t costBudget) {
  // A cost of 799 in a budget of 1000 counts as 79 percent and gives 70; 800 gives 100.
  const uint64_t percent = costBudget == 0 ? 0 : uint64_t(enemyDeckCost) * 100 / costBudget;
  if (percent <= 19) return 30;
  if (percent <= 79) return 70;
  return 100;
}

uint8_t PvpLevelFactor(int playerLevel, int enemyLevel) {
  // Negative when the enemy is higher: level 20 against 30 gives 110, against 31 gives 120.
  const int difference = playerLevel - enemyLevel;
  if (difference < -10) return 120;
  if (difference <= -6) return 110;
  if (difference <= 5) return 100;
  if (difference <= 10) return 80;
  return 60;
}
