/*
 * Turns settings, friendship points, decks and battle outcomes into the numbers and states the
 * battle scene acts on. The functions keep no state between calls. Friendship takes two steps,
 * from points to a grade and from the grade to a cool-down, so the two tables must stay equally
 * long.
 */
#include "battlescene/scene/BattleSceneRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace battle_rules {
namespace {

constexpr float kDefaultPlaySpeed = 1.4f;
constexpr float kLayerMoveSeconds = 2.0f;

constexpr uint32_t kFriendshipThresholds[] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55};
constexpr int64_t kSupportCooldowns[] = {21600, 21000, 20400, 19800, 18600, 17400,
                                         16200, 14400, 12600, 10800, 8400};
static_assert(std::size(kFriendshipThresholds) == std::size(kSupportCooldowns));

}  // namespace

float PlaySpeedFactor(float playSpeed) {
  // The negated comparison also catches a value that is not a number.
  if (!(playSpeed > 0.0f)) playSpeed = kDefaultPlaySpeed;
  // 1.4 gives 1 and 2.9 gives 2; the cap of 1000 keeps an infinite setting finite.
  return std::max(1.0f, std::floor(std::min(playSpeed, 1000.0f)));
}

float LayerMoveSeconds(float playSpeed) { return kLayerMoveSeconds / PlaySpeedFactor(playSpeed); }

uint8_t FriendshipGrade(uint32_t points) {
  uint8_t grade = 0;
  for (uint8_t g = 0; g < std::size(kFriendshipThresholds); ++g) {
    if (kFriendshipThresholds[g] <= points) grade = g;
  }
  return grade;
}

int64_t SupportCooldownSeconds(uint8_t grade) {
  // A grade above 10 gets the last, shortest cool-down.
  return kSupportCooldowns[std::min<std::size_t>(grade, std::size(kSupportCooldowns) - 1)];
}

bool DeckStartable(const uint8_t (&limits)[4], std::span<const StartCheckUnit> units,
                   uint32_t deploymentPoints) {
  unsigned counts[4] = {};
  uint32_t cost = 0;
  bool support = false;
  for (const StartCheckUnit& unit : units) {
    if (!unit.nationAllowed) return false;
    if (unit.unitType < std::size(counts)) ++counts[unit.unitType];
    if (unit.support) {
      support = true;
    } else if (!unit.fixed) {
      cost += unit.cost;
    }
  }
  for (std::size_t type = 0; type < std::size(counts); ++type) {
    if (counts[type] > limits[type]) return false;
  }
  // A deck of fixed units alone costs 0 and has no support, so it cannot start.
  return (cost > 0 || support) && deploymentPoints >= cost;
}

eResultState StateAfterWin(const ResultInputs& in) {
  if (in.retry) return eResult_Retry;
  if (in.atLevelCap) return eResult_Results;
  return in.levelsUp ? eResult_LevelUp : eResult_Results;
}

eResultState StateAfterLoss(const ResultInputs& in) {
  if (!in.seriesRunning) return eResult_Return;
  return in.seriesBattles == 0 ? eResult_Return : eResult_Results;
}

}  // namespace battle_rules
