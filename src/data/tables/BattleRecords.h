#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

#pragma pack(push, 1)

// One effect of a battle command; its parameters depend on the type and are read through the
// views below. Type 0 = none; in a base record 1 damage, 2 restore, 3 change area, 4 and 5 add
// per-type values, 6 accuracy or damage bonus, 7 attach a buff, 8 remove debuffs, 9 raise the
// BAP gain, 10 change the BAP cost.
struct _sBattleCommandEffectData {
  uint8_t type;
  uint8_t params[31];
};

// Damage (1) and restore (2) in a base record.
struct _sCommandHitEffect {
  uint8_t type;
  uint8_t reserved1[3];
  uint16_t accuracy;
  uint16_t criticalRate;
  uint16_t minimum;
  uint16_t maximum;
  uint16_t bonusPerLevel;  // percent for damage, 1/10000 for restore
  uint16_t restorePerLevel;
  uint16_t baseRestore;  // with the per-level share capped at 4000
  uint16_t typeMultiplier[5];
  uint8_t reserved28[4];
};

// Attach a buff (7), in a base record or as a step.
struct _sCommandBuffEffect {
  uint8_t type;
  uint8_t reserved1[3];
  uint8_t buffKind;
  uint8_t buffLevel;  // the level step in a step record
  uint16_t chance;
  uint8_t reserved8[24];
};

// Raise the BAP gain (9) in a base record.
struct _sCommandBapGainEffect {
  uint8_t type;
  uint8_t reserved1[3];
  uint16_t raise;  // 1/10000 of the current rate
  uint16_t turns;
  uint8_t reserved8[24];
};

// Steps (levels 1 to 3) modify the base record. Type 3: a new target area.
struct _sCommandAreaStep {
  uint8_t type;
  uint8_t reserved1[3];
  uint8_t targetArea;
  uint8_t reserved5[27];
};

// Types 4 and 5: values added to the first effect's per-type multipliers.
struct _sCommandTypeValueStep {
  uint8_t type;
  uint8_t reserved1[3];
  uint16_t typeValues[5];
  uint8_t reserved14[18];
};

// Type 6: an amount added to the first effect's accuracy (selector 7) or critical rate (9).
struct _sCommandBonusStep {
  uint8_t type;
  uint8_t reserved1[3];
  uint8_t selector;
  uint8_t reserved5;
  uint16_t amount;
  uint8_t reserved8[24];
};

// Type 10: a change of the BAP cost. Type 7 steps read as _sCommandBuffEffect.
struct _sCommandBapCostStep {
  uint8_t type;
  uint8_t reserved1[3];
  int16_t amount;
  uint8_t add;  // non-zero adds, 0 subtracts
  uint8_t reserved7[25];
};

// Table 2: one battle command at one level (0 the base record, 1 to 3 the learnable steps).
struct _sBattleCommandData {
  uint8_t command;
  uint8_t subCommand;
  uint8_t level;
  uint8_t zero;                    // part of the 32-bit key
  uint16_t requiredTotalPoints;    // first uint16 of the player's battle-command record
  uint16_t requiredCommandPoints;  // the player's counter for this command
  uint16_t bapCost;
  uint8_t targetSide;  // 0 the other side, 1 own side, 2 no unit
  uint8_t targetArea;  // 1 single, 2 column, 3 row, 4 cross, 5 all
  uint8_t slotValue;
  uint8_t usableAgainstType[5];
  uint8_t reserved18[2];
  _sBattleCommandEffectData effects[2];
};

// The effect part of a battle buff; rates in 1/10000.
struct _sBuffEffectData {
  uint8_t turns;
  uint8_t reserved1;
  int16_t accuracy;
  int16_t evasion;
  int16_t criticalRate;
  int16_t blockRate;
  int16_t fireInterval;        // of the base interval; positive fires faster
  int16_t durabilityPerPhase;  // damage for buff kind 8, restore for buff kind 6
  int16_t blockReduction;
  int16_t damage;  // against all five unit types
};

// Table 18: a battle buff, keyed by kind | level << 8.
struct _sBattleBuffData {
  uint16_t reserved0;
  uint8_t kind;
  uint8_t level;
  _sBuffEffectData effect;
};

struct _sNationalBonusEffect {
  uint8_t unitType;  // above 4: all five types
  uint8_t ability;   // effect type 1 to 14
  int16_t increase;
};

struct _sNationalBonusLevel {
  uint8_t reserved0;
  uint8_t requiredUnits;
  uint8_t effectCount;
  uint8_t reserved3;
  _sNationalBonusEffect effects[10];
};

// Table 3: the bonus levels of one nation.
struct _sNationalBonusData {
  uint16_t nation;
  uint8_t levelCount;
  uint8_t reserved3;
  _sNationalBonusLevel levels[4];
};

#pragma pack(pop)

// The parameters of an effect in the form of its type.
template <class View>
View EffectAs(const _sBattleCommandEffectData& effect) {
  return std::bit_cast<View>(effect);
}

static_assert(sizeof(_sBattleCommandEffectData) == 32);
static_assert(sizeof(_sCommandHitEffect) == 32);
static_assert(offsetof(_sCommandHitEffect, accuracy) == 4);
static_assert(offsetof(_sCommandHitEffect, criticalRate) == 6);
static_assert(offsetof(_sCommandHitEffect, minimum) == 8);
static_assert(offsetof(_sCommandHitEffect, maximum) == 10);
static_assert(offsetof(_sCommandHitEffect, bonusPerLevel) == 12);
static_assert(offsetof(_sCommandHitEffect, restorePerLevel) == 14);
static_assert(offsetof(_sCommandHitEffect, baseRestore) == 16);
static_assert(offsetof(_sCommandHitEffect, typeMultiplier) == 18);
static_assert(sizeof(_sCommandBuffEffect) == 32);
static_assert(offsetof(_sCommandBuffEffect, buffKind) == 4);
static_assert(offsetof(_sCommandBuffEffect, buffLevel) == 5);
static_assert(offsetof(_sCommandBuffEffect, chance) == 6);
static_assert(sizeof(_sCommandBapGainEffect) == 32);
static_assert(offsetof(_sCommandBapGainEffect, raise) == 4);
static_assert(offsetof(_sCommandBapGainEffect, turns) == 6);
static_assert(sizeof(_sCommandAreaStep) == 32);
static_assert(offsetof(_sCommandAreaStep, targetArea) == 4);
static_assert(sizeof(_sCommandTypeValueStep) == 32);
static_assert(offsetof(_sCommandTypeValueStep, typeValues) == 4);
static_assert(sizeof(_sCommandBonusStep) == 32);
static_assert(offsetof(_sCommandBonusStep, selector) == 4);
static_assert(offsetof(_sCommandBonusStep, amount) == 6);
static_assert(sizeof(_sCommandBapCostStep) == 32);
static_assert(offsetof(_sCommandBapCostStep, amount) == 4);
static_assert(offsetof(_sCommandBapCostStep, add) == 6);

static_assert(sizeof(_sBattleCommandData) == 84);
static_assert(offsetof(_sBattleCommandData, requiredTotalPoints) == 4);
static_assert(offsetof(_sBattleCommandData, requiredCommandPoints) == 6);
static_assert(offsetof(_sBattleCommandData, bapCost) == 8);
static_assert(offsetof(_sBattleCommandData, targetSide) == 10);
static_assert(offsetof(_sBattleCommandData, targetArea) == 11);
static_assert(offsetof(_sBattleCommandData, slotValue) == 12);
static_assert(offsetof(_sBattleCommandData, usableAgainstType) == 13);
static_assert(offsetof(_sBattleCommandData, effects) == 20);

static_assert(sizeof(_sBuffEffectData) == 18);
static_assert(sizeof(_sBattleBuffData) == 22);
static_assert(offsetof(_sBattleBuffData, kind) == 2);
static_assert(offsetof(_sBattleBuffData, level) == 3);
static_assert(offsetof(_sBattleBuffData, effect) == 4);
static_assert(offsetof(_sBattleBuffData, effect.accuracy) == 6);
static_assert(offsetof(_sBattleBuffData, effect.evasion) == 8);
static_assert(offsetof(_sBattleBuffData, effect.criticalRate) == 10);
static_assert(offsetof(_sBattleBuffData, effect.blockRate) == 12);
static_assert(offsetof(_sBattleBuffData, effect.fireInterval) == 14);
static_assert(offsetof(_sBattleBuffData, effect.durabilityPerPhase) == 16);
static_assert(offsetof(_sBattleBuffData, effect.blockReduction) == 18);
static_assert(offsetof(_sBattleBuffData, effect.damage) == 20);

static_assert(sizeof(_sNationalBonusEffect) == 4);
static_assert(sizeof(_sNationalBonusLevel) == 44);
static_assert(offsetof(_sNationalBonusLevel, requiredUnits) == 1);
static_assert(offsetof(_sNationalBonusLevel, effectCount) == 2);
static_assert(offsetof(_sNationalBonusLevel, effects) == 4);
static_assert(sizeof(_sNationalBonusData) == 180);
static_assert(offsetof(_sNationalBonusData, levelCount) == 2);
static_assert(offsetof(_sNationalBonusData, levels) == 4);
