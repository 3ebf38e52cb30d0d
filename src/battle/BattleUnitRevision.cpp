/*
 * Works out a unit's abilities in two sets. m_base comes from the spec with level and limit
 * raises, or level and power for a computer unit; m_current starts as a copy and takes the
 * bonuses. Construction must follow that order: find the spec, calculate the basics, then add
 * upgrades and combat support. Percentage bonuses, in ten-thousandths, are measured against
 * m_base, so successive ones add up instead of compounding. Without a spec the ability calculation
 * is skipped.
 */
#include "battle/BattleUnitRevision.h"

#include <algorithm>

#include "battle/BattleMath.h"
#include "data/DataFileLoader.h"
#include "data/records/BaseCampRecords.h"
#include "data/records/UnitRecords.h"

namespace {

constexpr int kGradeRows = 8;
constexpr int kLimitRaiseColumns = 6;

// Ability bonus in percent by grade and limit raises done.
constexpr uint16_t kGrowthPercent[kGradeRows][kLimitRaiseColumns] = {
    {0, 10, 40, 90, 170, 300},   {0, 10, 40, 90, 170, 300},  {0, 10, 40, 90, 170, 300},
    {0, 10, 40, 90, 170, 300},   {0, 20, 60, 140, 220, 300}, {0, 40, 90, 160, 230, 300},
    {0, 60, 120, 180, 240, 300}, {0, 90, 150, 200, 250, 300}};

// Target weights of the unit specification's preference list, most preferred first.
constexpr uint8_t kPreferenceWeights[kUnitTypeCount] = {50, 45, 35, 30, 25};

// Adds 9 percent of the value for each level above 1: 200 at level 11 gives 200 + 10 × 200 × 9 /
// 100 = 380. The 64-bit product cannot overflow, and dividing last drops the fraction just once.
uint32_t GrowPerLevel(uint32_t value, uint16_t level) {
  const int64_t v = value;
  return ClampToU32(v + (int64_t(level) - 1) * v * 9 / 100);
}

}  // namespace

// Grade 4 with 2 limit raises reads 60 percent and returns 1.6.
float GrowthFactor(uint8_t grade, uint8_t limitRaises) {
  const int row = std::min<int>(grade, kGradeRows - 1);
  const int column = std::min<int>(limitRaises, kLimitRaiseColumns - 1);
  return float(kGrowthPercent[row][column]) / 100.0f + 1.0f;
}

// One percent per level above the first: level 1 gives 1.0 and level 51 gives 1.5.
float LevelFactor(uint16_t level) { return float(int(level) - 1) / 100.0f + 1.0f; }

CBattleUnitRevision::CBattleUnitRevision(const CDataFileLoader* loader, const _sDBUnitInfo& unit,
                                         uint8_t levelCap, uint8_t side, uint8_t slot,
                                         uint16_t serial, uint16_t battleClock, bool friendSupport,
                                         const _sCombatSupportInfo& support)
    : m_friendSupport(friendSupport),
      m_serial(serial),
      m_side(side),
      m_slot(slot),
      m_lastFireTime(float(battleClock)) {
  InitUnit(loader, unit, levelCap, support);
}

CBattleUnitRevision::CBattleUnitRevision(const CDataFileLoader* loader,
                                         const _sAIUnit_Deploy_Data& placement, uint8_t side,
                                         uint8_t slot, uint16_t serial, uint16_t battleClock)
    : m_computerControlled(true),
      m_serial(serial),
      m_side(side),
      m_slot(slot),
      m_lastFireTime(float(battleClock)) {
  // Computer units take their strength from the placement. They get no upgrades or combat support,
  // keep database id 0 and are not marked fully levelled.
  InitAIUnit(loader, placement.unitId, placement.level, placement.power);
}

CBattleUnitRevision::CBattleUnitRevision(const CDataFileLoader* loader,
                                         const _sJointOperation_AIUnit_Deploy_Data& placement,
                                         uint8_t side, uint8_t slot, uint16_t serial,
                                         uint16_t battleClock)
    : m_computerControlled(true),
      m_serial(serial),
      m_side(side),
      m_slot(slot),
      m_lastFireTime(float(battleClock)),
      m_objectiveUnit(placement.objective),
      m_pointsPerDamage(placement.points) {
  InitAIUnit(loader, placement.unitId, placement.level, placement.power);
}

void CBattleUnitRevision::InitUnit(const CDataFileLoader* loader, const _sDBUnitInfo& unit,
                                   uint8_t levelCap, const _sCombatSupportInfo& support) {
  m_loader = loader;
  m_spec = loader ? loader->GetUnitSpecData(unit.SpecID) : nullptr;
  m_level = unit.Level;
  m_limitRaises = unit.LimitRaise;
  m_unitDBID = unit.UnitDBID;
  // InitUnit can run again on the same object, and the abilities are then rebuilt from the spec.
  // SetNationalBonus applies differences, so a stale record would make it skip a bonus that the
  // rebuilt values no longer contain.
  m_upgrade = {};
  m_nationalBonus = {};
  if (!m_spec) return;
  // The level limit depends on the limit raises done; counts above 5 use the last entry, as in
  // GrowthFactor.
  const uint8_t maxLevel = m_spec->maxLevel[std::min<int>(m_limitRaises, kLimitRaiseColumns - 1)];
  m_fullyLevelled = m_level == maxLevel || m_level >= levelCap;
  // Has to come before the two bonus steps, because it ends by overwriting m_current with the new
  // base.
  CalculateBasicAbility(m_spec->battle, m_level, m_limitRaises);
  InitUpgradeAbility(unit);
  InitCombatSupportAbility(support);
}

void CBattleUnitRevision::InitAIUnit(const CDataFileLoader* loader, uint16_t specId, uint16_t level,
                                     uint16_t power) {
  m_loader = loader;
  m_spec = loader ? loader->GetUnitSpecData(specId) : nullptr;
  m_level = level;
  if (m_spec) CalculateBasicAbilityForPower(m_spec->battle, level, power);
}

// Needs m_spec, whose grade selects the growth row. Durability 1000 at grade 0 with 5 limit raises
// and level 51 becomes 1000 × 4.0 × 1.5 = 6000. Keep the order of the float factors: regrouping
// them can change the last bit, and with it the truncated result.
void CBattleUnitRevision::CalculateBasicAbility(const _sUnit_BattleSpec_Data& spec, uint16_t level,
                                                uint8_t limitRaises) {
  const float growth = GrowthFactor(m_spec->grade, limitRaises);
  const float levelFactor = LevelFactor(level);
  m_attackPower[0] = TruncToU32(float(spec.attackPowerMin) * growth * levelFactor);
  m_attackPower[1] = TruncToU32(float(spec.attackPowerMax) * growth * levelFactor);
  m_base = {};
  m_base.Accuracy = spec.accuracy;
  m_base.Evasion = ClampToU16(spec.evasion);
  m_base.CriticalRate = spec.criticalRate;
  m_base.BlockRate = spec.blockRate;
  m_base.Durability = TruncToU32(float(spec.durability) * growth * levelFactor);
  m_base.MaxDurability = m_base.Durability;
  SetSharedBasics(spec, level, m_attackPower[0], m_attackPower[1]);
}

// Power takes the place of grade and limit raises, with its own divisor for each group of values.
// At level 1, power 150 leaves accuracy as in the spec, power 92 doubles the attack and power 110
// doubles the durability. Evasion is not scaled, and m_attackPower is not set.
void CBattleUnitRevision::CalculateBasicAbilityForPower(const _sUnit_BattleSpec_Data& spec,
                                                        uint16_t level, uint16_t power) {
  const float levelFactor = LevelFactor(level);
  const float rateScale = float(power) / 150.0f;
  m_base = {};
  m_base.Accuracy = TruncToU16(float(spec.accuracy) * rateScale);
  m_base.Evasion = ClampToU16(spec.evasion);
  m_base.CriticalRate = TruncToU16(float(spec.criticalRate) * rateScale);
  m_base.BlockRate = TruncToU16(float(spec.blockRate) * rateScale);
  const float attackScale = float(power) / 46.0f;
  const uint32_t attackMin = TruncToU32(float(spec.attackPowerMin) * levelFactor * attackScale);
  const uint32_t attackMax = TruncToU32(float(spec.attackPowerMax) * levelFactor * attackScale);
  m_base.Durability = TruncToU32(float(spec.durability) * levelFactor * (float(power) / 55.0f));
  m_base.MaxDurability = m_base.Durability;
  SetSharedBasics(spec, level, attackMin, attackMax);
}

void CBattleUnitRevision::SetSharedBasics(const _sUnit_BattleSpec_Data& spec, uint16_t level,
                                          uint32_t attackMin, uint32_t attackMax) {
  m_base.FireInterval = float(spec.fireInterval) / 10000.0f;
  for (int type = 0; type < kUnitTypeCount; ++type) {
    // An attack of 500 with a share of 8000 gives 400. The product is taken in 64 bits because an
    // attack of 1000000 times 10000 already exceeds 32.
    m_base.Damage[type].Min = uint32_t(uint64_t(attackMin) * spec.damageShare[type] / 10000);
    m_base.Damage[type].Max = uint32_t(uint64_t(attackMax) * spec.damageShare[type] / 10000);
  }
  for (int rank = 0; rank < kUnitTypeCount; ++rank) {
    const uint8_t type = spec.targetPreference[rank];
    // The type at rank 0 gets 50 and the one at rank 4 gets 25. Values outside the known types are
    // skipped to keep the write inside the array; a type listed twice ends with the later, lower
    // weight.
    if (type < kUnitTypeCount) m_base.TargetWeight[type] = kPreferenceWeights[rank];
  }
  m_base.BlockReduction.Min = GrowPerLevel(spec.blockReductionMin, level);
  m_base.BlockReduction.Max = GrowPerLevel(spec.blockReductionMax, level);
  m_base.Intercept[0] = spec.interceptSingle;
  m_base.Intercept[1] = spec.copiedValue50;
  m_base.Intercept[2] = spec.interceptFirstOfTwo;
  m_base.Intercept[3] = spec.interceptSecondOfTwo;
  // Discards whatever m_current held, so bonuses must be applied after this point.
  m_current = m_base;
}

// Sums the nine slots by effect type before applying anything, so truncation happens once per
// type. Two durability upgrades of 5 on a base of 1500 give 10 × 1500 / 10000 = 1, where each
// alone would give 0. Needs m_spec, and thereby the loader it was read from.
void CBattleUnitRevision::InitUpgradeAbility(const _sDBUnitInfo& unit) {
  _sIncreaseAbility totals;
  for (int slot = 0; slot < 9; ++slot) {
    const uint8_t level = unit.UpgradeLevels[slot];
    if (level == 0) continue;
    const auto* upgrade = static_cast<const _sUpgrade_Spec_Data*>(
        m_loader->GetDataDeposit().GetData(m_spec->upgradeIds[slot], eDataType_Upgrade));
    // Upgrade levels count from 1 and are read at level - 1, so a level equal to the table size is
    // still valid. A missing record or an out-of-range index skips just that slot.
    if (!upgrade || upgrade->abilityIndex >= kEffectTypeCount ||
        level > std::size(upgrade->levels)) {
      continue;
    }
    totals.Values[upgrade->abilityIndex] += upgrade->levels[level - 1].abilityIncrease;
  }
  // Effect type 0 is summed and kept in m_upgrade but changes no ability.
  for (int type = 1; type < kEffectTypeCount; ++type) {
    if (totals.Values[type] != 0) IncreaseAbilityByEffectType(type, totals.Values[type]);
  }
  m_upgrade = totals;
}

// Support bonuses are flat amounts, not percentages. Adding in 64 bits lets a negative bonus pass
// below zero and be clamped to 0 instead of wrapping.
void CBattleUnitRevision::InitCombatSupportAbility(const _sCombatSupportInfo& support) {
  if (support.AccuracyBonus) {
    m_current.Accuracy = ClampToU16(int64_t(m_current.Accuracy) + support.AccuracyBonus);
  }
  if (support.CriticalBonus) {
    m_current.CriticalRate = ClampToU16(int64_t(m_current.CriticalRate) + support.CriticalBonus);
  }
  if (support.EvasionBonus) {
    m_current.Evasion = ClampToU16(int64_t(m_current.Evasion) + support.EvasionBonus);
  }
  // The record carries the bonus as raw 32 bits; it is a signed amount of hit points.
  const int32_t durability = int32_t(support.DurabilityBonus);
  // Maximum and current durability move together: raw bits 0xFFFFFF9C read as -100 and take a unit
  // from 1000 of 1000 to 900 of 900.
  if (durability != 0) {
    m_current.MaxDurability = ClampToU32(int64_t(m_current.MaxDurability) + durability);
    ChangeDurability(durability);
  }
}

// Changes the current durability without capping it at the maximum; callers adjust the maximum by
// the same amount first. From 80, a change of -30 leaves 50 and a change of -80 leaves 1.
void CBattleUnitRevision::ChangeDurability(int64_t amount) {
  // A loss of the whole durability leaves the unit alive with 1 point.
  if (amount < 0 && -amount >= int64_t(m_current.Durability)) {
    m_current.Durability = 1;
  } else {
    m_current.Durability = ClampToU32(int64_t(m_current.Durability) + amount);
  }
}

void CBattleUnitRevision::SetNationalBonus(const _sIncreaseAbility& bonus) {
  for (int type = 1; type < kEffectTypeCount; ++type) {
    // Going from 500 to 800 applies 300, and a later bonus of 0 applies -800. Setting the same
    // bonus twice changes nothing, which relies on the stored value being updated below.
    const int64_t change = int64_t(bonus.Values[type]) - m_nationalBonus.Values[type];
    if (change != 0) IncreaseAbilityByEffectType(type, int32_t(change));
    m_nationalBonus.Values[type] = bonus.Values[type];
  }
}

// Accuracy, block rate, critical rate and evasion take the amount as it is; the other effects
// treat it as ten-thousandths of the base value. Unknown types are ignored.
void CBattleUnitRevision::IncreaseAbilityByEffectType(int effectType, int32_t amount) {
  switch (effectType) {
    case eEffect_Durability: {
      // An amount of 500 on a base maximum of 2000 adds 100, whatever other bonuses are already in
      // the current maximum.
      const int64_t change = int64_t(amount) * m_base.MaxDurability / 10000;
      m_current.MaxDurability = ClampToU32(int64_t(m_current.MaxDurability) + change);
      ChangeDurability(change);
      break;
    }
    case eEffect_Accuracy:
      m_current.Accuracy = ClampToU16(int64_t(m_current.Accuracy) + amount);
      break;
    case eEffect_BlockRate:
      m_current.BlockRate = ClampToU16(int64_t(m_current.BlockRate) + amount);
      break;
    case eEffect_CriticalRate:
      m_current.CriticalRate = ClampToU16(int64_t(m_current.CriticalRate) + amount);
      break;
    case eEffect_Evasion:
      m_current.Evasion = ClampToU16(int64_t(m_current.Evasion) + amount);
      break;
    case eEffect_FireSpeed:
      IncreaseDelay(amount);
      break;
    case eEffect_BlockReduction:
      IncreaseDamageControl(amount);
      break;
    case eEffect_DamageAllTypes:
      for (int type = 0; type < kUnitTypeCount; ++type) IncreaseAntiDamage(type, amount);
      break;
    default:
      // Turns the effect into a unit type by subtraction, so the enumerators from
      // eEffect_DamageType0 to eEffect_DamageType4 must stay consecutive and in unit type order.
      if (effectType >= eEffect_DamageType0 && effectType <= eEffect_DamageType4) {
        IncreaseAntiDamage(effectType - eEffect_DamageType0, amount);
      }
      break;
  }
}

// With a base minimum of 400, an amount of 1500 adds 60. Division truncates toward zero, so the
// negative amount takes off the same 60 as long as no clamp has cut the value.
void CBattleUnitRevision::IncreaseAntiDamage(int unitType, int32_t amount) {
  if (unitType < 0 || unitType >= kUnitTypeCount) return;
  _sDamageRange& range = m_current.Damage[unitType];
  const _sDamageRange& base = m_base.Damage[unitType];
  range.Min = ClampToU32(int64_t(range.Min) + int64_t(amount) * base.Min / 10000);
  range.Max = ClampToU32(int64_t(range.Max) + int64_t(amount) * base.Max / 10000);
}

// A positive amount shortens the wait: with a base interval of 4.0, 2500 takes off 1.0.
void CBattleUnitRevision::IncreaseDelay(int32_t amount) {
  m_current.FireInterval -= float(amount) * m_base.FireInterval / 10000.0f;
}

// Scales both ends of the block reduction by the base range, in the same way as
// IncreaseAntiDamage.
void CBattleUnitRevision::IncreaseDamageControl(int32_t amount) {
  _sDamageRange& range = m_current.BlockReduction;
  range.Min = ClampToU32(int64_t(range.Min) + int64_t(amount) * m_base.BlockReduction.Min / 10000);
  range.Max = ClampToU32(int64_t(range.Max) + int64_t(amount) * m_base.BlockReduction.Max / 10000);
}

eUnitOrigin CBattleUnitRevision::Origin() const {
  // Computer control is tested first and so takes precedence over friend support.
  if (m_computerControlled) return eUnitOrigin_Computer;
  return m_friendSupport ? eUnitOrigin_Friend : eUnitOrigin_Own;
}

// Records the position without touching the grid; PlaceUnit calls it so that the unit and its slot
// agree.
void CBattleUnitRevision::SetPosition(uint8_t side, uint8_t slot) {
  m_side = side;
  m_slot = slot;
}

uint16_t CBattleUnitRevision::SpecID() const { return m_spec ? m_spec->id : 0; }

// The fallback keeps the result a valid index, which the targeting code relies on when it reads
// Damage and TargetWeight by type.
uint8_t CBattleUnitRevision::UnitType() const {
  return m_spec && m_spec->unitType < kUnitTypeCount ? m_spec->unitType : 0;
}
