#pragma once

#include <cstdint>
#include <optional>

// What the dashboard's battle objective shows.
struct BattleObjective {
  uint8_t kind = 0;
  uint8_t count = 0;
  uint8_t phasesLeft = 0;
  float percentage = 0.0f;

  bool operator==(const BattleObjective&) const = default;
};

// The values the objective is computed from.
struct BattleObjectiveInput {
  uint8_t battleKind = 0;        // eBattleKind
  uint16_t phase = 0;            // the calculator's phase number
  uint16_t enemiesRemaining = 0;
  uint16_t enemiesDestroyed = 0;
  uint8_t enemyCountAtStart = 0;  // player versus player and alliance total war
  // Campaign: the mission's objective, phase limit, objective value (a slot + 1 for
  // objective 2, a number of enemies for objective 4) and enemy count; whether objective 2's
  // unit still stands.
  uint8_t objective = 0;
  uint8_t phaseLimit = 0;  // also the joint operation's
  uint8_t objectiveValue = 0;
  uint8_t missionEnemyCount = 0;
  bool targetStanding = false;
};

// The objective of a battle; none while a deck battle has no enemy count. A zero divisor gives
// 0 %; counts and phases left stop at 0 and 255.
std::optional<BattleObjective> ComputeBattleObjective(const BattleObjectiveInput& input);
