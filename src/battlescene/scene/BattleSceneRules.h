#pragma once

#include <cstdint>
#include <span>

// The battle scene's rules that depend on nothing but their inputs.
namespace battle_rules {

// Seconds of a unit layer's move at the play-speed setting: 2 / p, p the whole part of the
// setting and at least 1; a setting of 0 or below, or not a number, counts as the default 1.4.
float LayerMoveSeconds(float playSpeed);
// The play-speed factor p itself (at least 1), as the command cut scene's fades use it.
float PlaySpeedFactor(float playSpeed);

// The friendship grade 0..10 of a point count, and the support cool-down of a grade (seconds).
uint8_t FriendshipGrade(uint32_t points);
int64_t SupportCooldownSeconds(uint8_t grade);

// A friendly unit as the start check sees it.
struct StartCheckUnit {
  uint8_t unitType = 0;       // 0..4; type 4 has no limit
  uint8_t cost = 0;           // deployment cost
  bool support = false;       // a friend's lent unit: support present, no cost
  bool fixed = false;         // a mission's own unit: no cost
  bool nationAllowed = true;  // the battle admits the unit's nation
};
// Startable when the units of types 0 to 3 are within their limits, every nation is admitted,
// the cost is positive or support is present, and the deployment points cover the cost.
bool DeckStartable(const uint8_t (&limits)[4], std::span<const StartCheckUnit> units,
                   uint32_t deploymentPoints);

// Result panel states.
enum eResultState : uint8_t {
  eResult_Start = 0,
  eResult_Win = 1,
  eResult_Lose = 2,
  eResult_LevelUp = 3,
  eResult_Results = 4,
  eResult_Retry = 5,
  eResult_Return = 6
};

// What decides the state after the win or the lose panel.
struct ResultInputs {
  bool seriesRunning = false;
  uint32_t seriesBattles = 0;  // battles of the series already counted
  bool retry = false;          // the series goes on (CheckAutoBattleRetry)
  bool atLevelCap = false;
  bool levelsUp = false;
};
eResultState StateAfterWin(const ResultInputs& in);
eResultState StateAfterLoss(const ResultInputs& in);

}  // namespace battle_rules
