/*
 * Runs a battle phase turn by turn and reports what happens as action nodes in m_actionList.
 * StartPhase resets the phase and settles the grid; RunPhase then loops: Run gathers the attackers
 * that are due, AttackStep lets them act, and IncreaseTurn moves the clock on and calls Run again
 * until the phase or battle ends. The loop pauses when the player must pick a target and the
 * command log is empty, and SelectAttackTarget resumes it. Random draws shape the outcome, so
 * their number and order must not change if a replay is to match.
 */
#include "battle/BattleCalculator.h"

#include <algorithm>

#include "battle/BattleMath.h"
#include "data/DataFileLoader.h"

namespace {

constexpr uint8_t kTutorialSubKind = 5;
constexpr uint8_t kCampaignMode = 0;
constexpr uint8_t kPvpMode = 1;
constexpr uint8_t kJointOperationMode = 2;
constexpr uint8_t kCommandKindTarget = 1;
constexpr uint8_t kCommandKindBattleCommand = 2;
constexpr uint32_t kPhaseStartBap = 5;
constexpr float kTutorialGainRate = 3.0f;

// Reasons of a battle-end node; 0, the mission's target destroyed, belongs to the campaign.
constexpr uint8_t kEndByAnnihilation = 1;
constexpr uint8_t kEndByPhaseLimit = 2;

}  // namespace

CBattleCalculator::CBattleCalculator() { m_actionList.ClearActionList(); }

CBattleCalculator::~CBattleCalculator() { m_actionList.ClearActionList(); }

void CBattleCalculator::InitCalculator(const CDataFileLoader* loader, uint8_t battleMode,
                                       uint8_t subKind, uint32_t seed, uint16_t expRate,
                                       uint16_t rewardRate, uint8_t commandLevel, uint8_t levelCap,
                                       const _sCombatSupportInfo& playerSupport) {
  m_loader = loader;
  m_battleMode = battleMode;
  m_subKind = subKind;
  m_expRate = expRate;
  m_rewardRate = rewardRate;
  m_commandLevel = commandLevel;
  m_levelCap = levelCap;
  m_combatSupport[kPlayerSide] = playerSupport;
  // The same seed gives the same draws, which a replay of the command log relies on.
  m_generator.SetRandSeed(seed);
  m_commandLog.clear();
  std::fill(std::begin(m_commandUses), std::end(m_commandUses), 0);
  std::fill(std::begin(m_nationalBonusFlags), std::end(m_nationalBonusFlags), 0);
  m_battleResult = _sBattleResult{};
}

const _sAIUnit_Deploy_Data* CBattleCalculator::PickAIUnitForDeploy(uint8_t, uint8_t) {
  return nullptr;
}

void CBattleCalculator::AfterPhaseStart() {}

void CBattleCalculator::AfterDmgProcess(CBattleUnitRevision*, uint32_t) {}

void CBattleCalculator::AIUnitRealignmentStep() {}

// BattleEnd takes 2 as undecided, so with this body reaching the turn limit ends the phase but not
// the battle.
int CBattleCalculator::CheckMissionComplete() { return 2; }

void CBattleCalculator::CalcReward() {}

void CBattleCalculator::PutAction(std::unique_ptr<_sBattleActionNode> node) {
  m_actionList.PutAction(std::move(node));
}

// Queues an opening phase start and end without running a turn. StartPhase clears the action list,
// so these nodes have to be taken before it runs.
void CBattleCalculator::FirstContactSceneDirecting() {
  constexpr uint8_t kTutorialOpening = 2;
  if (m_battleMode == kCampaignMode && m_subKind == kTutorialSubKind) {
    auto directing = MakeActionNode(eBattleAction_Directing, 0, 0);
    directing->SetU8(4, kTutorialOpening);
    PutAction(std::move(directing));
  }
  auto start = MakeActionNode(eBattleAction_PhaseStart, kBothSides, 0);
  // The 1 tells this node from the one PhaseStart queues, which carries 0 here; the phase-end node
  // below differs from PhaseEnd's in the same way at offset 8.
  start->SetU16(4, 1);
  PutAction(std::move(start));
  auto end = MakeActionNode(eBattleAction_PhaseEnd, 0, 0);
  end->SetU16(8, 1);
  PutAction(std::move(end));
}

void CBattleCalculator::FirstContactOOB(const BattleDeck* deck, uint8_t friendSlot,
                                        const _sBattleCommandSlotInfoList& commands) {
  StartPhase(deck, &commands, friendSlot);
}

void CBattleCalculator::StartPhaseOOB(const BattleDeck* deck) {
  StartPhase(deck, nullptr, kNoAttackerSlot);
}

void CBattleCalculator::StartPhase(const BattleDeck* deck,
                                   const _sBattleCommandSlotInfoList* firstContactCommands,
                                   uint8_t friendSlot) {
  // The command list doubles as the flag: StartPhaseOOB passes null, so the friend slot and the
  // battle command data are set at first contact alone.
  const bool firstContact = firstContactCommands != nullptr;
  ++m_phase;
  m_turnInPhase = 1;
  // Frees the nodes of the phase before, so pointers got from the list earlier are dead from here
  // on.
  m_actionList.ClearActionList();
  m_commandLog.clear();
  ClearCurrentAttack();
  m_pickAwaited = false;
  m_attackers.clear();
  ClearOOBUnitRevisionMap();
  MarkDeploymentSerials();
  UserUnitRealignmentStep(deck);
  RenumberDeployedUnits();
  CheckUserRealignment(firstContact);
  ApplyNationalBonus(kPlayerSide);
  if (firstContact) {
    m_friendPresent = friendSlot != kNoAttackerSlot;
    CreateBattleCommandRevisionData(kPlayerSide, m_commandLevel, *firstContactCommands);
  }
  // The amount is scaled by the side's gain rate: 5 points at a rate of 3 add 15.
  SetBAP(kPlayerSide, true, kPhaseStartBap);
  SetBAP(kEnemySide, true, kPhaseStartBap);
  AIUnitRealignmentStep();
}

void CBattleCalculator::RunPhase() {
  PhaseStart();
  Run();
}

void CBattleCalculator::RunPhase(const std::vector<_sUserCommand>& commands) {
  // Replaces the whole log, which AttackStep then consumes from the front. StartPhase empties it,
  // so the commands must be handed over after that call.
  m_commandLog.assign(commands.begin(), commands.end());
  RunPhase();
}

void CBattleCalculator::PhaseStart() {
  auto start = MakeActionNode(eBattleAction_PhaseStart, kBothSides, 0);
  start->SetU16(4, 0);
  PutAction(std::move(start));
  for (uint8_t side = 0; side < kSideCount; ++side) {
    for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
      CBattleUnitRevision* unit = GetUnit(side, slot);
      if (!unit) continue;
      const _sBuffNode* buff = unit->GetBuffByIndex(eBuff_PersistentDamage);
      if (!buff) continue;
      // The rule keeps the low 16 bits of the amount.
      const int64_t amount =
          int64_t(buff->Buff->effect.durabilityPerPhase) * unit->Current().MaxDurability / 10000;
      // The effect is in ten-thousandths of the maximum durability: 500 on 2000 gives 100. The
      // product is formed in 64 bits, and the cast would turn 70000 into 4464.
      CalcDebuffDamage(unit, uint16_t(amount));
    }
  }
  AfterPhaseStart();
}

void CBattleCalculator::Run() {
  SelectAttacker();
  AttackStep();
}

void CBattleCalculator::SelectAttacker() {
  m_attackers.clear();
  // The draw stands first in the condition so that it is made in a campaign too, where its result
  // is ignored. Swapping the operands would skip it and shift the later draws.
  const bool playerFirst = m_generator.GetValue(2) == 0 || m_battleMode == kCampaignMode;
  const uint8_t order[kSideCount] = {uint8_t(playerFirst ? kPlayerSide : kEnemySide),
                                     uint8_t(playerFirst ? kEnemySide : kPlayerSide)};
  const float clock = float(m_battleClock);
  for (uint8_t side : order) {
    for (CBattleUnitRevision* unit : SideUnits(side)) {
      // A unit is due once its next fire time is no later than the clock, so one whose time has
      // already passed still gets its turn.
      if (unit && unit->GetNextFire() <= clock) m_attackers.push_back(unit);
    }
  }
  // The sort must be stable: units with equal fire times keep the side order drawn above, and slot
  // order within a side.
  std::stable_sort(m_attackers.begin(), m_attackers.end(),
                   [](const CBattleUnitRevision* a, const CBattleUnitRevision* b) {
                     return a->GetNextFire() < b->GetNextFire();
                   });
}

// Each pass takes one attacker off the list. The function returns when the list is empty, after
// moving the turn on, or when a player's pick is missing, leaving the attacker and its candidates
// in place for SelectAttackTarget.
void CBattleCalculator::AttackStep() {
  for (;;) {
    // Nobody acts once the battle is decided (a campaign objective can fall mid-turn).
    if (m_battleOver) m_attackers.clear();
    if (m_attackers.empty()) {
      ClearCurrentAttack();
      IncreaseTurn();
      return;
    }
    m_currentAttacker = m_attackers.front();
    // Removed before it acts, so a resumed step goes on with the next unit. An attacker that
    // cannot act or has no candidates loses its place for this turn.
    m_attackers.erase(m_attackers.begin());
    if (m_currentAttacker->IsAppliedBuff(eBuff_CannotAct)) {
      ClearCurrentAttack();
      continue;
    }
    const uint8_t side = m_currentAttacker->Side();
    MakeTargetCandidate();
    if (m_targetCandidates.empty()) {
      ClearCurrentAttack();
      continue;
    }
    // In the tutorial the player picks for computer-controlled units of the player's side as well.
    const bool playerPicks = side == kPlayerSide && (!m_currentAttacker->IsComputerControlled() ||
                                                     m_subKind == kTutorialSubKind);
    if (playerPicks) {
      auto select = MakeActionNode(eBattleAction_SelectTarget, side, m_currentAttacker->Slot());
      select->SetU8(4, 1);
      select->SetSlotList(5, m_targetCandidates);
      PutAction(std::move(select));
      // Set before the log is looked at, so that each return below leaves the pick open.
      m_pickAwaited = true;
      if (m_commandLog.empty()) return;
      _sUserCommand command = m_commandLog.front();
      m_commandLog.pop_front();
      // One battle command may stand before a pick in the log. A command followed by a target
      // entry for slot 4 is replayed first, and then the attacker fires at slot 4.
      if (command.Kind == kCommandKindBattleCommand) {
        ReplayBattleCommand(command);
        if (m_commandLog.empty()) return;
        command = m_commandLog.front();
        m_commandLog.pop_front();
      }
      // An entry of another kind is used up, but the step stops with the pick still awaited.
      if (command.Kind != kCommandKindTarget) return;
      m_pickAwaited = false;
      FireAtTarget(command.TargetSlot);
    } else {
      // A computer-controlled unit of the player's side fires without this step, and joint
      // operations leave it out for the enemy too.
      if (side == kEnemySide && m_battleMode != kJointOperationMode) {
        _sUserCommand command;
        if (SelectBattleCommandByAI(&command, m_generator)) {
          SelectBattleCommandTarget(command.Side, command.TargetSide, command.TargetSlot);
        }
      }
      // The draw is made even when the command took the attacker, and its candidates, off the
      // grid.
      const uint32_t pick = m_generator.GetValue(uint32_t(m_targetCandidates.size()));
      // If the command emptied the candidates, the size is 0 and no pick is below it, so the shot
      // is skipped.
      if (pick < m_targetCandidates.size()) FireAtTarget(m_targetCandidates[pick]);
    }
    ClearCurrentAttack();
  }
}

void CBattleCalculator::SelectAttackTarget(uint8_t targetSlot) {
  // A pick that nobody waits for, such as a repeated one, is ignored and cannot fire a second
  // shot.
  if (!m_pickAwaited || m_battleOver) return;
  m_pickAwaited = false;
  // A command of the player's may have taken the waiting attacker off the grid: the turn then
  // goes on without its shot, as the server's replay of the same log does.
  FireAtTarget(targetSlot);
  ClearCurrentAttack();
  // Goes on with the attackers left in the list, and from there into the next turns.
  AttackStep();
}

void CBattleCalculator::ClearCurrentAttack() {
  m_currentAttacker = nullptr;
  m_targetCandidates.clear();
}

void CBattleCalculator::IncreaseTurn() {
  ++m_turnInPhase;
  // Unlike m_turnInPhase, the clock is not reset by StartPhase, so fire times, buff expiry and
  // gain rates are measured across phases.
  ++m_battleClock;
  auto turn = MakeActionNode(eBattleAction_Turn, 0, 0);
  turn->SetU16(4, m_turnInPhase);
  PutAction(std::move(turn));
  // Once the phase or battle has ended, gain rates and buffs are left as they are and no further
  // turn starts.
  if (IncreasePhase() != 0) return;
  CheckBAPGainRate();
  CheckBuff();
  // Each turn nests one call deeper. The depth stays bounded because IncreasePhase returns 1 when
  // the turn reaches kPhaseEndTurn.
  Run();
}

int CBattleCalculator::IncreasePhase() {
  // A battle decided during the attacks has its end node already, so a second one must not be
  // queued.
  if (m_battleOver) return 1;
  // Annihilation is tested before the turn limit, so on the last turn it is the reason reported.
  if (BattleEnd(CheckAnnihilation(), kEndByAnnihilation)) return 1;
  if (m_turnInPhase < kPhaseEndTurn) return 0;
  // The last turn yields either a battle-end node or a phase-end node, not both.
  if (!BattleEnd(CheckMissionComplete(), kEndByPhaseLimit)) PhaseEnd();
  return 1;
}

void CBattleCalculator::PhaseEnd() {
  auto end = MakeActionNode(eBattleAction_PhaseEnd, 0, 0);
  end->SetU16(8, 0);
  PutAction(std::move(end));
}

// Gives 0 for a win of the player, 1 for a loss and 2 for undecided, the codes BattleEnd expects.
int CBattleCalculator::CheckAnnihilation() const {
  const auto empty = [this](uint8_t side) {
    const auto units = SideUnits(side);
    return std::all_of(units.begin(), units.end(), [](auto* unit) { return unit == nullptr; });
  };
  // The player's side is tested first, so two empty sides count as a loss.
  if (empty(kPlayerSide)) return 1;
  // While enemy reinforcements remain, an empty enemy side does not end the battle.
  if (m_enemyReinforcements != 0) return 2;
  return empty(kEnemySide) ? 0 : 2;
}

int CBattleCalculator::BattleEnd(int result, uint8_t reason) {
  if (result == 0) {
    m_playerWon = true;
  } else if (result == 1) {
    m_playerWon = false;
  } else {
    return 0;
  }
  auto end = MakeActionNode(eBattleAction_BattleEnd, 0, 0);
  end->SetU8(4, m_playerWon ? 1 : 0);
  end->SetU8(5, reason);
  PutAction(std::move(end));
  m_battleOver = true;
  // Called after the winner and the end flag are set, so the reward step can read both.
  CalcReward();
  return 1;
}

void CBattleCalculator::SetBAP(uint8_t side, bool add, uint32_t amount) {
  if (side >= kSideCount) return;
  _sBattleActionPoints& points = m_bap[side];
  uint32_t bap;
  if (add) {
    bap = TruncToU32(float(points.Bap) + float(amount) * points.GainRate);
  } else {
    // Spending ignores the gain rate and stops at 0: taking 8 from 5 leaves 0 instead of wrapping.
    bap = amount < points.Bap ? points.Bap - amount : 0;
  }
  // The cap is applied before narrowing to 16 bits, so a large sum cannot wrap to a small one.
  points.Bap = uint16_t(std::min<uint32_t>(bap, kMaxBap));
}

void CBattleCalculator::CheckBAPGainRate() {
  // The comparison is strict: with an end turn of 10 the rate still holds at clock 10 and falls
  // back to 1 at 11.
  if (m_battleClock > m_bap[kPlayerSide].GainRateEndTurn) m_bap[kPlayerSide].GainRate = 1.0f;
  if (m_battleMode == kPvpMode && m_battleClock > m_bap[kEnemySide].GainRateEndTurn) {
    m_bap[kEnemySide].GainRate = 1.0f;
  }
  if (m_battleMode == kCampaignMode && m_subKind == kTutorialSubKind) {
    // Set last, so it overrides the reset above on every turn of the tutorial.
    m_bap[kPlayerSide].GainRate = kTutorialGainRate;
  }
}

void CBattleCalculator::CheckBuff() {
  for (uint8_t side = 0; side < kSideCount; ++side) {
    for (uint8_t slot = 0; slot < kSlotCount; ++slot) {
      CBattleUnitRevision* unit = GetUnit(side, slot);
      if (!unit) continue;
      // Expired buffs are collected first and detached after the loop, because detaching would
      // change the container being walked.
      std::vector<uint8_t> due;
      for (const auto& [index, buff] : unit->Buffs()) {
        // A buff whose expiry turn equals the clock ends now.
        if (buff.ExpiryTurn > m_battleClock) continue;
        due.push_back(index);
        if (index == eBuff_RepairOnExpiry) {
          // An effect of 2500 on a maximum durability of 800 repairs 200.
          const uint32_t repair = ClampToU32(int64_t(buff.Buff->effect.durabilityPerPhase) *
                                             unit->Current().MaxDurability / 10000);
          unit->Restore(repair);
          auto hit = MakeActionNode(eBattleAction_Hit, side, slot);
          hit->SetU16(6, eBattleHit_Restored);
          hit->SetU32(8, repair);
          hit->SetU8(12, 1);
          PutAction(std::move(hit));
        }
        // The slot goes into byte 6 here and the header's slot byte stays 0, unlike in the hit
        // node above.
        auto detach = MakeActionNode(eBattleAction_DetachBuff, side, 0);
        detach->SetU8(4, 0);
        detach->SetU8(5, index);
        detach->SetU8(6, slot);
        PutAction(std::move(detach));
      }
      for (uint8_t index : due) unit->DettachBuff(index);
    }
  }
}
