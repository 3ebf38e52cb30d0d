/*
 * Feeds clan, alliance-war and joint-operation replies to the base camp and checks what they write
 * and which panel they notify. Most cases are rows of a table: a panel tag, an action on the
 * scene, the panel calls expected in the log, and a check on the player's data. The table runs
 * through the shared reply-table fixture, once the shop records its purchases look up have been
 * loaded. Cases that open, close or reuse panels, or that send requests, have tests of their own
 * after the table. The player's data is a singleton, so actions that need a clan set one up first.
 */
#include <algorithm>
#include <cstring>

#include "BaseCampReplyTable.h"
#include "state/ServerClock.h"

namespace {

using Scene = CBaseCampScene;
using test_support::RecordBytes;
using test_support::recordTable;

constexpr uint32_t kCredit = 999;
constexpr uint16_t kResourcePackage = 7, kUnitResourcePackage = 8;
constexpr int64_t kServerNow = 1'000'000;  // the recording session's
constexpr uint8_t kMasterGrade = 0;

CUserInfoMgr& Player() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// For rows that test the panel calls alone; it accepts whatever state the player is in.
bool Nothing(const CUserInfoMgr&) { return true; }
const Net::Guid& Me() { return singleton<CServerClock>::InstancePtr()->GetUserGuid(); }

// Different numbers give different identities, so Member(9) is a stranger to the clan that
// JoinClan() builds.
Net::Guid Member(uint8_t n) { return Net::Guid(Net::PNGUID{n, 0, 0, {}}); }

// The player's clan of two members: the player and member 1 (an applicant), 3 in all.
void JoinClan() {
  CUserInfoMgr::MemberMap members;
  members[Me()].Grade = kMasterGrade;
  // The name is needed later: handing over the clan must copy it into the master's record.
  std::strcpy(members[Member(1)].Name, "Ana");
  members[Member(1)].Grade = 3;
  members[Member(1)].JoinStatus = 2;
  members[Member(1)].Contribution = 0;
  Player().SetMyClanMemberInfo(members);
  Player().basic.Profile.ClanID = 44;
  // The count is deliberately not the size of the map, which is 2. Accepting member 1 must give 4
  // and exiling them 2, whereas a recount of the map would give 2 and 1.
  Player().clanMain.Basic.MemberCount = 3;
}
// Clan shop: package 7 sells item position 1 (a resource, index 6), package 8 position 2 (a
// unit upgrade resource of kind 1, grade 4).
void LoadTables() {
  // Fields are written by byte offset: the id at 0, the kind at 2, the resource kind at 3 and the
  // index at 4.
  const auto item = [](uint16_t id, uint8_t kind, uint8_t resourceKind, uint8_t index) {
    return test_support::tableRecord(eDataType_ClanShopItem).u16(0, id).u8(2, kind).u8(3, resourceKind).u8(4, index);
  };
  LoadTable(recordTable(eDataType_ClanShopItem, {item(101, 3, 0, 6), item(102, 2, 1, 4)}));
  // A package refers to its item by position, counted from 1, and not by the item's id. Package 8
  // holds position 2, which is item 102, whose resource kind 1 and index 4 lead to Counts[1][4].
  const auto package = [](uint16_t id, uint16_t position) {
    return test_support::tableRecord(eDataType_ClanShopPackage).u16(0, id).u16(10, position);
  };
  LoadTable(recordTable(eDataType_ClanShopPackage,
                        {package(kResourcePackage, 1), package(kUnitResourcePackage, 2)}));
}

// Fields other than the id keep their defaults, so a check on the id shows that this very record
// was stored.
_sClanMainInfo Clan(uint32_t id) {
  _sClanMainInfo clan;
  clan.Basic.ClanID = id;
  return clan;
}

// The clan id has to reach both the clan record and the player's profile. 12 is the ranked count
// sent with the reply, and the load time comes from the session's clock.
bool ClanStored(const CUserInfoMgr& u) {
  return u.clanMain.Basic.ClanID == 44 && u.basic.Profile.ClanID == 44 && u.rankedClanCount == 12 &&
         u.loadTimes.myClan == kServerNow;
}

std::vector<ReplyRow> Rows() {
  // The rows below capture these records by value, because their actions run after this function
  // has returned.
  _sClanResourceInfo resources;
  resources.Amounts[0] = 50;
  _sDBUnitInfo unit;
  unit.UnitDBID = 61;
  unit.SpecID = 2;
  // One action serves five rows, which differ in the open panel and in the call it should receive;
  // what is stored must be the same each time.
  const auto myClanInfo = [](Scene& s) { s.ClanReplies()->RS_MyClanInfo(Clan(44), 12); };
  return {
      // The open panel that shows the clan takes it.
      {"RS_MyClanInfo with the clan shop",
       400087,
       myClanInfo,
       {"UpdateItemList"},
       false,
       ClanStored},
      {"RS_MyClanInfo with the player information",
       400023,
       myClanInfo,
       {"UpdatePlayerInfoClanName"},
       false,
       ClanStored},
      {"RS_MyClanInfo with the joint-operation reward",
       400101,
       myClanInfo,
       {"RequestRewardFromServer 1"},
       false,
       ClanStored},
      {"RS_MyClanInfo with the alliance war",
       400103,
       myClanInfo,
       {"AllianceTotalWarEnterFSM"},
       false,
       ClanStored},
      {"RS_MyClanInfo with the joint operation",
       400099,
       myClanInfo,
       {"UpdateClanTopRankInfo"},
       false,
       ClanStored},
      {"UpdateClanShopItemList",
       400087,
       [](Scene& s) { s.UpdateClanShopItemList(); },
       {"UpdateItemList"},
       false,
       Nothing},
      {"RS_ClanRecommendList",
       400084,
       [](Scene& s) { s.ClanReplies()->RS_ClanRecommendList(); },
       {"SetRecommendClanList"},
       false,
       [](const CUserInfoMgr& u) { return u.loadTimes.recommendClans == kServerNow; }},
      {"RS_ClanSearch",
       400084,
       [](Scene& s) { s.ClanReplies()->RS_ClanSearch(Clan(5)); },
       {"SetSearchClan"},
       false,
       Nothing},
      {"RS_ClanSearchError",
       400084,
       [](Scene& s) { s.ClanReplies()->RS_ClanSearchError(); },
       {"SetSearchClanError"},
       false,
       Nothing},
      {"RS_ClanJoin from the ranking",
       400081,
       [](Scene& s) { s.ClanReplies()->RS_ClanJoin(2); },
       {"ClanJoinApplyComplete 2"},
       false,
       [](const CUserInfoMgr& u) { return u.clanJoinStatus == 2; }},
      {"RS_ClanJoin from the search",
       400084,
       [](Scene& s) { s.ClanReplies()->RS_ClanJoin(2); },
       {"ClanJoinApplyComplete 2"},
       false,
       [](const CUserInfoMgr& u) { return u.clanJoinStatus == 2; }},
      {"RS_ClanJoinCancle",
       400084,
       [](Scene& s) {
         // The player starts with a clan id and two member entries, so the emptiness checked below
         // is the work of the reply.
         JoinClan();
         s.ClanReplies()->RS_ClanJoinCancle();
       },
       {"ClanJoinCancleComplete"},
       false,
       [](const CUserInfoMgr& u) {
         return u.basic.Profile.ClanID == 0 && u.clanJoinStatus == 0 && u.GetMyClanMembers().empty();
       }},
      {"RS_ClanAcceptJoin",
       400076,
       [](Scene& s) {
         JoinClan();
         // A load time other than 0 is set first, so the 0 below shows that accepting a member
         // marks the stored clan as due for loading again.
         Player().loadTimes.myClan = 5;
         s.ClanReplies()->RS_ClanAcceptJoin(Member(1));
       },
       {"AcceptJoin"},
       false,
       [](const CUserInfoMgr& u) {
         // The applicant's status goes from 2 to 1 and the count from 3 to 4.
         return u.GetClanMemberJoinStatus(Member(1)) == 1 && u.clanMain.Basic.MemberCount == 4 &&
                u.loadTimes.myClan == 0;
       }},
      {"RS_ClanAcceptJoin heard twice counts the member once",
       400076,
       [](Scene& s) {
         // The panel hears of both replies, but the count must stop at 4; adding one per reply
         // would give 5.
         JoinClan();
         s.ClanReplies()->RS_ClanAcceptJoin(Member(1));
         s.ClanReplies()->RS_ClanAcceptJoin(Member(1));
       },
       {"AcceptJoin", "AcceptJoin"},
       false,
       [](const CUserInfoMgr& u) { return u.clanMain.Basic.MemberCount == 4; }},
      {"RS_ClanRejectJoin",
       400076,
       [](Scene& s) {
         // A rejected applicant loses the member entry altogether and is not merely marked as
         // refused.
         JoinClan();
         s.ClanReplies()->RS_ClanRejectJoin(Member(1));
       },
       {"RejectJoin"},
       false,
       [](const CUserInfoMgr& u) { return u.GetMyClanMemberInfo(Member(1)) == nullptr; }},
      {"RS_ClanExile",
       400078,
       [](Scene& s) {
         JoinClan();
         s.ClanReplies()->RS_ClanExile(Member(1));
       },
       {"MemberBanComplete"},
       false,
       [](const CUserInfoMgr& u) {
         // The entry goes and the count falls from 3 to 2. The next row exiles a stranger with the
         // count at 0, where it must stay at 0 and not wrap or turn negative.
         return u.GetMyClanMemberInfo(Member(1)) == nullptr && u.clanMain.Basic.MemberCount == 2;
       }},
      {"RS_ClanExile from an empty count",
       400078,
       [](Scene& s) { s.ClanReplies()->RS_ClanExile(Member(9)); },
       {"MemberBanComplete"},
       false,
       [](const CUserInfoMgr& u) { return u.clanMain.Basic.MemberCount == 0; }},
      {"RS_ClanMemberChangeGrade",
       400078,
       [](Scene& s) {
         // Member 1 starts at grade 3, so the 4 read back and passed to the panel comes from the
         // reply.
         JoinClan();
         s.ClanReplies()->RS_ClanMemberChangeGrade(Member(1), 4);
       },
       {"MemberGradeChange 4"},
       false,
       [](const CUserInfoMgr& u) { return u.GetClanMemberGrade(Member(1)) == 4; }},
      {"RS_ClanEntrust",
       400078,
       [](Scene& s) {
         JoinClan();
         s.ClanReplies()->RS_ClanEntrust(Member(1));
       },
       {"MasterMandateComplete"},
       false,
       [](const CUserInfoMgr& u) {
         // Three records change together: the master's record takes Ana's name and grade 0, her
         // member entry also becomes grade 0, and the player, until now the master, drops to grade
         // 2. Leaving one out would show two masters or none.
         return std::string(u.clanMain.Master.Name) == "Ana" && u.clanMain.Master.Grade == 0 &&
                u.GetClanMemberGrade(Member(1)) == 0 && u.GetClanMemberGrade(Me()) == 2;
       }},
      {"RS_ClanLeave",
       400079,
       [](Scene& s) { s.ClanReplies()->RS_ClanLeave(); },
       {"SecessionComplete"},
       false,
       Nothing},
      {"RS_ClanDisband",
       400079,
       [](Scene& s) { s.ClanReplies()->RS_ClanDisband(); },
       {"DismissComplete"},
       false,
       Nothing},
      {"RS_ClanIntroductionChange",
       400083,
       [](Scene& s) { s.ClanReplies()->RS_ClanIntroductionChange(); },
       {"IntroductionChangeComplete", "RequestClanInfoChangeFromServer"},
       false,
       Nothing},
      {"RS_ClanNoticeChange",
       400083,
       [](Scene& s) { s.ClanReplies()->RS_ClanNoticeChange(); },
       {"NoticeChangeComplete", "RequestClanInfoChangeFromServer"},
       false,
       Nothing},
      {"RS_ClanMarkChange",
       400083,
       [](Scene& s) { s.ClanReplies()->RS_ClanMarkChange(); },
       {"ClanMarkChangeComplete", "RequestClanInfoChangeFromServer"},
       false,
       Nothing},
      {"RS_ClanJoinConditionChange",
       400083,
       [](Scene& s) { s.ClanReplies()->RS_ClanJoinConditionChange(); },
       {"JoinConditionChangeComplete", "RequestClanInfoChangeFromServer"},
       false,
       Nothing},
      {"RS_ClanBuildingUpgrade",
       400086,
       [resources](Scene& s) { s.ClanReplies()->RS_ClanBuildingUpgrade(5, 7, resources); },
       {"PlayLevelUpEffect"},
       false,
       [](const CUserInfoMgr& u) {
         // Index 5 is accepted and takes level 7. The clan's resources are replaced by the amounts
         // in the reply.
         return u.clanMain.BuildingLevels[5] == 7 && u.clanMain.Resources.Amounts[0] == 50;
       }},
      {"RS_ClanBuildingUpgrade out of range",
       400086,
       [resources](Scene& s) { s.ClanReplies()->RS_ClanBuildingUpgrade(6, 7, resources); },
       {"PlayLevelUpEffect"},
       false,
       [](const CUserInfoMgr& u) {
         // Index 6 must write no level at all, so the whole array is searched for a 7. The
         // resources are stored and the panel is called all the same, since the reply still
         // carries valid amounts.
         return std::count(std::begin(u.clanMain.BuildingLevels), std::end(u.clanMain.BuildingLevels), 7) == 0 &&
                u.clanMain.Resources.Amounts[0] == 50;
       }},
      {"RS_ClanShopPurchaseResource",
       400087,
       [](Scene& s) { s.ClanReplies()->RS_ClanShopPurchaseResource(1, kResourcePackage, 300, 20); },
       {"PurchaseComplete 1"},
       false,
       [](const CUserInfoMgr& u) { return u.resource.Amounts[6] == 300; }},
      {"RS_ClanShopPurchaseResource of a unit upgrade resource",
       400087,
       [](Scene& s) {
         // Package 8 leads through position 2 to a unit upgrade resource, so the new amount of 30
         // belongs in that table and not among the ordinary resources.
         s.ClanReplies()->RS_ClanShopPurchaseResource(2, kUnitResourcePackage, 30, 20);
       },
       {"PurchaseComplete 2"},
       false,
       [](const CUserInfoMgr& u) { return u.unitUpgradeResource.Counts[1][4] == 30; }},
      {"RS_ClanShopPurchaseResource of an unknown package",
       400087,
       [](Scene& s) { s.ClanReplies()->RS_ClanShopPurchaseResource(3, 99, 300, 20); },
       {"PurchaseComplete 3"},
       false,
       [](const CUserInfoMgr& u) {
         // Package 99 is not in the loaded table, so there is no resource to credit. Each amount
         // is checked for the 300, in case it was written to a default index; the panel is still
         // told of the purchase.
         return std::count(std::begin(u.resource.Amounts), std::end(u.resource.Amounts), 300u) == 0;
       }},
      {"RS_ClanShopPurchaseUnit",
       400087,
       [unit](Scene& s) { s.ClanReplies()->RS_ClanShopPurchaseUnit(1, unit, 5); },
       {"SetPurchasedUnit"},
       false,
       [](const CUserInfoMgr& u) { return u.GetUnitCardByDBID(61); }},
      {"RS_ClanAttendance",
       400077,
       [](Scene& s) {
         // The attendance time is kept in the player's own member entry, which exists only once
         // the clan has been set up. The check below dereferences that entry.
         JoinClan();
         s.ClanReplies()->RS_ClanAttendance(1, 2, 3, 4, 777);
       },
       {"RS_ClanAttendance"},
       false,
       [](const CUserInfoMgr& u) {
         return u.GetMyClanMemberInfo(Me())->LastAttendanceTime == 777;
       }},
      {"RS_ClanAttendanceClanReward",
       400077,
       [resources](Scene& s) { s.ClanReplies()->RS_ClanAttendanceClanReward(resources, 888); },
       {"RS_ClanAttendanceClanReward"},
       false,
       [](const CUserInfoMgr& u) {
         // The time is stored but the amounts are not: the reply carries 50 and the clan's stock
         // stays at 0. This differs from the building upgrade, which does store them.
         return u.clanMain.ClanRewardTime == 888 && u.clanMain.Resources.Amounts[0] == 0;
       }},
      {"RS_ATW_SeasonInfo",
       400103,
       [](Scene& s) {
         // The braces fill the season record: number 9, active.
         s.ClanReplies()->RS_ATW_SeasonInfo({9, true, 0});
       },
       {"AllianceTotalWarEnterFSM"},
       false,
       [](const CUserInfoMgr& u) { return u.atwSeasonNumber == 9 && u.atwSeasonActive; }},
      {"RS_ClanATW_OpponentInfo",
       400103,
       [](Scene& s) {
         protocol::OrderedMap<Net::Guid, _sClanMemberInfo> enemies;
         enemies[Member(7)].Level = 30;
         s.ClanReplies()->RS_ClanATW_OpponentInfo(Clan(90), enemies, 14, 5000);
       },
       {"AllianceTotalWarEnterFSM"},
       false,
       [](const CUserInfoMgr& u) {
         // The opponent goes into records separate from the player's own clan, together with the
         // opponent count 14 and the war's end time 5000.
         return u.enemyClanMain.Basic.ClanID == 90 && u.GetEnemyClanMembers().size() == 1 &&
                u.atwOpponentCount == 14 && u.atwWarEndTime == 5000;
       }},
      {"RS_ClanATW_BattleLog",
       400106,
       [](Scene& s) { s.ClanReplies()->RS_ClanATW_BattleLog({}); },
       {"SetBattleRecord"},
       false,
       Nothing},
      {"RS_ATW_TopRankerInfo",
       400105,
       [](Scene& s) { s.ClanReplies()->RS_ATW_TopRankerInfo({}); },
       {"RS_ATW_TopRankerInfo"},
       false,
       Nothing},
      {"RS_ATW_PrevTopRankerInfo",
       400105,
       [](Scene& s) { s.ClanReplies()->RS_ATW_PrevTopRankerInfo({}); },
       {"RS_ATW_PrevTopRankerInfo"},
       false,
       Nothing},
      {"RS_ATW_HallofFameInfo",
       400105,
       [](Scene& s) { s.ClanReplies()->RS_ATW_HallofFameInfo({}); },
       {"RS_ATW_HallofFameInfo"},
       false,
       Nothing},
      {"RS_ATW_ClanReward",
       400107,
       [resources](Scene& s) {
         // The reply carries the new total, while the panel shows the gain. Starting from 10, a
         // total of 50 must be stored and 50 - 10 = 40 passed to the panel. The old amount
         // therefore has to be read before the new one is written.
         Player().clanMain.Resources.Amounts[0] = 10;
         s.ClanReplies()->RS_ATW_ClanReward(1, 2, 3, 4, resources, "text");
       },
       {"SetClanReward 40"},
       false,
       [](const CUserInfoMgr& u) {
         return u.clanMain.AllianceWar.ClanRewardTaken && u.clanMain.Resources.Amounts[0] == 50;
       }},
      {"RS_ATW_MemberSeasonReward",
       400107,
       [](Scene& s) {
         JoinClan();
         // Gold follows the same rule: 900 before and 1000 in the reply give the panel a gain of
         // 100.
         Player().resource.Amounts[_sUserResourceInfo::kGold] = 900;
         s.ClanReplies()->RS_ATW_MemberSeasonReward(1, 2, 3, 4, 1000, 6);
       },
       {"SetSeasonReward 100"},
       false,
       [](const CUserInfoMgr& u) {
         // The last argument, 6, is stored as the ticket count. The taken mark goes into the
         // player's member entry, which is why the clan is set up first.
         return u.resource.Amounts[_sUserResourceInfo::kGold] == 1000 &&
                u.inventory.SpecialRecruitTickets == 6 &&
                u.GetMyClanMemberInfo(Me())->WarPrevSeasonRewardTaken;
       }},
      {"RS_ATW_MemberReward",
       400107,
       [](Scene& s) {
         JoinClan();
         // No honor points are set beforehand, so here the gain and the new total are both 30. The
         // 70 is the member's contribution and goes into the member entry.
         s.ClanReplies()->RS_ATW_MemberReward(1, 2, 3, 4, 30, 70, "text");
       },
       {"SetPersonalReward 30"},
       false,
       [](const CUserInfoMgr& u) {
         const _sClanMemberInfo* me = u.GetMyClanMemberInfo(Me());
         return u.resource.Amounts[_sUserResourceInfo::kHonorPoints] == 30 && me->Contribution == 70 &&
                me->WarPrevRewardTaken;
       }},
      {"RS_JointOperationReward",
       400101,
       [](Scene& s) { s.ClanReplies()->RS_JointOperationReward(1, 2, 3, 4); },
       {"SetPlayerReward"},
       false,
       Nothing},
      {"RS_ClanJointOperationReward",
       400101,
       [resources](Scene& s) { s.ClanReplies()->RS_ClanJointOperationReward(1, 2, 3, resources); },
       {"SetClanReward"},
       false,
       Nothing},
      {"RS_ClanJointOperationMemberReward",
       400101,
       [](Scene& s) { s.ClanReplies()->RS_ClanJointOperationMemberReward(1, 2, 3, 4, 5); },
       {"SetClanMemberRewrad"},
       false,
       Nothing},
      {"RS_ClanJointOperationTopRank",
       400099,
       [](Scene& s) { s.ClanReplies()->RS_ClanJointOperationTopRank({}, 3); },
       {"SetTopClan 3"},
       false,
       Nothing},
      {"RS_PrevClanJointOperationTopRank",
       400100,
       [](Scene& s) { s.ClanReplies()->RS_PrevClanJointOperationTopRank({}, 3); },
       {"SetPrevTopClan 3"},
       false,
       Nothing},
      {"RS_JointOperationTopRankerInfo",
       400099,
       [](Scene& s) { s.ClanReplies()->RS_JointOperationTopRankerInfo({}); },
       {"SetTopRanker"},
       false,
       Nothing},
      {"RS_PrevJointOperationTopRankerInfo",
       400100,
       [](Scene& s) { s.ClanReplies()->RS_PrevJointOperationTopRankerInfo({}); },
       {"SetPrevTopRanker"},
       false,
       Nothing},
  };
}

class BaseCampClanRepliesTest : public BaseCampReplyTableTest {
 protected:
  // The loaded tables live in a singleton that would outlast the test, so it is dropped once the
  // base fixture has taken down its own state.
  void TearDown() override {
    BaseCampReplyTableTest::TearDown();
    Drop<CDataFileMgr>();
  }
  // A ready base camp past its load chain, the session free.
  Scene* Ready() {
    // The requests of the load chain are cleared from the record, so a test can compare `sent`
    // with just what its own replies caused.
    Scene* scene = Run();
    session->Release();
    session->sent.clear();
    return scene;
  }
};

TEST_F(BaseCampClanRepliesTest, EveryRowWritesCallsAndFollowsUp) {
  // The shop rows look up their packages in these tables, so the tables must be in place before
  // the rows run.
  LoadTables();
  ExpectRows(Rows());
}

// The same reply is sent twice and the join status decides the outcome. Without a clan the search
// stays open and a list of recommendations is requested; with status 1 the search closes and the
// clan's panel opens.
TEST_F(BaseCampClanRepliesTest, MyClanInfoWithTheSearchOpenAsksForRecommendationsOrOpensTheClan) {
  RegisterRecording(IPanelClanMain::kTag);
  Scene* scene = Ready();
  // The panel has to really close when told to go back, or the last check would still find it.
  Open(scene, IPanelClanSearch::kTag)->closesOnBack = true;
  scene->ClanReplies()->RS_MyClanInfo(Clan(44), 12);
  EXPECT_EQ(session->sent, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_ClanRecommendList}));
  EXPECT_EQ(scene->getChildByTag(IPanelClanMain::kTag), nullptr);
  // The recommendation request locked the session, so it is freed before the next reply.
  session->Release();
  User().clanJoinStatus = 1;
  User().resource.Amounts[_sUserResourceInfo::kCredit] = kCredit;
  scene->ClanReplies()->RS_MyClanInfo(Clan(44), 12);
  EXPECT_NE(scene->getChildByTag(IPanelClanMain::kTag), nullptr);
  EXPECT_EQ(scene->getChildByTag(IPanelClanSearch::kTag), nullptr);  // every panel closed
}

TEST_F(BaseCampClanRepliesTest, TopRankAndCreationOpenTheirPanelsOverEveryOther) {
  // This maker creates a ReplyPanel that writes its calls to the log, because the test checks that
  // the ranking is filled as well as opened.
  CPanelRegistry::Instance().Register(IPanelClanRanking::kTag, [this](CSceneBase* scene) {
    return ReplyPanel::create(scene, &log, IPanelClanRanking::kTag);
  });
  RegisterRecording(IPanelClanMain::kTag);
  Scene* scene = Ready();
  Open(scene, 400005);
  scene->ClanReplies()->RS_ClanTopRank(17);
  EXPECT_EQ(scene->getChildByTag(400005), nullptr);
  EXPECT_EQ(User().rankedClanCount, 17u);
  EXPECT_EQ(User().loadTimes.topClans, kServerNow);
  // The order matters: the panel that was open is closed before the ranking is created and filled.
  EXPECT_EQ(log, (std::vector<std::string>{"400005 back", "400081 SetTopClan"}));
  // Creating a clan now closes the ranking in its turn. The last argument is stored as the
  // player's credit, a total and not a price.
  scene->ClanReplies()->RS_ClanCreate(Clan(45), 18, kCredit);
  EXPECT_EQ(scene->getChildByTag(IPanelClanRanking::kTag), nullptr);
  EXPECT_NE(scene->getChildByTag(IPanelClanMain::kTag), nullptr);
  EXPECT_EQ(User().clanJoinStatus, 1);
  EXPECT_EQ(User().basic.Profile.ClanID, 45u);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kCredit], kCredit);
}

TEST_F(BaseCampClanRepliesTest, ASecondAllianceWarRewardFillsTheSamePanel) {
  int made = 0;
  // The maker counts its calls, so a second panel under the same tag would show up as 2.
  CPanelRegistry::Instance().Register(IPanelAllianceTotalWarReward::kTag,
                                      [this, &made](CSceneBase* scene) {
                                        ++made;
                                        return ReplyPanel::create(
                                            scene, &log, IPanelAllianceTotalWarReward::kTag);
                                      });
  Scene* scene = Ready();
  scene->ClanReplies()->RS_ATW_ClanReward(1, 2, 3, 4, {}, "first");
  // The panel from the first reply is still open, so this one must find it and fill it. The
  // rewards carry nothing, hence the gains of 0 in the log.
  scene->ClanReplies()->RS_ATW_MemberSeasonReward(1, 2, 3, 4, 0, 0);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"400107 SetClanReward 0", "400107 SetSeasonReward 0"}));
}

TEST_F(BaseCampClanRepliesTest, LeavingTheClanLeavesItsChatChannel) {
  Scene* scene = Ready();
  // The chat panel is added before the reply, because leaving the channel is a call on the open
  // panel. The log must hold that call and nothing else.
  scene->addChild(ReplyPanel::create(scene, &log, IPanelChat::kTag));
  scene->ClanReplies()->RS_ClanLeave();
  EXPECT_EQ(log, (std::vector<std::string>{"400098 ExitGroupChannel"}));
}

}  // namespace
