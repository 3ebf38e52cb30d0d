// The clan family of the base camp's replies: the player's clan, its members, settings,
// buildings, shop and attendance, the alliance war and the joint operations.
#include <algorithm>
#include <iterator>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ClanRecords.h"
#include "session/PanelContracts.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

using namespace base_camp_replies;

namespace {

// Compared with both the player's own join status and a clan member's. Any other value takes the
// path of someone who has not joined.
constexpr uint8_t kJoined = 1;
// A handover in RS_ClanEntrust gives the old master grade 2 and the new one grade 0.
constexpr uint8_t kMasterGrade = 0, kFormerMasterGrade = 2;
// The item kinds a purchased resource can have: 2 is stored by resource kind and grade, 3 by an
// index into the player's resource amounts.
constexpr uint8_t kClanItemUnitResource = 2, kClanItemResource = 3;

const Net::Guid& OwnGuid() { return singleton<CServerClock>::InstancePtr()->GetUserGuid(); }

// Replies carry new totals, so what was gained is the difference from the held amount. 150 after
// 100 gives 50; 100 after 150 gives 0, where the unsigned subtraction alone would wrap to
// 4294967246.
uint32_t Gain(uint32_t now, uint32_t before) { return now > before ? now - before : 0; }

// Where a handler changes the player state, it does so before it notifies a panel, so a panel that
// reads the state sees the new values. Panels are looked up by tag for each reply and may be
// closed; the state change is kept even then.
class CBaseCampClanReplies final : public IBaseCampClanReplies, private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_UserClanJoinStatus() override;
  // The value is the number of ranked clans, called rankedClans in the definition.
  void RS_MyClanInfo(const _sClanMainInfo& clan, unsigned int value) override;
  void RS_ClanCreate(const _sClanMainInfo& clan, unsigned int rankedClans,
                     unsigned int credit) override;
  void RS_ClanTopRank(unsigned int rankedClans) override;
  void RS_ClanRecommendList() override;
  void RS_ClanSearch(const _sClanMainInfo& clan) override;
  void RS_ClanSearchError() override;
  void RS_ClanJoin(unsigned char joinStatus) override;
  void RS_ClanJoinCancle() override;
  void RS_ClanAcceptJoin(const Net::Guid& applicant) override;
  void RS_ClanRejectJoin(const Net::Guid& applicant) override;
  void RS_ClanExile(const Net::Guid& member) override;
  void RS_ClanMemberChangeGrade(const Net::Guid& member, unsigned char grade) override;
  void RS_ClanEntrust(const Net::Guid& newMaster) override;
  void RS_ClanLeave() override;
  void RS_ClanDisband() override;
  void RS_ClanIntroductionChange() override;
  void RS_ClanNoticeChange() override;
  void RS_ClanMarkChange() override;
  void RS_ClanJoinConditionChange() override;
  void RS_ClanBuildingUpgrade(unsigned char building, unsigned char level,
                              const _sClanResourceInfo& resources) override;
  void RS_ClanShopPurchaseResource(unsigned char slot, unsigned short package, unsigned int total,
                                   unsigned int paidBalance) override;
  void RS_ClanShopPurchaseUnit(unsigned char slot, const _sDBUnitInfo& unit,
                               unsigned int paidBalance) override;
  void RS_ClanAttendance(unsigned int contribution, unsigned int clanPoint,
                         unsigned char rewardKind, unsigned int rewardTotal,
                         long long attendanceTime) override;
  void RS_ClanAttendanceClanReward(const _sClanResourceInfo& reward,
                                   long long nextRewardTime) override;
  void RS_ATW_SeasonInfo(const _sATW_SeasonInfo& season) override;
  void RS_ClanATW_OpponentInfo(
      const _sClanMainInfo& enemyClan,
      const protocol::OrderedMap<Net::Guid, _sClanMemberInfo>& enemyMembers, unsigned int opponents,
      long long warEndTime) override;
  void RS_ClanATW_BattleLog(
      const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) override;
  void RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;
  void RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;
  void RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) override;
  void RS_ATW_ClanReward(unsigned char a, unsigned int b, unsigned short c, unsigned short d,
                         const _sClanResourceInfo& resources, const std::string& text) override;
  void RS_ATW_MemberSeasonReward(unsigned short a, unsigned int b, unsigned int c, unsigned short d,
                                 unsigned int gold, unsigned int tickets) override;
  void RS_ATW_MemberReward(unsigned char a, unsigned short b, unsigned short c, unsigned short d,
                           unsigned int honorPoints, unsigned int contribution,
                           const std::string& text) override;
  void RS_JointOperationReward(int outcome, unsigned int rank, unsigned int rankedCount,
                               unsigned int honorPoints) override;
  void RS_ClanJointOperationReward(int outcome, unsigned int rank, unsigned int rankedCount,
                                   const _sClanResourceInfo& resources) override;
  void RS_ClanJointOperationMemberReward(int outcome, unsigned int rank, unsigned int rankedCount,
                                         unsigned int clanPoint,
                                         unsigned int contribution) override;
  void RS_ClanJointOperationTopRank(
      const protocol::OrderedMap<unsigned short, _sClanMainInfo>& clans,
      unsigned int rankedClans) override;
  void RS_PrevClanJointOperationTopRank(
      const protocol::OrderedMap<unsigned short, _sClanMainInfo>& clans,
      unsigned int rankedClans) override;
  void RS_JointOperationTopRankerInfo(
      const protocol::OrderedMap<unsigned short, _sUserJointOperationRankingInfo>& rankers)
      override;
  void RS_PrevJointOperationTopRankerInfo(
      const protocol::OrderedMap<unsigned short, _sUserJointOperationRankingInfo>& rankers)
      override;

 private:
  void StoreMyClan(const _sClanMainInfo& clan, unsigned int rankedClans);
  // With the player in a clan its main panel, else the recommended clans are asked for.
  void RQ_ClanRecommendList();
  // Closes every panel, stores the credit and opens the clan's main panel.
  void ClanMainPanelOpen(unsigned int credit);
  // The clan ranking when open, else the clan search (null with neither).
  IPanelClanJoin* ClanJoinPanel() const;
  void ClanInfoChanged(void (IPanelClanInfoSetting::*complete)());
  void AllianceWarEnterFSM();
  // The open alliance-war reward panel, or a new one.
  IPanelAllianceTotalWarReward* AllianceWarRewardPanel();
};

}  // namespace

// Chooses the next request from the join status. The reply brings no arguments, so the status must
// already be in the player state when this runs: a member asks for the own clan, anyone else for
// the top clans.
void CBaseCampClanReplies::RS_UserClanJoinStatus() {
  GameRequestMethod<> send = &C2GS::Proxy::RQ_ClanTopRank;
  if (User().clanJoinStatus == kJoined) send = &C2GS::Proxy::RQ_MyClanInfo;
  Session().SendRequest(send);
}

// Shared by the clan information and clan creation replies. The clan ID is kept in the profile as
// well as in the clan data, so both are written together, and the load time records how fresh the
// data is by the server's clock.
void CBaseCampClanReplies::StoreMyClan(const _sClanMainInfo& clan, unsigned int rankedClans) {
  CUserInfoMgr& user = User();
  user.SetClanMainInfo(clan);
  user.basic.Profile.ClanID = clan.Basic.ClanID;
  user.rankedClanCount = rankedClans;
  user.loadTimes.myClan = Session().ServerNow();
}

// Several parts of the game ask for the clan, and the reply does not say which one did. The open
// panels tell, and their order below decides when more than one is open.
void CBaseCampClanReplies::RS_MyClanInfo(const _sClanMainInfo& clan, unsigned int rankedClans) {
  StoreMyClan(clan, rankedClans);
  // The first open panel that shows the clan takes it; with none, the clan's main panel opens
  // unless the load chain asked for it.
  const bool shop = Scene().getChildByTag(IPanelClanShop::kTag) != nullptr;
  auto* playerInfo = PanelAs<IPanelPlayerInfoClan>(IPanelPlayerInfoClan::kTag);
  // The shop and the player information are served together, since either one leads into this
  // branch. That is why playerInfo can be null here and is checked again.
  if (shop || Scene().getChildByTag(IPanelPlayerInfoClan::kTag)) {
    Scene().UpdateClanShopItemList();
    if (playerInfo) playerInfo->UpdatePlayerInfoClanName();
  } else if (Scene().getChildByTag(IPanelClanSearch::kTag)) {
    // For a player who is in a clan this opens the clan's main panel; otherwise it requests the
    // recommended clans for the search panel.
    RQ_ClanRecommendList();
  } else if (Scene().getChildByTag(IPanelJointOperationReward::kTag)) {
    if (auto* reward = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
      reward->RequestRewardFromServer(1);
    }
  } else if (Scene().getChildByTag(IPanelAllianceTotalWar::kTag)) {
    if (auto* war = PanelAs<IPanelAllianceTotalWar>(IPanelAllianceTotalWar::kTag)) {
      war->AllianceTotalWarEnterFSM();
    }
  } else if (Scene().getChildByTag(IPanelJointOperation::kTag)) {
    if (auto* joint = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
      joint->UpdateClanTopRankInfo();
    }
  } else if (Scene().IsEntering()) {
    // During entry the reply is one link of the load chain, so the next load is started and no
    // panel is opened.
    Scene().LoadUserDataFromServer();
  } else {
    // This reply brings no new credit, so the held amount is passed and SetCredit writes back the
    // same value.
    ClanMainPanelOpen(Amount(User(), _sUserResourceInfo::kCredit));
  }
}

void CBaseCampClanReplies::RQ_ClanRecommendList() {
  if (User().clanJoinStatus == kJoined) {
    ClanMainPanelOpen(Amount(User(), _sUserResourceInfo::kCredit));
    return;
  }
  // Reached only when the player has not joined a clan; the answer is shown by
  // RS_ClanRecommendList if the search panel is still open.
  Session().SendRequest(&C2GS::Proxy::RQ_ClanRecommendList);
}

// Used both when the credit has just changed, after creating a clan, and when it has not. The
// credit is stored before the panel is opened, so whatever the panel reads from the player state
// is current.
void CBaseCampClanReplies::ClanMainPanelOpen(unsigned int credit) {
  Scene().CloseAllOpenedPanel();
  User().SetCredit(credit);
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->SetBattleBtnState(false);
  }
  OpenByTag(IPanelClanMain::kTag);
  Then(kRefresh);
  if (auto* chat = PanelAs<IPanelChat>(IPanelChat::kTag)) chat->EnterMyGroupChannel();
}

void CBaseCampClanReplies::RS_ClanCreate(const _sClanMainInfo& clan, unsigned int rankedClans,
                                         unsigned int credit) {
  StoreMyClan(clan, rankedClans);
  // Has to be set here, since StoreMyClan leaves the join status alone. RS_UserClanJoinStatus and
  // RQ_ClanRecommendList would otherwise go on treating the player as having no clan.
  User().clanJoinStatus = kJoined;
  ClanMainPanelOpen(credit);  // enters the clan's chat channel too
}

// The reply itself brings only the number of ranked clans. The list shown is the one cached in the
// player state, which must be filled before this runs.
void CBaseCampClanReplies::RS_ClanTopRank(unsigned int rankedClans) {
  CUserInfoMgr& user = User();
  user.rankedClanCount = rankedClans;
  user.loadTimes.topClans = Session().ServerNow();
  // Done before the ranking is opened, because it would close the new panel too.
  Scene().CloseAllOpenedPanel();
  if (auto* ranking = OpenAs<IPanelClanRanking>(IPanelClanRanking::kTag)) {
    ranking->SetTopClan(user.GetTopClanInfo());
  }
}

// Takes the list from the player state as RS_ClanTopRank does, but only refills a search panel
// that is already open.
void CBaseCampClanReplies::RS_ClanRecommendList() {
  CUserInfoMgr& user = User();
  user.loadTimes.recommendClans = Session().ServerNow();
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag)) {
    search->SetRecommendClanList(user.GetRecommendClanInfo());
  }
}

void CBaseCampClanReplies::RS_ClanSearch(const _sClanMainInfo& clan) {
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag)) search->SetSearchClan(clan);
}

void CBaseCampClanReplies::RS_ClanSearchError() {
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag))
    search->SetSearchClanError();
}

// Lets the join replies serve both panels through their common base. The ranking wins when both
// are open, and a null search pointer stays null when converted to the base, so callers need a
// single check.
IPanelClanJoin* CBaseCampClanReplies::ClanJoinPanel() const {
  if (auto* ranking = PanelAs<IPanelClanRanking>(IPanelClanRanking::kTag)) return ranking;
  return PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag);
}

// The status is stored and passed on as received, whether the player joined at once or has only
// applied.
void CBaseCampClanReplies::RS_ClanJoin(unsigned char joinStatus) {
  User().clanJoinStatus = joinStatus;
  if (IPanelClanJoin* panel = ClanJoinPanel()) panel->ClanJoinApplyComplete(joinStatus);
}

// Removes every trace of the clan applied to: its ID in the profile, its member list and the join
// status. The panel is told last, when the state already reads as having no clan.
void CBaseCampClanReplies::RS_ClanJoinCancle() {
  CUserInfoMgr& user = User();
  user.basic.Profile.ClanID = 0;
  user.ClearMyClanMemberInfo();
  user.clanJoinStatus = 0;
  if (IPanelClanJoin* panel = ClanJoinPanel()) panel->ClanJoinCancleComplete();
}

void CBaseCampClanReplies::RS_ClanAcceptJoin(const Net::Guid& applicant) {
  CUserInfoMgr& user = User();
  // A repeated reply finds the applicant joined already: the member is counted once.
  const bool counted = user.GetClanMemberJoinStatus(applicant) == kJoined;
  user.SetClanMemberJoinStatus(applicant, kJoined);
  uint8_t& count = user.clanMain.Basic.MemberCount;
  // With 12 members the first reply gives 13 and a repeated one leaves 13. The 8-bit count stops
  // at 255, as one more would wrap it to 0.
  if (!counted && count < 0xFF) ++count;
  // Drops the time stamp that StoreMyClan set, so the held clan data no longer passes for freshly
  // loaded.
  user.loadTimes.myClan = 0;
  if (auto* panel = PanelAs<IPanelClanAdmission>(IPanelClanAdmission::kTag)) panel->AcceptJoin();
}

// Applicants are kept in the member list beside the members but are not in MemberCount, which
// grows only on acceptance. So the entry is removed and the count stays as it is.
void CBaseCampClanReplies::RS_ClanRejectJoin(const Net::Guid& applicant) {
  User().RemoveClanMemberInfo(applicant);
  if (auto* panel = PanelAs<IPanelClanAdmission>(IPanelClanAdmission::kTag)) panel->RejectJoin();
}

void CBaseCampClanReplies::RS_ClanExile(const Net::Guid& member) {
  CUserInfoMgr& user = User();
  user.RemoveClanMemberInfo(member);
  uint8_t& count = user.clanMain.Basic.MemberCount;
  // The check keeps an empty count at 0; the unsigned 8-bit value would otherwise wrap to 255.
  if (count > 0) --count;
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MemberBanComplete();
  }
}

void CBaseCampClanReplies::RS_ClanMemberChangeGrade(const Net::Guid& member, unsigned char grade) {
  User().SetClanMemberGrade(member, grade);
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MemberGradeChange(grade);
  }
}

// The player was the master until now, so the own entry is lowered and the new master's raised.
// The clan's master record is a separate copy and has to be updated as well.
void CBaseCampClanReplies::RS_ClanEntrust(const Net::Guid& newMaster) {
  CUserInfoMgr& user = User();
  user.SetClanMemberGrade(OwnGuid(), kFormerMasterGrade);
  user.SetClanMemberGrade(newMaster, kMasterGrade);
  // Looked up after the grades are set, so the entry copied into the master record can carry the
  // new grade. A new master who is not in the member list leaves that record unchanged.
  if (const _sClanMemberInfo* master = user.GetMyClanMemberInfo(newMaster)) {
    user.SetClanMasterInfo(*master);
  }
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MasterMandateComplete();
  }
  // Runs whether or not the member list is open, since the main panel may be showing the clan on
  // its own.
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) main->SetClanInfo();
}

// Passes the departure to the management panel and leaves the clan's chat channel. The two steps
// do not depend on each other, so the channel is left even with the management panel closed.
void CBaseCampClanReplies::RS_ClanLeave() {
  if (auto* panel = PanelAs<IPanelClanManagement>(IPanelClanManagement::kTag)) {
    panel->SecessionComplete();
  }
  if (auto* chat = PanelAs<IPanelChat>(IPanelChat::kTag)) chat->ExitGroupChannel();
}

void CBaseCampClanReplies::RS_ClanDisband() {
  if (auto* panel = PanelAs<IPanelClanManagement>(IPanelClanManagement::kTag)) {
    panel->DismissComplete();
  }
}

// Changed settings are sent one at a time. The finished one is reported through the member
// function passed in, then the panel is asked for the next, so each reply drives the following
// request. With the panel closed the chain ends.
void CBaseCampClanReplies::ClanInfoChanged(void (IPanelClanInfoSetting::*complete)()) {
  if (auto* panel = PanelAs<IPanelClanInfoSetting>(IPanelClanInfoSetting::kTag)) {
    (panel->*complete)();
    panel->RequestClanInfoChangeFromServer();
  }
}

void CBaseCampClanReplies::RS_ClanIntroductionChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::IntroductionChangeComplete);
}

void CBaseCampClanReplies::RS_ClanNoticeChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::NoticeChangeComplete);
}

void CBaseCampClanReplies::RS_ClanMarkChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::ClanMarkChangeComplete);
}

void CBaseCampClanReplies::RS_ClanJoinConditionChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::JoinConditionChangeComplete);
}

void CBaseCampClanReplies::RS_ClanBuildingUpgrade(unsigned char building, unsigned char level,
                                                  const _sClanResourceInfo& resources) {
  _sClanMainInfo& clan = User().clanMain;
  // The building number comes from the reply and indexes a fixed array. One out of range is logged
  // and its level skipped, while the resources are still replaced and the effect still played.
  if (building < std::size(clan.BuildingLevels)) {
    clan.BuildingLevels[building] = level;
  } else {
    LogOutOfRange("RS_ClanBuildingUpgrade", building);
  }
  clan.Resources = resources;
  if (auto* panel = PanelAs<IPanelClanBuildingInfo>(IPanelClanBuildingInfo::kTag)) {
    panel->PlayLevelUpEffect();
  }
}

// Resolves the purchase in two steps, from the package number to its row and from the row to the
// item, whose kind decides where the total is stored. The total is the new balance and is
// assigned, not added, so a repeated reply changes nothing further.
void CBaseCampClanReplies::RS_ClanShopPurchaseResource(unsigned char slot, unsigned short package,
                                                       unsigned int total,
                                                       unsigned int paidBalance) {
  CUserInfoMgr& user = User();
  const CDataDeposit& data =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  const auto* row =
      static_cast<const _sClanItemPackageData*>(data.GetData(package, eDataType_ClanShopPackage));
  // The package row refers to its item by position in the table and not by key, hence the
  // different lookup. A missing row leaves the item null.
  const auto* item = row ? static_cast<const _sClanItemData*>(
                               data.GetDataByLoc(row->itemPosition, eDataType_ClanShopItem))
                         : nullptr;
  if (item && item->kind == kClanItemUnitResource) {
    user.SetUnitUpgradeResource(item->resourceKind, item->gradeOrIndex, total);
  } else if (item && item->kind == kClanItemResource &&
             item->gradeOrIndex < std::size(user.resource.Amounts)) {
    user.resource.Amounts[item->gradeOrIndex] = total;
  } else {
    // Reached for an unknown package, a missing item, another kind or an index out of range. No
    // balance changes then, yet the shop still gets its completion and the refresh still follows.
    LogOutOfRange("RS_ClanShopPurchaseResource", package);
  }
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) {
    shop->PurchaseComplete(slot, paidBalance);
  }
  Then(kRefresh);
}

void CBaseCampClanReplies::RS_ClanShopPurchaseUnit(unsigned char slot, const _sDBUnitInfo& unit,
                                                   unsigned int paidBalance) {
  // Added first, so that the unit is already among the player's cards when the shop is given its
  // database ID.
  User().AddUnitCard(&unit);
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) {
    shop->SetPurchasedUnit(slot, paidBalance, unit.UnitDBID);
    // The shop is told of the unit before its art is requested, so it knows what to show when the
    // load calls it back. The cast finds the callback side of the same panel object.
    LoadUnitArt({unit.SpecID}, dynamic_cast<ICallBackHandler*>(shop));
  }
  Then(kRefresh);
}

void CBaseCampClanReplies::RS_ClanAttendance(unsigned int contribution, unsigned int clanPoint,
                                             unsigned char rewardKind, unsigned int rewardTotal,
                                             long long attendanceTime) {
  // Only the attendance time is stored here; the contribution, clan points and reward go to the
  // main panel and are not kept when it is closed.
  User().SetClanLastAttendanceTime(attendanceTime);
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) {
    main->RS_ClanAttendance(contribution, clanPoint, rewardKind, rewardTotal);
  }
  // Comes after the main panel has handled the reply, so that changes it makes to the player state
  // can be shown in the top menu too.
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
}

void CBaseCampClanReplies::RS_ClanAttendanceClanReward(const _sClanResourceInfo& reward,
                                                       long long nextRewardTime) {
  User().clanMain.ClanRewardTime = nextRewardTime;
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) {
    main->RS_ClanAttendanceClanReward(reward);
  }
}

// Both the season and the opponent replies end here. Each stores its data first, because the panel
// then moves on in its entry sequence and may need what has just arrived.
void CBaseCampClanReplies::AllianceWarEnterFSM() {
  if (auto* war = PanelAs<IPanelAllianceTotalWar>(IPanelAllianceTotalWar::kTag)) {
    war->AllianceTotalWarEnterFSM();
  }
}

void CBaseCampClanReplies::RS_ATW_SeasonInfo(const _sATW_SeasonInfo& season) {
  CUserInfoMgr& user = User();
  user.atwSeasonNumber = season.Season;
  user.atwSeasonActive = season.Running;
  AllianceWarEnterFSM();
}

void CBaseCampClanReplies::RS_ClanATW_OpponentInfo(
    const _sClanMainInfo& enemyClan,
    const protocol::OrderedMap<Net::Guid, _sClanMemberInfo>& enemyMembers, unsigned int opponents,
    long long warEndTime) {
  CUserInfoMgr& user = User();
  user.SetEnemyClanMainInfo(enemyClan);
  // The reply's map type differs from the one the player state keeps, so the members are copied
  // into a new map over its iterator range.
  user.SetEnemyClanMemberInfo(CUserInfoMgr::MemberMap(enemyMembers.begin(), enemyMembers.end()));
  user.atwOpponentCount = opponents;
  user.atwWarEndTime = warEndTime;
  AllianceWarEnterFSM();
}

void CBaseCampClanReplies::RS_ClanATW_BattleLog(
    const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) {
  // The log is not kept in the player state, so a reply that finds the panel closed is dropped.
  if (auto* info = PanelAs<IPanelAllianceTotalWarInfo>(IPanelAllianceTotalWarInfo::kTag)) {
    info->SetBattleRecord(log);
  }
}

void CBaseCampClanReplies::RS_ATW_TopRankerInfo(
    const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  // The current, previous and hall of fame rankings share this panel and differ only in the method
  // called. None of the three lists is stored here.
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_TopRankerInfo(clans);
  }
}

void CBaseCampClanReplies::RS_ATW_PrevTopRankerInfo(
    const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_PrevTopRankerInfo(clans);
  }
}

void CBaseCampClanReplies::RS_ATW_HallofFameInfo(
    const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_HallofFameInfo(clans);
  }
}

// Reusing the open panel keeps the clan, season and personal rewards on one panel under one tag.
// Callers still check for null in case no panel could be opened.
IPanelAllianceTotalWarReward* CBaseCampClanReplies::AllianceWarRewardPanel() {
  if (auto* open = PanelAs<IPanelAllianceTotalWarReward>(IPanelAllianceTotalWarReward::kTag)) {
    return open;
  }
  return OpenAs<IPanelAllianceTotalWarReward>(IPanelAllianceTotalWarReward::kTag);
}

void CBaseCampClanReplies::RS_ATW_ClanReward(unsigned char a, unsigned int b, unsigned short c,
                                             unsigned short d, const _sClanResourceInfo& resources,
                                             const std::string& text) {
  _sClanMainInfo& clan = User().clanMain;
  // Marked as taken before any panel is involved, so the mark holds even if the reward cannot be
  // shown.
  clan.AllianceWar.ClanRewardTaken = true;
  _sClanResourceInfo gained;
  for (size_t i = 0; i < std::size(gained.Amounts); ++i) {
    // Must run before the clan's resources are replaced below. A held 500 and a new total of 800
    // show as 300 gained; after the replacement each gain would be 0.
    gained.Amounts[i] = Gain(resources.Amounts[i], clan.Resources.Amounts[i]);
  }
  clan.Resources = resources;
  if (auto* panel = AllianceWarRewardPanel()) panel->SetClanReward(a, b, c, d, gained, text);
}

void CBaseCampClanReplies::RS_ATW_MemberSeasonReward(unsigned short a, unsigned int b,
                                                     unsigned int c, unsigned short d,
                                                     unsigned int gold, unsigned int tickets) {
  CUserInfoMgr& user = User();
  user.SetClanMemberATW_PrevSeason_TakeReward(OwnGuid(), true);
  // This is a reference into the player state, so assigning to it changes the held gold. Both
  // gains are therefore worked out before either total is written.
  uint32_t& heldGold = Amount(user, _sUserResourceInfo::kGold);
  const uint32_t goldGained = Gain(gold, heldGold);
  const uint32_t ticketsGained = Gain(tickets, user.inventory.SpecialRecruitTickets);
  heldGold = gold;
  user.inventory.SpecialRecruitTickets = tickets;
  if (auto* panel = AllianceWarRewardPanel()) {
    panel->SetSeasonReward(a, b, c, d, goldGained, ticketsGained);
  }
}

void CBaseCampClanReplies::RS_ATW_MemberReward(unsigned char a, unsigned short b, unsigned short c,
                                               unsigned short d, unsigned int honorPoints,
                                               unsigned int contribution, const std::string& text) {
  CUserInfoMgr& user = User();
  user.SetClanMemberATW_Prev_TakeReward(OwnGuid(), true);
  uint32_t& honor = Amount(user, _sUserResourceInfo::kHonorPoints);
  const uint32_t honorGained = Gain(honorPoints, honor);
  // Writes through the reference into the player state, which is why the gain is taken on the line
  // before.
  honor = honorPoints;
  const _sClanMemberInfo* me = user.GetMyClanMemberInfo(OwnGuid());
  // The old contribution comes from the player's own member entry and is read before the new one
  // is stored. Without an entry it counts as 0, so the whole new total shows as gained: a total of
  // 120 gives 120.
  const uint32_t contributionGained = Gain(contribution, me ? me->Contribution : 0);
  user.SetMyClanContributiveness(contribution);
  if (auto* panel = AllianceWarRewardPanel()) {
    panel->SetPersonalReward(a, b, c, d, honorGained, contributionGained, text);
  }
}

void CBaseCampClanReplies::RS_JointOperationReward(int outcome, unsigned int rank,
                                                   unsigned int rankedCount,
                                                   unsigned int honorPoints) {
  // Unlike the alliance-war rewards, this one needs its panel to be open already and is not
  // written to the player state here; the same goes for the two joint-operation rewards that
  // follow.
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetPlayerReward(outcome, rank, rankedCount, honorPoints);
  }
}

void CBaseCampClanReplies::RS_ClanJointOperationReward(int outcome, unsigned int rank,
                                                       unsigned int rankedCount,
                                                       const _sClanResourceInfo& resources) {
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetClanReward(outcome, rank, rankedCount, resources);
  }
}

void CBaseCampClanReplies::RS_ClanJointOperationMemberReward(int outcome, unsigned int rank,
                                                             unsigned int rankedCount,
                                                             unsigned int clanPoint,
                                                             unsigned int contribution) {
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetClanMemberRewrad(outcome, rank, rankedCount, clanPoint, contribution);
  }
}

void CBaseCampClanReplies::RS_ClanJointOperationTopRank(const ClanRankMap& clans,
                                                        unsigned int rankedClans) {
  // The number of ranked clans goes along with the list because the list holds only the top ones,
  // while the panel works out shares from the full number.
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->SetTopClan(clans, rankedClans);
  }
}

void CBaseCampClanReplies::RS_PrevClanJointOperationTopRank(const ClanRankMap& clans,
                                                            unsigned int rankedClans) {
  // The previous operation's results have their own panel, so they never replace the current
  // ranking.
  if (auto* panel = PanelAs<IPanelJointOperationPrevResult>(IPanelJointOperationPrevResult::kTag)) {
    panel->SetPrevTopClan(clans, rankedClans);
  }
}

void CBaseCampClanReplies::RS_JointOperationTopRankerInfo(const JointOperationRankerMap& rankers) {
  // Shares its panel with the clan ranking above. The two replies are handled independently, so
  // either may arrive first.
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->SetTopRanker(rankers);
  }
}

void CBaseCampClanReplies::RS_PrevJointOperationTopRankerInfo(
    const JointOperationRankerMap& rankers) {
  if (auto* panel = PanelAs<IPanelJointOperationPrevResult>(IPanelJointOperationPrevResult::kTag)) {
    panel->SetPrevTopRanker(rankers);
  }
}

// The caller owns the returned object. Its handlers look up panels in this scene on each call, so
// the scene must outlive it.
std::unique_ptr<IBaseCampClanReplies> MakeBaseCampClanReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampClanReplies>(scene);
}
