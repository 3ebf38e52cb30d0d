/*
 * Works out the dashboard's objective from plain input values and keeps no state: the battle kind
 * picks a branch, and in a campaign the mission's objective picks a second one. The sums use
 * signed 64-bit numbers, so a difference below zero survives until ToByte clamps it to 0 instead
 * of wrapping.
 */
#include "battlescene/scene/BattleObjective.h"

#include <algorithm>

#include "battlescene/scene/BattleStartInfo.h"

namespace {

uint8_t ToByte(int64_t value) { return uint8_t(std::clamp<int64_t>(value, 0, 255)); }

// The division is done in integers, so the fraction is dropped: 1 of 3 gives 33. The result is not
// capped at 100.
float Percent(int64_t part, int64_t whole) {
  return whole == 0 ? 0.0f : float(part * 100 / whole);
}

}  // namespace

std::optional<BattleObjective> ComputeBattleObjective(const BattleObjectiveInput& in) {
  const int64_t phase = in.phase;
  const int64_t limit = in.phaseLimit;
  const int64_t remaining = in.enemiesRemaining;
  const int64_t destroyed = in.enemiesDestroyed;
  int64_t kind = 0;
  int64_t count = 0;
  int64_t left = 0;
  float percentage = 0.0f;
  switch (in.battleKind) {
    case eBattleKind_Campaign:
      kind = in.objective;
      switch (in.objective) {
        case 0:
          count = remaining;
          percentage = Percent(in.missionEnemyCount - remaining, in.missionEnemyCount);
          break;
        case 1:
          left = limit - phase;
          percentage = Percent(phase, limit);
          break;
        case 2:
          left = limit - phase;
          percentage = in.targetStanding ? 0.0f : 100.0f;
          break;
        case 3:
          count = remaining;
          left = limit - phase;
          percentage = Percent(remaining, in.missionEnemyCount);
          break;
        case 4:
          count = in.objectiveValue - destroyed;
          left = limit - phase;
          percentage = Percent(destroyed, in.objectiveValue);
          break;
        default:
          break;
      }
      break;
    case eBattleKind_JointOperation:
      count = limit;
      left = limit - phase;
      percentage = Percent(phase, limit);
      break;
    default:
      if (in.enemyCountAtStart == 0) return std::nullopt;
      kind = 3;
      count = remaining;
      // This branch uses a fixed limit of 10 phases and does not read phaseLimit. In phase 4 with
      // 5 of 8 enemies remaining, left becomes 6, then 7 below, and the percentage is 3 * 100 / 8
      // = 37.
      left = 10 - phase;
      percentage = Percent(in.enemyCountAtStart - remaining, in.enemyCountAtStart);
      break;
  }
  if (phase != 0) ++left;
  return BattleObjective{ToByte(kind), ToByte(count), ToByte(left), percentage};
}
