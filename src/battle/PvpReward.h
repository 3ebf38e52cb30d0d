#pragma once

#include <cstdint>

// What a player-versus-player battle pays, by the player's level: one row per five levels.
struct _sPvpRewardRow {
  uint16_t Experience = 0;
  uint16_t Resources = 0;
  uint16_t FurtherValue = 0;
};

// Levels below 1 read the first row and levels past the table its last.
_sPvpRewardRow PvpRewardForLevel(int playerLevel);

// 30, 70 or 100 by the enemy deck's cost in percent of the budget; a budget of 0 counts as
// 0 percent.
uint8_t PvpEnemyStrength(uint32_t enemyDeckCost, uint32_t costBudget);

// 120, 110, 100, 80 or 60 by how far the player's level is above the enemy's.
uint8_t PvpLevelFactor(int playerLevel, int enemyLevel);
