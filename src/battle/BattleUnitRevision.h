#pragma once

#include <cstdint>
#include <map>

#include "battle/UnitAbility.h"

class CDataFileLoader;
struct _sAIUnit_Deploy_Data;
struct _sBuffEffectData;
struct _sCombatSupportInfo;
struct _sDBUnitInfo;
struct _sJointOperation_AIUnit_Deploy_Data;
struct _sUnit_BattleSpec_Data;
struct _sUnit_Spec_Data;

// Where a unit on the field comes from, as deploy nodes report it.
enum eUnitOrigin : uint8_t {
  eUnitOrigin_Own = 0,
  eUnitOrigin_Computer = 1,
  eUnitOrigin_Friend = 2
};

// The factor a unit's base abilities grow by with its grade and limit raises (grades and limit
// raises beyond the table count as its last row and column), and with its level.
float GrowthFactor(uint8_t grade, uint8_t limitRaises);
float LevelFactor(uint16_t level);

// One unit as the battle rules see it: abilities worked out from its spec, level, limit raises,
// upgrades, combat support and national bonus; its durability, fire timing and buffs. It reads
// the static tables through the loader it was built with and knows nothing of the calculator.
// Copies share the (unowned) loader and records.
class CBattleUnitRevision {
 public:
  CBattleUnitRevision() = default;
  // A player's unit.
  CBattleUnitRevision(const CDataFileLoader* loader, const _sDBUnitInfo& unit, uint8_t levelCap,
                      uint8_t side, uint8_t slot, uint16_t serial, uint16_t battleClock,
                      bool friendSupport, const _sCombatSupportInfo& support);
  // A computer-controlled unit from a mission placement.
  CBattleUnitRevision(const CDataFileLoader* loader, const _sAIUnit_Deploy_Data& placement,
                      uint8_t side, uint8_t slot, uint16_t serial, uint16_t battleClock);
  // A computer-controlled unit from a joint-operation placement.
  CBattleUnitRevision(const CDataFileLoader* loader,
                      const _sJointOperation_AIUnit_Deploy_Data& placement, uint8_t side,
                      uint8_t slot, uint16_t serial, uint16_t battleClock);

  // The values of a player's unit; the unit card shows them outside battle.
  void InitUnit(const CDataFileLoader* loader, const _sDBUnitInfo& unit, uint8_t levelCap,
                const _sCombatSupportInfo& support);

  // Applies only the change from the bonus applied before, for effect types 1 to 14.
  void SetNationalBonus(const _sIncreaseAbility& bonus);
  void IncreaseAbilityByEffectType(int effectType, int32_t amount);
  void IncreaseAntiDamage(int unitType, int32_t amount);
  void IncreaseDelay(int32_t amount);
  void IncreaseDamageControl(int32_t amount);

  // A buff of the same index and a higher level stays; otherwise the new one replaces it
  // (an equal level refreshes the expiry). False when nothing was attached.
  bool AttachBuff(uint8_t index, uint8_t level, uint16_t battleClock);
  // 1 when the buff was there and is removed, else 0.
  int DettachBuff(uint8_t index);
  // Removes the debuffs 7 to 11; the number removed.
  int RemoveDebuff();
  bool IsAppliedBuff(uint8_t index) const { return m_buffs.count(index) != 0; }
  const _sBuffNode* GetBuffByIndex(uint8_t index) const;
  int GetDebuffCount() const;
  const std::map<uint8_t, _sBuffNode>& Buffs() const { return m_buffs; }
  void IncreaseAbilityByBuff(const _sBuffEffectData& effect);
  void DecreaseAbilityByBuff(const _sBuffEffectData& effect);

  // The last fire time advances by the current interval.
  void Fire();
  // A unit that is not computer-controlled waits at least 2 turns between shots.
  float GetNextFire() const;
  // True when the unit is destroyed (durability 0).
  bool Damage(uint32_t amount);
  // Capped at the maximum durability.
  void Restore(uint32_t amount);

  bool IsComputerControlled() const { return m_computerControlled; }
  bool IsFriendSupport() const { return m_friendSupport; }
  eUnitOrigin Origin() const;
  uint64_t UnitDBID() const { return m_unitDBID; }
  uint16_t Serial() const { return m_serial; }
  void SetSerial(uint16_t serial) { m_serial = serial; }
  uint8_t Side() const { return m_side; }
  uint8_t Slot() const { return m_slot; }
  void SetPosition(uint8_t side, uint8_t slot);
  uint16_t Level() const { return m_level; }
  uint8_t LimitRaises() const { return m_limitRaises; }
  float LastFireTime() const { return m_lastFireTime; }
  const _sUnitAbility& Base() const { return m_base; }
  const _sUnitAbility& Current() const { return m_current; }
  const _sIncreaseAbility& UpgradeValues() const { return m_upgrade; }
  const _sIncreaseAbility& NationalBonus() const { return m_nationalBonus; }
  bool IsFullyLevelled() const { return m_fullyLevelled; }
  uint16_t ObjectiveUnit() const { return m_objectiveUnit; }
  uint16_t PointsPerDamage() const { return m_pointsPerDamage; }
  const _sUnit_Spec_Data* Spec() const { return m_spec; }
  uint16_t SpecID() const;
  // The spec's unit type; 0 without a spec or for a type outside 0 to 4.
  uint8_t UnitType() const;
  uint32_t AttackPowerMin() const { return m_attackPower[0]; }
  uint32_t AttackPowerMax() const { return m_attackPower[1]; }

 private:
  void InitAIUnit(const CDataFileLoader* loader, uint16_t specId, uint16_t level, uint16_t power);
  void CalculateBasicAbility(const _sUnit_BattleSpec_Data& spec, uint16_t level,
                             uint8_t limitRaises);
  void CalculateBasicAbilityForPower(const _sUnit_BattleSpec_Data& spec, uint16_t level,
                                     uint16_t power);
  // Damage ranges, target weights, block reduction, interval and interception of either kind.
  void SetSharedBasics(const _sUnit_BattleSpec_Data& spec, uint16_t level, uint32_t attackMin,
                       uint32_t attackMax);
  void InitUpgradeAbility(const _sDBUnitInfo& unit);
  void InitCombatSupportAbility(const _sCombatSupportInfo& support);
  void ChangeDurability(int64_t amount);
  void ApplyBuffEffect(const _sBuffEffectData& effect, int sign);

  bool m_computerControlled = false;
  bool m_friendSupport = false;
  uint64_t m_unitDBID = 0;
  uint16_t m_serial = 0;
  uint8_t m_side = 0;
  uint8_t m_slot = 0;
  uint16_t m_level = 0;
  uint8_t m_limitRaises = 0;
  float m_lastFireTime = 0.0f;
  _sUnitAbility m_base;
  _sUnitAbility m_current;
  _sIncreaseAbility m_upgrade;
  _sIncreaseAbility m_nationalBonus;
  bool m_fullyLevelled = false;
  uint16_t m_objectiveUnit = 0;
  uint16_t m_pointsPerDamage = 0;
  std::map<uint8_t, _sBuffNode> m_buffs;
  const CDataFileLoader* m_loader = nullptr;
  const _sUnit_Spec_Data* m_spec = nullptr;
  uint32_t m_attackPower[2] = {};
};
