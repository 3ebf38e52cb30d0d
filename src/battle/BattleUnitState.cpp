/*
 * Keeps a unit's live values in m_current in step with its buffs. Attaching a buff adds its effect
 * and taking it off applies the same effect with the sign turned, so a change to the buff map must
 * go together with the matching ability call. Each buff index holds one node, which points to its
 * data record. The fire times and the durability methods work on the same live values.
 */
#include <algorithm>

#include "battle/BattleMath.h"
#include "battle/BattleUnitRevision.h"
#include "data/DataFileLoader.h"

// Buffs, fire timing and durability of a unit during the battle.

bool CBattleUnitRevision::AttachBuff(uint8_t index, uint8_t level, uint16_t battleClock) {
  const auto present = m_buffs.find(index);
  // A held buff gives way to an equal or higher level, so the same level again renews the expiry.
  // With level 2 held, level 1 is refused.
  if (present != m_buffs.end() && present->second.Buff->level > level) return false;
  // Looked up before anything is taken off: without a loader or a record, the held buff and its
  // effect stay as they were.
  const _sBattleBuffData* record = m_loader ? m_loader->GetBattleBuffData(index, level) : nullptr;
  if (!record) return false;
  if (present != m_buffs.end()) {
    // The old effect comes off first, while its record can still be reached; erasing ends the use
    // of this iterator.
    DecreaseAbilityByBuff(present->second.Buff->effect);
    m_buffs.erase(present);
  }
  // At clock 20, a buff of 3 turns gets expiry turn 23.
  m_buffs[index] = {uint16_t(battleClock + record->effect.turns), record};
  IncreaseAbilityByBuff(record->effect);
  return true;
}

int CBattleUnitRevision::DettachBuff(uint8_t index) {
  const auto present = m_buffs.find(index);
  if (present == m_buffs.end()) return 0;
  DecreaseAbilityByBuff(present->second.Buff->effect);
  m_buffs.erase(present);
  return 1;
}

int CBattleUnitRevision::RemoveDebuff() {
  int removed = 0;
  for (int index = eBuff_FirstDebuff; index <= eBuff_LastDebuff; ++index) {
    // Going through DettachBuff also takes the effect off; an index that is not held adds 0 to the
    // count.
    removed += DettachBuff(uint8_t(index));
  }
  return removed;
}

const _sBuffNode* CBattleUnitRevision::GetBuffByIndex(uint8_t index) const {
  const auto present = m_buffs.find(index);
  return present == m_buffs.end() ? nullptr : &present->second;
}

int CBattleUnitRevision::GetDebuffCount() const {
  // Relies on the map being ordered by index: the nodes between the two bounds are those with keys
  // 7 to 11.
  return int(
      std::distance(m_buffs.lower_bound(eBuff_FirstDebuff), m_buffs.upper_bound(eBuff_LastDebuff)));
}

void CBattleUnitRevision::IncreaseAbilityByBuff(const _sBuffEffectData& effect) {
  ApplyBuffEffect(effect, 1);
}

void CBattleUnitRevision::DecreaseAbilityByBuff(const _sBuffEffectData& effect) {
  ApplyBuffEffect(effect, -1);
}

void CBattleUnitRevision::ApplyBuffEffect(const _sBuffEffectData& effect, int sign) {
  // Widened and signed, so a loss larger than the value reaches the clamp as a negative number:
  // 300 with a change of -500 goes in as -200.
  m_current.Accuracy = ClampToU16(int64_t(m_current.Accuracy) + sign * effect.accuracy);
  m_current.Evasion = ClampToU16(int64_t(m_current.Evasion) + sign * effect.evasion);
  m_current.CriticalRate = ClampToU16(int64_t(m_current.CriticalRate) + sign * effect.criticalRate);
  m_current.BlockRate = ClampToU16(int64_t(m_current.BlockRate) + sign * effect.blockRate);
  IncreaseDelay(sign * effect.fireInterval);
  IncreaseDamageControl(sign * effect.blockReduction);
  for (int type = 0; type < kUnitTypeCount; ++type) IncreaseAntiDamage(type, sign * effect.damage);
}

void CBattleUnitRevision::Fire() { m_lastFireTime += m_current.FireInterval; }

float CBattleUnitRevision::GetNextFire() const {
  constexpr float kPlayerMinimumInterval = 2.0f;
  float interval = m_current.FireInterval;
  // A player's unit with interval 1.5 that last fired at 4.0 is due at 6.0, a computer-controlled
  // one at 5.5.
  if (!m_computerControlled && interval < kPlayerMinimumInterval) {
    interval = kPlayerMinimumInterval;
  }
  return m_lastFireTime + interval;
}

bool CBattleUnitRevision::Damage(uint32_t amount) {
  // Compared before subtracting because the values are unsigned. Damage equal to the durability
  // already destroys the unit: 50 from 50 leaves 0 and returns true.
  if (m_current.Durability <= amount) {
    m_current.Durability = 0;
    return true;
  }
  m_current.Durability -= amount;
  return false;
}

void CBattleUnitRevision::Restore(uint32_t amount) {
  // Added in 64 bits, so a huge amount ends at the maximum instead of wrapping round.
  m_current.Durability = uint32_t(
      std::min<uint64_t>(uint64_t(m_current.Durability) + amount, m_current.MaxDurability));
}
