/*
 * SelectBattleCommandByAI sorts the usable command slots of the current attacker's side into
 * repair, cleanse and others, then hands one slot to the matching Select method. That method finds
 * a target with the Find helpers, fills the caller's command through WriteBattleCommand and
 * returns 1, or returns 0 when no command is to be used. The helpers report kNoSlot when no unit
 * fits.
 */
#include <vector>

#include "battle/BattleCalculator.h"

// The computer's battle commands: which usable command it takes, whether it goes ahead, and
// at whom.

namespace {

constexpr uint32_t kUrgentRepairPercent = 30;
constexpr uint32_t kRepairTotalPercent = 59;
constexpr int kDebuffedUnitsToCleanse = 3;

// Values of a command's AITargetRule. The "Too" entries act like their namesakes, and a value not
// listed here finds no target, so the command is not used.
enum eAITargetRule : uint8_t {
  eAIRule_Weakest = 1,
  eAIRule_WeakestToo = 2,
  eAIRule_FirstUnit = 3,
  eAIRule_StrongestAttack = 5,
  eAIRule_HighestDurability = 6,
  eAIRule_StrongestAttackToo = 7,
  eAIRule_FirstUnitToo = 9
};

}  // namespace

// Rounds down, so 299 of 1000 is 29. The product is taken in 64 bits because durability times 100
// may not fit in 32, and a maximum of 0 counts as 0 percent.
uint32_t CBattleCalculator::DurabilityPercent(const CBattleUnitRevision& unit) {
  const _sUnitAbility& ability = unit.Current();
  if (ability.MaxDurability == 0) return 0;
  return uint32_t(uint64_t(ability.Durability) * 100 / ability.MaxDurability);
}

// A null allowed admits units of every type. Equal percentages go to the lowest slot. totalPercent
// receives the sum over the units considered, not their average: 80 and 50 give 130.
uint8_t CBattleCalculator::FindWeakestUnit(uint8_t side, const _sBattleCommandRevision* allowed,
                                           uint32_t* totalPercent) const {
  uint8_t weakest = kNoSlot;
  uint32_t lowest = 0;
  uint32_t total = 0;
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(side, slot);
    if (!unit || (allowed && !allowed->IsAllowedType(unit->UnitType()))) continue;
    const uint32_t percent = DurabilityPercent(*unit);
    total += percent;
    if (weakest == kNoSlot || percent < lowest) {
      weakest = slot;
      lowest = percent;
    }
  }
  if (totalPercent) *totalPercent = total;
  return weakest;
}

uint8_t CBattleCalculator::FindMostDebuffedUnit(uint8_t side, int* debuffedUnits) const {
  uint8_t most = kNoSlot;
  int highest = 0;
  int debuffed = 0;
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(side, slot);
    const int count = unit ? unit->GetDebuffCount() : 0;
    if (count == 0) continue;
    ++debuffed;
    // Equal counts move on to the later slot, unlike in FindWeakestUnit.
    if (count >= highest) {
      most = slot;
      highest = count;
    }
  }
  if (debuffedUnits) *debuffedUnits = debuffed;
  return most;
}

// skipBuff matters only to the rules that look for a highest value, where units already carrying
// that buff are passed over; 0 turns this off. The first-unit rules take the first occupied slot.
uint8_t CBattleCalculator::FindCommandTarget(uint8_t side, const _sBattleCommandRevision& command,
                                             uint8_t skipBuff) const {
  // The allowed unit with the highest value; the first of equal ones.
  const auto strongest = [&](auto value) {
    uint8_t found = kNoSlot;
    uint64_t highest = 0;
    for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
      const CBattleUnitRevision* unit = GetUnit(side, slot);
      if (!unit || !command.IsAllowedType(unit->UnitType())) continue;
      if (skipBuff != 0 && unit->IsAppliedBuff(skipBuff)) continue;
      // The kNoSlot test lets a unit whose value is 0 be found when no other fits.
      if (found == kNoSlot || value(*unit) > highest) {
        found = slot;
        highest = value(*unit);
      }
    }
    return found;
  };
  switch (command.AITargetRule) {
    case eAIRule_Weakest:
    case eAIRule_WeakestToo:
      return FindWeakestUnit(side, &command);
    case eAIRule_FirstUnit:
    case eAIRule_FirstUnitToo:
      for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
        if (GetUnit(side, slot)) return slot;
      }
      return kNoSlot;
    case eAIRule_StrongestAttack:
    case eAIRule_StrongestAttackToo:
      return strongest([](const CBattleUnitRevision& unit) { return unit.AttackPowerMax(); });
    case eAIRule_HighestDurability:
      return strongest(
          [](const CBattleUnitRevision& unit) { return unit.Current().MaxDurability; });
    default:
      return kNoSlot;
  }
}

int CBattleCalculator::SelectBattleCommandByAI(_sUserCommand* command,
                                               CRandomGenerator& generator) {
  if (!command || !m_currentAttacker) return 0;
  const uint8_t side = m_currentAttacker->Side();
  if (HasUsedBattleCommandThisPhase(side)) return 0;
  // Cleared first, so that an earlier choice does not remain when this call selects nothing.
  m_selectedCommandSlot = kNoCommandSlot;

  uint8_t repair = kNoCommandSlot;
  uint8_t cleanse = kNoCommandSlot;
  std::vector<uint8_t> others;
  // The end turn itself still counts as running. A second BAP gain command is held back until the
  // clock has passed it.
  const bool gainRateRunning = !(m_bap[side].GainRateEndTurn < m_battleClock);
  for (uint8_t slot = 0; slot < kCommandSlotsPerSide; ++slot) {
    const _sBattleCommandRevision& candidate = m_commands[side][slot];
    if (candidate.IsEmpty() || candidate.BapCost > m_bap[side].Bap) continue;
    if (candidate.HasEffect(eCommandEffect_BapGain) && gainRateRunning) continue;
    // Commands that aim at no unit skip the reach test, which would have nothing to find for them.
    if (candidate.TargetSide != eCommandTarget_NoUnit &&
        BattleCommandReach(side, candidate).empty()) {
      continue;
    }
    // Only the first effect decides the group. A later repair or cleanse slot replaces an earlier
    // one.
    if (candidate.Effects[0].type == eCommandEffect_Repair) {
      repair = slot;
    } else if (candidate.Effects[0].type == eCommandEffect_Cleanse) {
      cleanse = slot;
    } else {
      others.push_back(slot);
    }
  }
  // Repair and cleanse add at most one each: three others and two repair slots make 4.
  const int usable = int(others.size()) + (repair != kNoCommandSlot) + (cleanse != kNoCommandSlot);
  // A higher threshold makes the side more reluctant: at 70, only a draw above 70 goes ahead.
  const bool go = uint32_t(BattleCommandAIThreshold(usable)) < generator.GetValue(0, 100);

  int chosen = 0;
  // Repair gets go as an argument instead of being barred by it, because an urgent repair ignores
  // it. If repair is usable but declined, neither cleanse nor the others are tried in this call.
  if (repair != kNoCommandSlot) {
    chosen = SelectBattleCommandRestore(command, repair, go);
  } else if (cleanse != kNoCommandSlot && go) {
    chosen = SelectBattleCommandRemoveDebuff(command, cleanse);
  } else if (!others.empty() && go) {
    // The draw serves directly as an index, so it must stay below the size.
    const uint32_t pick = generator.GetValue(0, uint32_t(others.size()));
    chosen = SelectBattleCommandOther(command, others[pick]);
  }
  if (chosen) m_selectedCommandSlot = command->CommandSlot;
  return chosen;
}

int CBattleCalculator::SelectBattleCommandRestore(_sUserCommand* command, uint8_t slot, bool go) {
  if (!m_currentAttacker) return 0;
  const uint8_t side = m_currentAttacker->Side();
  uint32_t total = 0;
  const uint8_t weakest = FindWeakestUnit(side, nullptr, &total);
  if (weakest == kNoSlot) return 0;
  const bool urgent = DurabilityPercent(*GetUnit(side, weakest)) < kUrgentRepairPercent;
  // Below 30 percent the weakest unit is repaired at once. Otherwise go is needed and the side's
  // percentages may add up to at most 59. Two units at 30 or more already reach 60, so this second
  // case takes a lone unit at 30 to 59 percent.
  if (!urgent && !(go && total <= kRepairTotalPercent)) return 0;
  WriteBattleCommand(command, side, slot, side, weakest);
  return 1;
}

int CBattleCalculator::SelectBattleCommandRemoveDebuff(_sUserCommand* command, uint8_t slot) {
  if (!m_currentAttacker) return 0;
  const uint8_t side = m_currentAttacker->Side();
  int debuffed = 0;
  const uint8_t most = FindMostDebuffedUnit(side, &debuffed);
  // Counts units, not debuffs: one unit with five debuffs is not enough. Passing this test also
  // means that most holds a real slot.
  if (debuffed < kDebuffedUnitsToCleanse) return 0;
  WriteBattleCommand(command, side, slot, side, most);
  return 1;
}

int CBattleCalculator::SelectBattleCommandOther(_sUserCommand* command, uint8_t slot) {
  if (!m_currentAttacker || slot >= kCommandSlotsPerSide) return 0;
  const uint8_t side = m_currentAttacker->Side();
  const _sBattleCommandRevision& chosen = m_commands[side][slot];
  const uint8_t targetSide = chosen.AimedSide(side);
  // When the first effect is a buff, its kind is passed on so that the highest-value rules prefer
  // a unit without it. If no unit is left, the command is not used.
  const _sBattleCommandEffectData& first = chosen.Effects[0];
  const uint8_t skipBuff =
      first.type == eCommandEffect_Buff ? EffectAs<_sCommandBuffEffect>(first).buffKind : 0;
  const uint8_t target = FindCommandTarget(targetSide, chosen, skipBuff);
  if (target == kNoSlot) return 0;
  WriteBattleCommand(command, side, slot, targetSide, target);
  return 1;
}
