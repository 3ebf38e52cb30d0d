/*
 * Takes the server's replies about the clan, its members, the alliance war and joint operations,
 * and carries them to the user data and the panels. Where a reply changes stored data, the data is
 * written first and the panel told afterwards, so a panel that reads User() finds the new state.
 * Most panels are looked up by tag at the moment of the reply, and one that is closed is skipped.
 * Opening the clan's main panel goes through ClanMainPanelOpen, whether clan info, a new clan or a
 * joined player's recommend request leads there. Alliance war rewards differ in that they open
 * their panel when it is not there yet.
 */
#include <algorithm>
#include <iterator>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ClanRecords.h"
#include "session/PanelContracts.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"

// The clan, alliance-war and joint-operation replies.

using namespace base_camp_replies;

namespace {

// Compared with the player's own clanJoinStatus and also with the join status of each applicant in
// RS_ClanAcceptJoin.
constexpr uint8_t kJoined = 1;
constexpr uint8_t kMasterGrade = 0, kFormerMasterGrade = 2;
constexpr uint8_t kClanItemUnitResource = 2, kClanItemResource = 3;

const Net::Guid& OwnGuid() { return singleton<CServerClock>::InstancePtr()->GetUserGuid(); }

// Replies carry new totals, so the amount won is the difference to what was held: 150 after 100
// gives 50. A total that fell, such as 80 after 100, gives 0, where plain unsigned subtraction
// would wrap to 4294967276.
uint32_t Gain(uint32_t now, uint32_t before) { return now > before ? now - before : 0; }

}  // namespace

// ---- The player's clan.

void CBaseCampScene::RS_UserClanJoinStatus() {
  // The ranking is the default for a player without a clan; any status other than kJoined keeps
  // it.
  GameRequestMethod<> send = &C2GS::Proxy::RQ_ClanTopRank;
  if (User().clanJoinStatus == kJoined) send = &C2GS::Proxy::RQ_MyClanInfo;
  session_->SendRequest(send);
}

// Shared by RS_MyClanInfo and RS_ClanCreate. The clan's id is held twice, in the clan info and in
// the player's profile, and both must change together. The load time is in server time;
// RS_ClanAcceptJoin sets it back to 0.
void CBaseCampScene::StoreMyClan(const _sClanMainInfo& clan, unsigned int rankedClans) {
  CUserInfoMgr& user = User();
  user.SetClanMainInfo(clan);
  user.basic.Profile.ClanID = clan.Basic.ClanID;
  user.rankedClanCount = rankedClans;
  user.loadTimes.myClan = session_->ServerNow();
}

void CBaseCampScene::RS_MyClanInfo(const _sClanMainInfo& clan, unsigned int rankedClans) {
  // Comes before the panel checks, because the panels below are told to update without being
  // handed the clan.
  StoreMyClan(clan, rankedClans);
  // The first open panel that shows the clan takes it; with none, the clan's main panel opens
  // unless the load chain asked for it.
  const bool shop = getChildByTag(IPanelClanShop::kTag) != nullptr;
  // The branches below are chosen by tag alone, while the typed pointer is tested separately. If
  // the node at the tag is there but the pointer is null, the call is skipped and no later branch
  // runs in its place.
  auto* playerInfo = PanelAs<IPanelPlayerInfoClan>(IPanelPlayerInfoClan::kTag);
  if (shop || getChildByTag(IPanelPlayerInfoClan::kTag)) {
    // Does nothing if only the player info panel is open, so both panels can share this branch.
    UpdateClanShopItemList();
    if (playerInfo) playerInfo->UpdatePlayerInfoClanName();
  } else if (getChildByTag(IPanelClanSearch::kTag)) {
    // For a joined player this does not send a request but replaces the search panel with the
    // clan's main panel.
    RQ_ClanRecommendList();
  } else if (getChildByTag(IPanelJointOperationReward::kTag)) {
    if (auto* reward = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
      reward->RequestRewardFromServer(1);
    }
  } else if (getChildByTag(IPanelAllianceTotalWar::kTag)) {
    if (auto* war = PanelAs<IPanelAllianceTotalWar>(IPanelAllianceTotalWar::kTag)) {
      war->AllianceTotalWarEnterFSM();
    }
  } else if (getChildByTag(IPanelJointOperation::kTag)) {
    if (auto* joint = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
      joint->UpdateClanTopRankInfo();
    }
  } else if (entering_) {
    // Reached only when none of the panels above is open; an open panel takes precedence over the
    // load chain.
    LoadUserDataFromServer();
  } else {
    // ClanMainPanelOpen writes the credit it is given, so the amount already held is passed to
    // leave it unchanged.
    ClanMainPanelOpen(Amount(User(), _sUserResourceInfo::kCredit));
  }
}

void CBaseCampScene::UpdateClanShopItemList() {
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) shop->UpdateItemList();
}

void CBaseCampScene::RQ_ClanRecommendList() {
  // Recommendations are for players without a clan. One who has joined meanwhile is taken to the
  // clan's main panel and nothing is sent.
  if (User().clanJoinStatus == kJoined) {
    ClanMainPanelOpen(Amount(User(), _sUserResourceInfo::kCredit));
    return;
  }
  session_->SendRequest(&C2GS::Proxy::RQ_ClanRecommendList);
}

// The credit is the new total, not a difference. Everything open is closed first; closing after
// OpenByTag would take the clan's main panel away again. The bottom menu and the chat are looked
// up only after the closing, so a pointer from before it is never used.
void CBaseCampScene::ClanMainPanelOpen(unsigned int credit) {
  CloseAllOpenedPanel();
  User().SetCredit(credit);
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->SetBattleBtnState(false);
  }
  OpenByTag(IPanelClanMain::kTag);
  Then(kRefresh);
  if (auto* chat = PanelAs<IPanelChat>(IPanelChat::kTag)) chat->EnterMyGroupChannel();
}

void CBaseCampScene::RS_ClanCreate(const _sClanMainInfo& clan, unsigned int rankedClans,
                                   unsigned int credit) {
  StoreMyClan(clan, rankedClans);
  // Set before the panel opens, since RS_UserClanJoinStatus and RQ_ClanRecommendList decide by
  // this status and would otherwise still treat the player as clanless.
  User().clanJoinStatus = kJoined;
  ClanMainPanelOpen(credit);  // enters the clan's chat channel too
}

// The reply brings only the number of ranked clans. The list shown comes from GetTopClanInfo, so
// it must be in the user data before this runs. Unlike the recommend reply, this one closes the
// open panels and opens its own.
void CBaseCampScene::RS_ClanTopRank(unsigned int rankedClans) {
  CUserInfoMgr& user = User();
  user.rankedClanCount = rankedClans;
  user.loadTimes.topClans = session_->ServerNow();
  CloseAllOpenedPanel();
  if (auto* ranking = OpenAs<IPanelClanRanking>(IPanelClanRanking::kTag)) {
    ranking->SetTopClan(user.GetTopClanInfo());
  }
}

// Carries no list either: the search panel gets what the user data holds. The load time is stamped
// even if that panel is closed.
void CBaseCampScene::RS_ClanRecommendList() {
  CUserInfoMgr& user = User();
  user.loadTimes.recommendClans = session_->ServerNow();
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag)) {
    search->SetRecommendClanList(user.GetRecommendClanInfo());
  }
}

// The clan found is handed straight to the search panel and not kept, so the result is gone if the
// panel was closed meanwhile.
void CBaseCampScene::RS_ClanSearch(const _sClanMainInfo& clan) {
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag)) search->SetSearchClan(clan);
}

void CBaseCampScene::RS_ClanSearchError() {
  if (auto* search = PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag)) search->SetSearchClanError();
}

// A join can be started from the ranking or from the search panel. The ranking is asked first, so
// it alone gets the answer if both are open; the result is null if neither is.
IPanelClanJoin* CBaseCampScene::ClanJoinPanel() const {
  if (auto* ranking = PanelAs<IPanelClanRanking>(IPanelClanRanking::kTag)) return ranking;
  return PanelAs<IPanelClanSearch>(IPanelClanSearch::kTag);
}

void CBaseCampScene::RS_ClanJoin(unsigned char joinStatus) {
  // Stored as the server sent it rather than set to kJoined, and the panel gets the same value.
  // The profile's ClanID is not touched here; StoreMyClan fills it once the clan's info arrives.
  User().clanJoinStatus = joinStatus;
  if (IPanelClanJoin* panel = ClanJoinPanel()) panel->ClanJoinApplyComplete(joinStatus);
}

// Takes back what ties the player to a clan: the id in the profile, the member list and the
// status. With the status at 0, RS_UserClanJoinStatus asks for the ranking again.
void CBaseCampScene::RS_ClanJoinCancle() {
  CUserInfoMgr& user = User();
  user.basic.Profile.ClanID = 0;
  user.ClearMyClanMemberInfo();
  user.clanJoinStatus = 0;
  if (IPanelClanJoin* panel = ClanJoinPanel()) panel->ClanJoinCancleComplete();
}

// ---- Members.

void CBaseCampScene::RS_ClanAcceptJoin(const Net::Guid& applicant) {
  CUserInfoMgr& user = User();
  // A repeated reply finds the applicant joined already: the member is counted once.
  const bool counted = user.GetClanMemberJoinStatus(applicant) == kJoined;
  // Must stay after the check above: once the status is set, the applicant would look counted and
  // the number of members would not rise.
  user.SetClanMemberJoinStatus(applicant, kJoined);
  uint8_t& count = user.clanMain.Basic.MemberCount;
  // The count is 8 bits wide. At 255 it stays there, since another step would wrap it to 0.
  if (!counted && count < 0xFF) ++count;
  // Clears the time that StoreMyClan stamped; the next clan info stamps it again.
  user.loadTimes.myClan = 0;
  if (auto* panel = PanelAs<IPanelClanAdmission>(IPanelClanAdmission::kTag)) panel->AcceptJoin();
}

void CBaseCampScene::RS_ClanRejectJoin(const Net::Guid& applicant) {
  // The member count stays as it is, because an applicant is counted only on acceptance.
  User().RemoveClanMemberInfo(applicant);
  if (auto* panel = PanelAs<IPanelClanAdmission>(IPanelClanAdmission::kTag)) panel->RejectJoin();
}

void CBaseCampScene::RS_ClanExile(const Net::Guid& member) {
  CUserInfoMgr& user = User();
  user.RemoveClanMemberInfo(member);
  uint8_t& count = user.clanMain.Basic.MemberCount;
  // Stops at 0, where a further step would wrap the 8-bit count to 255.
  if (count > 0) --count;
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MemberBanComplete();
  }
}

void CBaseCampScene::RS_ClanMemberChangeGrade(const Net::Guid& member, unsigned char grade) {
  User().SetClanMemberGrade(member, grade);
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MemberGradeChange(grade);
  }
}

// The player hands over the lead: their own grade becomes 2 and the new master's 0. Both grades
// are set before the member record is read, so the record passed to SetClanMasterInfo is looked up
// with the new grade in place. If the new master is not in the member list, the stored master info
// stays as it was.
void CBaseCampScene::RS_ClanEntrust(const Net::Guid& newMaster) {
  CUserInfoMgr& user = User();
  user.SetClanMemberGrade(OwnGuid(), kFormerMasterGrade);
  user.SetClanMemberGrade(newMaster, kMasterGrade);
  if (const _sClanMemberInfo* master = user.GetMyClanMemberInfo(newMaster)) {
    user.SetClanMasterInfo(*master);
  }
  if (auto* panel = PanelAs<IPanelClanUserList>(IPanelClanUserList::kTag)) {
    panel->MasterMandateComplete();
  }
  // Told last, after grades and master info are in the user data.
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) main->SetClanInfo();
}

void CBaseCampScene::RS_ClanLeave() {
  if (auto* panel = PanelAs<IPanelClanManagement>(IPanelClanManagement::kTag)) {
    panel->SecessionComplete();
  }
  // Counterpart to EnterMyGroupChannel in ClanMainPanelOpen, and done whether or not the
  // management panel is open.
  if (auto* chat = PanelAs<IPanelChat>(IPanelChat::kTag)) chat->ExitGroupChannel();
}

void CBaseCampScene::RS_ClanDisband() {
  if (auto* panel = PanelAs<IPanelClanManagement>(IPanelClanManagement::kTag)) {
    panel->DismissComplete();
  }
}

// ---- The clan's settings, buildings, shop and attendance.

void CBaseCampScene::ClanInfoChanged(void (IPanelClanInfoSetting::*complete)()) {
  // The four change replies below differ only in the panel method they name, which is passed as a
  // member pointer.
  if (auto* panel = PanelAs<IPanelClanInfoSetting>(IPanelClanInfoSetting::kTag)) {
    (panel->*complete)();
    // The replies carry no new values, so the panel asks for the clan's info again. With the panel
    // closed, no such request goes out from here.
    panel->RequestClanInfoChangeFromServer();
  }
}

void CBaseCampScene::RS_ClanIntroductionChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::IntroductionChangeComplete);
}
void CBaseCampScene::RS_ClanNoticeChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::NoticeChangeComplete);
}
void CBaseCampScene::RS_ClanMarkChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::ClanMarkChangeComplete);
}
void CBaseCampScene::RS_ClanJoinConditionChange() {
  ClanInfoChanged(&IPanelClanInfoSetting::JoinConditionChangeComplete);
}

void CBaseCampScene::RS_ClanBuildingUpgrade(unsigned char building, unsigned char level,
                                            const _sClanResourceInfo& resources) {
  _sClanMainInfo& clan = User().clanMain;
  // The index comes from the reply, so it is checked before it is used to write. A bad one is
  // logged and costs only the level; the resources below are still stored.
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

// The total is the amount held after the purchase, so it replaces the old value: with 300 held and
// 50 bought, 350 arrives and is stored. The paid balance is only passed on to the shop panel.
void CBaseCampScene::RS_ClanShopPurchaseResource(unsigned char slot, unsigned short package,
                                                 unsigned int total, unsigned int paidBalance) {
  CUserInfoMgr& user = User();
  const CDataDeposit& data =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  const auto* row =
      static_cast<const _sClanItemPackageData*>(data.GetData(package, eDataType_ClanShopPackage));
  // Two lookups: the package row by its id, then the item by the position named in that row. A
  // missing row leaves the item null, which ends in the log branch below.
  const auto* item = row ? static_cast<const _sClanItemData*>(
                               data.GetDataByLoc(row->itemPosition, eDataType_ClanShopItem))
                         : nullptr;
  // The kind decides how gradeOrIndex is read. For a unit resource it goes to the setter beside
  // resourceKind; for a plain resource it is an index into Amounts and is therefore bounded first.
  // Any other kind, a missing item or an index too large is logged and stores nothing.
  if (item && item->kind == kClanItemUnitResource) {
    user.SetUnitUpgradeResource(item->resourceKind, item->gradeOrIndex, total);
  } else if (item && item->kind == kClanItemResource &&
             item->gradeOrIndex < std::size(user.resource.Amounts)) {
    user.resource.Amounts[item->gradeOrIndex] = total;
  } else {
    LogOutOfRange("RS_ClanShopPurchaseResource", package);
  }
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) {
    // Also told after a logged package, so the shop can finish the purchase on its side.
    shop->PurchaseComplete(slot, paidBalance);
  }
  Then(kRefresh);
}

void CBaseCampScene::RS_ClanShopPurchaseUnit(unsigned char slot, const _sDBUnitInfo& unit,
                                             unsigned int paidBalance) {
  User().AddUnitCard(&unit);
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) {
    // The shop learns the unit's id before its art is requested, because the shop is also passed
    // as the handler for that load. If the panel is not an ICallBackHandler, the cast passes null.
    shop->SetPurchasedUnit(slot, paidBalance, unit.UnitDBID);
    LoadUnitArt({unit.SpecID}, dynamic_cast<ICallBackHandler*>(shop));
  }
  Then(kRefresh);
}

void CBaseCampScene::RS_ClanAttendance(unsigned int contribution, unsigned int clanPoint,
                                       unsigned char rewardKind, unsigned int rewardTotal,
                                       long long attendanceTime) {
  // Only the time is stored here; the reward values go to the clan's main panel as they came. The
  // top menu is updated last, after that panel has handled them.
  User().SetClanLastAttendanceTime(attendanceTime);
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) {
    main->RS_ClanAttendance(contribution, clanPoint, rewardKind, rewardTotal);
  }
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
}

void CBaseCampScene::RS_ClanAttendanceClanReward(const _sClanResourceInfo& reward,
                                                 long long nextRewardTime) {
  // The time of the next reward is kept even with the panel closed, while the reward itself is
  // only passed on.
  User().clanMain.ClanRewardTime = nextRewardTime;
  if (auto* main = PanelAs<IPanelClanMain>(IPanelClanMain::kTag)) {
    main->RS_ClanAttendanceClanReward(reward);
  }
}

// ---- Alliance total war.

void CBaseCampScene::AllianceWarEnterFSM() {
  // Called by the season reply and the opponent reply once their data is stored, so the panel
  // enters its states anew whichever of the two arrives last.
  if (auto* war = PanelAs<IPanelAllianceTotalWar>(IPanelAllianceTotalWar::kTag)) {
    war->AllianceTotalWarEnterFSM();
  }
}

void CBaseCampScene::RS_ATW_SeasonInfo(const _sATW_SeasonInfo& season) {
  CUserInfoMgr& user = User();
  user.atwSeasonNumber = season.Season;
  user.atwSeasonActive = season.Running;
  AllianceWarEnterFSM();
}

void CBaseCampScene::RS_ClanATW_OpponentInfo(
    const _sClanMainInfo& enemyClan,
    const protocol::OrderedMap<Net::Guid, _sClanMemberInfo>& enemyMembers,
    unsigned int opponents, long long warEndTime) {
  CUserInfoMgr& user = User();
  user.SetEnemyClanMainInfo(enemyClan);
  // Built as a new MemberMap from the reply's entries, which stay unchanged.
  user.SetEnemyClanMemberInfo(
      CUserInfoMgr::MemberMap(enemyMembers.begin(), enemyMembers.end()));
  user.atwOpponentCount = opponents;
  user.atwWarEndTime = warEndTime;
  AllianceWarEnterFSM();
}

void CBaseCampScene::RS_ClanATW_BattleLog(
    const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) {
  // Neither the battle log nor the three ranking replies below are stored; without their panel
  // open the data is dropped.
  if (auto* info = PanelAs<IPanelAllianceTotalWarInfo>(IPanelAllianceTotalWarInfo::kTag)) {
    info->SetBattleRecord(log);
  }
}

void CBaseCampScene::RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_TopRankerInfo(clans);
  }
}

void CBaseCampScene::RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_PrevTopRankerInfo(clans);
  }
}

void CBaseCampScene::RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  if (auto* ranking = PanelAs<IPanelAllianceTotalWarRanking>(IPanelAllianceTotalWarRanking::kTag)) {
    ranking->RS_ATW_HallofFameInfo(clans);
  }
}

// Three reward replies share this panel. The first to arrive opens it and the later ones find it
// open, so their results gather in one place. Callers still test for null.
IPanelAllianceTotalWarReward* CBaseCampScene::AllianceWarRewardPanel() {
  if (auto* open = PanelAs<IPanelAllianceTotalWarReward>(IPanelAllianceTotalWarReward::kTag)) {
    return open;
  }
  return OpenAs<IPanelAllianceTotalWarReward>(IPanelAllianceTotalWarReward::kTag);
}

void CBaseCampScene::RS_ATW_ClanReward(unsigned char a, unsigned int b, unsigned short c,
                                       unsigned short d, const _sClanResourceInfo& resources,
                                       const std::string& text) {
  _sClanMainInfo& clan = User().clanMain;
  clan.AllianceWar.ClanRewardTaken = true;
  _sClanResourceInfo gained;
  // Has to run before the new totals are stored below, or every gain would be 0. With 500 held and
  // 620 in the reply, the panel is given 120.
  for (size_t i = 0; i < std::size(gained.Amounts); ++i) {
    gained.Amounts[i] = Gain(resources.Amounts[i], clan.Resources.Amounts[i]);
  }
  clan.Resources = resources;
  if (auto* panel = AllianceWarRewardPanel()) panel->SetClanReward(a, b, c, d, gained, text);
}

void CBaseCampScene::RS_ATW_MemberSeasonReward(unsigned short a, unsigned int b, unsigned int c,
                                               unsigned short d, unsigned int gold,
                                               unsigned int tickets) {
  CUserInfoMgr& user = User();
  user.SetClanMemberATW_PrevSeason_TakeReward(OwnGuid(), true);
  // A reference into the user data: writing to it later stores the gold. Both gains are therefore
  // worked out before either total is overwritten.
  uint32_t& heldGold = Amount(user, _sUserResourceInfo::kGold);
  const uint32_t goldGained = Gain(gold, heldGold);
  const uint32_t ticketsGained = Gain(tickets, user.inventory.SpecialRecruitTickets);
  heldGold = gold;
  user.inventory.SpecialRecruitTickets = tickets;
  if (auto* panel = AllianceWarRewardPanel()) {
    panel->SetSeasonReward(a, b, c, d, goldGained, ticketsGained);
  }
}

void CBaseCampScene::RS_ATW_MemberReward(unsigned char a, unsigned short b, unsigned short c,
                                         unsigned short d, unsigned int honorPoints,
                                         unsigned int contribution, const std::string& text) {
  CUserInfoMgr& user = User();
  user.SetClanMemberATW_Prev_TakeReward(OwnGuid(), true);
  uint32_t& honor = Amount(user, _sUserResourceInfo::kHonorPoints);
  const uint32_t honorGained = Gain(honorPoints, honor);
  honor = honorPoints;
  // Without a record of the player among the members, the amount before counts as 0, so a
  // contribution of 300 is shown as 300 gained. The record must be read before
  // SetMyClanContributiveness changes the stored value.
  const _sClanMemberInfo* me = user.GetMyClanMemberInfo(OwnGuid());
  const uint32_t contributionGained = Gain(contribution, me ? me->Contribution : 0);
  user.SetMyClanContributiveness(contribution);
  if (auto* panel = AllianceWarRewardPanel()) {
    panel->SetPersonalReward(a, b, c, d, honorGained, contributionGained, text);
  }
}

// ---- Joint operation.

void CBaseCampScene::RS_JointOperationReward(int outcome, unsigned int rank,
                                             unsigned int rankedCount, unsigned int honorPoints) {
  // The joint operation replies write nothing to the user data. Unlike the alliance war rewards,
  // they also open no panel: the values reach one that is already open or are dropped.
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetPlayerReward(outcome, rank, rankedCount, honorPoints);
  }
}

void CBaseCampScene::RS_ClanJointOperationReward(int outcome, unsigned int rank,
                                                 unsigned int rankedCount,
                                                 const _sClanResourceInfo& resources) {
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetClanReward(outcome, rank, rankedCount, resources);
  }
}

void CBaseCampScene::RS_ClanJointOperationMemberReward(int outcome, unsigned int rank,
                                                       unsigned int rankedCount,
                                                       unsigned int clanPoint,
                                                       unsigned int contribution) {
  if (auto* panel = PanelAs<IPanelJointOperationReward>(IPanelJointOperationReward::kTag)) {
    panel->SetClanMemberRewrad(outcome, rank, rankedCount, clanPoint, contribution);
  }
}

// The second argument is unnamed because it is not used. Current rankings go to the joint
// operation panel, those of the previous one to the panel for previous results; the ranker replies
// below are split the same way.
void CBaseCampScene::RS_ClanJointOperationTopRank(const ClanRankMap& clans, unsigned int) {
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->SetTopClan(clans);
  }
}

void CBaseCampScene::RS_PrevClanJointOperationTopRank(const ClanRankMap& clans, unsigned int) {
  if (auto* panel = PanelAs<IPanelJointOperationPrevResult>(IPanelJointOperationPrevResult::kTag)) {
    panel->SetPrevTopClan(clans);
  }
}

void CBaseCampScene::RS_JointOperationTopRankerInfo(const JointOperationRankerMap& rankers) {
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->SetTopRanker(rankers);
  }
}

void CBaseCampScene::RS_PrevJointOperationTopRankerInfo(const JointOperationRankerMap& rankers) {
  if (auto* panel = PanelAs<IPanelJointOperationPrevResult>(IPanelJointOperationPrevResult::kTag)) {
    panel->SetPrevTopRanker(rankers);
  }
}
