#pragma once

#include <cstdint>

struct _sBattleBuffData;

inline constexpr int kUnitTypeCount = 5;

// Index of upgrades, the national bonus and battle-command data: which ability an amount raises.
enum eEffectType : uint8_t {
  eEffect_None = 0,
  eEffect_DamageType0 = 1,  // 1 to 5: damage against unit type 0 to 4
  eEffect_DamageType4 = 5,
  eEffect_Durability = 6,
  eEffect_Accuracy = 7,
  eEffect_BlockRate = 8,
  eEffect_CriticalRate = 9,
  eEffect_Evasion = 10,
  eEffect_FireSpeed = 11,
  eEffect_Unused = 12,
  eEffect_BlockReduction = 13,
  eEffect_DamageAllTypes = 14
};
inline constexpr int kEffectTypeCount = 15;

// Buff indices with a rule of their own; 7 to 11 are the debuffs.
enum eBuffIndex : uint8_t {
  eBuff_SecondShot = 1,
  eBuff_Concealed = 3,
  eBuff_RepairOnExpiry = 6,
  eBuff_Exposed = 7,
  eBuff_PersistentDamage = 8,
  eBuff_CannotAct = 9,
  eBuff_FirstDebuff = 7,
  eBuff_LastDebuff = 11
};

// Signed amounts by effect type (index 0 carries nothing).
struct _sIncreaseAbility {
  int32_t Values[kEffectTypeCount] = {};
};

struct _sDamageRange {
  uint32_t Min = 0;
  uint32_t Max = 0;
};

// A unit's battle values; rates in 1/10000.
struct _sUnitAbility {
  _sDamageRange Damage[kUnitTypeCount];  // against unit type t
  uint8_t TargetWeight[kUnitTypeCount] = {};
  uint16_t Accuracy = 0;
  uint16_t Evasion = 0;
  uint16_t CriticalRate = 0;
  uint16_t BlockRate = 0;
  _sDamageRange BlockReduction;
  uint32_t Durability = 0;
  uint32_t MaxDurability = 0;
  float FireInterval = 0.0f;  // battle-clock turns between shots
  // With one unit in front of the target; (not read); the front and the rear of two in front.
  uint16_t Intercept[4] = {};
};

struct _sBuffNode {
  uint16_t ExpiryTurn = 0;  // battle clock
  const _sBattleBuffData* Buff = nullptr;
};
