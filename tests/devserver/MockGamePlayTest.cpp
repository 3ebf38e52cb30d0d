/*
 * Plays the game protocol against a mock game server through a real engine client and checks the
 * replies' text and the player record the server keeps. The Play fixture signs a new player in;
 * its Send issues one request with the next serial, flushes and returns the text of the reply,
 * which PlayReplies collects from the client's stub along with refusals and named ids. State is
 * prepared by copying the player out with PlayerOf, changing the copy and storing it with
 * AddPlayer. Steps inside a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "EngineClient.h"
#include "data/DataFileLoader.h"
#include "devserver/ClanShopAssortment.h"
#include "devserver/GameDataSet.h"
#include "devserver/MockGameServer.h"
#include "devserver/TempDir.h"
#include "protocol/GS2C.h"
#include "protocol/GameReplies.h"

namespace {

using devserver::MockGameServer;
using devserver::MockGameServerOptions;
using devserver::MockPlayer;
using devserver::MockRequest;
using P = C2GS::Proxy;
using C = Net::RmiContext;
using Formation = Net::CFastMap<unsigned short, unsigned long long>;
using Members = Net::CFastMap<Net::Guid, _sClanMemberInfo>;
constexpr Net::HostID kServer = Net::HostID_Server;

// One fixed id for the stored player and the sign-in; once a clan is created it is also the
// master's key in the member maps.
const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
// A fixed clock lets end times be written as exact text: a development of 900 s started now ends
// at 1700000900.
constexpr int64_t kServerTime = 1700000000;

// The replies as the client's stub takes them, range checks included: their names, every
// refusal, and the ids they name that a coherent server must also have sent.
class PlayReplies : public GS2C::Stub {
 public:
  // Switches on the callback below that fills calls, the list from which the tests take the text
  // of a reply.
  PlayReplies() { notifyCallEnabled = true; }
  void NotifyCallFromStub(Net::HostID, Net::RmiID, const std::string& name,
                          const std::string& arguments) override {
    // Keeps a reply as one line such as RS_PurchaseUnitSlot(940, 1), so tests compare a whole
    // reply or just its start.
    calls.push_back(name + "(" + arguments + ")");
  }
  // A reply whose values fall outside the stub's ranges ends up here; tests assert at their end
  // that this list stayed empty.
  void OnRmiRefused(Net::HostID, Net::RmiID id, Net::RmiRefusal) override { refused.push_back(id); }

  // Adds to the set without emptying it, so ids from earlier lists remain. A test that wants the
  // current list alone clears units before asking again.
  bool RS_UserUnitList(Net::HostID, C&,
                       const Net::CFastMap<unsigned long long, _sDBUnitInfo>& list) override {
    for (const auto& entry : list) units.insert(entry.first);
    return true;
  }
  bool RS_UserBasicInfo(Net::HostID, C&, const _sUserBasicInfo& basic) override {
    named.push_back(basic.Profile.MainUnitDBID);
    return true;
  }
  // Flattens kinds, decks and slots into one list. Empty slots come along as 0, which the
  // comparison with the sent units lets pass.
  bool RS_UserOOBInfo(Net::HostID, C&, const _sUserOOBInfo& order) override {
    for (const auto& kind : order.UnitDBIDs) {
      for (const auto& deck : kind) named.insert(named.end(), std::begin(deck), std::end(deck));
    }
    return true;
  }
  bool RS_UserBaseCampInfo(Net::HostID, C&, const _sUserBaseCampInfo& camp) override {
    Support(camp.CombatSupport);
    return true;
  }
  bool RS_CombatSupportUnitSet(Net::HostID, C&, const unsigned char&,
                               const unsigned long long& unit) override {
    named.push_back(unit);
    return true;
  }
  bool RS_StartPVEBattle(Net::HostID, C&, const unsigned&, const unsigned short&, const long long&,
                         const Formation& formation, const _sCombatSupportInfo& support,
                         const unsigned char&, const bool&, const unsigned short&,
                         const unsigned short&) override {
    return Start(formation, support);
  }
  // Takes the formation and the first support block alone. The second support block and the unit
  // map are passed over, since named is compared with the player's own unit list.
  bool RS_StartPVPBattle(Net::HostID, C&, const unsigned&, const unsigned short&, const long long&,
                         const Formation& formation, const _sCombatSupportInfo& support,
                         const std::string&, const unsigned char&, const unsigned char&,
                         const _sCombatSupportInfo&,
                         const Net::CFastMap<unsigned short, _sDBUnitInfo>&,
                         const _sBattleCommandSlotInfoList&, const unsigned short&,
                         const unsigned short&) override {
    return Start(formation, support);
  }
  bool RS_StartJointOperation(Net::HostID, C&, const unsigned&, const Formation& formation,
                              const _sCombatSupportInfo& support) override {
    return Start(formation, support);
  }
  bool RS_StartATWBattle(Net::HostID, C&, const unsigned&, const Formation& formation,
                         const _sCombatSupportInfo& support, const std::string&,
                         const unsigned char&, const _sCombatSupportInfo&,
                         const Net::CFastMap<unsigned short, _sDBUnitInfo>&,
                         const _sBattleCommandSlotInfoList&, const unsigned char&,
                         const unsigned short&) override {
    return Start(formation, support);
  }
  // The creation reply and RS_MyClanInfo feed the same set, so a member counts as sent whichever
  // of the two carried it.
  bool RS_ClanCreate(Net::HostID, C&, const _sClanMainInfo&, const Members& list, const unsigned&,
                     const unsigned&) override {
    for (const auto& entry : list) members.insert(entry.first);
    return true;
  }
  bool RS_MyClanInfo(Net::HostID, C&, const _sClanMainInfo&, const Members& list,
                     const unsigned&) override {
    for (const auto& entry : list) members.insert(entry.first);
    return true;
  }
  // Kept apart from members, which lets a test show that an opponent is no member of the player's
  // own clan. Cleared first, so it reflects the latest reply.
  bool RS_ClanATW_OpponentInfo(Net::HostID, C&, const _sClanMainInfo&, const Members& list,
                               const unsigned&, const long long&) override {
    enemies.clear();
    for (const auto& entry : list) enemies.push_back(entry.first);
    return true;
  }
  bool RS_ClanEntrust(Net::HostID, C&, const Net::Guid& member) override {
    namedMembers.push_back(member);
    return true;
  }
  bool RS_ClanMemberChangeGrade(Net::HostID, C&, const Net::Guid& member,
                                const unsigned char&) override {
    namedMembers.push_back(member);
    return true;
  }
  // Sorted, so that the order of the ids does not depend on how the map walks its entries.
  bool RS_PostList(Net::HostID, C&, const Net::CFastMap<Net::Guid, _sPostInfo>& list) override {
    posts.clear();
    for (const auto& entry : list) posts.push_back(entry.first);
    std::sort(posts.begin(), posts.end());
    return true;
  }
  // The reply's text prints nothing for this record, as in RS_AchievementReward(0, , 2, 102), so
  // the structure itself is kept for the checks on steps and progress.
  bool RS_AchievementReward(Net::HostID, C&, const unsigned char&, const _sUserAchievementNode& entry,
                            const unsigned short&, const unsigned&) override {
    achievement = entry;
    return true;
  }

  std::vector<std::string> calls;
  std::vector<Net::RmiID> refused;
  std::set<unsigned long long> units;     // the unit list sent
  std::vector<unsigned long long> named;  // unit ids named elsewhere, 0 for an empty slot
  std::set<Net::Guid> members;            // the member maps sent
  std::vector<Net::Guid> namedMembers;    // member ids named elsewhere
  std::vector<Net::Guid> enemies;
  std::vector<Net::Guid> posts;  // the last list, in order
  _sUserAchievementNode achievement;  // the last achievement record sent

 private:
  void Support(const _sCombatSupportInfo& support) {
    named.insert(named.end(), std::begin(support.SupportUnitDBIDs),
                 std::end(support.SupportUnitDBIDs));
  }
  // Shared by the four battle start handlers: the units in the formation and the support slots
  // both count as named by the server.
  bool Start(const Formation& formation, const _sCombatSupportInfo& support) {
    for (const auto& slot : formation) named.push_back(slot.second);
    Support(support);
    return true;
  }
};

// A signed-in new player's session: each request with the next serial, then its one reply.
class Play : public testing::Test {
 protected:
  // The clock is set and the player stored before the sign-in asks for that player. The sign-in
  // takes serial 1 and is the first recorded request, which later request counts have to include.
  explicit Play(MockGameServerOptions options = {}) : server(std::move(options)) {
    server.SetServerTime(kServerTime);
    server.AddPlayer(devserver::NewPlayer(kUser, kServerTime));
    Send([](P& p, C& c, unsigned s) { p.RQ_LogInGS(kServer, c, s, kUser, "session", 1); });
  }

  // The reply's text, or "" when none came.
  std::string Send(const std::function<void(P&, C&, unsigned)>& call) {
    // The serial is raised before use, so the first request carries 1 and no two requests of a
    // test share a number.
    call(client.game, C::ReliableSend, ++serial);
    client.Flush();
    return Next();
  }
  // Without a new reply the result is empty rather than the previous reply's text, so a missing
  // answer cannot pass for a repeated one.
  std::string Next() { return client.Dispatch(replies) ? replies.calls.back() : ""; }

  // Paid with credit given for it on top of the player's own.
  std::string CreateClan() {
    // A copy of the stored player: the added credit takes effect once AddPlayer puts it back under
    // the same id.
    devserver::MockPlayer rich = *server.PlayerOf(kUser);
    rich.resources.Amounts[_sUserResourceInfo::kCredit] += devserver::kMockClanCreationCredit;
    server.AddPlayer(rich);
    return Send([](P& p, C& c, unsigned s) {
      p.RQ_ClanCreate(kServer, c, s, "Iron", "Hello", "Notice", _sClanMarkInfo{{1, 2, 3}},
                      _sClanJoinConditionInfo{1, 5});
    });
  }
  // Start, save, first contact, two phases and the result of one battle.
  std::vector<std::string> Battle(const std::function<void(P&, C&, unsigned)>& start) {
    // Units 1 and 2 in slots 0 and 4. The function returns seven texts in a fixed order: start,
    // save, first contact, phase run, phase start, phase run, result.
    Formation deck{{0, 1}, {4, 2}};
    std::vector<std::string> got{Send(start)};
    got.push_back(Send([&](P& p, C& c, unsigned s) { p.RQ_SaveOOB(kServer, c, s, 0, deck); }));
    // As the order-of-battle panel sends it: all nine slots, a friend's unit in slot 5.
    Formation nine{{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 999}, {6, 0}, {7, 0}, {8, 3}};
    // The friend's unit 999 is not the player's; the battle test expects slot 5 to be stored as 0
    // while units 1, 2 and 3 keep their slots.
    got.push_back(Send([&](P& p, C& c, unsigned s) {
      p.RQ_FirstContactOOB(kServer, c, s, 0, nine, true, 5, _sBattleCommandSlotInfoList{});
    }));
    for (int phase = 0; phase < 2; ++phase) {
      // The first phase follows the first contact directly, so a phase start is sent ahead of the
      // second one alone.
      if (phase > 0) {
        got.push_back(
            Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseStartOOB(kServer, c, s, deck); }));
      }
      Net::CFastMap<unsigned short, _sUserCommand> commands{{0, _sUserCommand{1, 0, 1, 3, 0}}};
      got.push_back(Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseRun(kServer, c, s, commands); }));
    }
    got.push_back(Send([](P& p, C& c, unsigned s) { p.RQ_BattleResult(kServer, c, s); }));
    return got;
  }

  // The order of these members matters: the client reads the server's port while it is
  // constructed, and since destruction runs backwards it is gone before the server is.
  MockGameServer server;
  EngineClient client{server.GetPort()};
  PlayReplies replies;
  unsigned serial = 0;
};

// Every request of the play, its arguments at their zero values.
template <class... A>
std::pair<const char*, std::function<void(P&, C&, unsigned)>> Zero(
    const char* name, bool (P::*request)(Net::HostID, C&, const unsigned&, const A&...)) {
  // The argument types are deduced from the proxy method's parameters after the serial. Each
  // becomes a value-initialised temporary, such as 0, an empty string or an empty map, that lives
  // until the call returns; a request without further arguments expands to nothing.
  return {name,
          [request](P& p, C& c, unsigned s) { (p.*request)(kServer, c, s, std::decay_t<A>{}...); }};
}
// Builds the request's name as text and the pointer to the proxy method from one token, so the two
// cannot drift apart.
#define ZERO(name) Zero("RQ_" #name, &P::RQ_##name)

// Sends the listed requests with zero arguments one after another. Both the success and the
// failure reply are accepted, since a zero argument may be refused; what counts is that the reply
// belongs to the request and passes the client's range checks.
TEST_F(Play, EveryRequestGetsItsOwnReplyInsideTheClientsRanges) {
  ASSERT_EQ(CreateClan().rfind("RS_ClanCreate(", 0), 0u);
  const std::pair<const char*, std::function<void(P&, C&, unsigned)>> requests[] = {
      ZERO(NotifyInfo),
      ZERO(PostList),
      ZERO(PostOpen),
      ZERO(UseCoupon),
      ZERO(BBMFriendInfo),
      ZERO(BBMFriendRPGift),
      ZERO(BBMFriendInvite),
      ZERO(BBMFriendInviteReward),
      ZERO(BBMAdvanceReservationReward),
      ZERO(DailyQuestReward),
      ZERO(DailyQuestCompleteReward),
      ZERO(AchievementReward),
      ZERO(AchievementTotalReward),
      ZERO(EventSettingInfo),
      ZERO(BuildingDevelopment),
      ZERO(BuildingDevelopmentImmediatelyComplete),
      ZERO(BuildingDevelopmentComplete),
      ZERO(BuildingLevelUp),
      ZERO(BuildingSpecialEffectsRecovery),
      ZERO(ChangeNickName),
      ZERO(ChangeMainUnit),
      ZERO(BattleCommandActive),
      ZERO(BattleCommandTreeReset),
      ZERO(SellUnit),
      ZERO(UpgradeUnit),
      ZERO(ReserveUpgradeUnit),
      ZERO(CancelReserveUpgradeUnit),
      ZERO(MuseumReward),
      ZERO(TrainingStart),
      ZERO(TrainingComplete),
      ZERO(TrainingCancel),
      ZERO(CombatSupportUnitSet),
      ZERO(FriendList),
      ZERO(FriendRecommendList),
      ZERO(FriendOfferList),
      ZERO(SearchUser),
      ZERO(FriendOffer),
      ZERO(FriendOfferAccept),
      ZERO(FriendOfferRefuse),
      ZERO(FriendDelete),
      ZERO(EnhanceUnit),
      ZERO(LimitRaiseUnit),
      ZERO(ResearchUnit),
      ZERO(ResearchReTry),
      ZERO(ResearchConfirm),
      ZERO(IntelligenceAgencyOpenBluePrint),
      ZERO(IntelligenceAgencyDeleteBluePrint),
      ZERO(IntelligenceAgencyAnalyzeBluePrint),
      ZERO(IntelligenceAgencyAnalyzeComplete),
      ZERO(SupplyDepotGetSupplies),
      ZERO(SupplyDepotUpgradeResource),
      ZERO(SupplyDepotUseVP),
      ZERO(ChangeTutorialStatus),
      ZERO(TutorialEnd),
      ZERO(TutorialSetNation),
      ZERO(PurchaseItem),
      ZERO(ItemPurchaseInfo),
      ZERO(PurchaseTP),
      ZERO(PurchaseCP),
      ZERO(PurchaseUnitSlot),
      ZERO(GetBonusGold),
      ZERO(CheckVipSystemInfo),
      ZERO(CheckIABStatus),
      ZERO(IABPurchaseItem),
      ZERO(IABPurchaseItemForBBM),
      ZERO(UpdateRecruitList),
      ZERO(RecruitUnit),
      ZERO(GrowthFundPurchase),
      ZERO(GrowthFundRewardItem),
      ZERO(ChallengeModeInfo),
      ZERO(ATW_SeasonInfo),
      ZERO(TopRankerInfo),
      ZERO(JointOperationTopRankerInfo),
      ZERO(PrevJointOperationTopRankerInfo),
      ZERO(ATW_TopRankerInfo),
      ZERO(ATW_PrevTopRankerInfo),
      ZERO(ATW_HallofFameInfo),
      ZERO(StartPVEBattle),
      ZERO(StartPVPBattle),
      ZERO(StartJointOperation),
      ZERO(StartATWBattle),
      ZERO(SaveOOB),
      ZERO(FirstContactOOB),
      ZERO(PhaseStartOOB),
      ZERO(PhaseRun),
      ZERO(BattleResult),
      ZERO(OccupiedReward),
      ZERO(RankingReward),
      ZERO(JointOperationReward),
      ZERO(ClanJointOperationMemberReward),
      ZERO(ClanJointOperationReward),
      ZERO(ATW_MemberReward),
      ZERO(ATW_ClanReward),
      ZERO(ATW_MemberSeasonReward),
      ZERO(MyClanInfo),
      ZERO(ClanJoin),
      ZERO(ClanJoinCancel),
      ZERO(ClanCreate),
      ZERO(ClanLeave),
      ZERO(ClanSearch),
      ZERO(ClanTopRank),
      ZERO(ClanJointOperationTopRank),
      ZERO(ClanPrevJointOperationTopRank),
      ZERO(ClanRecommendList),
      ZERO(ClanExile),
      ZERO(ClanAcceptJoin),
      ZERO(ClanRejectJoin),
      ZERO(ClanEntrust),
      ZERO(ClanMemberChangeGrade),
      ZERO(ClanMarkChange),
      ZERO(ClanIntroductionChange),
      ZERO(ClanNoticeChange),
      ZERO(ClanJoinConditionChange),
      ZERO(ClanDisband),
      ZERO(ClanBuildingUpgrade),
      ZERO(ClanShopPurchaseUnit),
      ZERO(ClanShopPurchaseResource),
      ZERO(ClanAttendance),
      ZERO(ClanAttendanceClanReward),
      ZERO(ClanChannelInvite),
      ZERO(ClanATW_OpponentInfo),
      ZERO(ClanATW_BattleLog),
  };
  // The same number appears in WaitRequests below, so a change to the table has to be carried over
  // to both places.
  ASSERT_EQ(std::size(requests), 122u);
  for (const auto& [name, call] : requests) {
    SCOPED_TRACE(name);
    const Net::RmiMessageDescriptor& request = *protocol::FindMessage(C2GS::g_Descriptor, name);
    // Looks up which reply names belong to this request, so the expected names come from the
    // protocol's descriptors and not from a second table in the test.
    const protocol::Replies pair = protocol::RepliesOf(request, GS2C::g_Descriptor);
    // Sent by hand and not through Send, which would try to dispatch a reply that does not come.
    // The serial still moves on for the next request.
    if (pair.success == nullptr) {  // the one request answered by no reply
      call(client.game, C::ReliableSend, ++serial);
      client.Flush();
      continue;
    }
    const std::string reply = Send(call);
    // Cuts the text at the opening bracket. An empty reply gives an empty name, which matches
    // neither candidate and so fails the check.
    const std::string replyName = reply.substr(0, reply.find('('));
    EXPECT_TRUE(replyName == pair.success->name ||
                (pair.failure != nullptr && replyName == pair.failure->name))
        << reply;
  }
  // The streamed part is evaluated only when the expectation fails, that is when the list has an
  // entry, so front() is not called on an empty list.
  EXPECT_TRUE(replies.refused.empty())
      << replies.refused.size() << " refused, first " << replies.refused.front();

  // Only the coupon and the store receipts travel encrypted.
  ASSERT_TRUE(server.WaitRequests(2 + 122));
  // The wait covers the sign-in and the clan creation on top of the table's 122. Names go into a
  // set, so a request recorded twice counts once.
  std::set<std::string> encrypted;
  for (const MockRequest& request : server.Requests()) {
    if (request.arrival.encryption == Net::EncryptMode::Secure) encrypted.insert(request.name);
  }
  // RQ_LogInGS is in the set because the fixture's sign-in is recorded by the same server.
  EXPECT_EQ(encrypted, (std::set<std::string>{"RQ_LogInGS", "RQ_UseCoupon", "RQ_IABPurchaseItem",
                                              "RQ_IABPurchaseItemForBBM"}));
}

// A request naming the last of its slots, kinds or steps gets it repeated; one past it gets the
// failure reply, never a reply the client would refuse.
TEST_F(Play, NamedSlotsAtTheirLastRepeatedAndOnePastRefused) {
  // The clan building and clan shop cases need a clan; without one they would not reach the check
  // on the slot number.
  CreateClan();
  struct Case {
    const char* success;
    // Takes a plain int so that one table serves requests of different parameter types; the value
    // converts at the call.
    std::function<void(P&, C&, unsigned, int)> send;  // the named value
    int last;
  };
  const Case cases[] = {
      {"RS_DailyQuestReward(8, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_DailyQuestReward(kServer, c, s, v); }, 8},
      {"RS_AchievementReward(104, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_AchievementReward(kServer, c, s, v, 1); }, 104},
      {"RS_BuildingLevelUp(8, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_BuildingLevelUp(kServer, c, s, v); }, 8},
      {"RS_BuildingDevelopment(8, 3, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_BuildingDevelopment(kServer, c, s, v, 3); }, 8},
      {"RS_CombatSupportUnitSet(3, 1)",
       [](P& p, C& c, unsigned s, int v) { p.RQ_CombatSupportUnitSet(kServer, c, s, v, 1); }, 3},
      {"RS_TutorialEnd(12)",
       [](P& p, C& c, unsigned s, int v) { p.RQ_TutorialEnd(kServer, c, s, v); }, 12},
      {"RS_ClanBuildingUpgrade(5, 1, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_ClanBuildingUpgrade(kServer, c, s, v); }, 5},
      {"RS_ClanShopPurchaseResource(15, 7, ",
       [](P& p, C& c, unsigned s, int v) { p.RQ_ClanShopPurchaseResource(kServer, c, s, v, 7); },
       15},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.success);
    // Matched by its beginning: the text up to the named value has to agree, while amounts behind
    // it stay free.
    const std::string atLast = Send([&](P& p, C& c, unsigned s) { test.send(p, c, s, test.last); });
    EXPECT_EQ(atLast.rfind(test.success, 0), 0u) << atLast;
    const std::string past =
        Send([&](P& p, C& c, unsigned s) { test.send(p, c, s, test.last + 1); });
    // Takes the characters before the bracket: RS_TutorialEnd(12) gives RS_TutorialEnd, and the
    // refusal expected for 13 is RS_TutorialEndError(2).
    const std::string name(test.success, std::string(test.success).find('('));
    EXPECT_EQ(past, name + "Error(2)");
  }
  EXPECT_TRUE(replies.refused.empty());
}

// Each analysis uses one of the blueprint's attempts, the reply names the attempts left and the
// end (two seconds on, at once when advanced); a blueprint without attempts, an empty slot and a
// slot past the last are refused.
TEST_F(Play, AnalysesCountTheBlueprintsAttemptsDown) {
  // Slot 2 gets a blueprint with two attempts while slot 4 stays empty, so the test can tell a
  // used-up blueprint from a slot that holds none.
  MockPlayer player = *server.PlayerOf(kUser);
  player.baseCamp.Analyses[2].BlueprintUnitID = 7;
  player.baseCamp.Analyses[2].AttemptsLeft = 2;
  server.AddPlayer(player);
  // Captures by value, since the returned function runs after this lambda's parameters are gone.
  const auto analyse = [](uint8_t slot, uint8_t advanced) {
    return [slot, advanced](P& p, C& c, unsigned s) {
      p.RQ_IntelligenceAgencyAnalyzeBluePrint(kServer, c, s, slot, advanced);
    };
  };
  // The tail of a reply whose analysis ends at once: the end time is the server's current time.
  const std::string end = std::to_string(kServerTime) + ")";
  EXPECT_EQ(Send(analyse(2, 0)), "RS_IntelligenceAgencyAnalyzeBluePrint(100, 1000, 1, " +
                                     std::to_string(kServerTime + 2) + ")");
  // The second analysis takes the count from 1 to 0; the next request finds nothing left and is
  // refused with 2.
  EXPECT_EQ(Send(analyse(2, 1)), "RS_IntelligenceAgencyAnalyzeBluePrint(100, 1000, 0, " + end);
  EXPECT_EQ(Send(analyse(2, 1)), "RS_IntelligenceAgencyAnalyzeBluePrintError(2)") << "none left";
  EXPECT_EQ(Send(analyse(4, 1)), "RS_IntelligenceAgencyAnalyzeBluePrintError(8)") << "an empty slot";
  EXPECT_EQ(Send(analyse(5, 1)), "RS_IntelligenceAgencyAnalyzeBluePrintError(2)") << "past the last slot";
  // The refused requests must leave the counters at 0 and not take them below.
  EXPECT_EQ(server.PlayerOf(kUser)->baseCamp.Analyses[4].AttemptsLeft, 0);
  EXPECT_EQ(server.PlayerOf(kUser)->baseCamp.Analyses[2].AttemptsLeft, 0);
  EXPECT_TRUE(replies.refused.empty());
}

// A training takes a free slot with owned units, is collected only once ended (experience by
// its time option and the levels it reaches, credit per trainee at success grade 1's 120 %) and
// cancelled only while it runs.
TEST_F(Play, TrainingsStartEndAndAreCollectedOrCancelled) {
  using Trainees = Net::CFastMap<uint16_t, unsigned long long>;
  // The fixed 2 and 1 are the training type and the time option, as the checks on the stored slot
  // show.
  const auto start = [](uint8_t slot, Trainees trainees) {
    return [slot, trainees](P& p, C& c, unsigned s) {
      p.RQ_TrainingStart(kServer, c, s, slot, 2, 1, trainees);
    };
  };
  const auto complete = [](P& p, C& c, unsigned s) { p.RQ_TrainingComplete(kServer, c, s, 1); };
  const auto cancel = [](P& p, C& c, unsigned s) { p.RQ_TrainingCancel(kServer, c, s, 1); };
  // Noted beforehand, so the check further down measures the gain and does not depend on the
  // unit's starting experience.
  const uint32_t experience = server.PlayerOf(kUser)->units.find(1)->second.Experience;
  const std::string end = "RS_TrainingStart(" + std::to_string(kServerTime + 3) + ")";
  // Three refusals that leave the slot free: slot 5 lies past the last, unit 99 is not owned, and
  // an empty list trains nobody.
  EXPECT_EQ(Send(start(5, {{0, 1}})), "RS_TrainingStartError(2)");
  EXPECT_EQ(Send(start(1, {{0, 99}})), "RS_TrainingStartError(3)");
  EXPECT_EQ(Send(start(1, {})), "RS_TrainingStartError(2)");
  EXPECT_EQ(Send(start(1, {{0, 1}, {1, 2}})), end);
  EXPECT_EQ(Send(start(1, {{0, 3}})), "RS_TrainingStartError(2)") << "in use";
  // A copy of the running slot, taken before the collection clears it.
  const _sTrainingInfo kept = server.PlayerOf(kUser)->baseCamp.Trainings[1];
  EXPECT_EQ(kept.TrainingType, 2);
  EXPECT_EQ(kept.TimeOption, 1);
  EXPECT_EQ(kept.TraineeUnitDBIDs[1], 2u);
  EXPECT_EQ(Send(complete), "RS_TrainingCompleteError(8)") << "not ended";
  // Moves the clock exactly onto the end time, which already counts as ended.
  server.SetServerTime(kServerTime + 3);
  EXPECT_EQ(Send(complete).rfind("RS_TrainingComplete(1, 220, ", 0), 0u) << "100 + 2 × 60";
  EXPECT_EQ(server.PlayerOf(kUser)->units.find(1)->second.Experience, experience + 600);
  EXPECT_EQ(server.PlayerOf(kUser)->units.find(1)->second.Level, 3) << "600 is past level 3's 550";
  // An end time of 0 marks the slot as free, and so the repeated collection and the cancel after
  // it both get 8.
  EXPECT_EQ(server.PlayerOf(kUser)->baseCamp.Trainings[1].EndTime, 0);
  EXPECT_EQ(Send(complete), "RS_TrainingCompleteError(8)") << "collected";
  EXPECT_EQ(Send(cancel), "RS_TrainingCancelError(8)");
  // The clock now stands at the first training's end, so this one starts afresh and is still
  // running when the cancel arrives.
  Send(start(1, {{0, 3}}));
  EXPECT_EQ(Send(cancel), "RS_TrainingCancel()");
  // Cancelling also releases the trainee: the slot's first place is 0 again.
  EXPECT_EQ(server.PlayerOf(kUser)->baseCamp.Trainings[1].TraineeUnitDBIDs[0], 0u);
  EXPECT_TRUE(replies.refused.empty());
}

// A blueprint opened, analysed twice (a failure handing out a resource, then the unit),
// discarded; every step refused where the slot does not allow it.
TEST_F(Play, BlueprintsAreOpenedAnalysedCollectedAndDiscarded) {
  MockPlayer player = *server.PlayerOf(kUser);
  // Two blueprints pay for two openings, slot 1 and later slot 0, so the third opening in slot 2
  // finds none.
  player.resources.Amounts[_sUserResourceInfo::kBlueprints] = 2;
  server.AddPlayer(player);
  const auto open = [](uint8_t slot) {
    return [slot](P& p, C& c, unsigned s) { p.RQ_IntelligenceAgencyOpenBluePrint(kServer, c, s, slot); };
  };
  const auto analyse = [](P& p, C& c, unsigned s) {
    p.RQ_IntelligenceAgencyAnalyzeBluePrint(kServer, c, s, 1, 1);
  };
  const auto collect = [](P& p, C& c, unsigned s) {
    p.RQ_IntelligenceAgencyAnalyzeComplete(kServer, c, s, 1);
  };
  const auto discard = [](uint8_t slot) {
    return [slot](P& p, C& c, unsigned s) { p.RQ_IntelligenceAgencyDeleteBluePrint(kServer, c, s, slot); };
  };
  const std::string end = std::to_string(kServerTime) + ")";
  EXPECT_EQ(Send(open(5)), "RS_IntelligenceAgencyOpenBluePrintError(2)");
  // The reply names the blueprint's unit, 2, and the one blueprint still held. The opening of slot
  // 0 further down reads 1 and 0 in the same way.
  EXPECT_EQ(Send(open(1)), "RS_IntelligenceAgencyOpenBluePrint(2, 1)");
  EXPECT_EQ(Send(open(1)), "RS_IntelligenceAgencyOpenBluePrintError(2)") << "held";
  EXPECT_EQ(Send(collect), "RS_IntelligenceAgencyAnalyzeCompleteError(8)") << "not analysed";
  // An opened blueprint starts with ten attempts, so the first analysis leaves 9 and the one after
  // the failed result leaves 8.
  EXPECT_EQ(Send(analyse), "RS_IntelligenceAgencyAnalyzeBluePrint(100, 1000, 9, " + end);
  // A first value of 2 stands for the failure that hands out a resource; the second collection
  // answers 0, the success that brings the unit.
  EXPECT_EQ(Send(collect).rfind("RS_IntelligenceAgencyAnalyzeComplete(2, ", 0), 0u);
  EXPECT_EQ(server.PlayerOf(kUser)->upgradeResources.Counts[0][0], 1);
  // The failure is counted while the blueprint stays in its slot, which is why it can be analysed
  // again without a new opening.
  EXPECT_EQ(server.PlayerOf(kUser)->baseCamp.Analyses[1].FailureCount, 1);
  EXPECT_EQ(Send(analyse), "RS_IntelligenceAgencyAnalyzeBluePrint(100, 1000, 8, " + end);
  EXPECT_EQ(Send(collect).rfind("RS_IntelligenceAgencyAnalyzeComplete(0, ", 0), 0u);
  const MockPlayer after = *server.PlayerOf(kUser);
  // The new player's three units and the one from the blueprint, stored under the next id, 4.
  EXPECT_EQ(after.units.size(), 4u);
  // The same number the opening reply named, so the unit made is the one the blueprint was for.
  EXPECT_EQ(after.units.find(4)->second.SpecID, 2);
  // The success empties the slot and sets its attempts back to ten. The discard that follows
  // therefore finds nothing to throw away and gets 8.
  EXPECT_EQ(after.baseCamp.Analyses[1].BlueprintUnitID, 0);
  EXPECT_EQ(after.baseCamp.Analyses[1].AttemptsLeft, 10);
  EXPECT_EQ(Send(discard(1)), "RS_IntelligenceAgencyDeleteBluePrintError(8)");
  EXPECT_EQ(Send(open(0)), "RS_IntelligenceAgencyOpenBluePrint(1, 0)");
  EXPECT_EQ(Send(discard(0)), "RS_IntelligenceAgencyDeleteBluePrint()");
  EXPECT_EQ(Send(open(2)), "RS_IntelligenceAgencyOpenBluePrintError(8)") << "none left";
  EXPECT_TRUE(replies.refused.empty());
}

// A research takes its materials and keeps its result through up to three retries until it is
// confirmed.
TEST_F(Play, ResearchesAreRetriedAndConfirmed) {
  using Subs = Net::CFastMap<uint16_t, unsigned long long>;
  // Takes the main unit and its materials by value, as the returned function outlives the call
  // that built it.
  const auto research = [](unsigned long long main, Subs subs) {
    return [main, subs](P& p, C& c, unsigned s) { p.RQ_ResearchUnit(kServer, c, s, main, subs); };
  };
  const auto retry = [](P& p, C& c, unsigned s) { p.RQ_ResearchReTry(kServer, c, s); };
  const auto confirm = [](P& p, C& c, unsigned s) { p.RQ_ResearchConfirm(kServer, c, s); };
  // Before a research exists there is no result to retry or confirm, so both requests get 9.
  EXPECT_EQ(Send(retry), "RS_ResearchReTryError(9)");
  EXPECT_EQ(Send(confirm), "RS_ResearchConfirmError(9)");
  EXPECT_EQ(Send(research(99, {})), "RS_ResearchUnitError(3)");
  EXPECT_EQ(Send(research(1, {{0, 1}})), "RS_ResearchUnitError(3)") << "the main as a sub";
  // Read before the research, because unit 1 is used up by it and could not be looked up
  // afterwards.
  const uint16_t spec = server.PlayerOf(kUser)->units.find(1)->second.SpecID;
  EXPECT_EQ(Send(research(1, {{0, 2}})).rfind("RS_ResearchUnit(", 0), 0u);
  EXPECT_EQ(Send(research(3, {})), "RS_ResearchUnitError(2)") << "a result waits";
  MockPlayer player = *server.PlayerOf(kUser);
  // Three units less the main and its one material leave one, and the result makes two.
  EXPECT_EQ(player.units.size(), 2u) << "two materials taken, one unit made";
  // Points from the player's record to the result unit by its id; the result is a unit in the list
  // from the moment it is made.
  EXPECT_EQ(player.units.find(player.researchResult)->second.SpecID, spec + 1);
  // The replies count the remaining retries 2, 1, 0, and the fourth try is refused.
  for (int left = 2; left >= 0; --left) {
    EXPECT_EQ(Send(retry).rfind("RS_ResearchReTry(1000, " + std::to_string(left) + ", ", 0), 0u);
  }
  EXPECT_EQ(Send(retry), "RS_ResearchReTryError(9)") << "none left";
  player = *server.PlayerOf(kUser);
  // The research gave one specification above the main and each of the three retries moved on by
  // one: 1 + 3 = 4.
  EXPECT_EQ(player.units.find(player.researchResult)->second.SpecID, spec + 4);
  EXPECT_EQ(Send(confirm), "RS_ResearchConfirm()");
  // Zero means that no result waits, the state in which a new research can start.
  EXPECT_EQ(server.PlayerOf(kUser)->researchResult, 0u);
  EXPECT_TRUE(replies.refused.empty());
}

// Gathers the unit and member ids the server names in different replies and compares them with the
// lists it sent. The client looks units up in its own list, so an id that is missing there would
// point at nothing.
TEST_F(Play, NamesOnlyUnitsAndMembersItSent) {
  const auto units = [](P& p, C& c, unsigned s) { p.RQ_UserUnitList(kServer, c, s); };
  Send(units);
  EXPECT_EQ(replies.units, (std::set<unsigned long long>{1, 2, 3}));
  // Unit 3 becomes the main unit, so the profile read later names an id other than the starting
  // one. The request after it shows that an id not owned gets 3.
  Send([](P& p, C& c, unsigned s) { p.RQ_ChangeMainUnit(kServer, c, s, 3); });
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ChangeMainUnit(kServer, c, s, 99); }),
            "RS_ChangeMainUnitError(3)");
  Send([](P& p, C& c, unsigned s) { p.RQ_CombatSupportUnitSet(kServer, c, s, 2, 2); });
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_CombatSupportUnitSet(kServer, c, s, 4, 2); }),
            "RS_CombatSupportUnitSetError(2)");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_CombatSupportUnitSet(kServer, c, s, 1, 77); }),
            "RS_CombatSupportUnitSetError(3)");
  // Has to come before the deck below is saved, which puts the new unit 4 into slot 0.
  Send([](P& p, C& c, unsigned s) {
    p.RQ_ClanShopPurchaseUnit(kServer, c, s, 15, 1);  // a fourth unit joins the list
  });
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) {
              p.RQ_SaveOOB(kServer, c, s, 1, Formation{{0, 4}, {8, 3}});
            }),
            "RS_SaveOOB()");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) {
              p.RQ_SaveOOB(kServer, c, s, 1, Formation{{9, 1}});
            }),
            "RS_SaveOOBError(2)");
  // The three starts are sent for the ids in their formations and support slots, which the stub's
  // handlers add to named; their texts are not looked at.
  Send([](P& p, C& c, unsigned s) { p.RQ_StartPVEBattle(kServer, c, s, 1, 1, 1); });
  Send([](P& p, C& c, unsigned s) {
    p.RQ_StartPVPBattle(kServer, c, s, _sOperationAreaIndex{23, 20});
  });
  Send([](P& p, C& c, unsigned s) { p.RQ_StartJointOperation(kServer, c, s, 0); });
  Send([](P& p, C& c, unsigned s) { p.RQ_UserBasicInfo(kServer, c, s); });
  Send([](P& p, C& c, unsigned s) { p.RQ_UserOOBInfo(kServer, c, s); });
  Send([](P& p, C& c, unsigned s) { p.RQ_UserBaseCampInfo(kServer, c, s); });
  // Asked again after all the changes, so that unit 4 is among the sent ids before the comparison
  // runs.
  Send(units);
  EXPECT_EQ(replies.units.size(), 4u);
  // A lower bound on the ids collected. Without it the loop below would also succeed on an empty
  // list and prove nothing.
  EXPECT_GE(replies.named.size(), 4u * 2 + 3 + 1 + 72);
  // Shows that the unit bought during the test really was named, so the comparison covers a unit
  // that was not there at sign-in.
  EXPECT_NE(std::find(replies.named.begin(), replies.named.end(), 4u), replies.named.end());
  for (const unsigned long long id : replies.named) {
    EXPECT_TRUE(id == 0 || replies.units.count(id) == 1) << id;
  }

  // The clan: the master's id in the member map; a member it never sent is refused.
  CreateClan();
  Send([](P& p, C& c, unsigned s) { p.RQ_MyClanInfo(kServer, c, s); });
  EXPECT_EQ(replies.members, (std::set<Net::Guid>{kUser}));
  Send([](P& p, C& c, unsigned s) { p.RQ_ClanMemberChangeGrade(kServer, c, s, kUser, 0); });
  Send([](P& p, C& c, unsigned s) { p.RQ_ClanEntrust(kServer, c, s, kUser); });
  // An id that appears in no member map the server sent, for the two refusals with 3.
  const Net::Guid stranger{Net::PNGUID{1, 2, 3, {4}}};
  EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_ClanEntrust(kServer, c, s, stranger); }),
            "RS_ClanEntrustError(3)");
  EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_ClanExile(kServer, c, s, stranger); }),
            "RS_ClanExileError(3)");
  // One from the change of grade and one from the entrusting. The refusals for the stranger add
  // nothing, as their error replies have no handler here.
  ASSERT_EQ(replies.namedMembers.size(), 2u);
  for (const Net::Guid& id : replies.namedMembers) EXPECT_EQ(replies.members.count(id), 1u);
  EXPECT_TRUE(replies.refused.empty());
}

// Runs sales and feeds in one session where the rows depend on those before them: a unit fed to
// another is gone, so repeating the same request must be refused.
TEST_F(Play, FeedsAndSalesUseUpTheUnitsTheyName) {
  using Map = Net::CFastMap<unsigned short, unsigned long long>;
  struct Case {
    std::function<void(P&, C&, unsigned)> call;
    std::string reply;  // its start
  };
  // Codes tell the cases apart: 3 for a unit the player does not own, 7 for one that may not be
  // used, such as the main unit, an empty feed or a unit fed to itself. The last two rows are the
  // same request; unit 3 is used up by the first, so the second gets 3.
  const Case cases[] = {
      {[](P& p, C& c, unsigned s) { p.RQ_SellUnit(kServer, c, s, Map{{0, 99}}); }, "RS_SellUnitError(3)"},
      {[](P& p, C& c, unsigned s) { p.RQ_SellUnit(kServer, c, s, Map{{0, 1}}); }, "RS_SellUnitError(7)"},  // main
      {[](P& p, C& c, unsigned s) { p.RQ_EnhanceUnit(kServer, c, s, 2, Map{}); }, "RS_EnhanceUnitError(7)"},
      {[](P& p, C& c, unsigned s) { p.RQ_LimitRaiseUnit(kServer, c, s, 2, Map{{0, 2}}); }, "RS_LimitRaiseUnitError(7)"},
      {[](P& p, C& c, unsigned s) { p.RQ_EnhanceUnit(kServer, c, s, 9, Map{{0, 2}}); }, "RS_EnhanceUnitError(3)"},
      {[](P& p, C& c, unsigned s) { p.RQ_EnhanceUnit(kServer, c, s, 2, Map{{0, 3}}); }, "RS_EnhanceUnit("},
      {[](P& p, C& c, unsigned s) { p.RQ_EnhanceUnit(kServer, c, s, 2, Map{{0, 3}}); }, "RS_EnhanceUnitError(3)"},
  };
  for (const Case& c : cases) {
    const std::string reply = Send(c.call);
    EXPECT_EQ(reply.substr(0, c.reply.size()), c.reply) << reply;
  }
  // The handler adds to the set, so without this the fed unit would still show up from an earlier
  // list.
  replies.units.clear();
  Send([](P& p, C& c, unsigned s) { p.RQ_UserUnitList(kServer, c, s); });
  EXPECT_EQ(replies.units, (std::set<unsigned long long>{1, 2}));
  // Twelve characters reach just past the opening bracket, which keeps RS_SellUnitError from
  // matching.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_SellUnit(kServer, c, s, Map{{0, 2}}); }).substr(0, 12),
            "RS_SellUnit(");
  replies.units.clear();
  Send([](P& p, C& c, unsigned s) { p.RQ_UserUnitList(kServer, c, s); });
  EXPECT_EQ(replies.units, (std::set<unsigned long long>{1}));
}

// Checks that a change to one clan setting keeps the others, by making four changes in turn and
// reading the clan once at the end.
TEST_F(Play, ClanSettingsChangeOneAfterAnotherAndStay) {
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanNoticeChange(kServer, c, s, "x"); }),
            "RS_ClanNoticeChangeError(4)");
  CreateClan();
  EXPECT_EQ(
      Send([](P& p, C& c, unsigned s) { p.RQ_ClanIntroductionChange(kServer, c, s, "Intro 2"); }),
      "RS_ClanIntroductionChange()");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanNoticeChange(kServer, c, s, "Notice 2"); }),
            "RS_ClanNoticeChange()");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) {
              p.RQ_ClanMarkChange(kServer, c, s, _sClanMarkInfo{{7, 8, 9}});
            }),
            "RS_ClanMarkChange()");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) {
              p.RQ_ClanJoinConditionChange(kServer, c, s, _sClanJoinConditionInfo{2, 0});
            }),
            "RS_ClanJoinConditionChange()");
  // Taken after the fourth change. The name was never changed and must still be the one given at
  // creation.
  const _sClanMainInfo clan = server.PlayerOf(kUser)->clan;
  EXPECT_STREQ(clan.Basic.Name, "Iron");
  EXPECT_STREQ(clan.Basic.Introduction, "Intro 2");
  EXPECT_STREQ(clan.Basic.Notice, "Notice 2");
  EXPECT_EQ(clan.Mark.Layers[2], 9);
  EXPECT_EQ(clan.JoinCondition.JoinMode, 2);
  // After leaving, the clan request is refused with 4, the same code the first request got before
  // there was a clan.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanLeave(kServer, c, s); }), "RS_ClanLeave()");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_MyClanInfo(kServer, c, s); }),
            "RS_MyClanInfoError(4)");
}

// The mock's one coupon is granted once; any other code is unknown.
TEST_F(Play, TheCouponIsGrantedOnce) {
  // The order counts: the known code is granted in the second row and refused in the third because
  // it was used, with 9 in place of the 8 for unknown codes.
  const struct {
    const char* code;
    const char* reply;
  } cases[] = {{"WELCOME2025", "RS_UseCouponError(8)"},
               {"WELCOME2026", "RS_UseCoupon('100 gold')"},
               {"WELCOME2026", "RS_UseCouponError(9)"},
               {"", "RS_UseCouponError(8)"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_UseCoupon(kServer, c, s, row.code); }), row.reply);
  }
  // The grant is kept in the player's record and not merely on the connection.
  EXPECT_TRUE(server.PlayerOf(kUser)->couponUsed);
}

// A store receipt is granted once; the same receipt again is refused, another granted.
TEST_F(Play, AStoreReceiptIsGrantedOnce) {
  // The last row repeats the first receipt after another was granted in between, so remembering
  // just the latest receipt would not be enough.
  const struct {
    const char* receipt;
    bool granted;
  } cases[] = {{"r1", true}, {"r1", false}, {"r2", true}, {"r1", false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.receipt);
    const std::string reply =
        Send([&](P& p, C& c, unsigned s) { p.RQ_IABPurchaseItem(kServer, c, s, 3, row.receipt, "sig", 1); });
    if (row.granted) {
      // The reply repeats the 3 sent in the request.
      EXPECT_EQ(reply.rfind("RS_IABPurchaseItem(3, false, ", 0), 0u) << reply;
    } else {
      EXPECT_EQ(reply, "RS_IABPurchaseItemError(20)");
    }
  }
  // Both granted receipts are kept, and the refused repeats add none.
  EXPECT_EQ(server.PlayerOf(kUser)->grantedReceipts, (std::set<std::string>{"r1", "r2"}));
}

// The growth fund: refused below VIP level 3, short of gold, then bought for 870 once.
TEST_F(Play, TheGrowthFundIsSoldOnceFromVipLevelThreeForItsGold) {
  // The rows share one player. The purchase made in the third row remains in the record, so the
  // fourth is refused although level and gold would do.
  const struct {
    uint8_t vip;
    uint32_t gold;
    const char* reply;
  } cases[] = {{2, 1000, "RS_GrowthFundPurchaseError(7)"},
               {3, 869, "RS_GrowthFundPurchaseError(8)"},
               {3, 870, "RS_GrowthFundPurchase(0)"},
               {3, 5000, "RS_GrowthFundPurchaseError(7)"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.reply);
    // Starts from the stored player and overwrites VIP level and gold alone, which carries the
    // purchase mark over to the next row.
    MockPlayer player = *server.PlayerOf(kUser);
    player.vip.VipLevel = row.vip;
    player.resources.Amounts[_sUserResourceInfo::kGold] = row.gold;
    server.AddPlayer(player);
    EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_GrowthFundPurchase(kServer, c, s); }), row.reply);
  }
  const MockPlayer player = *server.PlayerOf(kUser);
  EXPECT_TRUE(player.detail.GrowthFundPurchased);
  // The refused second purchase took nothing from the 5000.
  EXPECT_EQ(player.resources.Amounts[_sUserResourceInfo::kGold], 5000u);
}

// A renewed recruit list: a new seed each time, the odds of the player's VIP level, the next
// renewal three hours on and the gold as it was.
TEST_F(Play, ARenewedRecruitListHasANewSeedAndItsNextRenewalThreeHoursOn) {
  MockPlayer player = *server.PlayerOf(kUser);
  player.vip.VipLevel = 4;
  // A known seed makes the next one predictable: 1 × 1103515245 + 12345 = 1103527590.
  player.detail.RecruitBoardSeed = 1;
  server.AddPlayer(player);
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_UpdateRecruitList(kServer, c, s, true); }).rfind(
                "RS_UpdateRecruitList(1103527590, 4, ", 0),
            0u);
  const MockPlayer renewed = *server.PlayerOf(kUser);
  EXPECT_EQ(renewed.detail.RecruitBoardSeed, 1103527590u);  // 1 × 1103515245 + 12345
  EXPECT_EQ(renewed.resources.Amounts[_sUserResourceInfo::kGold], player.resources.Amounts[_sUserResourceInfo::kGold]);
  // A second renewal, this time with the flag false; it too has to move the seed on.
  Send([](P& p, C& c, unsigned s) { p.RQ_UpdateRecruitList(kServer, c, s, false); });
  EXPECT_NE(server.PlayerOf(kUser)->detail.RecruitBoardSeed, 1103527590u);
}

// A recruit stops on the list's seed modulo 12 and adds that many new units under the next ids,
// of the specifications from the stop slot's on (1 + (slot + n) % 12); a count of 0 or above
// 11 and a sixth way are refused. The amounts are the player's: the mock charges nothing.
TEST_F(Play, ARecruitAddsItsUnitsFromTheSlotTheListsSeedStopsOn) {
  // Each row sets the seed and expects the slot seed % 12 in the reply. For seed 35 the slot is
  // 11, so the ten units begin at 1 + 11 % 12 = 12, and the next is 1 + 12 % 12 = 1. The refused
  // rows list no specifications.
  const struct {
    uint8_t way, count;
    uint32_t seed;
    const char* reply;  // its start
    std::vector<uint16_t> specs;
  } cases[] = {{1, 1, 12345, "RS_RecruitUnit(1, 1000, 0, 9, ", {10}},     // 12345 = 12 × 1028 + 9
               {0, 10, 35, "RS_RecruitUnit(0, 0, 0, 11, ", {12, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
               {2, 11, 24, "RS_RecruitUnit(2, 0, 0, 0, ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
               {1, 0, 1, "RS_RecruitUnitError(2)", {}},
               {1, 12, 1, "RS_RecruitUnitError(2)", {}},
               {5, 1, 1, "RS_RecruitUnitError(2)", {}}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.reply);
    // Read anew for each row, as the player keeps the units recruited by the rows before.
    MockPlayer player = *server.PlayerOf(kUser);
    player.detail.RecruitBoardSeed = row.seed;
    server.AddPlayer(player);
    const uint8_t way = row.way, count = row.count;
    const std::string reply =
        Send([way, count](P& p, C& c, unsigned s) { p.RQ_RecruitUnit(kServer, c, s, way, count, uint16_t{0}); });
    EXPECT_EQ(reply.rfind(row.reply, 0), 0u) << reply;
    const MockPlayer after = *server.PlayerOf(kUser);
    // Also covers the refusals: with an empty specs list the number of units must not change.
    // Fatal, because the lookups below rely on it.
    ASSERT_EQ(after.units.size(), player.units.size() + row.specs.size());
    EXPECT_EQ(after.basic.Profile.UnitCount, player.basic.Profile.UnitCount + row.specs.size());
    uint64_t next = 0;
    // The first new id is one above the highest id held, worked out here because the earlier rows
    // have moved it.
    for (const auto& [id, unit] : player.units) next = std::max<uint64_t>(next, id + 1);
    for (size_t n = 0; n < row.specs.size(); ++n) {
      const auto unit = after.units.find(next + n);
      ASSERT_NE(unit, after.units.end()) << n;
      EXPECT_EQ(unit->second.SpecID, row.specs[n]) << n;
    }
  }
}

// A reward of the growth fund: only for a buyer, only from its level (10 × (step + 1)), once;
// steps past the sixth are refused.
TEST_F(Play, EachGrowthFundRewardIsGivenOnceToABuyerOfItsLevel) {
  // Step 1 needs level 20, so 19 is refused and 20 is enough; step 5 needs 60. The last row has a
  // level to spare and is refused for its step alone.
  const struct {
    bool bought;
    uint16_t level;
    uint8_t step;
    const char* reply;
  } cases[] = {{false, 60, 0, "RS_GrowthFundRewardItemError(7)"},
               {true, 19, 1, "RS_GrowthFundRewardItemError(7)"},
               {true, 20, 1, "RS_GrowthFundRewardItem(1)"},
               {true, 60, 1, "RS_GrowthFundRewardItemError(7)"},  // taken
               {true, 60, 5, "RS_GrowthFundRewardItem(5)"},
               {true, 99, 6, "RS_GrowthFundRewardItemError(7)"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.reply);
    // The marks of rewards already taken come along in this copy, which is what makes the fourth
    // row a repeat.
    MockPlayer player = *server.PlayerOf(kUser);
    player.detail.GrowthFundPurchased = row.bought;
    player.basic.Profile.Level = row.level;
    server.AddPlayer(player);
    const uint8_t step = row.step;
    EXPECT_EQ(Send([step](P& p, C& c, unsigned s) { p.RQ_GrowthFundRewardItem(kServer, c, s, step); }), row.reply);
  }
  const MockPlayer player = *server.PlayerOf(kUser);
  // Marks are kept by step: the two granted steps are set and step 0, asked for before the fund
  // was bought, is not.
  EXPECT_TRUE(player.detail.GrowthFundRewardTaken[1]);
  EXPECT_TRUE(player.detail.GrowthFundRewardTaken[5]);
  EXPECT_FALSE(player.detail.GrowthFundRewardTaken[0]);
}

// Opens the three posts one after another and checks that each is paid once and then leaves the
// list.
TEST_F(Play, PostsReceivedInAChainLeaveTheBox) {
  Send([](P& p, C& c, unsigned s) { p.RQ_PostList(kServer, c, s); });
  ASSERT_EQ(replies.posts.size(), 3u);
  // A copy, because the list request at the end replaces replies.posts.
  const std::vector<Net::Guid> posts = replies.posts;
  // As the post box receives all: each reply sends the request for the next first post.
  // Each adds its credit, the reply carrying the new total (100 to start with).
  const std::string totals[] = {"102", "104", "106"};
  for (size_t i = 0; i < posts.size(); ++i) {
    EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_PostOpen(kServer, c, s, posts[i]); }),
              "RS_PostOpen(2, " + totals[i] + ", 0, FastMap(Size=0){})");
  }
  // The first post was opened in the loop, so its id is no longer known and gets 3.
  EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_PostOpen(kServer, c, s, posts[0]); }),
            "RS_PostOpenError(3)");
  Send([](P& p, C& c, unsigned s) { p.RQ_PostList(kServer, c, s); });
  EXPECT_TRUE(replies.posts.empty());
}

// The development player's first achievement has its first level reached: taking it adds the
// data set's item 2, 2 credits, to the 100 (the reply carrying the achievement's record and the
// new total); a level taken already or past the next is refused, the next one grants nothing
// (item 0), an achievement past the 105 is out of range. Each level taken counts 5 points.
TEST_F(Play, AchievementLevelsAreTakenInTurnTheFirstForCredit) {
  struct Case {
    uint8_t achievement, level;
    std::string reply;
    uint8_t levelsTaken;  // in the last record sent (the progress stays 1)
  };
  // The rows build on each other: level 1 is taken, then refused as taken, level 3 is refused
  // because level 2 comes next, and level 2 is granted without a payment.
  const Case cases[] = {{0, 1, "RS_AchievementReward(0, , 2, 102)", 1},
                        {0, 1, "RS_AchievementRewardError(8)", 1},
                        {0, 3, "RS_AchievementRewardError(8)", 1},
                        {0, 2, "RS_AchievementReward(0, , 0, 0)", 2},
                        {105, 1, "RS_AchievementRewardError(2)", 2}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(Send([&](P& p, C& c, unsigned s) { p.RQ_AchievementReward(kServer, c, s, row.achievement, row.level); }),
              row.reply);
    // A refusal carries no record, so the one from the last granted level still stands and shows
    // that the count did not move.
    EXPECT_EQ(replies.achievement.RewardedSteps, row.levelsTaken);
    EXPECT_EQ(replies.achievement.Progress, 1u);
  }
  const MockPlayer player = *server.PlayerOf(kUser);
  EXPECT_EQ(player.achievements.Nodes[0].RewardedSteps, 2);
  // Two levels at 5 points each; the refused rows added none.
  EXPECT_EQ(player.achievements.Points, 10);
  EXPECT_EQ(player.achievements.PendingPoints, 10);
  EXPECT_EQ(player.resources.Amounts[_sUserResourceInfo::kCredit], 102u);
}

// Runs the four battle kinds through the same seven steps on one player, then looks at what the
// war battle and the joint operation left in the record. The clan has to exist first, as the
// alliance war start needs an opponent from the enemy clan.
TEST_F(Play, BattleOfEachKindRunsToItsResult) {
  CreateClan();
  Send([](P& p, C& c, unsigned s) { p.RQ_ClanATW_OpponentInfo(kServer, c, s); });
  Send([](P& p, C& c, unsigned s) { p.RQ_ATW_SeasonInfo(kServer, c, s); });
  Send([](P& p, C& c, unsigned s) { p.RQ_MyClanInfo(kServer, c, s); });
  // Fatal, since the second entry is used as the opponent right after.
  ASSERT_EQ(replies.enemies.size(), 3u);
  const Net::Guid opponent = replies.enemies[1];
  // Has meaning because RS_MyClanInfo was received before it, so members holds the player's own
  // clan.
  EXPECT_EQ(replies.members.count(opponent), 0u);

  const std::function<void(P&, C&, unsigned)> starts[] = {
      [](P& p, C& c, unsigned s) { p.RQ_StartPVEBattle(kServer, c, s, 0, 1, 2); },
      [](P& p, C& c, unsigned s) {
        p.RQ_StartPVPBattle(kServer, c, s, _sOperationAreaIndex{23, 20});
      },
      [](P& p, C& c, unsigned s) { p.RQ_StartJointOperation(kServer, c, s, 1); },
      [&](P& p, C& c, unsigned s) { p.RQ_StartATWBattle(kServer, c, s, opponent, 1); },
  };
  const char* const started[] = {"RS_StartPVEBattle(", "RS_StartPVPBattle(",
                                 "RS_StartJointOperation(", "RS_StartATWBattle("};
  // The position in starts serves as the battle kind, so starts and started have to stay in the
  // same order.
  for (size_t kind = 0; kind < std::size(starts); ++kind) {
    SCOPED_TRACE(started[kind]);
    const std::vector<std::string> got = Battle(starts[kind]);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].rfind(started[kind], 0), 0u) << got[0];
    EXPECT_EQ(got[1], "RS_SaveOOB()");
    EXPECT_EQ(got[2], "RS_FirstContactOOB()");
    // The first run leaves the battle open and the second ends it, which is why the result request
    // comes after two phases.
    EXPECT_EQ(got[3], "RS_PhaseRun(false)");
    EXPECT_EQ(got[4], "RS_PhaseStartOOB(0, 0)");
    EXPECT_EQ(got[5], "RS_PhaseRun(true)");
    EXPECT_EQ(got[6], "RS_BattleResult(true)");
    // The first contact's formation kept in the first deck of the battle's deck kind.
    const devserver::MockPlayer held = *server.PlayerOf(kUser);
    // A reference into the local copy held. Decks come in two kinds chosen by kind % 2: positions
    // 0 and 2 use the first, positions 1 and 3 the second.
    const uint64_t(&deck)[9] = held.orderOfBattle.UnitDBIDs[kind % 2][0];
    EXPECT_EQ(std::vector<uint64_t>(std::begin(deck), std::end(deck)),
              (std::vector<uint64_t>{1, 0, 0, 0, 2, 0, 0, 0, 3}));
  }
  EXPECT_TRUE(replies.refused.empty());
  // The won war battle took the one flag its request staked and spent one of the two attacks.
  const devserver::MockPlayer held = *server.PlayerOf(kUser);
  // One flag was staked in the start request and the battle was won.
  EXPECT_EQ(held.clan.AllianceWar.FlagsTaken, 1u);
  EXPECT_EQ(held.clanMembers.at(kUser).WarValues[_sClanMemberInfo::kAttacksLeft], 1u);

  // Without a battle, and against a clan member the enemy clan lacks.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_BattleResult(kServer, c, s); }),
            "RS_BattleResultError(5)");
  // The player's own id is a member, but of the wrong clan, and gets 6.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_StartATWBattle(kServer, c, s, kUser, 1); }),
            "RS_StartATWBattleError(6)");
  // Of the four results only the joint operation's counted an entry of the running season, and
  // the result asked without a battle none.
  EXPECT_EQ(server.PlayerOf(kUser)->jointOperationRanking.Seasons[1].EntryCount, 1);
}

// A clan's creation costs 100,000 credit: the new player's 100 are refused and keep the player
// outside a clan; 100,005 make the clan and leave 5.
TEST_F(Play, AClanCreationIsPaidInCreditAndRefusedWhenShort) {
  // Written out here because the fixture's CreateClan adds the price first, which would hide the
  // refusal.
  const auto create = [](P& p, C& c, unsigned s) {
    p.RQ_ClanCreate(kServer, c, s, "Iron", "Hello", "Notice", _sClanMarkInfo{{1, 2, 3}}, _sClanJoinConditionInfo{1, 5});
  };
  EXPECT_EQ(Send(create).rfind("RS_ClanCreateError(7", 0), 0u);
  devserver::MockPlayer held = *server.PlayerOf(kUser);
  EXPECT_EQ(held.clanJoinStatus, 0);
  // The refusal must leave the credit as it was.
  EXPECT_EQ(held.resources.Amounts[_sUserResourceInfo::kCredit], 100u);
  held.resources.Amounts[_sUserResourceInfo::kCredit] = 100005;
  server.AddPlayer(held);
  EXPECT_EQ(Send(create).rfind("RS_ClanCreate(", 0), 0u);
  held = *server.PlayerOf(kUser);
  // Status 1 is membership and 0 is no clan, as in the check after the refusal.
  EXPECT_EQ(held.clanJoinStatus, 1);
  EXPECT_EQ(held.resources.Amounts[_sUserResourceInfo::kCredit], 5u);
}

// A clan day passed moves the clan's day end a day on; outside a clan it changes nothing.
TEST_F(Play, AClanDayPassedEndsTheClansDayADayLater) {
  // Sent before a clan exists: the reference time has to stay 0.
  server.PassClanDay(kUser);
  EXPECT_EQ(server.PlayerOf(kUser)->clan.AttendanceReferenceTime, 0);
  ASSERT_EQ(CreateClan().rfind("RS_ClanCreate(", 0), 0u);
  const int64_t end = server.PlayerOf(kUser)->clan.AttendanceReferenceTime;
  // Two passed days move the end by 2 × 86400 seconds, so the days add up and are not counted from
  // the current time.
  server.PassClanDay(kUser);
  server.PassClanDay(kUser);
  EXPECT_EQ(server.PlayerOf(kUser)->clan.AttendanceReferenceTime, end + 2 * 86400);
}

// Puts its own judge in place of the server's default outcome and checks when it is asked and what
// it is shown. It builds server and client itself because the judge has to be in the options
// before the server starts.
TEST(PlayJudge, DecidesThePhaseRunsAndTheResultFromTheCommands) {
  devserver::MockGameServerOptions options;
  // Declared ahead of the server, so the list the judge writes to is destroyed after it.
  std::vector<devserver::MockBattle> judged;
  options.judge = [&](const devserver::MockBattle& battle) {
    judged.push_back(battle);
    // Ends the battle from the first phase run on and calls it lost, the opposite of what the
    // battles in the other test report.
    return devserver::MockBattleVerdict{battle.phasesRun >= 1, false};
  };
  MockGameServer server(options);
  server.AddPlayer(devserver::NewPlayer(kUser, 0));
  EngineClient client(server.GetPort());
  PlayReplies replies;
  unsigned serial = 0;
  // The same steps as the fixture's Send, for the server, client and serial that are local to this
  // test.
  const auto send = [&](const std::function<void(P&, C&, unsigned)>& call) {
    call(client.game, C::ReliableSend, ++serial);
    client.Flush();
    return client.Dispatch(replies) ? replies.calls.back() : "";
  };
  send([](P& p, C& c, unsigned s) { p.RQ_LogInGS(kServer, c, s, kUser, "session", 1); });
  send([](P& p, C& c, unsigned s) { p.RQ_StartJointOperation(kServer, c, s, 1); });
  Net::CFastMap<unsigned short, _sUserCommand> commands{{3, _sUserCommand{2, 0, 1, 255, 3}}};
  EXPECT_EQ(send([&](P& p, C& c, unsigned s) { p.RQ_PhaseRun(kServer, c, s, commands); }),
            "RS_PhaseRun(true)");
  EXPECT_EQ(send([](P& p, C& c, unsigned s) { p.RQ_BattleResult(kServer, c, s); }),
            "RS_BattleResult(false)");
  // Asked once for the phase run and once for the result.
  ASSERT_EQ(judged.size(), 2u);
  EXPECT_EQ(judged[0].kind, devserver::MockBattleKind::JointOperation);
  EXPECT_EQ(judged[0].seed, 1u);
  // The count already includes the run being judged; with it still at 0 the judge would have let
  // the battle go on.
  EXPECT_EQ(judged[0].phasesRun, 1);
  ASSERT_EQ(judged[0].commands.count(3), 1u);
  // The command sent under key 3 arrives under the same key, with its last field, also 3, as the
  // command slot.
  EXPECT_EQ(judged[0].commands.at(3).CommandSlot, 3);
}

}  // namespace

namespace {

// Turns on the building developments in the shape of the data set, which the fixture below hands
// to its server.
MockGameServerOptions WithDevelopments() {
  MockGameServerOptions options;
  options.shape.buildingDevelopments = true;
  return options;
}

// The data set's developments: the new player's headquarters at level 1, type 3 (wire 2) of
// 900 s for 60 credits, 15 and 2 of the building resources and 19 experience; level 1 needs 10.
class Developing : public Play {
 protected:
  // The options have to go through the base constructor, since the server is built there.
  Developing() : Play(WithDevelopments()) {}
};

// Follows the credits, gold, experience and points of one player through a development, a level up
// and two purchases. Each expected number follows from the one before, so the requests cannot be
// reordered.
TEST_F(Developing, DevelopmentCostsAndGainsByTheDataSetAndPointsByTodaysPrice) {
  // The player holds 100 credits and none of the resources: what there is is taken.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_BuildingDevelopment(kServer, c, s, 0, 2); }),
            "RS_BuildingDevelopment(0, 2, 0, 0, 40, 1700000900)");
  // Asking too early neither ends the development nor gains anything; the building can still be
  // finished at once afterwards.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_BuildingDevelopmentComplete(kServer, c, s, 0); }),
            "RS_BuildingDevelopmentComplete(0, 0)")
      << "not yet ended";
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_BuildingDevelopmentImmediatelyComplete(kServer, c, s, 0); }),
            "RS_BuildingDevelopmentImmediatelyComplete(0, 992, 19)")
      << "8 gold for 900 s";
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_BuildingDevelopmentImmediatelyComplete(kServer, c, s, 0); }),
            "RS_BuildingDevelopmentImmediatelyComplete(0, 992, 19)")
      << "nothing under way: nothing taken or gained";
  // The 19 experience gained cover the 10 that level 1 needs, and the 9 left over are checked
  // below.
  const std::string levelUp = Send([](P& p, C& c, unsigned s) { p.RQ_BuildingLevelUp(kServer, c, s, 0); });
  EXPECT_EQ(levelUp.rfind("RS_BuildingLevelUp(0, ", 0), 0u) << levelUp;
  const std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->baseCamp.Buildings[0].Level, 2);
  EXPECT_EQ(player->baseCamp.Buildings[0].Experience, 9u) << "the need of level 1 taken";

  // 50 points a purchase at 13, then 16 gold; the day's counters from now.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseTP(kServer, c, s); }), "RS_PurchaseTP(979, 80, 1700000000, 1)");
  // The gold runs 992 - 13 = 979, then 979 - 16 = 963, and the points rise by 50 from 80 to 130.
  // The time stays that of the first purchase while the last value counts up.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseTP(kServer, c, s); }), "RS_PurchaseTP(963, 130, 1700000000, 2)");
  // The 2 is the number of purchases just made, and the last value is one day, 86400 s, after the
  // clock's 1700000000.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_CheckVipSystemInfo(kServer, c, s); }),
            "RS_CheckVipSystemInfo(0, 2, 0, 1700086400)");
}

// Walks up the price table from the first purchase until the gold runs out, then jumps to the last
// purchase to check the limit.
TEST_F(Play, UnitSlotsAreSoldByThePriceTableUpToTheLastPurchase) {
  // From none bought, 1000 gold: purchases 0 to 7 cost 60, 72, 86, 102, 120, 140, 161 and 184;
  // 208 is too much.
  std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player);
  // The player's own starting count is replaced, so the prices begin at the first entry of the
  // table.
  player->vip.UnitSlotPurchases = 0;
  server.AddPlayer(*player);
  // The gold left after each purchase: 1000 - 60 = 940, 940 - 72 = 868, and so on down to 259 -
  // 184 = 75.
  const std::pair<uint32_t, unsigned> bought[] = {{940, 1}, {868, 2}, {782, 3}, {680, 4},
                                                  {560, 5}, {420, 6}, {259, 7}, {75, 8}};
  for (const auto& [gold, purchases] : bought) {
    EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseUnitSlot(kServer, c, s); }),
              "RS_PurchaseUnitSlot(" + std::to_string(gold) + ", " + std::to_string(purchases) + ")");
  }
  // With 75 gold against a price of 208 the refusal is 7, the code for gold that falls short.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseUnitSlot(kServer, c, s); }), "RS_PurchaseUnitSlotError(7)");
  // The last purchase (49) at 504 gold, gold equal to the price; none after it.
  player = server.PlayerOf(kUser);
  ASSERT_TRUE(player);
  player->vip.UnitSlotPurchases = 49;
  // Exactly the price, which shows that equal gold is enough and leaves 0.
  player->resources.Amounts[_sUserResourceInfo::kGold] = 504;
  server.AddPlayer(*player);
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseUnitSlot(kServer, c, s); }), "RS_PurchaseUnitSlot(0, 50)");
  // The gold is 0 here as well, yet the answer is 2 and not 7: the limit on purchases decides
  // before the price does.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_PurchaseUnitSlot(kServer, c, s); }), "RS_PurchaseUnitSlotError(2)");
}

// Whether an upgrade succeeds follows from unit id, slot and step, so the same requests give the
// same outcome on every run.
TEST_F(Play, UpgradesTakeTheirStepsWithARepeatableOutcome) {
  // Unit 1, slot 0: steps 0, 1, 2 succeed unless (1 + 0 + step) % 5 == 4 (step 3: none left).
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string reply =
        Send([](P& p, C& c, unsigned s) { p.RQ_UpgradeUnit(kServer, c, s, 1ull, uint16_t{0}); });
    EXPECT_EQ(reply.rfind("RS_UpgradeUnit(true, ", 0), 0u) << reply;
  }
  std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player);
  // Each success raised the slot by one step, from 0 to 3.
  EXPECT_EQ(player->units.find(1)->second.UpgradeLevels[0], 3);
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_UpgradeUnit(kServer, c, s, 1ull, uint16_t{0}); }),
            "RS_UpgradeUnitError(2)")
      << "every step taken";
  // Unit 1, slot 3, step 0: (1 + 3 + 0) % 5 == 4 fails and keeps the step.
  const std::string failed = Send([](P& p, C& c, unsigned s) { p.RQ_UpgradeUnit(kServer, c, s, 1ull, uint16_t{3}); });
  EXPECT_EQ(failed.rfind("RS_UpgradeUnit(false, ", 0), 0u) << failed;
  // Slot 3 of the same unit failed on its first step and stays at 0, apart from slot 0, which
  // stands at 3.
  EXPECT_EQ(server.PlayerOf(kUser)->units.find(1)->second.UpgradeLevels[3], 0);
  // A slot out of range gets 2, the code of a finished slot; an unknown unit in the next request
  // gets 3.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_UpgradeUnit(kServer, c, s, 1ull, uint16_t{9}); }),
            "RS_UpgradeUnitError(2)");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_UpgradeUnit(kServer, c, s, 999ull, uint16_t{0}); }),
            "RS_UpgradeUnitError(3)");
}

}  // namespace

namespace {

// Contrasts two rewards: the daily quest's unit is refused the second time, while the achievement
// total can be asked for twice and adds its points both times.
TEST_F(Play, TheDailyQuestsUnitComesOnceAndTheAchievementTotalGrantsItsPoints) {
  const std::string unit = Send([](P& p, C& c, unsigned s) { p.RQ_DailyQuestCompleteReward(kServer, c, s); });
  EXPECT_EQ(unit.rfind("RS_DailyQuestCompleteReward(", 0), 0u) << unit;
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_DailyQuestCompleteReward(kServer, c, s); }),
            "RS_DailyQuestCompleteRewardError(8)");
  const std::string first = Send([](P& p, C& c, unsigned s) { p.RQ_AchievementTotalReward(kServer, c, s); });
  const std::string second = Send([](P& p, C& c, unsigned s) { p.RQ_AchievementTotalReward(kServer, c, s); });
  // "RS_AchievementTotalReward(0, <recruit points>, 1)": 300 more points each time.
  const auto points = [](const std::string& reply) {
    // Takes the text between the first and the last separator: from RS_AchievementTotalReward(0,
    // 300, 1) it reads 300.
    const size_t from = reply.find(", ") + 2;
    return std::stoul(reply.substr(from, reply.rfind(", ") - from));
  };
  // Fatal, because points would otherwise try to read a number out of an error reply.
  ASSERT_EQ(first.rfind("RS_AchievementTotalReward(0, ", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ", 1)") << first;
  // Compared with the first reply and not with a fixed total, so the player's starting points do
  // not matter.
  EXPECT_EQ(points(second), points(first) + 300) << first << " " << second;
}

}  // namespace

namespace {

// Covers clan actions that answer once until they fall due again: attendance, the clan's
// attendance reward and turning an applicant away. The clock stands still throughout, so a repeat
// must be refused.
TEST_F(Play, AttendanceTheClanRewardAndARejectionAnswerOncePerDueTime) {
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanAttendance(kServer, c, s); }), "RS_ClanAttendanceError(4)");
  CreateClan();
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanAttendance(kServer, c, s); }).rfind("RS_ClanAttendance(10, 10, 2, ", 0), 0u);
  // The same day's second attendance gets 7, whereas 4 above stood for having no clan.
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanAttendance(kServer, c, s); }), "RS_ClanAttendanceError(7)");
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanAttendanceClanReward(kServer, c, s); })
                .rfind("RS_ClanAttendanceClanReward(", 0),
            0u);
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanAttendanceClanReward(kServer, c, s); }),
            "RS_ClanAttendanceClanRewardError(7)");
  const MockPlayer player = *server.PlayerOf(kUser);
  // One attendance pays twice: 10 into the clan's resource 4 and 10 to the member's own
  // contribution.
  EXPECT_EQ(player.clan.Resources.Amounts[4], 10u);
  EXPECT_EQ(player.clanMembers.find(kUser)->second.Contribution, 10u);

  // An applicant is turned away once; a member or a stranger is no applicant.
  Net::PNGUID raw{};
  // An id made from one field with the rest zero, different from the player's and from the clan's
  // members.
  raw.Data1 = 77;
  const Net::Guid applicant(raw);
  MockPlayer withApplicant = player;
  // The index creates the entry. Join status 2 makes it an applicant; a member has 1.
  withApplicant.clanMembers[applicant].JoinStatus = 2;
  server.AddPlayer(withApplicant);
  // Returns the reply's text, so the three refusals and the one success can be compared directly.
  const auto reject = [&](const Net::Guid& who) {
    return Send([&](P& p, C& c, unsigned s) { p.RQ_ClanRejectJoin(kServer, c, s, who); });
  };
  EXPECT_EQ(reject(kUser), "RS_ClanRejectJoinError(3)");
  EXPECT_EQ(reject(applicant).rfind("RS_ClanRejectJoin(", 0), 0u);
  // The first rejection removed the entry, so the same id is now a stranger and gets 3.
  EXPECT_EQ(reject(applicant), "RS_ClanRejectJoinError(3)");
  EXPECT_EQ(server.PlayerOf(kUser)->clanMembers.count(applicant), 0u);
}

// Claims three alliance war rewards twice each, then compares the player and the clan with a copy
// taken beforehand to show that each was paid once.
TEST_F(Play, WarClaimsAreGrantedOnceEachAndTheClansOnlyToItsMaster) {
  // Takes a pointer to a proxy method without arguments beyond the serial, so one helper sends the
  // claims and the ranking requests.
  const auto claim = [&](bool (P::*request)(Net::HostID, C&, const unsigned&)) {
    return Send([&](P& p, C& c, unsigned s) { (p.*request)(kServer, c, s); });
  };
  EXPECT_EQ(claim(&P::RQ_ATW_MemberReward), "RS_ATW_MemberRewardError(4)");
  CreateClan();  // its master
  // Taken after the creation, so the amounts below compare the rewards alone and not the price of
  // the clan.
  const MockPlayer before = *server.PlayerOf(kUser);
  const struct { bool (P::*request)(Net::HostID, C&, const unsigned&); const char* granted; const char* again; } claims[] = {
      {&P::RQ_ATW_MemberSeasonReward, "RS_ATW_MemberSeasonReward(", "RS_ATW_MemberSeasonRewardError(7)"},
      {&P::RQ_ATW_ClanReward, "RS_ATW_ClanReward(", "RS_ATW_ClanRewardError(7)"},
      {&P::RQ_ATW_MemberReward, "RS_ATW_MemberReward(", "RS_ATW_MemberRewardError(7)"}};
  for (const auto& c : claims) {
    // The first claim is granted and the identical one after it refused with 7, before the next
    // kind is tried.
    EXPECT_EQ(claim(c.request).rfind(c.granted, 0), 0u) << c.granted;
    EXPECT_EQ(claim(c.request), c.again);
  }
  const MockPlayer after = *server.PlayerOf(kUser);
  // The gains are sums over the granted claims: 100 gold and 30 honor points for the player, 50
  // for the clan's resource 0.
  EXPECT_EQ(after.resources.Amounts[_sUserResourceInfo::kGold], before.resources.Amounts[_sUserResourceInfo::kGold] + 100);
  EXPECT_EQ(after.resources.Amounts[_sUserResourceInfo::kHonorPoints],
            before.resources.Amounts[_sUserResourceInfo::kHonorPoints] + 30);
  EXPECT_EQ(after.clan.Resources.Amounts[0], before.clan.Resources.Amounts[0] + 50);
  const _sClanMemberInfo& me = after.clanMembers.find(kUser)->second;
  EXPECT_TRUE(me.WarPrevSeasonRewardTaken && me.WarPrevRewardTaken && after.clan.AllianceWar.ClanRewardTaken);
  EXPECT_EQ(me.Contribution, 20u);
  using Request = bool (P::*)(Net::HostID, C&, const unsigned&);
  for (Request request : std::initializer_list<Request>{&P::RQ_ATW_TopRankerInfo, &P::RQ_ATW_PrevTopRankerInfo,
                                                        &P::RQ_ATW_HallofFameInfo, &P::RQ_ClanATW_BattleLog}) {
    // Here it is enough that the name holds no Error; the content of the rankings is not compared.
    const std::string reply = claim(request);
    EXPECT_EQ(reply.find("Error"), std::string::npos) << reply;
  }
}

// Goes through searching, applying, cancelling and joining with one player, whose clan state
// decides the later answers.
TEST_F(Play, ClansAreJoinedByTheirModeFoundByNameAndApplicationsCancelled) {
  const auto search = [&](const std::string& name) {
    return Send([&](P& p, C& c, unsigned s) { p.RQ_ClanSearch(kServer, c, s, name); });
  };
  const auto join = [&](unsigned clan) { return Send([&](P& p, C& c, unsigned s) { p.RQ_ClanJoin(kServer, c, s, clan); }); };
  const auto cancel = [&] { return Send([](P& p, C& c, unsigned s) { p.RQ_ClanJoinCancel(kServer, c, s); }); };
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanTopRank(kServer, c, s); }).rfind("RS_ClanTopRank(", 0), 0u);
  EXPECT_EQ(Send([](P& p, C& c, unsigned s) { p.RQ_ClanRecommendList(kServer, c, s); }).rfind("RS_ClanRecommendList(", 0), 0u);
  EXPECT_EQ(search("Clan 07").rfind("RS_ClanSearch(", 0), 0u);
  // The clan list ends before 21, and an empty name matches no clan; both get 8.
  EXPECT_EQ(search("Clan 21"), "RS_ClanSearchError(8)");
  EXPECT_EQ(search(""), "RS_ClanSearchError(8)");
  // Clans 1001 + n admit by the mode n mod 3: at once, by application, never.
  EXPECT_EQ(join(1003), "RS_ClanJoinError(9)");
  // These ids lie outside the list on either side, 1021 being n = 20, and get 8 for an unknown
  // clan.
  EXPECT_EQ(join(999), "RS_ClanJoinError(8)");
  EXPECT_EQ(join(1021), "RS_ClanJoinError(8)");
  EXPECT_EQ(cancel(), "RS_ClanJoinCancelError(4)");
  // Here n is 1, the mode by application, and the reply's 2 is the status of an applicant.
  EXPECT_EQ(join(1002), "RS_ClanJoin(2)");
  // The clan is already entered in the record while the application is open.
  EXPECT_EQ(server.PlayerOf(kUser)->clan.Basic.ClanID, 1002u);
  EXPECT_EQ(cancel(), "RS_ClanJoinCancel()");
  // Cancelling brings the status back to 0, without which the next join would be refused.
  EXPECT_EQ(server.PlayerOf(kUser)->clanJoinStatus, 0);
  // Here n is 0, the mode that admits at once, so the status is 1 and the player appears in the
  // member map.
  EXPECT_EQ(join(1001), "RS_ClanJoin(1)");
  const MockPlayer member = *server.PlayerOf(kUser);
  EXPECT_EQ(member.clan.Basic.ClanID, 1001u);
  EXPECT_EQ(member.clanMembers.count(kUser), 1u);
  // Clan 1004 has n = 3 and would admit at once; the refusal with 4 comes from the player already
  // being in a clan.
  EXPECT_EQ(join(1004), "RS_ClanJoinError(4)");
}

// The army feeds' spares: two units of the last kind, a twin of unit 2 and one of spec 4, none
// in a deck, the combat support's unit of type 0 (spec 10), and museum kind 3's reward waiting;
// without the shape's feeds the three alone.
TEST(NewPlayerTest, TheFeedShapeAddsTheSpareUnitsOutsideTheDecks) {
  for (bool feed : {false, true}) {
    test_support::GameDataSetShape shape;
    shape.armyFeed = feed;
    const MockPlayer player = devserver::NewPlayer(kUser, kServerTime, shape);
    std::vector<std::pair<uint64_t, uint16_t>> units;
    // Copied into a vector of id and specification and sorted, so the comparison does not depend
    // on the order in which the map yields its entries.
    for (const auto& [id, unit] : player.units) units.emplace_back(id, unit.SpecID);
    std::sort(units.begin(), units.end());
    std::vector<std::pair<uint64_t, uint16_t>> expected{{1, 1}, {2, 2}, {3, 3}};
    if (feed) expected.insert(expected.end(), {{4, 12}, {5, 12}, {6, 2}, {7, 4}, {8, 10}});
    EXPECT_EQ(units, expected) << feed;
    EXPECT_EQ(player.basic.Profile.UnitCount, expected.size()) << feed;
    EXPECT_EQ(player.museum.States[devserver::kFeedMuseumKind], feed ? 2 : 0) << feed;
    // The units carry ids from 1 to 3 and spares start at 4, so an id above 3 would be a spare in
    // the deck. An empty slot, 0, passes.
    for (uint64_t deck : player.orderOfBattle.UnitDBIDs[0][0]) EXPECT_LE(deck, 3u) << feed;
  }
}

// The development clan world: the master, members of grades 1 to 4 and one applicant, whom the
// master admits once (the member count follows); neither a member nor the master is admitted.
TEST_F(Play, TheClanWorldsApplicantIsAdmittedOnce) {
  MockPlayer player = *server.PlayerOf(kUser);
  // Fills in the local copy; the server knows of the clan once AddPlayer has stored it.
  devserver::JoinClanWorld(player, kServerTime);
  server.AddPlayer(player);
  // Grades of members and of applicants are kept apart, so an applicant's grade cannot disturb the
  // check on the members.
  std::vector<int> grades, applicants;
  Net::Guid applicant;
  for (const auto& [id, member] : player.clanMembers) {
    (member.JoinStatus == 2 ? applicants : grades).push_back(member.Grade);
    if (member.JoinStatus == 2) applicant = id;
  }
  std::sort(grades.begin(), grades.end());
  EXPECT_EQ(grades, (std::vector<int>{0, 1, 2, 3, 4}));
  // Fatal, since the id remembered in the loop is meaningful only if there was exactly one
  // applicant.
  ASSERT_EQ(applicants.size(), 1u);
  // Five members of grades 0 to 4; the applicant is in the map but not in the count.
  EXPECT_EQ(player.clan.Basic.MemberCount, 5);
  EXPECT_EQ(player.clanMembers.find(kUser)->second.ShopSeed, devserver::kClanWorldSeed);
  EXPECT_EQ(player.basic.Profile.ClanID, player.clan.Basic.ClanID);
  const auto accept = [&](const Net::Guid& who) {
    return Send([&](P& p, C& c, unsigned s) { p.RQ_ClanAcceptJoin(kServer, c, s, who); });
  };
  // The master is a member already and gets 3, as the applicant does once admitted.
  EXPECT_EQ(accept(kUser), "RS_ClanAcceptJoinError(3)");
  EXPECT_EQ(accept(applicant).rfind("RS_ClanAcceptJoin(", 0), 0u);
  EXPECT_EQ(accept(applicant), "RS_ClanAcceptJoinError(3)");
  // Unlike a rejection, the admission keeps the entry in the map and turns its status from 2 to 1.
  EXPECT_EQ(server.PlayerOf(kUser)->clanMembers.find(applicant)->second.JoinStatus, 1);
  EXPECT_EQ(server.PlayerOf(kUser)->clan.Basic.MemberCount, 6);
}

}  // namespace

namespace {

// The sample clan tables of the data set, loaded once for the server's checks.
const CDataDeposit& ClanShopTables() {
  // Runs once, at the first call, and the loader stays for the whole run, because servers and
  // tests hold references into its tables.
  static const CDataFileLoader* loader = [] {
    test_support::TempDir dir;
    // The files exist only until the lambda returns, which is long enough since each is read into
    // memory and loaded from there.
    test_support::writeGameDataSet(dir, {}, devserver::ClanShopSampleTables());
    auto* tables = new CDataFileLoader;
    for (const char* file : {"data/clanshopitem.dat", "data/clanshopitempackage.dat", "data/clanbuilding.dat"}) {
      std::ifstream in(dir.path() + "/" + file, std::ios::binary);
      // The additional brackets around the first iterator keep the line from being read as a
      // function declaration.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A result of 0 means the table was loaded; a failure is reported in whichever test asked
      // first.
      EXPECT_EQ(tables->GetDataDeposit().DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                           unsigned(bytes.size())),
                0);
    }
    return tables;
  }();
  return loader->GetDataDeposit();
}

MockGameServerOptions WithClanShopTables() {
  MockGameServerOptions options;
  // Points at the static tables above, which outlive any server built from these options.
  options.clanShopTables = &ClanShopTables();
  return options;
}

class ClanShopPlay : public Play {
 protected:
  ClanShopPlay() : Play(WithClanShopTables()) {}
  // One helper for both purchase requests, so a test can try the same slot and item as a unit and
  // as a resource.
  std::string Buy(bool unit, uint8_t slot, uint16_t item) {
    return Send([&](P& p, C& c, unsigned s) {
      unit ? p.RQ_ClanShopPurchaseUnit(kServer, c, s, slot, item) : p.RQ_ClanShopPurchaseResource(kServer, c, s, slot, item);
    });
  }
};

// Draws the member's assortment a second time with the same tables and seed as the server's record
// holds, then buys from what it shows. Code 18 marks a purchase that does not fit the assortment,
// 19 a slot of the other kind.
TEST_F(ClanShopPlay, PurchasesAreCheckedAgainstTheMembersAssortment) {
  EXPECT_EQ(Buy(false, 8, 3), "RS_ClanShopPurchaseResourceError(18)") << "outside a clan";
  CreateClan();
  const MockPlayer player = *server.PlayerOf(kUser);
  // The seed comes from the stored member, so the expected goods follow whatever seed the creation
  // gave.
  const devserver::ClanShopAssortment model =
      devserver::DrawClanShopAssortment(ClanShopTables(), player.clanMembers.find(kUser)->second.ShopSeed, {});
  // Preconditions of the purchases below: slot 0 is open with a unit to sell and slot 8 holds
  // package 3. If the draw changed, the test should stop here.
  ASSERT_TRUE(model.slots[0].open && model.slots[0].package != 0);
  ASSERT_EQ(model.slots[8].package, 3);
  EXPECT_EQ(Buy(false, 10, 3), "RS_ClanShopPurchaseResourceError(18)") << "closed at shop level 0";
  EXPECT_EQ(Buy(false, 9, 4), "RS_ClanShopPurchaseResourceError(18)") << "another item";
  // Right slot and item but asked for as a unit, which gets 19; the same pair as a resource
  // succeeds in the next step.
  EXPECT_EQ(Buy(true, 8, 3), "RS_ClanShopPurchaseUnitError(19)") << "a resource slot";
  EXPECT_EQ(Buy(false, 8, 3).rfind("RS_ClanShopPurchaseResource(8, 3, ", 0), 0u);
  EXPECT_EQ(Buy(false, 8, 3), "RS_ClanShopPurchaseResourceError(18)") << "sold";
  EXPECT_EQ(Buy(true, 0, model.slots[0].package).rfind("RS_ClanShopPurchaseUnit(0, ", 0), 0u);
  // The slots end at 15, so 16 is out of range and gets 2 rather than 18.
  EXPECT_EQ(Buy(false, 16, 3), "RS_ClanShopPurchaseResourceError(2)");
  // The unit bought from slot 0 is marked in the member's record, which is where a repeat is
  // recognised.
  EXPECT_TRUE(server.PlayerOf(kUser)->clanMembers.find(kUser)->second.ShopPurchased[0]);
}

}  // namespace

namespace {

// The supply depot's boxes by the hour and its conversions, each within what the player holds.
TEST_F(Play, SupplyBoxesConversionsAndTheNationChoiceStayWithinWhatIsHeld) {
  struct Case {
    std::function<void(P&, C&, unsigned)> send;
    const char* reply;  // its start
  };
  // The rows run on one player. Three boxes give 3 of grade 0; the first conversion uses 2, so the
  // second finds one and gets 12. The purchase with 3 leaves 470 points, too few for the 48 asked
  // next.
  const Case cases[] = {
      // Three boxes (the player's supply time lies 2 h 1 s back): credit 100 + 300, grade 0 + 3.
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotGetSupplies(kServer, c, s); }, "RS_SupplyDepotGetSupplies(400, "},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotGetSupplies(kServer, c, s); }, "RS_SupplyDepotGetSuppliesError(11)"},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUpgradeResource(kServer, c, s, 2, 1, 0, 0); },
       "RS_SupplyDepotUpgradeResource(400, "},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUpgradeResource(kServer, c, s, 2, 1, 0, 0); },
       "RS_SupplyDepotUpgradeResourceError(12)"},  // one left
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUpgradeResource(kServer, c, s, 1, 1, 0, 4); },
       "RS_SupplyDepotUpgradeResourceError(2)"},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUseVP(kServer, c, s, 5, 3); }, "RS_SupplyDepotUseVP(5, 0, 470, "},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUseVP(kServer, c, s, 5, 48); }, "RS_SupplyDepotUseVPError(12)"},
      {[](P& p, C& c, unsigned s) { p.RQ_SupplyDepotUseVP(kServer, c, s, 7, 1); }, "RS_SupplyDepotUseVPError(2)"},
      {[](P& p, C& c, unsigned s) { p.RQ_TutorialSetNation(kServer, c, s, 81); }, "RS_TutorialSetNationError(2)"},
      {[](P& p, C& c, unsigned s) { p.RQ_TutorialSetNation(kServer, c, s, 80); }, "RS_TutorialSetNation(80)"},
  };
  for (const Case& test : cases) {
    const std::string reply = Send(test.send);
    EXPECT_EQ(reply.rfind(test.reply, 0), 0u) << reply;
  }
  EXPECT_TRUE(replies.refused.empty());
  const std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player.has_value());
  EXPECT_EQ(player->upgradeResources.Counts[0][0], 1);
  EXPECT_EQ(player->upgradeResources.Counts[0][1], 2);
  // The 400 after the boxes and 300 more from the accepted use of points; the refused rows changed
  // nothing.
  EXPECT_EQ(player->resources.Amounts[_sUserResourceInfo::kCredit], 700u);
  EXPECT_EQ(player->basic.Profile.Nation, 80);
  // The next box is due one hour after the collection itself. Counted on from the old time, 7201 s
  // back plus three hours, it would be 3599 s.
  EXPECT_EQ(player->detail.Clocks[_sUserDetailInfo::kSupplyCollection], kServerTime + 3600);
}

// The ended period pays the five held cells of the data set's board once: (4, 1) 81 gold, (0, 1)
// 1 credit, (2, 5) 45 RP, (6, 7) 127 research, (9, 10) 190 construction (amount row × 20 +
// column); the grade reward pays 100 gold once.
TEST_F(Play, TheOccupiedCellsAndTheGradeArePaidOnceAndANewPeriodBegins) {
  struct Case {
    std::function<void(P&, C&, unsigned)> send;
    const char* reply;  // its start
  };
  // The first reply adds the board's yield to what is held: 1000 + 81 gold and 100 + 1 credit. The
  // grade reward then makes 1081 + 100 = 1181 gold, and its repeat answers with the same totals
  // instead of an error.
  const Case cases[] = {
      {[](P& p, C& c, unsigned s) { p.RQ_OccupiedReward(kServer, c, s); }, "RS_OccupiedReward(1081, 101, 45, 127, 190, "},
      {[](P& p, C& c, unsigned s) { p.RQ_OccupiedReward(kServer, c, s); }, "RS_OccupiedRewardError(13)"},
      {[](P& p, C& c, unsigned s) { p.RQ_RankingReward(kServer, c, s); }, "RS_RankingReward(0, 1181, 101, 45, 0)"},
      {[](P& p, C& c, unsigned s) { p.RQ_RankingReward(kServer, c, s); }, "RS_RankingReward(0, 1181, 101, 45, 0)"},
      {[](P& p, C& c, unsigned s) { p.RQ_TopRankerInfo(kServer, c, s); }, "RS_TopRankerInfo("},
  };
  for (const Case& test : cases) {
    const std::string reply = Send(test.send);
    EXPECT_EQ(reply.rfind(test.reply, 0), 0u) << reply;
  }
  EXPECT_TRUE(replies.refused.empty());
  const std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player.has_value());
  // The new period ends seven days after the claim.
  EXPECT_EQ(player->operationArea.OccupationRewardTime, kServerTime + 7 * 86400);
  EXPECT_EQ(player->operationArea.Cells[4][1], 2) << "held cells stay";
  EXPECT_EQ(player->operationArea.Cells[4][3], 0) << "the open one closes";
  EXPECT_EQ(player->battleRecords.size(), 2u);
}

}  // namespace

namespace {

// The roster's players by their place: the mock's friends 0 and 1, offers 2 and 3.
Net::Guid RosterUser(uint32_t n) {
  Net::PNGUID value{};
  // Just the first field differs between the roster's players, so place n is all that is needed to
  // name one; 9 gives an id the roster lacks.
  value.Data1 = 0x50000001u + n;
  return Net::Guid(value);
}

// Changes friends and offers step by step and checks the sizes of the lists that should follow, so
// every later size depends on the requests before it.
TEST_F(Play, FriendsOffersAndTheSearchChangeTheListsTheyName) {
  // Cuts after the first closing bracket, which keeps the map's size and drops its entries:
  // RS_FriendList(FastMap(Size=2). An error text such as RS_SearchUserError(8) comes through
  // whole.
  const auto size = [](const std::string& reply) { return reply.substr(0, reply.find(')') + 1); };
  const auto list = [&](bool (P::*request)(Net::HostID, C&, const unsigned&)) {
    return size(Send([&](P& p, C& c, unsigned s) { (p.*request)(kServer, c, s); }));
  };
  // Sends one of the requests that name a single player, given by the place in the roster.
  const auto named = [&](bool (P::*request)(Net::HostID, C&, const unsigned&, const Net::Guid&), uint32_t n) {
    return Send([&](P& p, C& c, unsigned s) { (p.*request)(kServer, c, s, RosterUser(n)); });
  };
  const auto search = [&](const std::string& text) {
    return size(Send([&](P& p, C& c, unsigned s) { p.RQ_SearchUser(kServer, c, s, text); }));
  };
  EXPECT_EQ(list(&P::RQ_FriendList), "RS_FriendList(FastMap(Size=2)");
  EXPECT_EQ(list(&P::RQ_FriendOfferList), "RS_FriendOfferList(FastMap(Size=2)");
  EXPECT_EQ(list(&P::RQ_FriendRecommendList), "RS_FriendRecommendList(FastMap(Size=2)");
  EXPECT_EQ(search("a"), "RS_SearchUser(FastMap(Size=3)") << "Anna, Clara, Elena";
  EXPECT_EQ(search("Zed"), "RS_SearchUserError(8)");
  EXPECT_EQ(named(&P::RQ_FriendOffer, 5), "RS_FriendOffer()");
  // Code 9 means the player is a friend already; 8 means the id is not found in the list the
  // request works on.
  EXPECT_EQ(named(&P::RQ_FriendOffer, 0), "RS_FriendOfferError(9)") << "a friend already";
  EXPECT_EQ(named(&P::RQ_FriendOffer, 9), "RS_FriendOfferError(8)") << "no such player";
  EXPECT_EQ(named(&P::RQ_FriendOfferAccept, 2).rfind("RS_FriendOfferAccept(", 0), 0u);
  EXPECT_EQ(named(&P::RQ_FriendOfferAccept, 2), "RS_FriendOfferAcceptError(8)") << "accepted once";
  EXPECT_EQ(named(&P::RQ_FriendOfferRefuse, 3), "RS_FriendOfferRefuse()");
  EXPECT_EQ(named(&P::RQ_FriendOfferRefuse, 3), "RS_FriendOfferRefuseError(8)");
  EXPECT_EQ(named(&P::RQ_FriendDelete, 1), "RS_FriendDelete()");
  EXPECT_EQ(named(&P::RQ_FriendDelete, 1), "RS_FriendDeleteError(8)");
  // Two friends, one more by the accepted offer and one less by the deletion.
  EXPECT_EQ(list(&P::RQ_FriendList), "RS_FriendList(FastMap(Size=2)") << "Anna and Clara";
  // Both offers are used up, one accepted and the other refused.
  EXPECT_EQ(list(&P::RQ_FriendOfferList), "RS_FriendOfferList(FastMap(Size=0)");
  // The deleted friend and the refused applicant are recommended again, which takes the list from
  // 2 to 4; the player who was sent an offer stays on it.
  EXPECT_EQ(list(&P::RQ_FriendRecommendList), "RS_FriendRecommendList(FastMap(Size=4)") << "Boris, Dmitri, Elena, Fyodor";
  EXPECT_EQ(list(&P::RQ_TopRankerInfo), "RS_TopRankerInfo(FastMap(Size=4)");
  const std::string events = Send([](P& p, C& c, unsigned s) { p.RQ_EventSettingInfo(kServer, c, s); });
  EXPECT_EQ(events.rfind("RS_EventSettingInfo(FastMap(Size=0){}, FastMap(Size=1)", 0), 0u)
      << "no tool event, one stamp event: " << events;
}

}  // namespace

namespace {

// The previous season's rewards are paid once each (the clan's and the member's only in a
// clan); battle commands are learned in their tree's order, each once; a reset needs an item.
TEST_F(Play, JointOperationRewardsArePaidOnceAndCommandsFollowTheirTrees) {
  const auto reward = [](P& p, C& c, unsigned s) { p.RQ_JointOperationReward(kServer, c, s); };
  const auto clan = [](P& p, C& c, unsigned s) { p.RQ_ClanJointOperationReward(kServer, c, s); };
  const auto member = [](P& p, C& c, unsigned s) { p.RQ_ClanJointOperationMemberReward(kServer, c, s); };
  // The three values are the tree, the command and the level within it, where 0 is the command
  // itself and higher ones its improvements.
  const auto learn = [](uint8_t t, uint8_t n, uint8_t l) {
    return [=](P& p, C& c, unsigned s) { p.RQ_BattleCommandActive(kServer, c, s, t, n, l); };
  };
  struct Case {
    std::function<void(P&, C&, unsigned)> send;
    const char* reply;  // its start
  };
  // The order of the rows is part of the test: the same requests for improvement and next command
  // that are refused at first succeed once command 0 is learned. Code 15 marks a step out of order
  // or repeated, 2 a tree out of range.
  const Case beforeClan[] = {
      {reward, "RS_JointOperationReward("},
      {reward, "RS_JointOperationRewardError(13)"},
      {clan, "RS_ClanJointOperationRewardError(14)"},
      {member, "RS_ClanJointOperationMemberRewardError(14)"},
      {learn(0, 1, 0), "RS_BattleCommandActiveError(15)"},  // command 0 first
      {learn(0, 0, 2), "RS_BattleCommandActiveError(15)"},  // the command before its improvement
      {learn(0, 0, 0), "RS_BattleCommandActive("},
      {learn(0, 0, 3), "RS_BattleCommandActive("},
      {learn(0, 1, 0), "RS_BattleCommandActive("},
      {learn(0, 1, 0), "RS_BattleCommandActiveError(15)"},
      {learn(3, 0, 0), "RS_BattleCommandActiveError(2)"},
      {[](P& p, C& c, unsigned s) { p.RQ_BattleCommandTreeReset(kServer, c, s); }, "RS_BattleCommandTreeResetError(16)"},
  };
  for (const Case& test : beforeClan) {
    const std::string reply = Send(test.send);
    EXPECT_EQ(reply.rfind(test.reply, 0), 0u) << reply;
  }
  // Created between the two tables, so that the clan rewards refused with 14 before are granted
  // now.
  ASSERT_EQ(CreateClan().rfind("RS_ClanCreate(", 0), 0u);
  // Each reward is claimed twice, and the repeat gets 13, the code the player's own reward gave.
  const Case inClan[] = {
      {clan, "RS_ClanJointOperationReward("},
      {clan, "RS_ClanJointOperationRewardError(13)"},
      {member, "RS_ClanJointOperationMemberReward("},
      {member, "RS_ClanJointOperationMemberRewardError(13)"},
  };
  for (const Case& test : inClan) {
    const std::string reply = Send(test.send);
    EXPECT_EQ(reply.rfind(test.reply, 0), 0u) << reply;
  }
  const std::optional<MockPlayer> player = server.PlayerOf(kUser);
  ASSERT_TRUE(player.has_value());
  EXPECT_TRUE(player->jointOperationRanking.Head.RewardTaken);
  // The clan keeps a mark of its own for its reward, apart from the player's.
  EXPECT_TRUE(player->clan.JointOperationSeasons[0].RewardTaken);
  EXPECT_TRUE(player->battleCommands.Learned[0][1][0]);
  // This improvement was refused before its command was known and must not have been noted; the
  // one learned later was level 3.
  EXPECT_FALSE(player->battleCommands.Learned[0][0][2]);
}

}  // namespace
