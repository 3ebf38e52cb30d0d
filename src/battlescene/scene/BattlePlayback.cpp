// The battle manager's playback: the parser that takes the next group of action nodes, the
// completion count, and the dispatcher that plays one node on the stage and its units.

#include <algorithm>

#include "battle/BattleCalculatorForPVE.h"
#include "battlescene/scene/BattleMgr.h"
#include "battlescene/scene/BattleStage.h"
#include "battlescene/scene/BattleUnitView.h"
#include "data/DataFileLoader.h"
#include "engine/EngineLog.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint8_t kLastNodeType = eBattleAction_BattleResult;
// PlayCutScene needs a gap larger than this: after a cut scene in turn 3, turns 4 and 5 are
// refused and turn 6 plays one.
constexpr uint16_t kCutSceneTurnGap = 2;
constexpr int kDebuffIds[] = {7, 8, 9, 10, 11};
constexpr uint8_t kAutoPlayStatus = 0;

uint8_t OtherSide(uint8_t side) { return side == kPlayerSide ? kEnemySide : kPlayerSide; }

// The slots a node lists from an offset: at most nine, up to the first 255.
template <class Visit>
void ForEachListedSlot(const _sBattleActionNode& node, std::size_t offset, Visit visit) {
  for (std::size_t i = 0; i < 9; ++i) {
    const uint8_t slot = node.U8(offset + i);
    if (slot == kNoSlot) break;
    visit(slot);
  }
}

}  // namespace

// Takes the next group from the calculator's list and starts it. With an empty list it returns
// without touching m_pending, and playback rests until it is called again.
void CBattleMgr::RunActionParser() {
  if (m_battleOver || !m_calculator) return;
  m_services.stage->UpdateBattleCommand(false);
  CActionListMgr& list = m_calculator->GetActionList();
  const _sBattleActionNode* first = list.GetAction(true);
  if (!first) return;
  if (first->Type() == eBattleAction_Fire) {
    // A fire node plays with its hit; one last in the list plays alone.
    const _sBattleActionNode* hit = list.GetAction(true);
    // The count is set for the whole group before anything is dispatched, because a node may
    // complete inside its own dispatch. Counting node by node would let the fire node reach zero
    // and pull in the next group before its hit was started.
    m_pending = hit ? 2 : 1;
    const _sBattleActionNode fire = *first;
    DispatchAction(fire);
    if (hit) DispatchAction(*hit);
    return;
  }
  m_pending = 1;
  DispatchAction(*first);
}

// Looks at the next node without taking it, and takes it only when it is a turn, so the first node
// of another type stays in the list. These nodes bypass DispatchAction, which is why the observer
// is called here as well.
void CBattleMgr::TakeTrailingTurns() {
  CActionListMgr& list = m_calculator->GetActionList();
  while (const _sBattleActionNode* next = list.GetAction(false)) {
    if (next->Type() != eBattleAction_Turn) return;
    const _sBattleActionNode turn = *list.GetAction(true);
    if (m_observer) m_observer(turn);
    ++m_turnCounter;
  }
}

void CBattleMgr::CompleteAction(void*) {
  // Several dispatchers set m_pending to 0 to hand control to the player. A completion arriving
  // after that is dropped here; without the test the unsigned count would wrap to 65535 and
  // playback would stall.
  if (m_pending == 0) return;
  if (--m_pending == 0) RunActionParser();
}

void CBattleMgr::CallbackMethod(unsigned long eventId, void* data) {
  if (eventId == eEvent_CompleteAction) CompleteAction(data);
}

// A true result also guarantees that m_mission is not null, which DispatchDeploy relies on when it
// reads the objective value.
bool CBattleMgr::IsTargetMission() const {
  return m_battleKind == eBattleKind_Campaign && m_mission &&
         m_mission->objectiveKind == eMissionObjective_TargetUnit;
}

void CBattleMgr::AfterHit(bool updateDashboard) {
  if (IsTargetMission()) SetBattleObject();
  if (updateDashboard) m_services.stage->UpdateDashBoard();
}

// The calculator decides who is still present: a view is removed when its slot there is empty. The
// entry is cleared as well, so no later node reaches a removed view.
void CBattleMgr::DropVacatedUnits(uint8_t side) {
  for (uint8_t slot = 0; slot < 9; ++slot) {
    if (m_units[side][slot] && !m_calculator->GetUnit(side, slot)) {
      m_services.stage->RemoveUnit(m_units[side][slot]);
      m_units[side][slot] = nullptr;
    }
  }
}

// Starts one node and keeps the rule that it is completed once. With atOnce true, the last line
// completes it; with atOnce false, the started view or stage action reports later, a helper has
// already completed it or run the parser itself, or playback deliberately stops. Setting atOnce in
// a branch whose helper completes by itself would count the node twice.
void CBattleMgr::DispatchAction(const _sBattleActionNode& node) {
  if (m_observer) m_observer(node);
  IBattleStage& stage = *m_services.stage;
  const uint8_t type = node.Type();
  const uint8_t side = node.Side();
  const uint8_t slot = node.Slot();
  IBattleUnitView* unit = GetUnit(side, slot);
  // Everything that has nothing to wait for completes before returning.
  bool atOnce = false;
  switch (type) {
    case eBattleAction_ShotAnnouncement: {
      const CBattleUnitRevision* revision = m_calculator->GetUnit(side, slot);
      if (side == kPlayerSide && node.U8(4) == 1 && unit && revision && revision->Spec()) {
        // PlayCutScene completes the node itself when it refuses, so atOnce stays false here.
        PlayCutScene(revision->Spec()->id, (slot & 3) <= 1);
      } else {
        atOnce = true;
      }
      break;
    }
    case eBattleAction_Delay:
      // The node carries milliseconds: 1500 becomes a delay of 1.5 seconds. If the stage cannot
      // start the delay, the node completes at once.
      atOnce = !stage.SetDelayAction(float(node.U32(4)) * 0.001f);
      break;
    case eBattleAction_DeployUnit:
      atOnce = !DispatchDeploy(node);
      break;
    case eBattleAction_DeployComplete:
      // The flag spans the nodes from a realignment to this one, and DispatchDeploy passes it to
      // each unit deployed in between.
      m_realigning = false;
      if (side == kPlayerSide) {
        DropVacatedUnits(kPlayerSide);
        m_pending = 0;  // the deployment is played; the player continues from the panel
        stage.onDeployComplete();
      } else {
        atOnce = true;
      }
      break;
    case eBattleAction_Realignment:
      m_realigning = true;
      if (side < 2) {
        for (uint8_t s = 0; s < 9; ++s) {
          if (node.U8(4 + s) && m_units[side][s]) m_units[side][s]->WaitRealignment(false);
        }
      }
      atOnce = true;
      break;
    case eBattleAction_SelectTarget:
      DispatchSelectTarget(node);
      break;
    case eBattleAction_BattleCommandTargets:
      atOnce = !DispatchCommandTargets(node);
      break;
    case eBattleAction_BattleCommandCutScene:
      atOnce = !stage.PlayBattleCommandCutScene(node.U8(4), node.U8(5), side);
      break;
    case eBattleAction_BattleCommandDone:
      DispatchCommandDone();
      break;
    case eBattleAction_Fire: {
      const uint8_t target = uint8_t(node.U16(4));
      if (unit) {
        unit->Fire(GetUnit(OtherSide(side), target));
      } else {
        atOnce = true;
      }
      // The indicators are redrawn even when no view can fire, so the old markings do not stay on
      // the tiles.
      stage.ClearTileIndicator(kPlayerSide);
      stage.ClearTileIndicator(kEnemySide);
      if (unit) stage.SetAttacker(side, slot);
      if (side < 2 && target < 9) stage.SetTarget(OtherSide(side), target);
      break;
    }
    case eBattleAction_ShotHit: {
      // The effect class comes from the firing unit's view, so a missing attacker leaves the hit
      // unplayed. The plain hit below carries its effect class in byte 12 and needs no attacker.
      IBattleUnitView* attacker = GetUnit(node.U8(4), node.U8(5));
      if (unit && attacker) {
        unit->Hit(node.U16(6), int32_t(node.U32(8)), attacker->EffectClass());
      } else {
        atOnce = true;
      }
      // Runs even when no view could play the hit, so the objective and the dashboard are
      // refreshed in either case.
      AfterHit(true);
      break;
    }
    case eBattleAction_Hit:
      if (unit) {
        unit->Hit(node.U16(6), int32_t(node.U32(8)), node.U8(12));
      } else {
        atOnce = true;
      }
      AfterHit(true);
      break;
    case eBattleAction_PersistentDamage:
      if (unit) {
        unit->PersistentDmg(node.U16(6), int32_t(node.U32(8)), node.U8(12));
      } else {
        atOnce = true;
      }
      AfterHit(false);
      break;
    case eBattleAction_AttachBuff:
      // Byte 4 set to zero attaches nothing; byte 5 is the buff and the slot list starts at byte
      // 6.
      if (node.U8(4) && side < 2) {
        ForEachListedSlot(node, 6, [&](uint8_t s) {
          if (IBattleUnitView* listed = GetUnit(side, s)) listed->AttachBuff(node.U8(5));
        });
      }
      atOnce = true;
      break;
    case eBattleAction_DetachBuff:
      if (IBattleUnitView* listed = GetUnit(side, node.U8(6))) listed->DetachBuff(node.U8(5));
      atOnce = true;
      break;
    case eBattleAction_RemoveDebuffs:
      ForEachListedSlot(node, 4, [&](uint8_t s) {
        if (IBattleUnitView* listed = GetUnit(side, s)) {
          for (int buff : kDebuffIds) listed->DetachBuff(buff);
        }
      });
      atOnce = true;
      break;
    case eBattleAction_UnitDestroyed:
      // With a view, its destruction reports the end of the node; without one there is nothing to
      // wait for.
      atOnce = !unit;
      DispatchDestroyed(node);
      break;
    case eBattleAction_PhaseStart:
      DispatchPhaseStart(node);
      break;
    case eBattleAction_PhaseEnd:
      atOnce = !DispatchPhaseEnd(node);
      break;
    case eBattleAction_Turn:
      ++m_turnCounter;
      atOnce = true;
      break;
    case eBattleAction_WaitForRealignment:
      if (unit) {
        unit->WaitRealignment(true);  // reports inside the call
      } else {
        atOnce = true;
      }
      break;
    case eBattleAction_BattleEnd:
      if (node.U8(5) == 1) m_battleEndFlag = true;
      // The closing turns are taken before the request goes out, so the turn counter is already
      // final by then. The node is not completed here, so playback does not run on by itself.
      TakeTrailingTurns();
      RQPhaseRun();
      break;
    case eBattleAction_Directing:
      // Value 2 waits for the stage's directing to report. Value 3 starts the command warning and
      // moves on without waiting; the warning is ended by its own node type below.
      if (node.U8(4) == 2) {
        atOnce = !stage.RunScreenDirecting(2);
      } else {
        if (node.U8(4) == 3) stage.RunBattleCommandWarning(node.U8(5), node.U8(6));
        atOnce = true;
      }
      break;
    case eBattleAction_CommandWarningEnd:
      stage.EndBattleCommandWarning();
      atOnce = true;
      break;
    case eBattleAction_PrologueDirecting:
      // The stage is asked only when byte 4 is 1; any other value completes at once.
      atOnce = node.U8(4) != 1 || !stage.RunPrologueDirecting(1);
      break;
    case eBattleAction_BattleResult:
      if (m_services.settings) m_services.settings->settings.prologue = true;
      stage.ClearTileIndicator(kPlayerSide);
      stage.ClearTileIndicator(kEnemySide);
      // Set before the stage is told, so a parser run triggered from that call returns
      // immediately.
      m_battleOver = true;
      stage.RS_BattleResult(false);
      break;
    default:
      atOnce = true;
      break;
  }
  // This relies on the battle result being the highest node type. A type within the range but
  // without a case is skipped as well, only without a log line.
  if (type > kLastNodeType) engine::engineLog("battle: node type %d played as nothing\n", type);
  if (type == eBattleAction_BattleCommandTargets || type == eBattleAction_BattleCommandCutScene ||
      type == eBattleAction_BattleCommandDone) {
    AdvanceTutorial(m_tutorialAfterPicks);
  }
  // Must stay last: completing the node can dispatch the whole next group inside this call, and
  // its changes to the manager would then precede anything placed after it.
  if (atOnce) CompleteAction(nullptr);
}

// Replaces whatever view stands in the slot. The old one is removed before the new one is looked
// up, so a failure leaves the slot empty, returns false, and the battle goes on without that view.
bool CBattleMgr::DispatchDeploy(const _sBattleActionNode& node) {
  IBattleStage& stage = *m_services.stage;
  const uint8_t side = node.Side();
  const uint8_t slot = node.Slot();
  if (side > 1 || slot > 8) return false;
  stage.SetCommandSlotsEnabled(false);
  stage.UpdateBattleCommand(true);
  // A reference into the array, so the assignments below change the slot itself.
  IBattleUnitView*& entry = m_units[side][slot];
  const bool newUnit = entry == nullptr;
  if (entry) {
    stage.RemoveUnit(entry);
    entry = nullptr;
  }
  // The mission's value is a slot plus one: 5 marks slot 4. The flag is given only when the slot
  // held no view before, which is why newUnit is read before the removal.
  const bool targetFlag = newUnit && side == kEnemySide && IsTargetMission() &&
                          slot + 1 == m_mission->objectiveValue;
  const _sUnit_Spec_Data* spec = m_services.loader->GetUnitSpecData(node.U16(6));
  if (!spec) return false;  // the slot stays empty
  entry = stage.CreateUnit(side, slot, *spec, node.U8(5), node.U8(18), node.U8(19), targetFlag,
                           this);
  if (!entry) return false;
  IBattleUnitView* unit = entry;
  unit->Deploy(int32_t(node.U32(8)), int32_t(node.U32(12)), side, node.U8(4), m_realigning);
  if (const CBattleUnitRevision* revision = m_calculator->GetUnit(side, slot)) {
    unit->SetBuffIcon(*revision);
  }
  return true;
}

void CBattleMgr::DispatchSelectTarget(const _sBattleActionNode& node) {
  IBattleStage& stage = *m_services.stage;
  const uint8_t side = node.Side();
  const uint8_t slot = node.Slot();
  // Filled before the auto play branch, because DrawCandidate picks from this list.
  for (uint8_t i = 0; i < 9; ++i) m_candidates[i] = node.U8(5 + i);
  m_attackerSlot = slot;
  if (m_autoPlay != 0) {
    _sUserCommand command;
    if (m_calculator->SelectBattleCommandByAI(&command, m_generator)) {
      // Used the way the server replays a logged command: selected again through the player's
      // path (which toggles the computer's selection off first and emits the reach node), and
      // logged only when the player's rules accept it too.
      m_calculator->SelectBattleCommand(command.CommandSlot);
      if (m_calculator->SelectBattleCommand(command.CommandSlot) == 0) {
        m_calculator->SelectBattleCommandTarget(kPlayerSide, command.TargetSide,
                                                command.TargetSlot);
        m_commandLog.push_back(command);
      }
    }
    // With no valid candidate this is 255, which holds fire. The same value goes to the calculator
    // and into the log, after any battle command, so the log keeps the order in which the
    // calculator received them.
    const uint8_t target = DrawCandidate();
    m_calculator->SelectAttackTarget(target);
    AppendCommand(1, kEnemySide, target, 0);
    // The parser is run directly and sets a fresh m_pending, so this node must not also be
    // completed by the caller.
    RunActionParser();
    stage.SetCommandSlotsEnabled(false);
    stage.UpdateBattleCommand(true);
    return;
  }
  stage.ClearTileIndicator(kPlayerSide);
  stage.ClearTileIndicator(kEnemySide);
  if (GetUnit(side, slot)) stage.SetAttacker(side, slot);
  const uint8_t candidateSide = node.U8(4) ? kEnemySide : kPlayerSide;
  for (uint8_t candidate : m_candidates) {
    if (candidate < 9) SetTargetCandidate(candidateSide, candidate, true);
  }
  // m_controlOpened is set once a battle command has been played out and cleared at the phase
  // start, so in between the command slots are not opened again here.
  if (!m_controlOpened) stage.SetCommandSlotsEnabled(true);
  stage.UpdateBattleCommand(true);
  stage.SetEnableBattleCommand(true);
  stage.SetBattleStatus(8);
  // Playback now stops with the node still pending; SelectTarget is ignored unless this state is
  // set.
  m_targetWait = eTargetWait_Pick;
}

bool CBattleMgr::DispatchCommandTargets(const _sBattleActionNode& node) {
  if (m_autoPlay != 0) return false;  // auto play has chosen the target already
  IBattleStage& stage = *m_services.stage;
  stage.ClearTileIndicator(kPlayerSide);
  stage.ClearTileIndicator(kEnemySide);
  if (GetUnit(node.Side(), node.Slot())) stage.SetAttacker(node.Side(), node.Slot());
  // Byte 4 tells the side the command reaches, and below it also selects the status: 8 for the
  // enemy side, 7 for the player's own.
  m_commandReachSide = node.U8(4) ? kEnemySide : kPlayerSide;
  for (uint8_t i = 0; i < 9; ++i) {
    m_commandReach[i] = node.U8(5 + i);
    if (m_commandReach[i] < 9) SetTargetCandidate(m_commandReachSide, m_commandReach[i], false);
  }
  m_commandTargetWait = true;
  if (!m_controlOpened) stage.SetCommandSlotsEnabled(true);
  stage.UpdateBattleCommand(true);
  stage.SetEnableAllControl(true);
  stage.SetBattleStatus(node.U8(4) ? 8 : 7);
  return true;
}

// When nodes are still queued they are played first. Only with an empty list does control return
// to the attacker's interrupted pick. Neither path completes the node through CompleteAction, as
// RunActionParser starts a new count.
void CBattleMgr::DispatchCommandDone() {
  if (m_calculator->GetActionList().PendingCount() != 0) {
    RunActionParser();
    return;
  }
  ResumeAttackPick();
  m_services.stage->SetEnableAllControl(true);
  m_controlOpened = true;
}

void CBattleMgr::DispatchDestroyed(const _sBattleActionNode& node) {
  const uint8_t side = node.Side();
  const uint8_t slot = node.Slot();
  IBattleUnitView* unit = GetUnit(side, slot);
  // The counters change only while a view stands in the slot, so a second node for the same slot
  // cannot count the unit twice.
  if (unit) {
    if (side == kEnemySide) {
      if (m_enemiesRemaining) --m_enemiesRemaining;
      if (m_enemiesDestroyed < UINT16_MAX) ++m_enemiesDestroyed;
    } else {
      m_services.user->deployedUnitIds[slot] = 0;
    }
    m_units[side][slot] = nullptr;  // it leaves its slot
    m_services.stage->SetGainedUnit(node.U16(4));
    SetBattleObject();
    // Called after the slot is cleared, so a completion reported from inside this call finds the
    // slot empty and may fill it again.
    unit->Destroy();  // the wreck stays hidden in its slot node
  }
  m_services.stage->UpdateDashBoard();
}

void CBattleMgr::DispatchPhaseStart(const _sBattleActionNode& node) {
  IBattleStage& stage = *m_services.stage;
  // The log holds the commands of one phase only, so the previous phase's commands must have been
  // used before this node plays.
  m_commandLog.clear();
  stage.SetPhaseNumber(m_calculator->Phase());
  SetBattleObject();
  stage.UpdateBattleCommand(false);
  // During a deployment the control layer is left alone, so the deployment controls stay on
  // screen.
  if (!stage.IsDeploying()) {
    stage.SwitchControlLayer(3);
    stage.SetEnableBattleCommand(true);
  }
  stage.SetBattleStatus(kAutoPlayStatus);
  stage.SetCommandSlotsEnabled(true);
  m_controlOpened = false;
  // Comes last because it may complete the node itself and so start the next group before
  // returning.
  SetSceneAction(node.Side(), uint8_t(node.U16(4)));
}

// The value at offset 8 separates two stops: 0 ends a phase and sends it to the server, 1 ends the
// opening and waits for the start. Larger values return false and the node passes without effect.
bool CBattleMgr::DispatchPhaseEnd(const _sBattleActionNode& node) {
  IBattleStage& stage = *m_services.stage;
  const uint16_t value = node.U16(8);
  if (value > 1) return false;
  // The pick is withdrawn here, so a touch arriving after the phase end can no longer choose a
  // target.
  m_attackerSlot = kNoSlot;
  std::fill(std::begin(m_candidates), std::end(m_candidates), kNoCandidate);
  m_targetWait = eTargetWait_None;
  stage.ClearTileIndicator(kPlayerSide);
  stage.ClearTileIndicator(kEnemySide);
  stage.SetCommandSlotsEnabled(false);
  if (value == 0) {
    RQPhaseRun();
    stage.SetBattleStatus(3);
  }
  stage.UpdateBattleCommand(true);
  stage.SetEnableBattleCommand(true);
  if (value == 1) {
    m_pending = 0;  // the opening is played; the player's start continues
    const CUserInfoMgr::AutoBattle& series = m_services.user->GetAutoBattle();
    // The first battle of a series waits for the player's own start. With a total of 5, remaining
    // 5 waits, while remaining 4 starts the battle without a touch.
    if (series.running && series.remaining != series.total) stage.StartBattle();
  }
  return true;
}

// Completes the node itself except when a layer move was started; that move's end then has to
// report. Unknown values complete too, so playback cannot hang on them.
void CBattleMgr::SetSceneAction(uint8_t side, uint8_t action) {
  switch (action) {
    case 1:
    case 2: {
      const bool forward = action == 1;
      // The units are set moving only after the stage accepts the move; otherwise they would keep
      // walking with no layer move to end it.
      if (!m_services.stage->MoveUnitLayer(side, forward)) {
        CompleteAction(nullptr);
        return;
      }
      SetMoveStatus(side, true, forward, false);
      return;
    }
    case 3:
      // The units run where they stand: no layer moves, so nothing is left to wait for.
      SetMoveStatus(side, true, true, true);
      CompleteAction(nullptr);
      return;
    default:
      // 0 has nothing to play; values above 3 are unknown and must not stop the battle.
      if (action > 3) engine::engineLog("battle: scene action %d played as nothing\n", action);
      CompleteAction(nullptr);
      return;
  }
}

void CBattleMgr::SetMoveStatus(uint8_t side, bool move, bool faceForward, bool run) {
  for (uint8_t s = 0; s < 2; ++s) {
    // kBothSides matches both passes of the loop; any other value turns only the units of that one
    // side.
    if (side != kBothSides && side != s) continue;
    for (IBattleUnitView* unit : m_units[s]) {
      if (!unit) continue;
      unit->Look(faceForward ? 0 : 1);
      if (move) {
        unit->Move(run);
      } else {
        unit->StandBy();
      }
    }
  }
}

void CBattleMgr::PlayCutScene(uint16_t unitSpecId, bool flag) {
  // m_lastCutSceneTurn starts at 0, so up to turn 2 no cut scene plays and turn 3 is the first
  // that can show one.
  if (int(m_turnCounter) - int(m_lastCutSceneTurn) <= kCutSceneTurnGap) {
    CompleteAction(nullptr);
    return;
  }
  // Recorded before the stage answers, so a cut scene the stage turns down also starts the waiting
  // gap.
  m_lastCutSceneTurn = m_turnCounter;
  if (!m_services.stage->PlayCutScene(unitSpecId, flag)) CompleteAction(nullptr);
}
