/*
 * Holds each side's merged commands and carries one from selection to its effects.
 * SelectBattleCommand checks the slot, queues the possible targets and remembers the choice in
 * m_selectedCommandSlot. SelectBattleCommandTarget then charges the cost, applies both effects
 * over the area and records the use, which blocks another player selection in the same phase.
 * ReplayBattleCommand runs both steps from a stored user command. What happens is reported through
 * action nodes, so the order of PutAction calls is the order in which it is told.
 */
#include <algorithm>

#include "battle/BattleCalculator.h"
#include "battle/BattleMath.h"
#include "data/DataFileLoader.h"

// Battle commands: the sides' four command slots, the player's selection and the application
// of a command to its area.

namespace {

constexpr uint8_t kCommandKindBattleCommand = 2;

}  // namespace

// Rewrites all four slots of the side. Without a loader they become empty commands, so nothing
// from an earlier setup stays behind.
void CBattleCalculator::CreateBattleCommandRevisionData(
    uint8_t side, uint16_t level, const _sBattleCommandSlotInfoList& commands) {
  if (side >= kSideCount) return;
  for (int slot = 0; slot < kCommandSlotsPerSide; ++slot) {
    m_commands[side][slot] =
        m_loader ? BuildBattleCommandRevision(*m_loader, level, commands.Entries[slot])
                 : _sBattleCommandRevision{};
  }
}

const _sBattleCommandRevision* CBattleCalculator::GetBattleCommand(uint8_t side,
                                                                   uint8_t slot) const {
  if (side >= kSideCount || slot >= kCommandSlotsPerSide) return nullptr;
  return &m_commands[side][slot];
}

// The slot is tested as well as the phase, so a side that has used no command yet is not blocked
// by a phase number that happens to match. The caller must pass a valid side, as it indexes m_bap
// directly.
bool CBattleCalculator::HasUsedBattleCommandThisPhase(uint8_t side) const {
  return m_bap[side].LastCommandSlot != kNoCommandSlot && m_bap[side].LastCommandPhase == m_phase;
}

// Lists the occupied slots on the aimed side whose unit type the command allows, in slot order.
// The area plays no part here: this shows where there is something to aim at, not what one use
// will strike.
std::vector<uint8_t> CBattleCalculator::BattleCommandReach(
    uint8_t side, const _sBattleCommandRevision& command) const {
  std::vector<uint8_t> reach;
  const uint8_t aimed = command.AimedSide(side);
  for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
    const CBattleUnitRevision* unit = GetUnit(aimed, slot);
    if (unit && command.IsAllowedType(unit->UnitType())) reach.push_back(slot);
  }
  return reach;
}

// Returns the first reason that applies, so the order of the tests decides what the player is
// told. An empty command must be ruled out before its cost and reach are read.
int CBattleCalculator::PlayerCommandRefusal(uint8_t slot, bool checkGainRate) const {
  if (slot >= kCommandSlotsPerSide) return eCommandRefusal_NoCommand;
  if (!m_currentAttacker || m_currentAttacker->Side() != kPlayerSide) {
    return eCommandRefusal_NoAttacker;
  }
  const _sBattleCommandRevision& command = m_commands[kPlayerSide][slot];
  if (command.IsEmpty()) return eCommandRefusal_NoCommand;
  if (m_bap[kPlayerSide].Bap < command.BapCost) return eCommandRefusal_NotEnoughBap;
  if (BattleCommandReach(kPlayerSide, command).empty()) return eCommandRefusal_NoTarget;
  // The raised rate still runs while its end turn equals the clock: with an end of 12 the command
  // is refused at clock 12 and allowed at 13.
  if (checkGainRate && command.HasEffect(eCommandEffect_BapGain) &&
      !(m_bap[kPlayerSide].GainRateEndTurn < m_battleClock)) {
    return eCommandRefusal_GainRateRunning;
  }
  return eCommandRefusal_None;
}

int CBattleCalculator::IsUsableBattleCommand(uint8_t slot) const {
  if (HasUsedBattleCommandThisPhase(kPlayerSide)) return eCommandRefusal_UsedThisPhase;
  return PlayerCommandRefusal(slot, true);
}

// Works as a toggle: a second selection of the same slot clears it and reports
// eCommandRefusal_Deselected. Unlike IsUsableBattleCommand, it does not test for a running gain
// rate.
int CBattleCalculator::SelectBattleCommand(uint8_t slot) {
  if (HasUsedBattleCommandThisPhase(kPlayerSide)) return eCommandRefusal_UsedThisPhase;
  // The range test keeps an argument equal to kNoCommandSlot from counting as a repeat when
  // nothing is selected.
  if (slot < kCommandSlotsPerSide && slot == m_selectedCommandSlot) {
    m_selectedCommandSlot = kNoCommandSlot;
    return eCommandRefusal_Deselected;
  }
  // The old choice goes before the new one is checked, so after a refusal no command is left
  // selected.
  m_selectedCommandSlot = kNoCommandSlot;
  const int refusal = PlayerCommandRefusal(slot, false);
  if (refusal != eCommandRefusal_None) return refusal;
  const _sBattleCommandRevision& command = m_commands[kPlayerSide][slot];
  // PlayerCommandRefusal has already made sure that m_currentAttacker is set and belongs to the
  // player.
  auto targets = MakeActionNode(eBattleAction_BattleCommandTargets, m_currentAttacker->Side(),
                                m_currentAttacker->Slot());
  targets->SetU8(4, command.TargetSide == eCommandTarget_OtherSide ? 1 : 0);
  targets->SetSlotList(5, BattleCommandReach(kPlayerSide, command));
  PutAction(std::move(targets));
  m_selectedCommandSlot = slot;
  return eCommandRefusal_None;
}

// Goes through the same checks as a live selection, so a stored command that is refused has no
// effect. The slot must not be selected already, or the call would only deselect it.
void CBattleCalculator::ReplayBattleCommand(const _sUserCommand& command) {
  if (command.Side != kPlayerSide) return;
  if (SelectBattleCommand(command.CommandSlot) != eCommandRefusal_None) return;
  const _sBattleCommandRevision& selected = m_commands[kPlayerSide][m_selectedCommandSlot];
  // The stored target side must be the one the command really aims at. On a mismatch the selection
  // just made is undone, so that it doesn't linger.
  if (command.TargetSide != selected.AimedSide(kPlayerSide) || command.TargetSlot >= kSlotCount) {
    m_selectedCommandSlot = kNoCommandSlot;
    return;
  }
  SelectBattleCommandTarget(kPlayerSide, command.TargetSide, command.TargetSlot);
}

// The command is taken from m_selectedCommandSlot for either side, so that must be set before the
// call. Whether the side can pay and whether the target side fits are not checked here; that is up
// to the caller.
void CBattleCalculator::SelectBattleCommandTarget(uint8_t userSide, uint8_t targetSide,
                                                  uint8_t targetSlot) {
  if (userSide >= kSideCount || targetSide >= kSideCount) return;
  const uint8_t slot = m_selectedCommandSlot;
  if (slot >= kCommandSlotsPerSide || m_commands[userSide][slot].IsEmpty()) {
    m_selectedCommandSlot = kNoCommandSlot;
    return;
  }
  const _sBattleCommandRevision& command = m_commands[userSide][slot];
  SetBAP(userSide, false, command.BapCost);
  auto cutScene = MakeActionNode(eBattleAction_BattleCommandCutScene, userSide, 0);
  cutScene->SetU8(4, command.Group);
  cutScene->SetU8(5, command.Number);
  PutAction(std::move(cutScene));

  const BattleCommandArea area = MakeBattleCommandArea(command.Area, targetSlot);
  for (const _sBattleCommandEffectData& effect : command.Effects) {
    // The first effect may end the battle, and the second is then left out. The closing node and
    // the record of the use still follow.
    if (m_battleOver) break;
    ApplyBattleCommandEffect(userSide, targetSide, command, effect, area);
  }
  PutAction(MakeActionNode(eBattleAction_BattleCommandDone, 0, 0));

  // Only the player's uses are counted, and the group is checked because it indexes m_commandUses.
  if (userSide == kPlayerSide && command.Group < kCommandGroupCount) {
    ++m_commandUses[command.Group];
  }
  // HasUsedBattleCommandThisPhase compares this pair, so both must be written together.
  m_bap[userSide].LastCommandSlot = slot;
  m_bap[userSide].LastCommandPhase = m_phase;
  m_selectedCommandSlot = kNoCommandSlot;
}

void CBattleCalculator::ApplyBattleCommandEffect(uint8_t userSide, uint8_t targetSide,
                                                 const _sBattleCommandRevision& command,
                                                 const _sBattleCommandEffectData& effect,
                                                 const BattleCommandArea& area) {
  std::vector<uint8_t> struck;
  switch (effect.type) {
    case eCommandEffect_Damage: {
      const _sCommandHitEffect hit = EffectAs<_sCommandHitEffect>(effect);
      for (uint8_t slot : area) {
        // The area is packed from the front, so the first 0xFF ends it. The battle can also end
        // between two slots, after which no more units are struck.
        if (slot >= kSlotCount || m_battleOver) break;
        CalcBattleCommandDamage(userSide, targetSide, slot, command.Level, hit, command.Number);
      }
      break;
    }
    case eCommandEffect_Repair: {
      const _sCommandHitEffect hit = EffectAs<_sCommandHitEffect>(effect);
      for (uint8_t slot : area) {
        if (slot >= kSlotCount) break;
        CalcBattleCommandRestore(userSide, targetSide, slot, command.Level, hit);
      }
      break;
    }
    case eCommandEffect_Buff: {
      const _sCommandBuffEffect buff = EffectAs<_sCommandBuffEffect>(effect);
      const bool isDebuff = buff.buffKind >= eBuff_FirstDebuff && buff.buffKind <= eBuff_LastDebuff;
      for (uint8_t slot : area) {
        CBattleUnitRevision* unit = GetUnit(targetSide, slot);
        // Objective units of a joint operation cannot be debuffed.
        if (!unit || (isDebuff && unit->ObjectiveUnit() != 0)) continue;
        // The chance is in ten-thousandths: 2500 lands on a draw below 2500.
        if (m_generator.GetValue(10000) >= buff.chance) continue;
        unit->AttachBuff(buff.buffKind, buff.buffLevel, m_battleClock);
        struck.push_back(slot);
      }
      // A node is queued only if at least one unit was struck.
      if (struck.empty()) break;
      auto attach = MakeActionNode(eBattleAction_AttachBuff, targetSide, 0);
      attach->SetU8(4, 1);
      attach->SetU8(5, buff.buffKind);
      attach->SetSlotList(6, struck);
      PutAction(std::move(attach));
      break;
    }
    case eCommandEffect_Cleanse: {
      for (uint8_t slot : area) {
        CBattleUnitRevision* unit = GetUnit(targetSide, slot);
        // Only units that lost a debuff are listed in the node.
        if (unit && unit->RemoveDebuff() > 0) struck.push_back(slot);
      }
      if (struck.empty()) break;
      auto cleanse = MakeActionNode(eBattleAction_RemoveDebuffs, targetSide, 0);
      cleanse->SetSlotList(4, struck);
      PutAction(std::move(cleanse));
      break;
    }
    case eCommandEffect_BapGain: {
      const _sCommandBapGainEffect gain = EffectAs<_sCommandBapGainEffect>(effect);
      _sBattleActionPoints& points = m_bap[targetSide];
      // Raises the current rate by a share of itself: a rate of 1.0 with a raise of 5000 becomes
      // 1.5. The area is not used, as this concerns the whole target side.
      points.GainRate = points.GainRate + points.GainRate * float(gain.raise) / 10000.0f;
      // Three turns from clock 10 give an end turn of 13; the sum is made in 64 bits and clamped
      // to the 16-bit field.
      points.GainRateEndTurn = ClampToU16(int64_t(gain.turns) + m_battleClock);
      break;
    }
    default:
      break;
  }
}

// The values are filled in by position, with the command slot last although it comes before the
// target in the parameters. Reordering the fields of _sUserCommand would mix them up silently.
void CBattleCalculator::WriteBattleCommand(_sUserCommand* command, uint8_t side, uint8_t slot,
                                           uint8_t targetSide, uint8_t targetSlot) {
  *command = _sUserCommand{kCommandKindBattleCommand, side, targetSide, targetSlot, slot};
}
