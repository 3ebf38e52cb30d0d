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
constexpr uint8_t kModeCampaign = 0, kModeEvent = 1, kModeChallenge = 2, kModeTutorial = 5;
// Next-battle panels.
constexpr uint8_t kNextCampaign = 1, kNextSupplyDepot = 2, kNextUnitList = 3, kNextEvent = 4;

}  // namespace

void CBaseCampScene::ReopenByLastBattle() {
  IPanelBottomMenu* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag);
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
      if (prev_.mode <= kModeEvent) {
        OnNextBattle();
      } else if (prev_.mode == kModeChallenge) {
        session_->SendRequest(&C2GS::Proxy::RQ_ChallengeModeInfo);
      }
      break;
    case 2:
      if (Settings().transient.battleRestart) {
        Settings().transient.battleRestart = false;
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
  if (Settings().transient.battleRestart) {
    if (prev_.mode == kModeCampaign) openCampaign();
    if (prev_.mode == kModeEvent) openEvent();
    forget();
    return;
  }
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
  if (const uint16_t stamp = CheckStampEventOpen(2)) OpenStampEvent(stamp);
}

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

// ---- Battle starts.

namespace {

using Formation = protocol::OrderedMap<unsigned short, unsigned long long>;
using EnemyUnits = protocol::OrderedMap<unsigned short, _sDBUnitInfo>;
constexpr uint16_t kDeckSlots = 9;

// Slots outside the deck are dropped (logged): the battle indexes its positions by them.
template <class Map, class Value>
void CopySlots(const Map& from, std::map<uint8_t, Value>& to) {
  for (const auto& [slot, value] : from) {
    if (slot >= kDeckSlots) {
      engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                          "battle start: slot out of range " + std::to_string(slot));
      continue;
    }
    to[static_cast<uint8_t>(slot)] = value;
  }
}

// The start of a battle against another player's units.
_sBattleStartInfomation OpponentStart(uint32_t seed, const Formation& formation,
                                      const std::string& name, uint8_t level,
                                      const _sCombatSupportInfo& support,
                                      const EnemyUnits& units,
                                      const _sBattleCommandSlotInfoList& commands) {
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.EnemyName = name;
  info.EnemyLevel = level;
  CopySlots(units, info.EnemyUnits);
  info.EnemySupport = support;
  info.EnemyCommands = commands;
  return info;
}

}  // namespace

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
  const CKelmUpdater& running = *singleton<CKelmUpdater>::InstancePtr();
  if (startupShell().useUpdater && running.IsUpdating() &&
      running.GetUpdateMode() == eUpdateMode_Battle) {
    // A start reply heard twice: the battle of the first is already being prepared.
    engine::platformLog(engine::LogPriority::Warn, "BaseCamp",
                        "a battle start while one downloads its art is ignored");
    return;
  }
  lastStart_ = info;
  lastStartArt_ = std::move(unitTypes);
  if (!startupShell().useUpdater) {
    if (engine::Scene* battle = MakeBattleScene(info)) {
      engine::Director::instance().replaceScene(battle);
    }
    return;
  }
  PreparedUpdater();  // with the shell's screens, whatever made the updater
  CKelmUpdater& updater = QueueUnitArt(lastStartArt_);
  updater.SetBattleStartInfo(info);
  updater.StartUpdate(eUpdateMode_Battle, this);
}

void CBaseCampScene::RS_StartPVEBattle(unsigned int seed, unsigned short tacticPoints,
                                       long long clock, const Formation& formation,
                                       unsigned char mode, bool firstClear,
                                       unsigned short first, unsigned short second) {
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.FirstClear = firstClear;
  info.ExpRate = first;
  info.RewardRate = second;
  info.BattleKind = eBattleKind_Campaign;
  info.SubKind = mode;
  CUserInfoMgr& user = User();
  user.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery] = clock;
  user.SetTacticPoint(tacticPoints);
  if (mode == kModeTutorial) {
    // The tutorial asked for this battle: its step knows which one.
    const std::optional<TutorialBattle> battle = TutorialHook::CurrentBattle();
    if (!battle) {
      engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                          "RS_StartPVEBattle: a tutorial battle without a tutorial battle step, "
                          "not started");
      return;
    }
    info.CampaignId = battle->campaign;
    info.MissionId = battle->mission;
  } else if (auto* panel = PanelAs<IPanelBattleInformation>(IPanelBattleInformation::kTag)) {
    info.CampaignId = panel->GetCampaign();
    info.MissionId = panel->GetMission();
  }
  std::vector<uint16_t> types = OwnedUnitTypes();
  const auto* mission = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetMissionData(
      info.CampaignId, info.MissionId);
  const std::vector<uint16_t> missionTypes = BaseCampBattleStart::MissionUnitTypes(
      reinterpret_cast<const uint8_t*>(mission), mission ? sizeof *mission : 0);
  types.insert(types.end(), missionTypes.begin(), missionTypes.end());
  StartBattle(info, std::move(types));
}

void CBaseCampScene::RS_StartPVPBattle(unsigned int seed, unsigned short commandPoints,
                                       long long clock, const Formation& formation,
                                       const std::string& enemyName, unsigned char a,
                                       unsigned char b, const _sCombatSupportInfo& support,
                                       const EnemyUnits& enemyUnits,
                                       const _sBattleCommandSlotInfoList& commands,
                                       unsigned short first, unsigned short second) {
  _sBattleStartInfomation info =
      OpponentStart(seed, formation, enemyName, a, support, enemyUnits, commands);
  info.DeckCostBudget = b;
  info.BattleKind = eBattleKind_Versus;
  info.ExpRate = first;
  info.RewardRate = second;
  if (auto* area = PanelAs<IPanelOperationAreaTarget>(IPanelOperationAreaTarget::kTag)) {
    info.OperationValue = area->GetTarget();
  }
  CUserInfoMgr& user = User();
  user.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery] = clock;
  user.SetCommandPoint(commandPoints);
  RefreshUserInfoView();
  StartOpponentBattle(info);
}

void CBaseCampScene::RS_StartJointOperation(unsigned int seed, const Formation& formation) {
  _sBattleStartInfomation info;
  info.Seed = seed;
  CopySlots(formation, info.Deck);
  info.BattleKind = eBattleKind_JointOperation;
  info.SubKind = _sBattleStartInfomation::kDeckSubKind;
  std::vector<uint16_t> types = OwnedUnitTypes();
  const CDataDeposit& deposit =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  const auto* row = static_cast<const _sJointOperation_Data*>(
      deposit.GetData(1, eDataType_JointOperation));
  const std::vector<uint16_t> enemies = BaseCampBattleStart::JointOperationUnitTypes(
      reinterpret_cast<const uint8_t*>(row), row ? sizeof *row : 0);
  types.insert(types.end(), enemies.begin(), enemies.end());
  StartBattle(info, std::move(types));
}

void CBaseCampScene::RS_StartATWBattle(unsigned int seed, const Formation& formation,
                                       const std::string& enemyName, unsigned char a,
                                       const _sCombatSupportInfo& support,
                                       const EnemyUnits& enemyUnits,
                                       const _sBattleCommandSlotInfoList& commands,
                                       unsigned char b, unsigned short value) {
  _sBattleStartInfomation info =
      OpponentStart(seed, formation, enemyName, a, support, enemyUnits, commands);
  info.StartingFlags = b;
  info.BattleKind = eBattleKind_AllianceWar;
  info.ThirdRate = value;
  StartOpponentBattle(info);
}

void CBaseCampScene::StartOpponentBattle(const _sBattleStartInfomation& info) {
  std::vector<uint16_t> types = OwnedUnitTypes();
  for (const auto& [slot, unit] : info.EnemyUnits) types.push_back(unit.SpecID);
  StartBattle(info, std::move(types));
}
