/*
 * Rolls damage and repair, applies them to the target and queues the nodes that report them. Shots
 * and battle commands each have their own formula but share ApplyBlock, and the two command paths
 * share ApplyCommandCritical. Critical hits, blocks, misses and kills also give BAP through
 * SetBAP. The damage functions return what DestroyUnitProcess returns if the unit was destroyed,
 * and 0 otherwise. AddAttackRecord keeps the totals and kills of the player's own units.
 */
#include <algorithm>

#include "battle/BattleCalculator.h"
#include "battle/BattleMath.h"
#include "data/DataFileLoader.h"

// Damage and repair by shots, battle commands and persistent debuffs. The draws of each rule
// come in the order written here; another order gives another battle.

namespace {

// Rates and caps are in ten-thousandths and are compared with draws from GetValue(10000), so a
// block cap of 8000 means 80 percent.
constexpr uint16_t kCriticalCap = 10000;
constexpr uint16_t kBlockCap = 8000;
constexpr uint16_t kAccuracyCap = 8000;
constexpr uint16_t kEvasionCap = 6000;
constexpr uint16_t kRestoreShareCap = 4000;
// Critical multipliers use the same scale: 15000 is one and a half times the damage, 20000 is
// double.
constexpr uint32_t kCriticalMultiplierMin = 15000;
constexpr uint32_t kCriticalMultiplierEnd = 20000;
constexpr uint32_t kBapForCritical = 1;
constexpr uint32_t kBapForBlock = 1;
constexpr uint32_t kBapForMiss = 1;
constexpr uint32_t kBapForKill = 2;
constexpr uint32_t kBapForLoss = 3;
constexpr uint8_t kRestoreLook = 1;
constexpr uint8_t kPersistentDamageLook = 8;

// The ability caps hold only for a unit that is not computer-controlled.
uint16_t Capped(const CBattleUnitRevision& unit, uint16_t value, uint16_t cap) {
  return unit.IsComputerControlled() ? value : std::min(value, cap);
}

// Battle-command damage shows by the command's number.
uint8_t CommandHitLook(uint8_t commandNumber) {
  switch (commandNumber) {
    case 0:
      return 4;
    case 2:
    case 3:
      return 8;
    case 4:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

// Draws once for the block and a second time only if it succeeds, then gives the target's side its
// BAP. With 500 damage, a reduction of 200 leaves 300 as a partial block; 500 or more leaves 0 as
// a full one. Either outcome overwrites result, so a blocked critical is reported as blocked.
uint32_t CBattleCalculator::ApplyBlock(const CBattleUnitRevision& target, uint32_t damage,
                                       uint16_t& result) {
  const uint32_t draw = m_generator.GetValue(10000);
  if (draw >= Capped(target, target.Current().BlockRate, kBlockCap)) return damage;
  const _sDamageRange& reduction = target.Current().BlockReduction;
  const uint32_t blocked = m_generator.GetValue(reduction.Min, reduction.Max);
  SetBAP(target.Side(), true, kBapForBlock);
  if (blocked < damage) {
    result = eBattleHit_Blocked;
    return damage - blocked;
  }
  result = eBattleHit_FullyBlocked;
  return 0;
}

// Changes amount only when it returns true: 400 with a multiplier of 17500 becomes 700. The BAP
// goes to the user's side, for repairs as well as damage.
bool CBattleCalculator::ApplyCommandCritical(uint16_t criticalRate, uint8_t userSide,
                                             uint32_t& amount) {
  if (m_generator.GetValue(10000) >= criticalRate) return false;
  const uint32_t multiplier = m_generator.GetValue(kCriticalMultiplierMin, kCriticalMultiplierEnd);
  amount = TruncToU32(float(amount) * float(multiplier) / 10000.0f);
  SetBAP(userSide, true, kBapForCritical);
  return true;
}

int CBattleCalculator::CalcDamage(CBattleUnitRevision* attacker, uint8_t targetSlot,
                                  bool intercepted, bool fire) {
  const uint8_t attackerSide = attacker->Side();
  const uint8_t targetSide = 1 - attackerSide;
  CBattleUnitRevision* target = GetUnit(targetSide, targetSlot);
  // Leaves before Fire is called, so aiming at an empty slot doesn't fire the attacker's weapon.
  if (!target) return 0;
  if (fire) attacker->Fire();
  const uint8_t type = target->UnitType();
  const _sUnitAbility& ability = attacker->Current();

  auto announcement =
      MakeActionNode(eBattleAction_ShotAnnouncement, attackerSide, attacker->Slot());
  // Starts at 0 and is set to 1 further down if the critical is strong enough.
  announcement->SetU8(4, 0);
  auto fireNode = MakeActionNode(eBattleAction_Fire, attackerSide, attacker->Slot());
  fireNode->SetU16(4, targetSlot);
  auto hit = MakeActionNode(eBattleAction_ShotHit, targetSide, targetSlot);
  hit->SetU8(4, attackerSide);
  hit->SetU8(5, attacker->Slot());
  uint16_t result = eBattleHit_Hit;

  const _sDamageRange range = ability.Damage[type];
  uint32_t damage = m_generator.GetValue(range.Min, range.Max);
  if (m_generator.GetValue(10000) < Capped(*attacker, ability.CriticalRate, kCriticalCap)) {
    const uint32_t multiplier =
        m_generator.GetValue(kCriticalMultiplierMin, kCriticalMultiplierEnd);
    damage = TruncToU32(float(damage) * (float(multiplier) / 10000.0f));
    result = eBattleHit_Critical;
    // Close to the largest possible critical: the attacker's cut scene plays.
    const float largest = float(uint64_t(range.Max) * kCriticalMultiplierEnd / 10000);
    if (float(damage) >= 0.95f * largest) announcement->SetU8(4, 1);
    SetBAP(attackerSide, true, kBapForCritical);
  }
  // Block is rolled before the hit chance. A shot that goes on to miss has already used these
  // draws and given any BAP for a critical or a block.
  damage = ApplyBlock(*target, damage, result);

  // Accuracy is a bonus on top of 10000: accuracy 500 against evasion 3000 gives 7500, and draws
  // up to 7500 hit. With a chance below 1 the shot misses without a draw.
  const int32_t hitChance = int32_t(Capped(*attacker, ability.Accuracy, kAccuracyCap)) + 10000 -
                            int32_t(Capped(*target, target->Current().Evasion, kEvasionCap));
  if (hitChance < 1 || hitChance < int32_t(m_generator.GetValue(10000))) {
    result = eBattleHit_Miss;
    damage = 0;
    SetBAP(targetSide, true, kBapForMiss);
  }
  hit->SetU32(8, damage);

  const bool destroyed = target->Damage(damage);
  if (destroyed) {
    SetBAP(attackerSide, true, kBapForKill);
    SetBAP(targetSide, true, kBapForLoss);
  }
  AddAttackRecord(attacker, damage, destroyed, type);
  // Replaces whatever the rolls gave, but the damage stands.
  if (intercepted) result = eBattleHit_Intercepted;
  hit->SetU16(6, result);
  PutAction(std::move(announcement));
  PutAction(std::move(fireNode));
  PutAction(std::move(hit));
  // The target is used here for the last time. DestroyUnitProcess comes afterwards and gets only
  // side and slot.
  AfterDmgProcess(target, damage);
  return destroyed ? DestroyUnitProcess(targetSide, targetSlot) : 0;
}

// Rolls the hit first, unlike a shot, so a miss uses no draws for damage, critical or block. The
// attack records are not touched here.
int CBattleCalculator::CalcBattleCommandDamage(uint8_t userSide, uint8_t targetSide,
                                               uint8_t targetSlot, uint16_t commandLevel,
                                               const _sCommandHitEffect& effect,
                                               uint8_t commandNumber) {
  CBattleUnitRevision* target = GetUnit(targetSide, targetSlot);
  if (!target) return 0;
  auto hit = MakeActionNode(eBattleAction_Hit, targetSide, targetSlot);
  hit->SetU8(12, CommandHitLook(commandNumber));
  const uint8_t type = target->UnitType();
  uint16_t result = eBattleHit_Miss;
  uint32_t amount = 0;

  // Accuracy is the full chance here, with no 10000 added: 9000 against evasion 3000 leaves 6000.
  const int32_t hitChance =
      int32_t(effect.accuracy) - int32_t(Capped(*target, target->Current().Evasion, kEvasionCap));
  if (hitChance <= 0 || int32_t(m_generator.GetValue(10000)) > hitChance) {
    SetBAP(targetSide, true, kBapForMiss);
  } else {
    uint64_t value = m_generator.GetValue(effect.minimum, effect.maximum);
    // The level bonus is in percent: 1000 at level 10 with 5 per level gains 500, and a type
    // multiplier of 12000 turns the 1500 into 1800. The sums are made in 64 bits and cut to 32
    // bits afterwards.
    value += value * commandLevel * effect.bonusPerLevel / 100;
    value = value * effect.typeMultiplier[type] / 10000;
    amount = uint32_t(std::min<uint64_t>(value, UINT32_MAX));
    result = eBattleHit_Hit;
    if (ApplyCommandCritical(effect.criticalRate, userSide, amount)) result = eBattleHit_Critical;
    amount = ApplyBlock(*target, amount, result);
  }
  hit->SetU16(6, result);
  hit->SetU32(8, amount);

  const bool destroyed = target->Damage(amount);
  if (destroyed) {
    SetBAP(userSide, true, kBapForKill);
    SetBAP(targetSide, true, kBapForLoss);
  }
  PutAction(std::move(hit));
  AfterDmgProcess(target, amount);
  return destroyed ? DestroyUnitProcess(targetSide, targetSlot) : 0;
}

// Repair has no hit roll and no block. The amount is a rolled value, which may be critical, plus a
// share of the target's maximum durability.
void CBattleCalculator::CalcBattleCommandRestore(uint8_t userSide, uint8_t targetSide,
                                                 uint8_t targetSlot, uint16_t commandLevel,
                                                 const _sCommandHitEffect& effect) {
  CBattleUnitRevision* target = GetUnit(targetSide, targetSlot);
  if (!target) return;
  auto hit = MakeActionNode(eBattleAction_Hit, targetSide, targetSlot);
  hit->SetU8(12, kRestoreLook);
  uint16_t result = eBattleHit_Restored;

  uint64_t value = m_generator.GetValue(effect.minimum, effect.maximum);
  // The level bonus is in ten-thousandths here, not percent: 1000 at level 10 with 500 per level
  // gains 500.
  value = (value + value * commandLevel * effect.bonusPerLevel / 10000) *
          effect.typeMultiplier[target->UnitType()] / 10000;
  uint32_t amount = uint32_t(std::min<uint64_t>(value, UINT32_MAX));
  if (ApplyCommandCritical(effect.criticalRate, userSide, amount)) {
    result = eBattleHit_CriticalRestore;
  }
  // Only the low 16 bits count; unsigned, as table levels and shares overflow an int.
  const uint16_t share = std::min<uint16_t>(
      uint16_t(uint32_t{commandLevel} * effect.restorePerLevel + effect.baseRestore),
      kRestoreShareCap);
  const uint32_t shareAmount =
      TruncToU32(float(share) * float(target->Current().MaxDurability) / 10000.0f);
  amount = ClampToU32(int64_t(amount) + shareAmount);
  hit->SetU16(6, result);
  hit->SetU32(8, amount);
  target->Restore(amount);
  PutAction(std::move(hit));
}

// Takes a fixed amount without any draw and gives no BAP here, even for a kill. The node and
// AfterDmgProcess come before the damage is applied, the reverse of the other damage paths.
int CBattleCalculator::CalcDebuffDamage(CBattleUnitRevision* unit, uint32_t amount) {
  const uint8_t side = unit->Side();
  const uint8_t slot = unit->Slot();
  auto node = MakeActionNode(eBattleAction_PersistentDamage, side, slot);
  node->SetU16(6, eBattleHit_Hit);
  node->SetU32(8, amount);
  node->SetU8(12, kPersistentDamageLook);
  PutAction(std::move(node));
  AfterDmgProcess(unit, amount);
  return unit->Damage(amount) ? DestroyUnitProcess(side, slot) : 0;
}

// Skips units without an ID, computer-controlled and supporting units and the enemy side. A call
// with 0 damage still creates the unit's record, which CheckUserRealignment relies on to register
// units.
void CBattleCalculator::AddAttackRecord(const CBattleUnitRevision* unit, uint32_t damage,
                                        bool destroyed, uint8_t targetType) {
  if (unit->UnitDBID() == 0 || unit->IsComputerControlled() || unit->IsFriendSupport() ||
      unit->Side() == kEnemySide) {
    return;
  }
  m_totalDamage += damage;
  auto [record, added] = m_attackRecords.try_emplace(unit->UnitDBID());
  // Taken once, when the record is created; later calls leave it as it was.
  if (added) record->second.FullyLevelled = unit->IsFullyLevelled();
  record->second.Damage += damage;
  if (destroyed && targetType < kUnitTypeCount) {
    ++record->second.Kills[targetType];
    ++m_killsByType[targetType];
  }
}
