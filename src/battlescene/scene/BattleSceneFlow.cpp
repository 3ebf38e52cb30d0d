// The battle scene's exchange with the server and its panels: replies, panel reports, touches
// on tiles during deployment and battle, the prologue, and the result panel state machine.

#include <algorithm>
#include <utility>
#include <vector>

#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleSceneRules.h"
#include "battlescene/view/BattleTile.h"
#include "battlescene/view/Effect.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileLoader.h"
#include "data/PlayerLevels.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kFirstContactRefused = 10;  // a friend's unit can no longer be lent
constexpr uint8_t kTileSound = 3;
constexpr uint8_t kLevelUpHelpLevel = 15;
constexpr uint16_t kMaxFriendship = 65535;
constexpr int kAircraftTags = 20000;
constexpr uint16_t kBombEffects = 901;

// x and y are percentages of the scene's content size, not pixels; values above 100 start a shadow
// beyond the far edge.
struct Shadow {
  float x, y, scale;
  uint8_t opacity;
};
// Used in order by RunPrologueDirecting. The entry at index 9 also starts the bombing schedule, so
// a change in length must be matched by the loop there.
constexpr Shadow kShadows[10] = {{130, 75, 0.8f, 255}, {110, 80, 0.8f, 255}, {132, 45, 0.7f, 255},
                                 {108, 35, 0.7f, 255}, {100, 52, 0.6f, 255}, {105, 57, 0.6f, 40},
                                 {100, 72, 0.5f, 40},  {115, 40, 0.4f, 30},  {105, 65, 0.3f, 30},
                                 {110, 55, 0.3f, 30}};

}  // namespace

// ---- Replies.

void CBattleScene::RS_FirstContactOOB() {
  if (!m_deploying) return;  // a restore may bring the reply twice
  CUserInfoMgr& user = *m_services.user;
  CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
  if (series.running) {
    // Counted down when the deployment is accepted, so total minus remaining is the number of the
    // battle now starting: with total 10 and remaining 10, remaining drops to 9 and the control
    // shows 1 of 10.
    if (series.remaining) --series.remaining;
    m_manager.SetAutoPlay(CBattleMgr::kAutoBattleSeries);
    if (auto* control = Panel<IBattleSceneControl>(kSceneControlTag)) {
      control->SetRepeat(uint8_t(series.total - series.remaining), series.total);
    }
  }
  RemovePanel(kBriefInfoTag);
  RemovePanel(kOrderOfBattleTag);
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->HideActionPoint(false);
  // From here a second reply stops at the guard above, and ContinueBattle, which refuses while
  // this is set, can send phase starts.
  m_deploying = false;
  SwitchControlLayer(3);
  const CBattleCalculator* calculator = m_manager.GetCalculator();
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = calculator->GetUnit(kPlayerSide, slot);
    // The loop settles the first lent unit it finds and then breaks, so one friend is charged per
    // deployment.
    if (!unit || !unit->IsFriendSupport()) continue;
    const Net::Guid lender = user.GetSupportUserGuid(unit->UnitDBID());
    if (const _sFriendInfo* info = user.GetSupportUserInfo(unit->UnitDBID())) {
      // Widened before adding, so that 65535 plus 1 is capped instead of wrapping to 0. The grade
      // comes from the raised count: 2 points become 3, which is grade 2 and a cool-down of 20400
      // seconds.
      const uint32_t points = std::min<uint32_t>(uint32_t(info->FriendshipPoints) + 1, kMaxFriendship);
      const uint8_t grade = battle_rules::FriendshipGrade(points);
      user.UseFriendMainUnit(lender, m_services.session->ServerNow() +
                                         battle_rules::SupportCooldownSeconds(grade));
      user.SetFriendshipPoint(lender, points);
      user.UseRecommandUnit(lender);
    } else {
      // Without friend info there is no grade to work from, so the lender gets a zero time and
      // zero points.
      user.UseFriendMainUnit(lender, 0);
      user.SetFriendshipPoint(lender, 0);
    }
    break;
  }
  m_manager.FirstContactNextPhase();
  TutorialHook::NextStepIfRunning(1);
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->UpdateBattleCommand();
}

// Takes the lent unit back out of the deployment after the server refuses it. The support choice
// is cleared, the unit's slot is emptied by deploying 0 there, and the friend list is loaded
// afresh, while m_deploying stays set so that the player can deploy again. Other codes are ignored
// here.
void CBattleScene::RS_FirstContaceOOBError(int code) {
  // Only while deploying: a restore may bring the refusal after the deployment was accepted.
  if (code != kFirstContactRefused || !m_deploying) return;
  CUserInfoMgr& user = *m_services.user;
  user.supportUnitChoice = 0;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = m_manager.GetCalculator()->GetUnit(kPlayerSide, slot);
    if (unit && unit->IsFriendSupport()) m_manager.DeployUnit(slot, 0);
  }
  user.SetFriendInfo(user.GetFriendInfo(), 0);  // the friend list is stale
  if (auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) order->LoadFriendFromServer();
}

void CBattleScene::RS_PhaseStartOOB() {
  // State 2 is set both by SendPhaseStart and by the end of the battle in HandlePhaseRun, so
  // m_battleEnded is needed to tell a waiting phase start from a finished battle.
  if (m_phaseRunState != 2 || m_battleEnded) return;  // only between phases, once
  RemovePanel(kBriefInfoTag);
  RemovePanel(kOrderOfBattleTag);
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->HideActionPoint(false);
  for (auto& side : m_tiles) {
    for (CBattleTile* tile : side) tile->SetState(eBattleTileState_Plain);
  }
  TutorialHook::NextStepIfRunning(1);
  SetEnableAllControl(false);
  // Reset before the next phase runs, so a repeated reply finds 0 and is dropped by the guard.
  m_phaseRunState = 0;
  m_manager.RunNextPhase();
}

void CBattleScene::RS_PhaseRun(bool battleOver) {
  if (m_phaseRunState != 1) return;  // only the outstanding phase run's reply, once
  HandlePhaseRun(battleOver);
}

// Handles the end of a phase for two callers: RS_PhaseRun in state 1, with a fresh reply, and
// CB_RETRANSMIT_DONE in state 2, to repeat the follow-up of a reply already handled. It ends the
// battle, pauses for a re-deployment, or asks for the next phase.
void CBattleScene::HandlePhaseRun(bool battleOver) {
  // In state 2 this reply was already counted, and a second call would push the tutorial one step
  // too far.
  if (m_phaseRunState != 2) TutorialHook::NextStepIfRunning(1);
  if (battleOver) {
    m_battleEnded = true;
    m_manager.BattleEnd();
    // Together with m_battleEnded, state 2 makes a later retransmit come back into this branch and
    // call BattleEnd again.
    m_phaseRunState = 2;
    return;
  }
  m_manager.PhaseRunAnswered();
  // A mission byte above zero means re-deployments are left, so the battle pauses here unless an
  // automatic series is playing. State 0 is what lets ContinueBattle send the phase start later.
  if (m_manager.AutoPlay() != CBattleMgr::kAutoBattleSeries &&
      m_manager.GetCalculator()->MissionByte() != 0) {
    SwitchControlLayer(2);
    m_phaseRunState = 0;
    return;
  }
  SendPhaseStart();
}

// Resumes after the pause in HandlePhaseRun, with the formation the player settled on. Calls made
// while a phase request is outstanding, during deployment or after the end do nothing, so repeated
// calls send one request.
void CBattleScene::ContinueBattle(BattleFormationMap formation) {
  if (m_phaseRunState == 0 && !m_battleEnded && !m_deploying) SendPhaseStart(std::move(formation));
}

// Leaves the state at 2 until RS_PhaseStartOOB answers. The formation is moved into the request,
// which itself waits until the session's lock is free.
void CBattleScene::SendPhaseStart(BattleFormationMap formation) {
  BattleRequest request(eBattleRequest::PhaseStartOOB);
  request.formation = std::move(formation);
  m_services.session->RequestWhenUnlocked(std::move(request));
  m_phaseRunState = 2;
}

void CBattleScene::RS_BattleResult(bool won) {
  if (m_resultState != battle_rules::eResult_Start) return;  // once
  // With 0, a retransmit that finishes later neither repeats the battle's end nor requests a phase
  // run.
  m_phaseRunState = 0;
  SetBattleStatus(2);
  RemovePanel(kBriefInfoTag);
  // Must be set before the state machine runs, which reads it in eResult_Start to choose between
  // the win and the lose panel.
  m_won = won;
  m_services.user->SetAllNeedsLoad();
  BattleResultPanelOpenFSM();
}

void CBattleScene::RS_SaveOOB() {
  if (auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) order->SaveDeck();
}

// The player state took the list already; the order of battle goes on loading its support list.
void CBattleScene::RS_FriendList(const protocol::OrderedMap<Net::Guid, _sFriendInfo>&) {
  if (auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) order->LoadFriendFromServer();
}

void CBattleScene::RS_FriendRecommendList(const protocol::OrderedMap<Net::Guid, _sFriendInfo>&) {
  if (auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) order->LoadFriendFromServer();
}

// ---- Reports.

void CBattleScene::CallbackMethod(unsigned long eventId, void* data) {
  switch (eventId) {
    case kRetreatConfirmed:
    case kRetreatConfirmedAlso:
      // Once: a battle already over has asked for its result.
      if (data && *static_cast<int*>(data) == ePopupResult_OK && !m_manager.IsBattleOver()) {
        m_manager.BattleEnd();
      }
      break;
    case kCutSceneEnded:
      EndCutScene();
      break;
    case kResultPanelClosed:
      BattleResultPanelOpenFSM();
      break;
    case kScreenDirectingEnded:
      EndScreenDirecting();
      break;
    case kBattleOverPopup:
      ImmediatelyBattleOver();
      break;
    case CB_RETRANSMIT_DONE:
      TutorialHook::FinishPending();
      // The replayed reply may have gone on already, its follow-up kept behind the
      // retransmit's lock: the step again would send that follow-up twice.
      if (m_services.session->QueuedRequestCount() != 0) break;
      // With an empty queue the interrupted step is repeated by state: 2 sends the phase start
      // again, or ends the battle again if it was over; 1 asks for the phase run again; 0 has
      // nothing outstanding.
      if (m_phaseRunState == 2) {
        HandlePhaseRun(m_battleEnded);
      } else if (m_phaseRunState == 1) {
        m_manager.RQPhaseRun();
      }
      break;
    case CB_APP_BACKGROUND:
      // A held lock means a request is still unanswered. That is remembered for the return to the
      // foreground, because the lock itself is released here and could not tell it any more.
      if (m_services.session->IsLock()) {
        m_requestDropped = true;
        m_services.session->UnLock();
      }
      m_services.session->DisconnectServer();
      break;
    case CB_APP_FOREGROUND: {
      // Restored without a retransmit, a dropped phase request's reply would never come and
      // the battle would wait for good. A lock held now recovers through its own time-out.
      const bool dropped = std::exchange(m_requestDropped, false);
      if (!m_services.session->IsLock()) m_services.session->ReconnectServer(dropped);
      break;
    }
    default:
      break;
  }
}

// Cut scenes and screen directing are actions the manager waits on; reporting their end lets it go
// on.
void CBattleScene::EndCutScene() { m_manager.CompleteAction(); }
void CBattleScene::EndScreenDirecting() { m_manager.CompleteAction(); }

void CBattleScene::ImmediatelyBattleOver() {
  // Skips the win, lose and results panels: the state machine goes straight back to the base camp.
  m_resultState = battle_rules::eResult_Return;
  BattleResultPanelOpenFSM();
}

// ---- The result panels.

bool CBattleScene::CheckAutoBattleRetry() const {
  const CUserInfoMgr& user = *m_services.user;
  const CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
  // The series goes on only while it is running, no stop was asked for and battles remain.
  if (!series.running || series.stopRequest || series.remaining == 0) return false;
  const _sBattleResult& result = m_manager.GetCalculator()->BattleResult();
  // At least one card slot must stay free after the reward: with 100 slots, 97 cards and 2 rewards
  // give 99 and go on, while 98 and 2 give 100 and stop.
  if (user.GetUnitCardCount() + result.RewardUnitCount >= user.GetNumofUnitSlot()) return false;
  // A level-up breaks the series, since StateAfterWin puts a retry first and would otherwise skip
  // the level-up panel.
  return !player_levels::LevelsUp(user.basic.Profile.Level, user.detail.Experience,
                                 result.Experience);
}

// Shows the result panels one after another. Each state stores its successor before it opens a
// panel and then returns; the panel's kResultPanelClosed report calls this again and carries on
// from there. A win with a level-up thus runs through Start, Win, LevelUp and Results. When a
// panel cannot be opened, the loop moves on to the next state at once.
void CBattleScene::BattleResultPanelOpenFSM() {
  using namespace battle_rules;
  CUserInfoMgr& user = *m_services.user;
  CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
  const _sBattleResult& result = m_manager.GetCalculator()->BattleResult();
  // A result panel that cannot be made counts as closed.
  const auto open = [this](int tag, uint8_t variant) {
    auto* contract = CPanelRegistry::Instance().CreateAs<IBattleResultPanel>(tag, this);
    if (!contract) return false;
    auto* panel = dynamic_cast<CPanelBase*>(contract);
    // Added to the scene before Open is called, so a panel that fails to open has to be taken out
    // again below.
    addChild(panel, 3, tag);
    if (contract->Open(variant, this, kResultPanelClosed)) return true;
    panel->removeFromParent();
    return false;
  };
  // A bound against endless looping; the longest path, Start, Win, LevelUp and Results, takes four
  // steps.
  for (int step = 0; step < 8; ++step) {
    switch (m_resultState) {
      case eResult_Start:
        m_resultState = m_won ? eResult_Win : eResult_Lose;
        continue;
      case eResult_Win: {
        if (m_info.BattleKind == eBattleKind_Campaign && series.running) {
          // The state moves past eResult_Win before the panel opens, so re-entry on its closing
          // does not add the result twice.
          user.AddAutoBattleResult(&result);
        }
        // Gathered while the profile still holds the old level, because eResult_LevelUp raises it
        // later.
        const ResultInputs inputs{
            .retry = CheckAutoBattleRetry(),
            .atLevelCap = user.basic.Profile.Level >= user.gsSetting.PlayerLevelCap,
            .levelsUp = player_levels::LevelsUp(user.basic.Profile.Level, user.detail.Experience,
                                 result.Experience)};
        m_resultState = StateAfterWin(inputs);
        // Joint operations have two win variants, 1 for annihilation and 2 for any other win; the
        // other battle kinds use 0.
        const uint8_t variant = m_info.BattleKind != eBattleKind_JointOperation ? 0
                                : m_manager.BattleEndByAnnihilation()          ? 1
                                                                               : 2;
        if (open(kWinTag, variant)) return;
        continue;
      }
      case eResult_Lose: {
        // Decided before EndAutoBattle, since series refers to the user's own record, which that
        // call works on.
        m_resultState = StateAfterLoss(
            {.seriesRunning = series.running, .seriesBattles = series.battleCount});
        // A series lost before any battle was counted has no results to show, so it ends here and
        // the next state is Return.
        if (series.running && series.battleCount == 0) user.EndAutoBattle();
        if (open(kLoseTag, 0)) return;
        continue;
      }
      case eResult_LevelUp:
        // Set first, so the results panel follows whether or not the level-up panel opens.
        m_resultState = eResult_Results;
        // The local level goes up by one, and stops at 255, so the panel and the help check below
        // see the new level.
        if (user.basic.Profile.Level < 255) ++user.basic.Profile.Level;
        user.levelUp = true;
        if (user.basic.Profile.Level == kLevelUpHelpLevel && m_services.settings) {
          m_services.settings->settings.unitUpgradeNotifyHelp = true;
          m_services.settings->Save();
        }
        singleton<CRuntimeBridge>::InstancePtr()->ReportAdbrixActivity(3, 2,
                                                                       user.basic.Profile.Level);
        if (open(kLevelUpTag, 0)) return;
        continue;
      case eResult_Results: {
        // The results panel returns to the base camp itself; its report returns as well.
        if (std::exchange(m_resultsShown, true)) {
          ReturnToBaseCamp(false);
          return;
        }
        const int tag = m_info.BattleKind == eBattleKind_JointOperation ? kJointOperationResultTag
                        : m_info.BattleKind == eBattleKind_AllianceWar  ? kAllianceWarResultTag
                                                                        : kResultTag;
        if (open(tag, 0)) return;  // its confirmation returns to the base camp itself
        ReturnToBaseCamp(false);
        return;
      }
      case eResult_Retry:
        // Tells the next scene to restart the battle; it must be set before the scene is replaced.
        // It is put in the transient part and not saved.
        if (m_services.settings) m_services.settings->transient.battleRestart = true;
        ReturnToBaseCamp(true);
        return;
      case eResult_Return:
        ReturnToBaseCamp(false);
        return;
      default:
        return;
    }
  }
}

void CBattleScene::ReturnToBaseCamp(bool afterRetry) {
  // A versus battle returns to a fixed base camp setup instead of its own ids. After a retry the
  // battle's own kind and ids are passed on, so the same battle can be set up again.
  const bool versus = m_info.BattleKind == eBattleKind_Versus && !afterRetry;
  engine::Scene* base =
      versus ? MakeBaseCampScene(1, _sBattleStartInfomation::kDeckSubKind, 0, 0)
             : MakeBaseCampScene(m_info.BattleKind, m_info.SubKind, m_info.CampaignId,
                                 m_info.MissionId);
  // If no base camp scene can be made, the battle scene stays in place.
  if (base) engine::Director::instance().replaceScene(base);
}

// ---- Touches.

void CBattleScene::registerWithTouchDispatcher() {
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

bool CBattleScene::ccTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isVisible() || !isRunning() || !isTouchEnabled()) return false;
  m_touchedTile = nullptr;
  // The first hit wins, going from side 0 to side 1 and from slot 8 down to 0, so where tiles of
  // one side overlap the higher slot takes the touch.
  for (uint8_t side = 0; side < 2 && !m_touchedTile; ++side) {
    for (int slot = 8; slot >= 0; --slot) {
      if (m_tiles[side][slot]->isTouched(touch->getLocation())) {
        m_touchedTile = m_tiles[side][slot];
        break;
      }
    }
  }
  if (!m_touchedTile) {
    auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag);
    if (command && command->IsUnitInfoMode()) command->OnSelectUnitInfo();
  }
  return true;
}

void CBattleScene::ccTouchEnded(engine::Touch* touch, engine::Event*) {
  CBattleTile* tile = std::exchange(m_touchedTile, nullptr);
  // The touch counts only if it ends on the tile it began on; sliding off cancels it. The exchange
  // clears the stored tile either way.
  if (tile && tile->isTouched(touch->getLocation())) OnSelectedTile(tile);
}

// Routes a tile touch by what is open, in order of precedence: the order of battle, then unit info
// mode, then a chosen battle command, and last the ordinary choice of a target.
void CBattleScene::OnSelectedTile(CBattleTile* tile) {
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kTileSound);
  if (Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) {
    OnDeploymentTile(tile);
    return;
  }
  auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag);
  if (command && command->IsUnitInfoMode()) {
    OpenBriefInfoByTile(tile, true);
    return;
  }
  const uint8_t slotNumber = command ? command->ChosenCommandSlot() : 0;
  if (slotNumber != 0) {
    // With a command chosen the touch is meant for it, so it is dropped here rather than falling
    // through to ordinary targeting.
    if (!m_manager.IsAwaitingCommandTarget()) return;
    ClearTargetCandidate();
    // The target has to be known to the manager before the command is executed.
    m_manager.SelectBattleCommandTarget(tile->GetSide(), tile->GetSlot(), slotNumber);
    command->ExecuteCommand();
    return;
  }
  if (m_manager.TargetWait() != CBattleMgr::eTargetWait_Pick) return;
  OnSelectTarget(tile);
}

void CBattleScene::OnSelectTarget(CBattleTile* tile) {
  ClearTargetCandidate();
  tile->SetState(eBattleTileState_Target);
  m_manager.SelectTarget(tile->GetSide(), tile->GetSlot());
  SetBattleStatus(0);
}

// Needs the order of battle to be open, which OnSelectedTile has checked. A touch selects a tile
// and shows its unit, a second touch on the same tile deselects it, and an own tile may instead be
// taken by the order panel to place a unit.
void CBattleScene::OnDeploymentTile(CBattleTile* tile) {
  auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag);
  const auto deselect = [this, order] {
    if (!m_selectedTile) return;
    m_selectedTile->SetState(eBattleTileState_Candidate);
    // 255 lies outside the slots 0 to 8 and clears the panel's choice. An enemy tile has no slot
    // choice there to clear.
    if (m_selectedTile->GetSide() == kPlayerSide) order->SetSlotChoice(255);
    m_selectedTile = nullptr;
  };
  if (m_manager.IsDeploymentPlaying()) return;  // touches wait while a deployment plays
  // Taken before deselect runs, which sets m_selectedTile to null and would make this comparison
  // fail.
  const bool again = tile == m_selectedTile;
  if (tile->GetSide() == kEnemySide) {
    deselect();
    CloseBriefPanel();
    if (again) return;
    m_selectedTile = tile;
    tile->SetState(eBattleTileState_Selected);
    OpenBriefInfoByTile(tile, false);
    return;
  }
  // True means the order panel used the touch itself, so no tile stays selected and the brief is
  // closed.
  if (order->UnitSlotSelected(tile->GetSlot(), false)) {
    deselect();
    tile->SetState(eBattleTileState_Candidate);
    CloseBriefPanel();
    return;
  }
  deselect();
  CloseBriefPanel();
  if (again) return;
  // A unit is still picked in the list but this slot did not take it, so the touch drops that pick
  // instead of selecting the tile.
  if (order->GetSelectedUnitDBID() != 0) {
    order->UnSelectUnit();
    return;
  }
  m_selectedTile = tile;
  tile->SetState(eBattleTileState_Selected);
  OpenBriefInfoByTile(tile, false);
}

void CBattleScene::keyBackClicked() {
  // An open retreat popup gets the key first; otherwise the key would ask for a retreat a second
  // time.
  if (auto* popup = dynamic_cast<CPanelBase*>(getChildByTag(kRetreatPopupTag))) {
    popup->keyBackClicked();
    return;
  }
  auto* control = Panel<IBattleSceneControl>(kSceneControlTag);
  if (control && control->IsEableRetreat()) control->OnRetreat();
}

// ---- Deployment.

void CBattleScene::OpenBattleOrder() {
  auto* order = OpenPanel<IOrderOfBattlePanel>(kOrderOfBattleTag, kOrderOfBattleTag);
  // Without the order the field stays as it is: nothing is held for a deployment that cannot end.
  if (order == nullptr) return;
  order->Bind(&m_manager);
  m_selectedTile = nullptr;
  for (auto& side : m_tiles) {
    for (CBattleTile* tile : side) tile->SetState(eBattleTileState_Candidate);
  }
  CBattleCalculator* calculator = m_manager.GetCalculator();
  // Phase 0 is the first deployment and uses up nothing. Later ones take one from the byte, so 2
  // becomes 1, and HandlePhaseRun stops pausing once it reaches 0. The check for zero keeps it
  // from wrapping to 255.
  if (calculator->Phase() != 0 && calculator->MissionByte() != 0) {
    calculator->SetMissionByte(uint8_t(calculator->MissionByte() - 1));  // one re-deployment
  }
  SetUnitIndicateInfo(2);
  SetBattleStatus(0);
  SetEnableAllControl(false);
  if (auto* command = Panel<IBattleCommandPanel>(kCommandPanelTag)) command->HideActionPoint(true);
}

void CBattleScene::SetAssignStatus(bool enabled) {
  m_assignmentEnabled = enabled;
  SetEnableAllControl(enabled);
  if (auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag)) {
    order->SetEnableAllContents(enabled);
    order->UpdateUnitList();
    SetUnitIndicateInfo(2);
  }
}

// Unlike the deselection in OnDeploymentTile, this does not clear the order panel's slot choice.
void CBattleScene::UnSelectTile() {
  if (m_selectedTile) m_selectedTile->SetState(eBattleTileState_Candidate);
  m_selectedTile = nullptr;
}

void CBattleScene::CloseBriefPanel() { RemovePanel(kBriefInfoTag); }

void CBattleScene::RemoveDeployedUnit(uint64_t unitDBID) {
  auto* order = Panel<IOrderOfBattlePanel>(kOrderOfBattleTag);
  // An id of 0 stands for no unit, so it is not searched for.
  if (!order || unitDBID == 0) return;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = m_manager.GetCalculator()->GetUnit(kPlayerSide, slot);
    if (unit && unit->UnitDBID() == unitDBID) {
      order->UnitSlotSelected(slot, true);
      return;
    }
  }
}

void CBattleScene::OpenBriefInfoByTile(CBattleTile* tile, bool fromBattle) {
  // The old brief goes first, so touching an empty tile just closes it.
  CloseBriefPanel();
  const CBattleUnitRevision* unit =
      m_manager.GetCalculator()->GetUnit(tile->GetSide(), tile->GetSlot());
  if (!unit) return;
  // An own unit keeps type 0 with the flag set; the branches below change this for enemy, lent and
  // computer-controlled units.
  uint8_t type = 0;
  bool flag = true;
  if (tile->GetSide() == kEnemySide) {
    type = 1;
    flag = false;
  } else if (unit->IsFriendSupport()) {
    // A lent unit: 2 when the lender is a friend, else 3.
    const Net::Guid lender = m_services.user->GetSupportUserGuid(unit->UnitDBID());
    type = m_services.user->GetFriendInfo().count(lender) ? 2 : 3;
  } else if (unit->IsComputerControlled()) {
    type = 3;
    flag = false;
  }
  IUnitBriefPanel* brief = OpenBriefInfoByOOB(*unit, type, flag);
  // Only a brief opened from battle is marked and moved; during deployment it stays where the
  // panel was opened.
  if (!brief || !fromBattle) return;
  brief->SetUndeployable(false);
  // At the tile's height, against the edge of the tile's side.
  if (auto* panel = dynamic_cast<engine::Node*>(brief)) {
    // Used both as anchor and as a factor of the width: 0 puts the panel's left edge at x 0, and 1
    // puts its right edge at the full width, so it stays inside the scene on either side.
    const float side = tile->GetSide() == kPlayerSide ? 0.0f : 1.0f;
    const float y = convertToNodeSpace(tile->convertToWorldSpace(engine::Vec2{0, 0})).y;
    panel->ignoreAnchorPointForPosition(false);
    panel->setAnchorPoint(engine::Vec2{side, 0.5f});
    panel->setPosition(engine::Vec2{side * getContentSize().width, y});
  }
}

IUnitBriefPanel* CBattleScene::OpenBriefInfoByOOB(const CBattleUnitRevision& unit,
                                                  uint8_t deployType, bool flag) {
  auto* brief = OpenPanel<IUnitBriefPanel>(kBriefInfoTag, kBriefInfoTag);
  if (brief) brief->Show(unit, deployType, flag);
  return brief;
}

bool CBattleScene::IsBattleStartable() const {
  const CBattleCalculator* calculator = m_manager.GetCalculator();
  if (!calculator) return false;
  // The tutorial may start with any deployment, so its limits, cost and nations are not checked.
  if (m_info.BattleKind == eBattleKind_Campaign &&
      m_info.SubKind == _sBattleStartInfomation::kTutorialSubKind) {
    return true;
  }
  // Limits for unit types 0 to 3 when neither a mission nor a joint operation brings its own.
  uint8_t limits[4] = {9, 9, 9, 3};
  if (const _sMission_Data* mission = m_manager.MissionData()) {
    std::copy(std::begin(mission->deckLimits), std::end(mission->deckLimits), limits);
  } else if (const _sJointOperation_Data* operation = m_manager.JointOperationData()) {
    std::copy(std::begin(operation->deckLimits), std::end(operation->deckLimits), limits);
  }
  std::vector<battle_rules::StartCheckUnit> units;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = calculator->GetUnit(kPlayerSide, slot);
    // A unit without a spec has no type or cost to check and is left out of the count.
    if (!unit || !unit->Spec()) continue;
    const _sUnit_Spec_Data& spec = *unit->Spec();
    units.push_back({.unitType = spec.unitType,
                     .cost = spec.supplyCost,
                     .support = unit->IsFriendSupport(),
                     .fixed = unit->IsComputerControlled(),
                     .nationAllowed = m_manager.IsAvailableNation(spec.nation)});
  }
  return battle_rules::DeckStartable(limits, units, m_deploymentPoints);
}

bool CBattleScene::BattleCommandUseCheck() const {
  const auto& slots = m_services.user->battleCommandSlot.Slots[m_manager.GetOOBType()];
  return std::any_of(std::begin(slots), std::end(slots),
                     [](const _sBattleCommandIndex& slot) { return slot.IsSet != 0; });
}

bool CBattleScene::BattleCommandLearnCheck() const {
  const auto& learned = m_services.user->battleCommand.Learned;
  const bool* first = &learned[0][0][0];
  // The nested array is scanned as one run. Its size in bytes serves as the element count, which
  // holds while Learned is a real array of one-byte bool values.
  return std::any_of(first, first + sizeof(learned), [](bool on) { return on; });
}

// ---- The prologue.

bool CBattleScene::RunPrologueDirecting(uint8_t kind) {
  // False means nothing was started. After true, EndScreenDirecting is called later by the
  // sequence that the last shadow sets up.
  if (kind != 1) return false;
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/image/common/effect/screen.plist", eSheetSource::External, eSheetKeep::Temporary);
  for (int i = 0; i < 10; ++i) {
    CreateAircraftShadowAnimation(kAircraftTags + i, kShadows[i].x, kShadows[i].y,
                                  kShadows[i].scale, kShadows[i].opacity, i == 9);
  }
  return true;
}

void CBattleScene::CreateAircraftShadowAnimation(int tag, float x, float y, float scale,
                                                 uint8_t opacity, bool last) {
  // Set back for every shadow, which is harmless because the first bombs fall 3 seconds later.
  m_bombingWave = 1;
  const engine::Size size = getContentSize();
  engine::Sprite* shadow =
      engine::Sprite::createWithSpriteFrameName("image_common_effeect_screen_aircraftshadow.png");
  if (!shadow) shadow = engine::Sprite::create();  // the art may be missing; the timing is not
  shadow->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  shadow->setRotationY(180);
  shadow->setScale(scale);
  shadow->setOpacity(opacity);
  // Percent to position: on a scene 1280 wide, x 130 starts at 1664, off the right edge, and the
  // move by -1500 ends it at 164.
  shadow->setPosition(engine::Vec2{size.width * x / 100, size.height * y / 100});
  addChild(shadow, 10000, tag);
  // The fade brings all shadows to opacity 100, so those at 255 grow fainter and those at 30 or 40
  // grow stronger. Scaling by 1 leaves the size as it is.
  shadow->runAction(engine::Spawn::create({engine::FadeTo::create(0.5f, 100),
                                           engine::ScaleBy::create(0.5f, 1.0f),
                                           engine::MoveBy::create(3.0f, engine::Vec2{-1500, -20})}));
  if (!last) return;
  // Four bursts of a bombing wave each, at 3, 4, 5 and 6 s; the node completes at 4 s.
  std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(3.0f)};
  for (int burst = 0; burst < 4; ++burst) {
    steps.push_back(engine::CallFunc::create([this] { CreateBombingAnimation(); }));
    steps.push_back(engine::DelayTime::create(1.0f));
    // Added after the first burst and its one-second delay, so the manager goes on at 4 s while
    // the other three bursts still play.
    if (burst == 0) steps.push_back(engine::CallFunc::create([this] { EndScreenDirecting(); }));
  }
  runAction(engine::Sequence::create(steps));
}

void CBattleScene::CreateBombingAnimation() {
  for (int bomb = 0; bomb < 5; ++bomb) {
    // One draw per statement keeps the order fixed; moving a line changes which drawn value feeds
    // which part of the bomb.
    const uint32_t d1 = m_presentation.GetValue(0, 2);
    const uint32_t d2 = m_presentation.GetValue(0, 10);
    const uint32_t d3 = m_presentation.GetValue(0, 15);
    const uint32_t d4 = m_presentation.GetValue(50, 150);
    const uint32_t d5 = m_presentation.GetValue(0, 100);
    // Each wave falls 150 further left: with d2 at 4, x is 530 in wave 1 and 80 in wave 4. d4 and
    // d5 are hundredths, so 50 gives a scale of 0.5.
    const Bomb placed{uint16_t(kBombEffects + d1), 640.0f - 150.0f * m_bombingWave + 10.0f * d2,
                      15.0f * d3 + 220.0f, d4 / 100.0f, d5 / 100.0f};
    // Recorded even if no effect can be created for it.
    m_bombs.push_back(placed);
    if (CEffect* effect = singleton<CEffectGenerator>::InstancePtr()->CreateEffect(
            this, placed.type, placed.x, placed.y, 10000, placed.scale, placed.scale)) {
      effect->Play(false, placed.delay, true);
    }
  }
  ++m_bombingWave;
}
