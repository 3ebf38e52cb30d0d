#pragma once

#include <cstddef>
#include <cstdint>

#include "data/tables/RecordField.h"

#pragma pack(push, 1)

// One step of an upgrade track: from upgrade level n to n + 1.
struct _sUpgradeLevelData {
  uint16_t abilityIncrease;
  uint16_t reserved2;
  uint16_t requiredUnitLevel;
  uint16_t resourceCost[5];  // the five unit-upgrade resources of the unit's type
  uint32_t creditCost;
};

// Table 0: one upgrade track of a unit (each unit specification names nine).
struct _sUpgrade_Spec_Data {
  uint16_t id;
  uint16_t iconNumber;  // of the upgrade's button art
  uint16_t abilityIndex;
  uint16_t levelCount;
  _sUpgradeLevelData levels[16];
  uint8_t reserved328[12];
};

// The battle values of a unit specification; rates in 1/10000.
struct _sUnit_BattleSpec_Data {
  uint16_t damageShare[5];      // against each target type, of the attack power
  uint8_t targetPreference[5];  // unit types in order of preference (weights 50, 45, 35, 30, 25)
  uint8_t reserved15;
  uint16_t accuracy;
  int16_t evasion;
  uint16_t criticalRate;
  uint16_t blockRate;
  uint32_t blockReductionMin;
  uint32_t blockReductionMax;
  uint32_t fireInterval;  // turns between shots × 10000
  uint32_t attackPowerMin;
  uint32_t attackPowerMax;
  uint32_t durability;
  uint16_t interceptSingle;  // one unit in front
  uint16_t copiedValue50;
  uint16_t interceptFirstOfTwo;
  uint16_t interceptSecondOfTwo;
};

// Table 1: a unit specification.
struct _sUnit_Spec_Data {
  uint16_t id;  // also the number of the unit's art folder
  uint8_t nation;
  uint8_t grade;
  uint8_t unitType;
  uint8_t unitClass;  // the class the brief names (UI text 400 + class)
  uint8_t materialGroup;  // the limit-raise material list groups by it
  uint8_t supplyCost;
  uint32_t salePrice;
  uint32_t materialExperience;  // what the unit gives an enhancement it is used up in
  uint8_t maxLimitRaise;
  uint8_t maxLevel[6];  // by limit raises done
  uint8_t deployLook;
  uint8_t museumListed;
  uint8_t reserved25[3];
  _sUnit_BattleSpec_Data battle;
  uint8_t reserved84[2];
  uint16_t upgradeIds[9];              // by upgrade slot
  uint8_t upgradePrerequisites[9][3];  // slot numbers that must be upgraded first; 0 = none
  uint8_t reserved131;
  uint8_t targetHitEffect;
  uint8_t ownHitEffectBase;  // effect type = this + 100 × hit kind
  uint8_t reserved134[2];
};

#pragma pack(pop)

static_assert(sizeof(_sUpgradeLevelData) == 20);
static_assert(offsetof(_sUpgradeLevelData, requiredUnitLevel) == 4);
static_assert(offsetof(_sUpgradeLevelData, resourceCost) == 6);
static_assert(offsetof(_sUpgradeLevelData, creditCost) == 16);

static_assert(sizeof(_sUpgrade_Spec_Data) == 340);
static_assert(offsetof(_sUpgrade_Spec_Data, abilityIndex) == 4);
static_assert(offsetof(_sUpgrade_Spec_Data, levelCount) == 6);
static_assert(offsetof(_sUpgrade_Spec_Data, levels) == 8);

static_assert(sizeof(_sUnit_BattleSpec_Data) == 56);
static_assert(offsetof(_sUnit_BattleSpec_Data, targetPreference) == 10);
static_assert(offsetof(_sUnit_BattleSpec_Data, accuracy) == 16);
static_assert(offsetof(_sUnit_BattleSpec_Data, evasion) == 18);
static_assert(offsetof(_sUnit_BattleSpec_Data, criticalRate) == 20);
static_assert(offsetof(_sUnit_BattleSpec_Data, blockRate) == 22);
static_assert(offsetof(_sUnit_BattleSpec_Data, blockReductionMin) == 24);
static_assert(offsetof(_sUnit_BattleSpec_Data, blockReductionMax) == 28);
static_assert(offsetof(_sUnit_BattleSpec_Data, fireInterval) == 32);
static_assert(offsetof(_sUnit_BattleSpec_Data, attackPowerMin) == 36);
static_assert(offsetof(_sUnit_BattleSpec_Data, attackPowerMax) == 40);
static_assert(offsetof(_sUnit_BattleSpec_Data, durability) == 44);
static_assert(offsetof(_sUnit_BattleSpec_Data, interceptSingle) == 48);
static_assert(offsetof(_sUnit_BattleSpec_Data, copiedValue50) == 50);
static_assert(offsetof(_sUnit_BattleSpec_Data, interceptFirstOfTwo) == 52);
static_assert(offsetof(_sUnit_BattleSpec_Data, interceptSecondOfTwo) == 54);

static_assert(sizeof(_sUnit_Spec_Data) == 136);
static_assert(offsetof(_sUnit_Spec_Data, nation) == 2);
static_assert(offsetof(_sUnit_Spec_Data, grade) == 3);
static_assert(offsetof(_sUnit_Spec_Data, unitType) == 4);
static_assert(offsetof(_sUnit_Spec_Data, unitClass) == 5);
static_assert(offsetof(_sUnit_Spec_Data, materialGroup) == 6);
static_assert(offsetof(_sUnit_Spec_Data, materialExperience) == 12);
static_assert(offsetof(_sUnit_Spec_Data, supplyCost) == 7);
static_assert(offsetof(_sUnit_Spec_Data, salePrice) == 8);
static_assert(offsetof(_sUnit_Spec_Data, maxLimitRaise) == 16);
static_assert(offsetof(_sUnit_Spec_Data, maxLevel) == 17);
static_assert(offsetof(_sUnit_Spec_Data, deployLook) == 23);
static_assert(offsetof(_sUnit_Spec_Data, museumListed) == 24);
static_assert(offsetof(_sUnit_Spec_Data, battle) == 28);
static_assert(offsetof(_sUnit_Spec_Data, upgradeIds) == 86);
static_assert(offsetof(_sUnit_Spec_Data, upgradePrerequisites) == 104);
static_assert(offsetof(_sUnit_Spec_Data, targetHitEffect) == 132);
static_assert(offsetof(_sUnit_Spec_Data, ownHitEffectBase) == 133);
