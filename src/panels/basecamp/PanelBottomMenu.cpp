/*
 * Runs the base camp's bottom menu: button taps open panels, send server requests or call the
 * platform bridge, while other code drives the badges, the event shop glow and the battle button's
 * state through the setters. Player data and item tables come from shared singletons and are read
 * here, not changed. Several handlers first look for an open panel, either through the scene's
 * children by tag or through AnyPanelOpen, so that a tap does not open one on top of another.
 */
#include "panels/basecamp/PanelBottomMenu.h"

#include "app/BaseCampClanPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "panels/basecamp/MenuActions.h"
#include "panels/basecamp/MenuEffects.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kBattleGroup = 1000, kBattleButton = 1001, kBaseCampButton = 1002;
constexpr int kMapGroup = 2000, kOperationAreaButton = 2001, kClanButton = 2002;
// The row 4000 is also the event shop button, so SetEtcMenuVisible and SetEventShopVisible act on
// the same node and the later call wins.
constexpr int kEtcRows[] = {3000, 4000, 5000};
constexpr int kEventShopButton = 4000, kEventShopGlow = 4100;
constexpr int kBadge = 2001;
constexpr int kOperationAreaTarget = 2, kBattleTarget = 21;
constexpr int kNoticeTitle = 2;         // UI text
constexpr int kLevelNeededText = 7001;  // system text, a format with the level

// The package's limit kinds.
enum eLimitKind : uint8_t { eLimit_None = 0, eLimit_Count = 1, eLimit_Time = 2 };

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// The clan ranking filled from the cached top-clan list (the panel keeps its own copy).
void OpenClanRanking(CSceneBase* scene) {
  // The cast gives null both when no panel was opened and when it has another type, and the list
  // is then not handed over.
  if (auto* ranking = dynamic_cast<IPanelClanRanking*>(OpenRegisteredPanel(scene, IPanelClanRanking::kTag))) {
    ranking->SetTopClan(User().GetTopClanInfo());
  }
}

// Tells whether a package can be bought now: first its sale flags and shop tab, then the limit its
// condition names. A package without a limit passes even if its purchase count is used up.
bool PackageBuyable(const _sItemPackageData& package) {
  if (package.onSale == 0 || package.hidden != 1 || package.shopTab > 1) return false;
  // Purchases have to stay below the limit: with a limit of 3, two purchases leave one and three
  // leave none.
  const bool countLeft = User().GetMyItemPurchaseCount(package.id) < package.purchaseLimit;
  if (package.purchaseCondition == eLimit_None) return true;
  if (package.purchaseCondition == eLimit_Count) return countLeft;
  const bool inTime =
      singleton<CEventInfoMgr>::InstancePtr()->IsBuyableEventItemInTimeByItemIndex(package.id);
  // A kind that is none of the three named ones needs both the time window and a remaining
  // purchase.
  return package.purchaseCondition == eLimit_Time ? inTime : inTime && countLeft;
}

void OpenCafe(eNaverCafeTap tab) {
  singleton<CRuntimeBridge>::InstancePtr()->OpenNaverCafe(
      tab, singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex);
}

}  // namespace

CPanelBottomMenu* CPanelBottomMenu::create(CSceneBase* scene) {
  auto* panel = new CPanelBottomMenu;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBottomMenu::initWithSceneBase(CSceneBase* scene) {
  // The layout has to be loaded first, because the calls below find their nodes by tag.
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  // Starts with the battle button shown and its base camp counterpart hidden, and with the badges
  // off.
  SetBattleBtnState(false);
  NotifyBattle(false);
  NotifyBaseCamp(false);
  NotifyOccupiedReward(false);
  NotifyClan(false);
  return true;
}

void CPanelBottomMenu::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelBottomMenu::OnOpenBattle));
  RegisterHandler(2, engine::menuSelector(&CPanelBottomMenu::OnBaseCamp));
  RegisterHandler(3, engine::menuSelector(&CPanelBottomMenu::OnOpenOPSArea));
  RegisterHandler(4, engine::menuSelector(&CPanelBottomMenu::OnOpenClan));
  RegisterHandler(5, engine::menuSelector(&CPanelBottomMenu::OnNotice));
  RegisterHandler(6, engine::menuSelector(&CPanelBottomMenu::OnEvent));
  RegisterHandler(7, engine::menuSelector(&CPanelBottomMenu::OnSeasonUnit));
  RegisterHandler(8, engine::menuSelector(&CPanelBottomMenu::OnAttendanceCheck));
  RegisterHandler(9, engine::menuSelector(&CPanelBottomMenu::OnOpenEventShop));
  RegisterHandler(10, engine::menuSelector(&CPanelBottomMenu::OnGoogleAchivement));
}

void CPanelBottomMenu::onEnter() { engine::LayerColor::onEnter(); }
void CPanelBottomMenu::onExit() { engine::LayerColor::onExit(); }

// The two buttons share one place in turn: when set, the base camp button replaces the battle
// button. The state is stored even if the layout lacks a node.
void CPanelBottomMenu::SetBattleBtnState(bool set) {
  battleState_ = set ? 1 : 0;
  if (engine::Node* node = FindByTagPath(this, {kBattleGroup, kBattleButton}))
    node->setVisible(!set);
  if (engine::Node* node = FindByTagPath(this, {kBattleGroup, kBaseCampButton}))
    node->setVisible(set);
}

void CPanelBottomMenu::SetEtcMenuVisible(bool visible) {
  for (int row : kEtcRows) {
    if (engine::Node* node = getChildByTag(row)) node->setVisible(visible);
  }
}

void CPanelBottomMenu::SetEventShopVisible(bool visible) {
  if (engine::Node* node = getChildByTag(kEventShopButton)) node->setVisible(visible);
}

// The badge has the same tag, 2001, inside each button, so group and button are enough to find it.
// A missing node is skipped.
void CPanelBottomMenu::SetBadge(int group, int button, bool on) {
  if (engine::Node* badge = FindByTagPath(this, {group, button, kBadge})) badge->setVisible(on);
}

void CPanelBottomMenu::NotifyBattle(bool on) { SetBadge(kBattleGroup, kBattleButton, on); }
void CPanelBottomMenu::NotifyBaseCamp(bool on) { SetBadge(kBattleGroup, kBaseCampButton, on); }
void CPanelBottomMenu::NotifyOccupiedReward(bool on) {
  SetBadge(kMapGroup, kOperationAreaButton, on);
}
void CPanelBottomMenu::NotifyClan(bool on) { SetBadge(kMapGroup, kClanButton, on); }

// Lights the event shop's glow when at least one package can be bought. The search ends at the
// first such package, as one is enough.
void CPanelBottomMenu::CheckEventShopCondition() {
  // Switched off first, so the glow stays dark when the loop finds nothing.
  PlayEventShopEffect(false);
  const CDataDeposit& tables =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  const unsigned short count = tables.GetSize(eDataType_ItemPackage);
  // Positions count from 1. The test against 0 ends the loop when the counter wraps: with a count
  // of 65535, position <= count would hold for ever.
  for (unsigned short position = 1; position <= count && position != 0; ++position) {
    const auto* package =
        static_cast<const _sItemPackageData*>(tables.GetDataByLoc(position, eDataType_ItemPackage));
    if (package != nullptr && PackageBuyable(*package)) {
      PlayEventShopEffect(true);
      return;
    }
  }
}

void CPanelBottomMenu::PlayEventShopEffect(bool on) {
  // The five sprites 4101 to 4105 take loops 0 to 4, one of each kind.
  PlayMenuEffects(FindByTagPath(this, {kEventShopButton, kEventShopGlow}), kEventShopGlow + 1, 0, 5,
                  on);
}

void CPanelBottomMenu::OnOpenBattle(engine::Ref*) {
  OpenInPlaceOfPanels(GetSceneBase(), kSelectBattleModeTag, eBattleButton::On);
}

// Puts the battle button back before closing the open panels, which leaves the player at the plain
// base camp.
void CPanelBottomMenu::OnBaseCamp(engine::Ref*) {
  SetBattleBtnState(false);
  CloseOpenedPanels(GetSceneBase());
}

void CPanelBottomMenu::OnOpenOPSArea(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  // A second tap while the area is already open does nothing.
  if (scene == nullptr || scene->getChildByTag(kOperationAreaTag)) return;
  // A player who has exactly the required level gets in; below it, the open panels are closed and
  // a notice names the level.
  if (User().basic.Profile.Level >= kOperationAreaLevel) {
    OpenInPlaceOfPanels(scene, kOperationAreaTag, eBattleButton::On);
    return;
  }
  CloseOpenedPanels(scene);
  OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle),
            FormatSystemText(kLevelNeededText, {int(kOperationAreaLevel)}), nullptr, 0, nullptr);
}

// Chooses between the clan panel, the ranking and a server request, from the player's join status
// and the age of the cached data. Fresh data opens a panel at once: the clan panel for status 1,
// the ranking for the others. Stale data sends the request that fits the status, and no panel is
// opened here.
void CPanelBottomMenu::OnOpenClan(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  // An open clan panel or ranking makes the tap do nothing, unless the alliance total war panel is
  // there too; then the panels are closed and the choice is made anew.
  if ((scene->getChildByTag(kClanMainTag) || scene->getChildByTag(kClanRankingTag)) &&
      !scene->getChildByTag(kAllianceTotalWarTag)) {
    return;
  }
  // Happens before the choice below, so the open panels are gone even when just a request is sent.
  CloseOpenedPanels(scene);
  const CUserInfoMgr& user = User();
  const int64_t now = ServerNow();
  const uint8_t status = user.clanJoinStatus;
  // Without a clan, the age of the ranking list counts, not that of the player's clan data.
  if (status == 0) {
    if (!user.IsTopClanInfoDirty(now)) {
      OpenClanRanking(scene);
    } else {
      SendGameRequest(&C2GS::Proxy::RQ_ClanTopRank);
    }
  } else if (!user.IsMyClanInfoDirty(now)) {
    if (status == 1) {
      OpenRegisteredPanel(scene, kClanMainTag);
    } else {
      OpenClanRanking(scene);
    }
  } else if (status == 1) {
    SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
  } else if (status == 2) {
    SendGameRequest(&C2GS::Proxy::RQ_UserClanJoinStatus);
  }
}

void CPanelBottomMenu::OnNotice(engine::Ref*) {
  // Outside the base camp scene AnyPanelOpen gives false, so the tap goes through there.
  if (!AnyPanelOpen(GetSceneBase())) OpenCafe(eNaverCafeTap_Notice);
}

void CPanelBottomMenu::OnEvent(engine::Ref*) {
  if (!AnyPanelOpen(GetSceneBase())) OpenCafe(eNaverCafeTap_Event);
}

void CPanelBottomMenu::OnSeasonUnit(engine::Ref*) {
  if (!AnyPanelOpen(GetSceneBase())) OpenRegisteredPanel(GetSceneBase(), kSeasonUnitTag);
}

// Creates the attendance panel directly instead of through the opener, because its beginner mode
// has to be set before it joins the scene.
void CPanelBottomMenu::OnAttendanceCheck(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr || scene->getChildByTag(kAttendanceTag) || AnyPanelOpen(scene)) return;
  auto* attendance = CPanelRegistry::Instance().CreateAs<IPanelAttendance>(kAttendanceTag, scene);
  // The interface alone can't be added to the scene, so the panel base is needed as well; a failed
  // creation ends here too, as the cast of null gives null.
  auto* panel = dynamic_cast<CPanelBase*>(attendance);
  if (panel == nullptr) return;
  attendance->SetBeginnerAttendance(User().detail.Attendance[_sUserDetailInfo::kAttendance10Count] <
                                    kFirstDaysAttendances);
  // The tag is what the check at the top looks for, so without it a later tap could add a second
  // panel.
  panel->setTag(kAttendanceTag);
  scene->addChild(panel);
}

void CPanelBottomMenu::OnOpenEventShop(engine::Ref*) {
  // Unlike the battle and operation area handlers, this one passes Off for the battle button.
  OpenInPlaceOfPanels(GetSceneBase(), kEventShopTag, eBattleButton::Off);
}

void CPanelBottomMenu::OnGoogleAchivement(engine::Ref*) {
  singleton<CRuntimeBridge>::InstancePtr()->ShowGoogleArchievements();
}

// Maps a target number to a button of this menu: 2 is the operation area, 21 the battle button.
// Another number gives null, and so may a known one if the layout lacks the node, so callers have
// to test the result.
engine::Node* CPanelBottomMenu::FindChild(int target) {
  if (target == kOperationAreaTarget) return FindByTagPath(this, {kMapGroup, kOperationAreaButton});
  if (target == kBattleTarget) return FindByTagPath(this, {kBattleGroup, kBattleButton});
  return nullptr;
}
