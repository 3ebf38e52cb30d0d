/*
 * The way back from a battle and the way into the next one are decided here. ReopenByLastBattle
 * routes by the kind of battle in prev_, and OnNextBattle then picks a panel from the battle mode
 * or the transient settings. Clearing prev_.reopen keeps a later pass of the load chain from
 * coming here again. StartBattle either replaces the scene at once or queues the unit art and
 * leaves the battle to the updater.
 */
#include "app/BaseCampPanels.h"
#include "app/BaseCampBattleStart.h"
#include "app/BaseCampScene.h"
#include "app/StartupShell.h"
#include "data/DataFileMgr.h"
#include "data/tables/CampaignRecords.h"
#include "engine/Director.h"
#include "system/PlatformLog.h"
#include "data/Singleton.h"
#include "platform/PanelRegistry.h"
#include "session/PanelContracts.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "update/BattleSceneMaker.h"
#include "update/KelmUpdater.h"

namespace {

// Battle modes as the battle start stores them.
constexpr uint8_t kModeCampaign = 0, kModeEvent = 1, kModeChallenge = 2;
// Next-battle panels.
constexpr uint8_t kNextCampaign = 1, kNextSupplyDepot = 2, kNextUnitList = 3, kNextEvent = 4;

}  // namespace

void CBaseCampScene::ReopenByLastBattle() {
  IPanelBottomMenu* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag);
  // The mode selection is added first so that the requested panel lies over it.
  const auto openModeAnd = [this, bottom](int tag) {
    if (bottom) bottom->SetBattleBtnState(false);
    const CPanelRegistry& registry = CPanelRegistry::Instance();
    AddPanel(registry.Create(kSelectBattleModeTag, this), kSelectBattleModeTag);
    AddPanel(registry.Create(tag, this), tag);
    prev_.reopen = false;
  };
  switch (prev_.kind) {
    case 0:
    case 1:
      // Campaign and event are modes 0 and 1, and OnNextBattle tells them apart. A challenge only
      // sends its request; no panel is opened for it here.
      if (prev_.mode <= kModeEvent) {
        OnNextBattle();
      } else if (prev_.mode == kModeChallenge) {
        session_->SendRequest(&C2GS::Proxy::RQ_ChallengeModeInfo);
      }
      break;
    case 2:
      if (Settings().transient.battleRestart) {
        // Once: a chain ending again before the battle comes must not reopen the hub under it.
        Settings().transient.battleRestart = false;
        prev_.reopen = false;
        session_->SendRequest(&C2GS::Proxy::RQ_StartJointOperation, 1);
      } else {
        openModeAnd(kJointOperationTag);
      }
      break;
    case 3:
      openModeAnd(kAllianceTotalWarTag);
      break;
    default:
      break;
  }
}

// A restart returns to the mission just fought and ignores nextBattlePanel; otherwise that setting
// chooses, and values outside 1 to 4 open nothing. The mission panels read campaign and mission
// from prev_, so forget must run after them.
void CBaseCampScene::OnNextBattle() {
  const CPanelRegistry& registry = CPanelRegistry::Instance();
  const auto openCampaign = [&] {
    auto* panel = registry.CreateAs<IPanelSelectCampaignMission>(
        IPanelSelectCampaignMission::kTag, this);
    if (panel == nullptr) return;
    panel->SetMission(prev_.campaign, prev_.mission);
    AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelSelectCampaignMission::kTag);
  };
  const auto openEvent = [&] {
    // The event may have ended, or its tries may be used up, since the battle began. The mode
    // selection then opens instead, as it does when the registry makes no panel.
    auto* panel = GetPrevEventBattle()
                      ? registry.CreateAs<IPanelSelectEventMission>(
                            IPanelSelectEventMission::kTag, this)
                      : nullptr;
    if (panel) {
      panel->SetMission(prev_.campaign, prev_.mission);
      AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelSelectEventMission::kTag);
    } else {
      AddPanel(registry.Create(kSelectBattleModeTag, this), kSelectBattleModeTag);
    }
  };
  const auto forget = [this] {
    prev_.reopen = false;
    prev_.campaign = 0;
    prev_.mission = 0;
  };
  // A mode other than campaign or event opens nothing on a restart, yet the previous battle is
  // still forgotten.
  if (Settings().transient.battleRestart) {
    if (prev_.mode == kModeCampaign) openCampaign();
    if (prev_.mode == kModeEvent) openEvent();
    forget();
    return;
  }
  // Only the reopen flag is cleared here, and only once a panel exists; campaign and mission are
  // kept, unlike in forget.
  const auto openPlain = [&](int tag) {
    CPanelBase* panel = registry.Create(tag, this);
    if (panel == nullptr) return;
    AddPanel(panel, tag);
    prev_.reopen = false;
    if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
      bottom->SetBattleBtnState(false);
    }
  };
  switch (Settings().transient.nextBattlePanel) {
    case kNextCampaign:
      openCampaign();
      forget();
      break;
    case kNextSupplyDepot:
      openPlain(kSupplyDepotConvertTag);
      break;
    case kNextUnitList:
      openPlain(kUnitListTag);
      break;
    case kNextEvent:
      openEvent();
      forget();
      break;
    default:
      break;
  }
}

void CBaseCampScene::OnNextPVP() {
  if (CPanelBase* area = CPanelRegistry::Instance().Create(IPanelOperationArea::kTag, this)) {
    if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
      bottom->SetBattleBtnState(true);
    }
    AddPanel(area, IPanelOperationArea::kTag);
  }
  // The stamp check runs even when the operation area could not be made. Location 2 selects the
  // cards due after a versus battle, and 0 means there is none.
  if (const uint16_t stamp = CheckStampEventOpen(2)) OpenStampEvent(stamp);
}

// Locations count from 1 up to and including the count. The search does not stop at a match, so
// the last running event for the previous campaign wins. Null tells OnNextBattle to fall back to
// the mode selection.
const _sToolEventInfo* CBaseCampScene::GetPrevEventBattle() const {
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const _sToolEventInfo* found = nullptr;
  for (unsigned short n = 1; n <= events.GetToolEventCount(); ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(n);
    if (event && IsRunningEventBattle(*event) && event->EventBattle == prev_.campaign) {
      found = event;
    }
  }
  return found;
}

// There is one entry per card, so two cards of the same type list that type twice.
std::vector<uint16_t> CBaseCampScene::OwnedUnitTypes() const {
  std::vector<uint16_t> types;
  const CUserInfoMgr& user = User();
  for (unsigned short n = 1; n <= user.GetUnitCardCount(); ++n) {
    if (const _sDBUnitInfo* unit = user.GetUnitDBInfoByIndex(n)) types.push_back(unit->SpecID);
  }
  return types;
}

void CBaseCampScene::StartBattle(const _sBattleStartInfomation& info,
                                 std::vector<uint16_t> unitTypes) {
  // This check comes before lastStart_ is written, so a repeated reply cannot replace the details
  // of the battle being prepared.
  const CKelmUpdater& running = *singleton<CKelmUpdater>::InstancePtr();
  if (startupShell().useUpdater && running.IsUpdating() &&
      running.GetUpdateMode() == eUpdateMode_Battle) {
    // A start reply heard twice: the battle of the first is already being prepared.
    engine::platformLog(engine::LogPriority::Warn, "BaseCamp",
                        "a battle start while one downloads its art is ignored");
    return;
  }
  lastStart_ = info;
  // The argument is moved from here, so the code below must use lastStartArt_.
  lastStartArt_ = std::move(unitTypes);
  if (!startupShell().useUpdater) {
    // If no scene can be made, the base camp simply stays.
    if (engine::Scene* battle = MakeBattleScene(info)) {
      engine::Director::instance().replaceScene(battle);
    }
    return;
  }
  PreparedUpdater();  // with the shell's screens, whatever made the updater
  CKelmUpdater& updater = QueueUnitArt(lastStartArt_);
  // The art queue and the start information are in place before StartUpdate, so they are there
  // however soon the update ends.
  updater.SetBattleStartInfo(info);
  updater.StartUpdate(eUpdateMode_Battle, this);
}
