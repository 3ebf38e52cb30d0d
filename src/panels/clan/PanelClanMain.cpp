/*
 * Shows the player's own clan from the shared user record and carries the daily attendance from
 * button press to reward. Opening fills the labels once, and a schedule then refreshes the
 * countdown. Attendance is a chain: the button sends a request, RS_ClanAttendance stores the new
 * totals and opens a result dialog, the dialog reports back through CallbackMethod, and that may
 * ask for the clan's reward, which RS_ClanAttendanceClanReward stores and shows. Both answers
 * carry new totals, so gains must be worked out before the stored values are overwritten.
 */
#include "panels/clan/PanelClanMain.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/PanelClanSupply.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

constexpr const char* kNumberFont = "ui/image/common/font/number/image_common_font_number_clan.png";
// Indexed by building number: even entries stand in the left column at x 227, odd ones in the
// right at x 461, and y falls by 50 for each pair. Building 3 is therefore at {461, 70}.
constexpr engine::Vec2 kLevelPlaces[6] = {{227, 120}, {461, 120}, {227, 70}, {461, 70}, {227, 20}, {461, 20}};
constexpr int kResourceFormat = 12901;  // UI
constexpr int kNoticeTitle = 2;         // UI
constexpr int kJoinedTodayText = 12052, kAttendedText = 12053, kNoWarText = 12916;  // system
constexpr int kRaidTitle = 13264;       // UI
constexpr uint8_t kRewardGrades = 1;    // grades 0 and 1 ask for the clan's reward
constexpr size_t kTopCount = 5;
constexpr int kRowZ = 10;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
int64_t Now() { return singleton<CServerClock>::InstancePtr()->Now(); }

// The player's balance of a reward kind, and how a new balance is stored; kinds without a
// balance read 0, store nothing and gain nothing.
bool HasBalance(uint8_t kind) { return kind >= 1 && kind <= 7; }

// Must name the same storage for a kind as StoreRewardBalance, or a gain is measured against the
// wrong balance. Kinds 3 to 6 are shifted to resource indexes 0 to 3, so kind 5 reads
// Counts[2][0].
uint32_t RewardBalance(uint8_t kind) {
  CUserInfoMgr& user = User();
  switch (kind) {
    case 1: return user.resource.Amounts[_sUserResourceInfo::kRecruitPoints];
    case 2: return user.resource.Amounts[_sUserResourceInfo::kCredit];
    case 3: case 4: case 5: case 6: return user.unitUpgradeResource.Counts[kind - 3][0];
    case 7: return user.resource.Amounts[8];
    default: return 0;
  }
}

// Overwrites the old balance, so RewardBalance has to be read first when the gain is wanted. Kinds
// 2 to 6 go through the user record's setters, while kinds 1 and 7 are written straight into the
// resource array.
void StoreRewardBalance(uint8_t kind, uint32_t balance) {
  CUserInfoMgr& user = User();
  switch (kind) {
    case 1: user.resource.Amounts[_sUserResourceInfo::kRecruitPoints] = balance; break;
    case 2: user.SetCredit(balance); break;
    case 3: case 4: case 5: case 6: user.SetUnitUpgradeResource(kind - 3, 0, balance); break;
    case 7: user.resource.Amounts[8] = balance; break;
    default: break;
  }
}

}  // namespace

CPanelClanMain* CPanelClanMain::create(CSceneBase* scene) {
  auto* panel = new CPanelClanMain;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

// The layout has to be in place before the setters run, because they find their nodes by tag. The
// countdown is filled once directly, so that it does not wait for the schedule's first tick.
bool CPanelClanMain::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);          // the bottom menu's extra row hides while the hub is open
  SetTouchOnChildrenOnly(true);
  SetClanInfo();
  SetClanNotice();
  SetClanBenefit();
  SetClanContributivenessTopUser();
  SetClanResources();
  SetClanNextAttendanceRemianTime();
  schedule(&CPanelClanMain::NextAttendanceRemainTimeScheduleCheck, 1.0f);
  SetAttendenceButtonNotice(!User().IsClanAttendence());
  SetClanManageButtonNotice(false);
  CheckClanManageNotify();
  if (auto* item = FindAs<engine::MenuItem>(this, {eContent, eExtraMenu, eExtraItem})) item->setEnabled(false);
  return true;
}

void CPanelClanMain::HandlerRegisterStep() {
  RegisterHandler(eManagement, engine::menuSelector(&CPanelClanMain::OnClanManageMent));
  RegisterHandler(eRaid, engine::menuSelector(&CPanelClanMain::OnClanRaid));
  RegisterHandler(eConquest, engine::menuSelector(&CPanelClanMain::OnClanConquest));
  RegisterHandler(eRank, engine::menuSelector(&CPanelClanMain::OnClanRank));
  RegisterHandler(eMember, engine::menuSelector(&CPanelClanMain::OnClanMember));
  RegisterHandler(eShop, engine::menuSelector(&CPanelClanMain::OnClanShop));
  RegisterHandler(eAttendance, engine::menuSelector(&CPanelClanMain::OnClanAttendance));
  RegisterHandler(eBuildings, engine::menuSelector(&CPanelClanMain::OnClanBuildingEnter));
}

void CPanelClanMain::keyBackClicked() { Close(); }

// The data argument is ignored: whichever way the attendance dialog reports, the reward step
// follows. Other ids do nothing.
void CPanelClanMain::CallbackMethod(unsigned long id, void*) {
  if (id == kAttendanceResultId) ClannAttendanceClanReward();
}

// The new row is created before the old one is removed, so a failed creation leaves the old row
// standing. The eClanRow tag is what lets the next call find the row to replace; without an anchor
// node the row keeps its default position.
void CPanelClanMain::SetClanInfo() {
  engine::Node* content = getChildByTag(eContent);
  if (content == nullptr) return;
  CUserInfoMgr& user = User();
  CClanMenuItem* row = CClanMenuItem::create(user.clanMain, user.rankedClanCount, nullptr, nullptr);
  if (row == nullptr) return;
  // Every change of the clan's row shows it anew: the old one goes.
  if (engine::Node* old = content->getChildByTag(eClanRow)) old->removeFromParent();
  if (engine::Node* anchor = content->getChildByTag(eRowAnchor)) row->setPosition(anchor->getPosition());
  content->addChild(row, kRowZ, eClanRow);
}

void CPanelClanMain::SetClanNotice() {
  SetLabelAt(this, {eContent, eNotice, eNoticeText}, ClanText(User().clanMain.Basic.Notice));
}

// Adds fresh labels without removing earlier ones, so it belongs to the one-time setup: a second
// call on the same panel would draw new numbers over the old.
void CPanelClanMain::SetClanBenefit() {
  engine::Node* holder = FindByTagPath(this, {eContent, eLevels, eLevelHolder});
  if (holder == nullptr) return;
  for (int building = 0; building < 6; ++building) {
    const std::string text = std::to_string(User().clanMain.BuildingLevels[building]);
    engine::LabelAtlas* number = engine::LabelAtlas::create(text, kNumberFont, 26, 34, '0');
    if (number == nullptr) continue;
    // Anchored at the right edge, so a longer number grows to the left: levels 9 and 10 of
    // building 0 both end at x 227.
    number->setAnchorPoint({1.0f, 0.5f});
    number->setPosition(kLevelPlaces[building]);
    holder->addChild(number);
  }
}

// Place i uses tags eFirstName + i and eFirstContribution + i, so the fifth contributor fills 2005
// and 2010. A larger kTopCount would run the names into the contribution tags, which start at
// 2006. With fewer than five entries the remaining places keep what they already show.
void CPanelClanMain::SetClanContributivenessTopUser() {
  const auto top = TopContributors(User().GetMyClanMembers(), kTopCount);
  for (size_t i = 0; i < top.size(); ++i) {
    SetLabelAt(this, {eContent, eTopUsers, eFirstName + int(i)}, top[i].first);
    SetLabelAt(this, {eContent, eTopUsers, eFirstContribution + int(i)}, std::to_string(top[i].second));
  }
}

void CPanelClanMain::SetClanResources() {
  for (int i = 0; i < 5; ++i) {
    SetLabelAt(this, {eContent, eFirstResource + i},
               FormatUiText(kResourceFormat, {User().clanMain.Resources.Amounts[i]}));
  }
}

// Runs at setup, on each scheduled tick and after an attendance answer. The reference time is the
// end of the attendance day, and the tick goes on after it has passed, clearing the load time
// again on each run.
void CPanelClanMain::SetClanNextAttendanceRemianTime() {
  CUserInfoMgr& user = User();
  const int64_t end = user.clanMain.AttendanceReferenceTime;
  const int64_t now = Now();
  if (now > end) user.loadTimes.myClan = 0;  // the next clan screen reloads the clan
  const AttendanceCountdown countdown = CountdownTo(end, now);
  if (auto* gauge = FindAs<CGaugeBar>(this, {eContent, eCountdownGauge})) gauge->initGauage(countdown.percent);
  SetLabelAt(this, {eContent, eCountdownText}, countdown.text);
}

void CPanelClanMain::SetAttendenceButtonNotice(bool on) {
  if (engine::Node* badge = FindByTagPath(this, {eBadges, eBadgeMenu, eAttendanceButton, eBadge})) {
    badge->setVisible(on);
  }
}

void CPanelClanMain::SetClanManageButtonNotice(bool on) {
  if (engine::Node* badge = FindByTagPath(this, {eBadges, eBadgeMenu, eManageButton, eBadge})) {
    badge->setVisible(on);
  }
}

// Works from the member list and the player's own record, the same rule the management panel uses
// for its admission badge, so the two badges agree when checked on the same data.
void CPanelClanMain::CheckClanManageNotify() {
  SetClanManageButtonNotice(HasApplicantsToManage(User().GetMyClanMembers(), OwnClanMember()));
}

// The management panel calls this before it removes the hub, once the player has left the clan or
// the clan is disbanded.
void CPanelClanMain::StopClanAttendance() {
  unschedule(&CPanelClanMain::NextAttendanceRemainTimeScheduleCheck);
}

// Opened with id 0 and no receiver, so closing the notice starts no further step here.
void CPanelClanMain::Notice(int titleUi, int textSystem) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(titleUi), SystemText(textSystem),
            nullptr, 0, nullptr);
}

// The new screen is opened before the hub closes. If no panel comes back for the tag, the hub
// stays, and the player is not left without a screen.
void CPanelClanMain::OpenScreen(int tag, bool inPlace) {
  if (OpenRegisteredPanel(GetSceneBase(), tag) == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "ClanMain", "no panel for tag " + std::to_string(tag) + ": the clan main stays");
    return;
  }
  if (inPlace) Close();
}

// The hub stays open beneath the management panel, which hides and shows it together with itself;
// the three screens below take the hub's place instead.
void CPanelClanMain::OnClanManageMent(engine::Ref*) { OpenScreen(kManagementTag, false); }
void CPanelClanMain::OnClanMember(engine::Ref*) { OpenScreen(kUserListTag, true); }
void CPanelClanMain::OnClanShop(engine::Ref*) { OpenScreen(kShopTag, true); }
void CPanelClanMain::OnClanBuildingEnter(engine::Ref*) { OpenScreen(kBuildingsTag, true); }

// A war identifier of 0 means there is no war, and a notice is shown instead. The hub stays open
// in both cases.
void CPanelClanMain::OnClanRaid(engine::Ref*) {
  if (User().clanMain.AllianceWar.WarID != 0) {
    OpenScreen(IPanelAllianceTotalWar::kTag, false);
    return;
  }
  Notice(kRaidTitle, kNoWarText);
}

// With an outdated list this call ends after the request, and no screen opens from it. The ranking
// is opened by a call that finds the list current, and it is given that list before the hub
// closes.
void CPanelClanMain::OnClanRank(engine::Ref*) {
  if (User().IsTopClanInfoDirty(Now())) {
    SendGameRequest(&C2GS::Proxy::RQ_ClanTopRank);
    return;
  }
  CPanelBase* panel = OpenRegisteredPanel(GetSceneBase(), kRankingTag);
  auto* ranking = dynamic_cast<IPanelClanRanking*>(panel);
  // The cast gives null both for a missing panel and for one of another type; in either case the
  // hub stays open.
  if (ranking == nullptr) return;
  ranking->SetTopClan(User().GetTopClanInfo());
  Close();
}

// The step is chosen from the end of the attendance day, the server clock, the player's member
// record and the attended flag. Two outcomes send a request and two show a notice; the stored
// totals change when the answer arrives, not here.
void CPanelClanMain::OnClanAttendance(engine::Ref*) {
  CUserInfoMgr& user = User();
  switch (AttendanceStep(user.clanMain.AttendanceReferenceTime, Now(), OwnClanMember(), user.IsClanAttendence())) {
    case eAttendanceStep::ReloadClan: SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo); break;
    case eAttendanceStep::JoinedToday: Notice(kNoticeTitle, kJoinedTodayText); break;
    case eAttendanceStep::Attend: SendGameRequest(&C2GS::Proxy::RQ_ClanAttendance); break;
    case eAttendanceStep::AlreadyDone: Notice(kNoticeTitle, kAttendedText); break;
  }
}

// The arguments are new totals, not amounts gained. The gains for the dialog are taken against the
// old contribution, points and reward balance, so the three store calls must stay below them;
// moved above, they would leave nothing to show as gained.
void CPanelClanMain::RS_ClanAttendance(uint32_t contribution, uint32_t clanPoint, uint8_t rewardKind,
                                       uint32_t rewardTotal) {
  SetAttendenceButtonNotice(false);
  CUserInfoMgr& user = User();
  const _sClanMainInfo& clan = user.clanMain;
  const uint16_t bonus = ClanAttendanceBonus(clan.AttendanceCount, clan.AttendanceColumn);
  // The player may have no member record, in which case the old contribution and points count as
  // 0.
  const _sClanMemberInfo* me = OwnClanMember();
  const uint32_t contributionGain = GainOf(contribution, me ? me->Contribution : 0);
  // The bonus is taken out of the points gain because the dialog receives it as a value of its
  // own; left in, it would be shown twice.
  const uint32_t pointGain = GainOf(GainOf(clanPoint, me ? me->ClanPoints : 0), bonus);
  // A kind without a balance reads 0, so without this check its whole total would be measured
  // against 0 and shown as a gain. For kind 9 the gain stays 0 whatever total arrives.
  const uint32_t rewardGain = HasBalance(rewardKind) ? GainOf(rewardTotal, RewardBalance(rewardKind)) : 0;
  StoreRewardBalance(rewardKind, rewardTotal);
  user.SetMyClanContributiveness(contribution);
  user.SetMyClanPoint(clanPoint);
  if (auto* popup = CPanelPopup_Clan::create(GetSceneBase(), kAttendanceResultId, this)) {
    popup->OpenAttendanceCheck(static_cast<uint16_t>(contributionGain), static_cast<uint16_t>(pointGain),
                               rewardKind, static_cast<uint16_t>(rewardGain), clan.AttendanceCount,
                               clan.AttendanceColumn, bonus);
    if (CSceneBase* scene = GetSceneBase()) scene->addChild(popup);
  }
  // Refreshed after the new contribution is stored, since it may change the player's place among
  // the top five.
  SetClanContributivenessTopUser();
  SetClanNextAttendanceRemianTime();
}

// The follow-up to the attendance dialog. It sends nothing for a player without a member record,
// for grades above 1, or while the stored reward time has not yet passed; a reward time equal to
// the current time still counts as not passed.
void CPanelClanMain::ClannAttendanceClanReward() {
  const _sClanMemberInfo* me = OwnClanMember();
  if (me == nullptr || me->Grade > kRewardGrades) return;
  if (User().clanMain.ClanRewardTime >= Now()) return;
  SendGameRequest(&C2GS::Proxy::RQ_ClanAttendanceClanReward);
}

// As with attendance, the answer holds new totals. Each gain is taken just before its stored
// amount is replaced, within the same pass of the loop. Without a scene the supply panel is left
// out, but the amounts are still stored and the labels refreshed.
void CPanelClanMain::RS_ClanAttendanceClanReward(const _sClanResourceInfo& resources) {
  _sClanMainInfo& clan = User().clanMain;
  uint32_t gains[5] = {};
  for (int i = 0; i < 5; ++i) {
    gains[i] = GainOf(resources.Amounts[i], clan.Resources.Amounts[i]);
    clan.Resources.Amounts[i] = resources.Amounts[i];
  }
  CSceneBase* scene = GetSceneBase();
  if (CPanelClanSupply* supply = scene ? CPanelClanSupply::create(scene) : nullptr) {
    supply->UpdateInfo(clan.AttendanceCount, clan.AttendanceColumn, gains);
    scene->addChild(supply, 0, CPanelClanSupply::kTag);
  }
  SetClanResources();
}
