/*
 * Draws the player's resources, points, grade and profile from the shared user state into nodes
 * found by tag path, and turns button presses into panels or server requests. Two recovering point
 * kinds run through one pair of routines: CheckScheduler starts or stops a one-second timer, and
 * Tick counts down and adds the point. A purchase passes through three stages: a check of the
 * daily counters that may first ask the server, a popup, and a confirmation that comes back
 * through CallbackMethod and checks the state again before the request goes out.
 */
#include "panels/basecamp/PanelTopMenu.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/Actions.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "app/BaseCampReplyPanels.h"
#include "panels/basecamp/MenuActions.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PlayerInfoRules.h"
#include "panels/basecamp/PurchaseRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/SceneHost.h"
#include "platform/SoundManager.h"
#include "state/ServerClock.h"
#include "state/StateHooks.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int64_t kTPPeriod = 300;  // seconds per recovered point
constexpr int64_t kCPPeriod = 360;
constexpr int kPurchaseTitle = 11711;     // UI text
constexpr uint8_t kTopVipGrade = 15;
constexpr int kBackButtonTarget = 20, kPlayerTarget = 77;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
void Sound(uint8_t n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(n); }

// Minutes are not wrapped into hours: 359 seconds read "05:59" and 3600 read "60:00".
// CheckScheduler and Tick pass no negative value.
std::string Countdown(int64_t seconds) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

// A path that leads to no node is passed over silently, so callers need no check of their own.
void SetVisibleAt(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

}  // namespace

CPanelTopMenu* CPanelTopMenu::create(CSceneBase* scene) {
  auto* panel = new CPanelTopMenu;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

// The layout has to load first, since every later step looks up nodes in it. The quest badge is
// switched off with the others, then CheckIsRemainDailyQuest decides it again from the stored
// quests, so that call has to stay last.
bool CPanelTopMenu::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTPRecoveryTime(0);
  SetCPRecoveryTime(0);
  NotifyShop(false);
  NotifyOption(false);
  NotifyPost(false);
  NotifyDailyQuest(false);
  CheckIsRemainDailyQuest();
  return true;
}

void CPanelTopMenu::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelTopMenu::OnOpenShop));
  RegisterHandler(2, engine::menuSelector(&CPanelTopMenu::OnChargingCredit));
  RegisterHandler(3, engine::menuSelector(&CPanelTopMenu::OnChargingGold));
  RegisterHandler(4, engine::menuSelector(&CPanelTopMenu::OnChargingTP));
  RegisterHandler(5, engine::menuSelector(&CPanelTopMenu::OnChargingCP));
  RegisterHandler(6, engine::menuSelector(&CPanelTopMenu::OnOpenPostBox));
  RegisterHandler(7, engine::menuSelector(&CPanelTopMenu::OnOpenOption));
  RegisterHandler(8, engine::menuSelector(&CPanelTopMenu::OnBackButtonClick));
  RegisterHandler(9, engine::menuSelector(&CPanelTopMenu::OnOpenVipPanel));
  RegisterHandler(10, engine::menuSelector(&CPanelTopMenu::OnOpenDailyQuest));
  RegisterHandler(11, engine::menuSelector(&CPanelTopMenu::OnOpenPlayerInfo));
}

// The subscription lasts from onEnter to onExit because its callback holds a bare this. Whatever
// point is not Tactic restarts the command point timer.
void CPanelTopMenu::onEnter() {
  engine::LayerColor::onEnter();
  pointTimer_ = stateHooks().restartPointTimer.Subscribe([this](StateHooks::ePoint point) {
    if (point == StateHooks::ePoint::Tactic) {
      CheckTPScheduler();
    } else {
      CheckCPScheduler();
    }
  });
}

void CPanelTopMenu::onExit() {
  pointTimer_.Reset();
  engine::LayerColor::onExit();
}

// Fills in values only; the countdown labels and timers belong to CheckTPScheduler and
// CheckCPScheduler, and the badges to the Notify methods.
void CPanelTopMenu::UpdateInfo() {
  UpdateCredit();
  UpdateGold();
  UpdateTP();
  UpdateCP();
  UpdateVipGrade();
  UpdatePlayer();
}

void CPanelTopMenu::UpdateCredit() {
  SetLabelAt(this, {2000, 2100, 2101}, std::to_string(User().resource.Amounts[_sUserResourceInfo::kCredit]));
}

void CPanelTopMenu::UpdateGold() {
  SetLabelAt(this, {2000, 2200, 2201}, std::to_string(User().resource.Amounts[_sUserResourceInfo::kGold]));
}

void CPanelTopMenu::UpdateTP() {
  const _sUserDetailInfo& d = User().detail;
  SetLabelAt(this, {2000, 2300, 2301}, std::to_string(d.TacticPoint) + "/" + std::to_string(d.MaxTacticPoint));
}

void CPanelTopMenu::UpdateCP() {
  const _sUserDetailInfo& d = User().detail;
  SetLabelAt(this, {2000, 2400, 2401}, std::to_string(d.CommandPoint) + "/" + std::to_string(d.MaxCommandPoint));
}

void CPanelTopMenu::UpdateVipGrade() {
  SetLabelAt(this, {5000, 5100, 5101}, std::to_string(User().vip.VipLevel));
}

void CPanelTopMenu::UpdatePlayer() {
  const records::UserProfile& profile = User().basic.Profile;
  // The length is bounded by the array, so a name that fills it without a terminating zero is not
  // read past its end.
  SetLabelAt(this, {1}, std::string(profile.Name, strnlen(profile.Name, sizeof profile.Name)));
  SetLabelAt(this, {2}, std::to_string(profile.Level));
  // 50 experience of 200 needed sets the gauge to 25; from level 100 on the need is 0 and the
  // gauge stands at 100.
  if (auto* gauge = FindAs<CGaugeBar>(this, {3})) {
    gauge->setPercentage(player_info::ExperiencePercent(User().detail.Experience,
                                                        player_info::ExperienceNeeded(profile.Level)));
  }
  if (engine::Node* combo = FindByTagPath(this, {6000, 6100, 6110})) {
    CMacro::SelectComboItem(combo, rows::RankIconOfLevel(profile.Level));
  }
}

void CPanelTopMenu::NotifyShop(bool on) { SetVisibleAt(this, {1000, 1100, 1101}, on); }
void CPanelTopMenu::NotifyOption(bool on) { SetVisibleAt(this, {3000, 3200, 3201}, on); }
void CPanelTopMenu::NotifyPost(bool on) { SetVisibleAt(this, {3000, 3100, 3101}, on); }

void CPanelTopMenu::NotifyDailyQuest(bool on) {
  SetVisibleAt(this, {3000, 3300, 3302}, on);
  engine::Node* badge = FindByTagPath(this, {3000, 3301});
  if (badge == nullptr) return;
  // Earlier fades are stopped first, otherwise each further call with true would add another
  // endless fade to the same node.
  badge->stopAllActions();
  badge->setVisible(on);
  if (on) {
    badge->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(2.0f), engine::FadeIn::create(2.0f)})));
  }
}

// The badge lights in two cases, both only while the reward for completing everything is untaken:
// an unrewarded quest has reached its goal, or no unrewarded quest is left. With an empty quest
// list allRewarded stays true, which is the second case.
void CPanelTopMenu::CheckNotifyDailyQuest() {
  const _sUserDailyQuestInfo& quests = User().dailyQuest;
  bool on = false;
  if (!quests.AllCompleteRewardTaken) {
    bool allRewarded = true;
    for (const _sUserDailyQuestNode& quest : quests.Quests) {
      if (quest.Rewarded) continue;
      allRewarded = false;
      // Quest ids count from 1 and the records from 0, so quest 7 reads record 6. Id 0 is kept out
      // because 0 - 1u would wrap to a huge index.
      const auto* data = quest.QuestID == 0 ? nullptr
                                            : static_cast<const _sDailyQuestData*>(Data().GetDataDeposit().GetData(
                                                  quest.QuestID - 1u, eDataType_DailyQuest));
      if (data && quest.Progress == data->goal) on = true;
    }
    on = on || allRewarded;
  }
  NotifyDailyQuest(on);
}

void CPanelTopMenu::CheckIsRemainDailyQuest() {
  CheckNotifyDailyQuest();
  const _sUserDailyQuestInfo& quests = User().dailyQuest;
  bool remains = false;
  for (const _sUserDailyQuestNode& quest : quests.Quests) remains = remains || !quest.Rewarded;
  // Goes on to the empty look when the final reward is taken or no unrewarded quest is left.
  // Nothing in this method puts the earlier images back.
  if (!quests.AllCompleteRewardTaken && remains) return;
  auto* button = FindAs<engine::MenuItemSprite>(this, {3000, 3300});
  if (button == nullptr) return;
  const std::string stem = "image_basecamp_ui_main_top_btn_daily_quest_empty_";
  // Each image is replaced only if its frame was found; otherwise the button keeps the one it has.
  if (engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(stem + "n.png")) button->setNormalImage(normal);
  if (engine::Sprite* selected = engine::Sprite::createWithSpriteFrameName(stem + "s.png")) button->setSelectedImage(selected);
  if (engine::Sprite* disabled = engine::Sprite::createWithSpriteFrameName(stem + "d.png")) button->setDisabledImage(disabled);
}

void CPanelTopMenu::SetTPRecoveryTime(int64_t seconds) { SetLabelAt(this, {2000, 2300, 2302}, Countdown(seconds)); }
void CPanelTopMenu::SetCPRecoveryTime(int64_t seconds) { SetLabelAt(this, {2000, 2400, 2402}, Countdown(seconds)); }

// One recovering point kind: its fields, period and the bar's own steps for it.
struct CPanelTopMenu::Recovery {
  uint16_t _sUserDetailInfo::*value;
  uint16_t _sUserDetailInfo::*max;
  // Selects the entry of Clocks that holds the start of the current recovery period.
  _sUserDetailInfo::ClockIndex clock;
  int64_t periodSeconds;
  void (CUserInfoMgr::*store)(unsigned short);
  void (CPanelTopMenu::*show)(int64_t);
  // Serves as the timer's identity too: schedule and unschedule must be given the same selector,
  // or the timer would not stop.
  void (CPanelTopMenu::*tick)(float);
  void (CPanelTopMenu::*refresh)();
};

// All members of a record must belong to the same point kind; one taken from the other kind would,
// for example, add points to one count while refreshing the other's label.
const CPanelTopMenu::Recovery CPanelTopMenu::kTacticRecovery = {
    &_sUserDetailInfo::TacticPoint, &_sUserDetailInfo::MaxTacticPoint, _sUserDetailInfo::kTacticPointRecovery,
    kTPPeriod, &CUserInfoMgr::SetTacticPoint, &CPanelTopMenu::SetTPRecoveryTime,
    &CPanelTopMenu::UpdateTPRecoveryTime, &CPanelTopMenu::UpdateTP};
const CPanelTopMenu::Recovery CPanelTopMenu::kCommandRecovery = {
    &_sUserDetailInfo::CommandPoint, &_sUserDetailInfo::MaxCommandPoint, _sUserDetailInfo::kCommandPointRecovery,
    kCPPeriod, &CUserInfoMgr::SetCommandPoint, &CPanelTopMenu::SetCPRecoveryTime,
    &CPanelTopMenu::UpdateCPRecoveryTime, &CPanelTopMenu::UpdateCP};

// Brings label and timer in line with the stored state, and is the place where the timer starts
// and stops. A count above the maximum is treated as full, like one equal to it.
void CPanelTopMenu::CheckScheduler(const Recovery& kind) {
  const _sUserDetailInfo& d = User().detail;
  if (d.*kind.value >= d.*kind.max) {
    (this->*kind.show)(0);
    unschedule(kind.tick);
    return;
  }
  // With a period start of 1000, a period of 300 and the server time at 1120, 180 seconds remain
  // and the label shows "03:00". An overdue period shows zero, and the first tick then grants the
  // point.
  const int64_t remaining = d.Clocks[kind.clock] + kind.periodSeconds - ServerNow();
  (this->*kind.show)(remaining < 0 ? 0 : remaining);
  schedule(kind.tick, 1.0f);
}

// Runs once a second while scheduled. It shows the time left until the period is over, then stores
// one more point, starts a new period and redraws the count.
void CPanelTopMenu::Tick(const Recovery& kind) {
  CUserInfoMgr& user = User();
  // A full count leaves the timer running idle until CheckScheduler next removes it. Past this
  // line the value is below a 16-bit maximum, so adding 1 cannot overflow.
  if (user.detail.*kind.value >= user.detail.*kind.max) return;
  const int64_t remaining = user.detail.Clocks[kind.clock] + kind.periodSeconds - ServerNow();
  if (remaining > 0) {
    (this->*kind.show)(remaining);
    return;
  }
  // One point per tick however far the clock lies back; the server's count follows.
  (user.*kind.store)(static_cast<unsigned short>(user.detail.*kind.value + 1));
  // The new period starts now, not at the end of the old one, so the next point takes the full 300
  // or 360 seconds even if several periods had gone by.
  user.detail.Clocks[kind.clock] = ServerNow();
  (this->*kind.show)(0);
  (this->*kind.refresh)();
}

void CPanelTopMenu::CheckTPScheduler() { CheckScheduler(kTacticRecovery); }
void CPanelTopMenu::CheckCPScheduler() { CheckScheduler(kCommandRecovery); }
// The scheduler calls a method taking only a float, so each kind needs a wrapper of its own that
// supplies its record.
void CPanelTopMenu::UpdateTPRecoveryTime(float) { Tick(kTacticRecovery); }
void CPanelTopMenu::UpdateCPRecoveryTime(float) { Tick(kCommandRecovery); }

// Counters whose time is now or later are still good, and the caller goes straight on. Otherwise
// the kind and the shortage flag are kept, so that the scene can read them through the getters and
// repeat the same call after the reply. A false result from sending also lets the caller go on
// with the counters at hand.
bool CPanelTopMenu::AskFreshCounters(ePending kind, bool shortage) {
  if (User().vip.CountersTime >= ServerNow()) return false;
  pendingKind_ = kind;
  pendingShortage_ = shortage;
  pending_ = 1;
  return SendGameRequest(&C2GS::Proxy::RQ_CheckVipSystemInfo);
}

void CPanelTopMenu::CheckPurchasableTP(bool shortage) {
  // The scene's re-entry after the reply never asks again, even when the reset time is still
  // past: it would ask without end.
  if (pending_ == 0 && AskFreshCounters(ePendingTP, shortage)) return;
  // Cleared on the way through, so that the next press of the button may ask the server again.
  pending_ = 0;
  // The limit here is that of the highest grade, not the player's own. A player who has used up a
  // lower grade's purchases still gets the question, and ConfirmTP then offers the grade that
  // allows more.
  const _sVIPBenefits* top = Data().GetVIPBenefitData(kTopVipGrade);
  if (top == nullptr) return;
  const unsigned count = User().vip.TacticPointPurchases;
  if (count >= top->tacticPointPurchases) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kPurchaseTitle), SystemText(50026),
              nullptr, 0, nullptr);
    return;
  }
  // After 3 purchases today the question names 25 gold for 50 points. The answer arrives in
  // CallbackMethod under eConfirmTP.
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kPurchaseTitle),
            FormatSystemText(shortage ? 50037 : 50024,
                             {purchase_rules::TacticPointPrice(count), purchase_rules::kPointsPerPurchase}),
            nullptr, eConfirmTP, this);
}

// Follows the same steps as CheckPurchasableTP, but the limit is a fixed 10 a day for every grade,
// so no VIP record is read.
void CPanelTopMenu::CheckPurchasableCP(bool shortage) {
  if (pending_ == 0 && AskFreshCounters(ePendingCP, shortage)) return;
  pending_ = 0;
  const unsigned count = User().vip.CommandPointPurchases;
  if (count >= purchase_rules::kDailyCommandPointPurchases) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kPurchaseTitle), SystemText(50027),
              nullptr, 0, nullptr);
    return;
  }
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kPurchaseTitle),
            FormatSystemText(shortage ? 50038 : 50025,
                             {purchase_rules::CommandPointPrice(count), purchase_rules::kPointsPerPurchase}),
            nullptr, eConfirmCP, this);
}

// Reads the state afresh, since points, gold and counters may have changed while the question was
// open. The order decides which obstacle the player hears of: grade, daily limit, point ceiling,
// then gold.
void CPanelTopMenu::ConfirmTP() {
  const CUserInfoMgr& user = User();
  const uint8_t grade = user.vip.VipLevel;
  const _sVIPBenefits* vip = Data().GetVIPBenefitData(grade);
  if (vip == nullptr) return;
  const unsigned count = user.vip.TacticPointPurchases;
  const std::string title = UiText(kPurchaseTitle);
  if (grade == 0) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, title, SystemText(50042), nullptr, eGoldPage, this);
  } else if (count >= vip->tacticPointPurchases) {
    // Finds the lowest grade that allows more than the player's own, skipping grades with an equal
    // limit. The question opened only while the count was below grade 15's limit, so with an
    // unchanged count the search ends at 15 at the latest.
    unsigned next = grade + 1u;
    for (; next <= kTopVipGrade; ++next) {
      const _sVIPBenefits* higher = Data().GetVIPBenefitData(static_cast<unsigned char>(next));
      if (higher && higher->tacticPointPurchases > vip->tacticPointPurchases) break;
    }
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, title, FormatSystemText(50044, {next}), nullptr,
              eGoldPage, this);
  } else if (user.detail.TacticPoint > purchase_rules::kTacticPointCeiling) {
    // Exactly 550 points may still buy, as 550 + 50 gives the 600 named in the text; 551 may not.
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, title, FormatSystemText(50028, {600}), nullptr, 0,
              nullptr);
  } else if (user.resource.Amounts[_sUserResourceInfo::kGold] < purchase_rules::TacticPointPrice(count)) {
    OpenGoldShortage(GetSceneBase(), eGoldPage, this);
  } else {
    // Neither gold nor points are changed here; this only sends the request.
    SendGameRequest(&C2GS::Proxy::RQ_PurchaseTP);
  }
}

// Only the ceiling and the gold are checked again; the daily limit was tested before the question
// opened. At 150 points a purchase still goes through and makes 200.
void CPanelTopMenu::ConfirmCP() {
  const CUserInfoMgr& user = User();
  if (user.detail.CommandPoint > purchase_rules::kCommandPointCeiling) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kPurchaseTitle), FormatSystemText(50029, {200}),
              nullptr, 0, nullptr);
  } else if (user.resource.Amounts[_sUserResourceInfo::kGold] <
             purchase_rules::CommandPointPrice(user.vip.CommandPointPurchases)) {
    OpenGoldShortage(GetSceneBase(), eGoldPage, this);
  } else {
    SendGameRequest(&C2GS::Proxy::RQ_PurchaseCP);
  }
}

void CPanelTopMenu::CallbackMethod(unsigned long id, void* data) {
  // The data points to the popup's answer as an int, and only 1 goes ahead. A null pointer or
  // another answer drops the purchase without further effect.
  if (data == nullptr || *static_cast<int*>(data) != 1) return;
  switch (id) {
    case eConfirmTP: ConfirmTP(); break;
    case eConfirmCP: ConfirmCP(); break;
    case eGoldPage: OpenShopAt(GetSceneBase(), kGoldPage, eBattleButton::Keep); break;
    default: break;
  }
}

void CPanelTopMenu::OnOpen_ShopSubCategory(uint8_t page) { OpenShopAt(GetSceneBase(), page, eBattleButton::Off); }

void CPanelTopMenu::SetBackButtonEnable(bool enabled) {
  if (auto* button = FindAs<engine::MenuItem>(this, {4000, 4100})) button->setEnabled(enabled);
}

void CPanelTopMenu::OnOpenPostBox(engine::Ref*) {
  Sound(0);
  SendGameRequest(&C2GS::Proxy::RQ_PostList);
}

void CPanelTopMenu::OnOpenDailyQuest(engine::Ref*) {
  SendGameRequest(&C2GS::Proxy::RQ_UserDailyQuestInfo);
  Sound(0);
}

void CPanelTopMenu::OnOpenOption(engine::Ref*) {
  OpenRegisteredPanel(GetSceneBase(), kOptionTag);
  Sound(4);
}

void CPanelTopMenu::OnBackButtonClick(engine::Ref*) {
  if (CSceneBase* scene = GetSceneBase()) scene->keyBackClicked();
}

void CPanelTopMenu::OnOpenVipPanel(engine::Ref*) {
  // The VIP panel belongs to the base camp; on any other layer the button does nothing.
  if (!IsBaseCamp(GetSceneBase())) return;
  OpenInPlaceOfPanels(GetSceneBase(), kVipTag, eBattleButton::Off);
}

void CPanelTopMenu::OnOpenPlayerInfo(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  // A player sheet already in the scene is not opened a second time.
  if (scene == nullptr || scene->getChildByTag(CPanelPlayerInfo::kTag)) return;
  OpenInPlaceOfPanels(scene, CPanelPlayerInfo::kTag);
}

engine::Node* CPanelTopMenu::FindChild(int target) {
  if (target == kBackButtonTarget) return FindByTagPath(this, {4000, 4100});
  if (target != kPlayerTarget) return nullptr;
  engine::Node* node = FindByTagPath(this, {6000});
  // The child list is checked first because front() on an empty one is undefined.
  return node && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
}
