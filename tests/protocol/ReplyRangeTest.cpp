/*
 * Sends replies from a server proxy through an in-process host into a client stub and tells which
 * ones the stub lets through. Taken reads the outcome from two places: the host's list of calls
 * that reached a default handler, and the refusals that RefusingReplies records. The large table
 * moves one value at a time across its limit, and the tests after it cover values without a limit,
 * extra data behind a reply, and requests, which are only inspected as bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/RmiLoopbackHost.h"

// The indexes that game-server replies carry into the client's stores, each at its limit and
// one past it. Every handler keeps its default, so a reply that reaches its handler shows as
// "not implemented" on the host.
namespace {

using test_support::RmiLoopbackHost;
using Units = Net::CFastMap<unsigned long long, _sDBUnitInfo>;
using Formation = Net::CFastMap<unsigned short, unsigned long long>;
using EnemyUnits = Net::CFastMap<unsigned short, _sDBUnitInfo>;
using Supplies = Net::CFastMap<unsigned short, _sUpgradeResourceInfo>;

Net::RmiContext& kReliable = Net::RmiContext::ReliableSend;

// Overrides nothing but the refusal callback, so the reply handlers stay at their defaults. The
// two vectors grow together: the same index in both belongs to one refusal.
struct RefusingReplies : GS2C::Stub {
  void OnRmiRefused(Net::HostID, Net::RmiID rmiId, Net::RmiRefusal reason) override {
    refused.push_back(rmiId);
    reasons.push_back(reason);
  }
  std::vector<Net::RmiID> refused;
  std::vector<Net::RmiRefusal> reasons;
};

class ReplyRanges : public testing::Test {
 protected:
  ReplyRanges() {
    host.AttachProxy(&server);
    host.AttachStub(&client);
    host.deliverTo = &client;  // each reply the server's half sends reaches the client's stub
  }

  // Sends one reply; true when it reached its handler, false when it was refused once, out of
  // range, with no handler run.
  bool Taken(const std::function<void()>& send) {
    // One host and one client serve all the sends of a test, so what an earlier send left behind
    // would otherwise be counted for this one.
    host.notImplemented.clear();
    client.refused.clear();
    client.reasons.clear();
    send();
    // A reply that reached its handler and was reported as refused as well does not count as
    // taken.
    if (!host.notImplemented.empty()) return client.refused.empty();
    // Neither outcome is a failure of its own: a reply that vanished would satisfy a caller
    // expecting false, so the refusal itself is checked here.
    EXPECT_EQ(client.refused.size(), 1u);
    EXPECT_EQ(client.reasons, std::vector<Net::RmiRefusal>{Net::RmiRefusal::OutOfRange});
    return false;
  }

  // Members are destroyed in reverse order, so the host, which was given the addresses of the
  // other two, goes first.
  GS2C::Proxy server;
  RefusingReplies client;
  RmiLoopbackHost host;
};

_sUpgradeResourceInfo Resource(uint8_t category, uint8_t kind, uint8_t index) {
  _sUpgradeResourceInfo resource{};
  resource.Category = category;
  resource.Kind = kind;
  resource.Index = index;
  // The same large amount goes into accepted and refused replies alike, so it is never what
  // decides the outcome.
  resource.Amount = 60000;
  return resource;
}

// A value at its limit and one past it: send(limit) is taken, send(past) refused.
struct Limit {
  const char* what;
  int limit;
  int past;
  // The value is passed as an int and converted to the reply's own type inside the function, so it
  // must still lie outside the range after that conversion.
  std::function<void(GS2C::Proxy&, int)> send;
};

TEST_F(ReplyRanges, EachIndexAtItsLimitIsTakenAndOnePastItRefused) {
  // Slot 0 is always present and valid, so the slot under test is usually a second entry, and a
  // check of the first one alone would miss it.
  const auto formation = [](int slot) {
    Formation map;
    map.Add(0, 11);
    map.Add(static_cast<unsigned short>(slot), 12);
    return map;
  };
  const auto enemies = [](int slot) {
    EnemyUnits map;
    map.Add(static_cast<unsigned short>(slot), _sDBUnitInfo{});
    return map;
  };
  const _sCombatSupportInfo support{};
  const _sBattleCommandSlotInfoList slots{};
  const _sClanResourceInfo clanResources{};
  // Each entry keeps the other arguments within their ranges, so a refusal can only come from the
  // value that varies. Functions that capture by reference use the locals above and must not
  // outlive this test. For the reserved step with its high byte set, 265 is 0x0109 and 266 is
  // 0x010A: the low bytes 9 and 10 decide, just as without the high byte.
  const std::vector<Limit> limits = {
      {"daily-quest slot", 8, 9,
       [](GS2C::Proxy& server, int v) { server.RS_DailyQuestReward(1, kReliable, v, 7, 100); }},
      {"achievement", 104, 105,
       [](GS2C::Proxy& server, int v) {
         server.RS_AchievementReward(1, kReliable, v, _sUserAchievementNode{}, 7, 100);
       }},
      {"building in development", 8, 9,
       [](GS2C::Proxy& server, int v) {
         server.RS_BuildingDevelopment(1, kReliable, v, 2, 1, 1, 1, 1);
       }},
      {"building completed at once", 8, 9,
       [](GS2C::Proxy& server, int v) {
         server.RS_BuildingDevelopmentImmediatelyComplete(1, kReliable, v, 1, 1);
       }},
      {"building completed", 8, 9,
       [](GS2C::Proxy& server, int v) {
         server.RS_BuildingDevelopmentComplete(1, kReliable, v, 1);
       }},
      {"building levelled up", 8, 9,
       [](GS2C::Proxy& server, int v) {
         _sBuildingBasicInfo building{};
         // Held at its own limit while the separate building argument varies; the next entry does
         // the reverse, so both are shown to be checked.
         building.Kind = 8;
         server.RS_BuildingLevelUp(1, kReliable, v, building);
       }},
      {"levelled-up building record", 8, 9,
       [](GS2C::Proxy& server, int v) {
         _sBuildingBasicInfo building{};
         building.Kind = static_cast<uint8_t>(v);
         server.RS_BuildingLevelUp(1, kReliable, 8, building);
       }},
      {"building record of the base camp", 8, 9,
       [](GS2C::Proxy& server, int v) {
         _sUserBaseCampInfo camp{};
         // An element in the middle of the array, so the check must reach into every building of
         // the nested record. The others stay at 0, which is valid.
         camp.Buildings[5].Kind = static_cast<uint8_t>(v);
         server.RS_UserBaseCampInfo(1, kReliable, camp);
       }},
      {"building of a renewed effect", 8, 9,
       [](GS2C::Proxy& server, int v) {
         server.RS_BuildingSpecialEffectsRecovery(1, kReliable, v, 1, 1, 1, 1);
       }},
      {"last supplies line", 4, 5,
       [](GS2C::Proxy& server, int v) {
         Supplies supplies;
         // The first line is valid, so the refusal at 5 must come from the second key.
         supplies.Add(1, Resource(1, 0, 0));
         supplies.Add(static_cast<unsigned short>(v), Resource(0, 0, 1));
         server.RS_SupplyDepotGetSupplies(1, kReliable, 5, supplies, 0);
       }},
      {"first supplies line", 1, 0,
       [](GS2C::Proxy& server, int v) {
         Supplies supplies;
         // Keys start at 1, so this case tests the lower bound with 0.
         supplies.Add(static_cast<unsigned short>(v), Resource(1, 3, 4));
         server.RS_SupplyDepotGetSupplies(1, kReliable, 5, supplies, 0);
       }},
      {"resource category", 1, 2,
       [](GS2C::Proxy& server, int v) {
         // The first resource is valid and the second one varies, so both resources of the reply
         // need checking.
         server.RS_SupplyDepotUpgradeResource(1, kReliable, 5, Resource(1, 0, 0),
                                              Resource(static_cast<uint8_t>(v), 0, 1));
       }},
      {"unit-upgrade resource kind", 3, 4,
       [](GS2C::Proxy& server, int v) {
         server.RS_SupplyDepotUpgradeResource(
             1, kReliable, 5, Resource(1, static_cast<uint8_t>(v), 3), Resource(1, 3, 4));
       }},
      {"unit-upgrade resource grade", 4, 5,
       [](GS2C::Proxy& server, int v) {
         // The limit of Index depends on Category. In category 1 it may reach 4, as here; in
         // category 0, tried in the next entry, it ends at 1.
         server.RS_SupplyDepotUpgradeResource(1, kReliable, 5, Resource(1, 3, 3),
                                              Resource(1, 3, static_cast<uint8_t>(v)));
       }},
      {"building resource", 1, 2,
       [](GS2C::Proxy& server, int v) {
         // Kind 3 is accepted here, so in category 0 the index alone decides this case.
         server.RS_SupplyDepotUpgradeResource(
             1, kReliable, 5, Resource(0, 3, static_cast<uint8_t>(v)), Resource(0, 0, 1));
       }},
      {"resource shown after a failed analysis", 1, 2,
       [](GS2C::Proxy& server, int v) {
         server.RS_IntelligenceAgencyAnalyzeComplete(1, kReliable, 2, _sDBUnitInfo{},
                                                     Resource(0, 0, static_cast<uint8_t>(v)));
       }},
      {"building resource bought with veteran points", 1, 2,
       [](GS2C::Proxy& server, int v) {
         // The limit applies because the argument before v is 4. The same position may hold 200
         // when that argument is 0, 7 or 255, as the next test shows.
         server.RS_SupplyDepotUseVP(1, kReliable, 4, v, 1, 1, 1, 1);
       }},
      {"ended tutorial", 12, 13,
       [](GS2C::Proxy& server, int v) { server.RS_TutorialEnd(1, kReliable, v); }},
      {"support slot", 3, 4,
       [](GS2C::Proxy& server, int v) { server.RS_CombatSupportUnitSet(1, kReliable, v, 41); }},
      {"analysis attempts left", 10, 11,
       [](GS2C::Proxy& server, int v) {
         server.RS_IntelligenceAgencyAnalyzeBluePrint(1, kReliable, 1, 1, v, 0);
       }},
      {"reserved step", 9, 10,
       [](GS2C::Proxy& server, int v) { server.RS_ReserveUpgradeUnit(1, kReliable, 41, v); }},
      {"reserved step, high byte set", 265, 266,
       [](GS2C::Proxy& server, int v) { server.RS_ReserveUpgradeUnit(1, kReliable, 41, v); }},
      {"step after a cancelled reservation", 9, 10,
       [](GS2C::Proxy& server, int v) { server.RS_CancelReserveUpgradeUnit(1, kReliable, 41, v); }},
      {"recruit stop slot", 11, 12,
       [](GS2C::Proxy& server, int v) {
         server.RS_RecruitUnit(1, kReliable, 0, 1, 1, v, Units{});
       }},
      {"growth-fund step", 5, 6,
       [](GS2C::Proxy& server, int v) { server.RS_GrowthFundRewardItem(1, kReliable, v); }},
      {"campaign formation slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         server.RS_StartPVEBattle(1, kReliable, 7, 1, 0, formation(v), support, 0, true, 1, 1);
       }},
      {"versus formation slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         // The enemy map is held at its limit, slot 8, while the formation varies; the next entry
         // swaps the roles. A refusal therefore names one map without doubt.
         server.RS_StartPVPBattle(1, kReliable, 7, 1, 0, formation(v), support, "enemy", 1, 1,
                                  support, enemies(8), slots, 1, 1);
       }},
      {"versus enemy slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         server.RS_StartPVPBattle(1, kReliable, 7, 1, 0, formation(8), support, "enemy", 1, 1,
                                  support, enemies(v), slots, 1, 1);
       }},
      {"joint-operation formation slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         server.RS_StartJointOperation(1, kReliable, 7, formation(v), support);
       }},
      {"alliance-war formation slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         server.RS_StartATWBattle(1, kReliable, 7, formation(v), support, "enemy", 1, support,
                                  enemies(0), slots, 3, 1);
       }},
      {"alliance-war enemy slot", 8, 9,
       [&](GS2C::Proxy& server, int v) {
         // With slot 0 both adds of the helper use the same key, which leaves a valid formation
         // and only the enemy slot to decide.
         server.RS_StartATWBattle(1, kReliable, 7, formation(0), support, "enemy", 1, support,
                                  enemies(v), slots, 3, 1);
       }},
      {"last challenge day", 7, 8,
       [](GS2C::Proxy& server, int v) {
         server.RS_ChallengeModeInfo(1, kReliable, v, 0, _sUserBattleClearInfo{});
       }},
      {"first challenge day", 1, 0,
       [](GS2C::Proxy& server, int v) {
         // Days count from 1, so 0 is refused just as 8 is in the entry before.
         server.RS_ChallengeModeInfo(1, kReliable, v, 0, _sUserBattleClearInfo{});
       }},
      {"joint-operation outcome", 2, 3,
       [](GS2C::Proxy& server, int v) {
         server.RS_JointOperationReward(1, kReliable, v, 5, 200, 1);
       }},
      {"joint-operation outcome, below", 0, -1,
       [](GS2C::Proxy& server, int v) {
         // Outcomes run from 0 to 2. Passing -1 makes sure that a negative value does not slip
         // under a check of the upper limit alone.
         server.RS_JointOperationReward(1, kReliable, v, 5, 200, 1);
       }},
      {"clan member's joint-operation outcome", 2, 3,
       [](GS2C::Proxy& server, int v) {
         server.RS_ClanJointOperationMemberReward(1, kReliable, v, 5, 200, 1, 1);
       }},
      {"clan's joint-operation outcome", 2, 3,
       [&](GS2C::Proxy& server, int v) {
         server.RS_ClanJointOperationReward(1, kReliable, v, 5, 200, clanResources);
       }},
      {"clan building", 5, 6,
       [&](GS2C::Proxy& server, int v) {
         server.RS_ClanBuildingUpgrade(1, kReliable, v, 2, clanResources);
       }},
      {"clan shop slot of a unit", 15, 16,
       [](GS2C::Proxy& server, int v) {
         server.RS_ClanShopPurchaseUnit(1, kReliable, v, _sDBUnitInfo{}, 1);
       }},
      {"clan shop slot of a resource", 15, 16,
       [](GS2C::Proxy& server, int v) {
         server.RS_ClanShopPurchaseResource(1, kReliable, v, 3, 1, 1);
       }},
  };
  // The checks are not fatal, so one wrong limit does not hide the entries after it, and the trace
  // names the entry that failed.
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.what);
    EXPECT_TRUE(Taken([&] { limit.send(server, limit.limit); }));
    EXPECT_FALSE(Taken([&] { limit.send(server, limit.past); }));
  }
}

// What the client accepts and leaves unstored stays accepted.
TEST_F(ReplyRanges, ValuesTheClientIgnoresAreTaken) {
  // The value 200 would be refused if the argument before it were 4. With 7, 255 or 0 there it has
  // no limit.
  EXPECT_TRUE(Taken([&] { server.RS_SupplyDepotUseVP(1, kReliable, 7, 200, 1, 1, 1, 1); }));
  EXPECT_TRUE(Taken([&] { server.RS_SupplyDepotUseVP(1, kReliable, 255, 255, 1, 1, 1, 1); }));
  EXPECT_TRUE(Taken([&] { server.RS_SupplyDepotUseVP(1, kReliable, 0, 200, 1, 1, 1, 1); }));
  // An empty map has no line that could be out of range.
  EXPECT_TRUE(Taken([&] { server.RS_SupplyDepotGetSupplies(1, kReliable, 5, Supplies{}, 0); }));
}

// A newer server may follow the veteran-point reply with a unit map, which the client does not
// read: the six arguments are taken, the rest left unread.
TEST_F(ReplyRanges, VeteranPointReplyTakesATrailingUnitMap) {
  // Without a target the reply stays with the host, so the test can take it out and lengthen it
  // before the stub sees it.
  host.deliverTo = nullptr;
  ASSERT_TRUE(server.RS_SupplyDepotUseVP(1, kReliable, 6, 0, 10, 20, 31, 1));
  Net::CReceivedMessage received;
  host.Receive(received, Net::HostID_Server);
  Units units;
  units.Add(5, _sDBUnitInfo{});
  // Goes behind the six arguments already in the message.
  received.message << units;
  // Must report success although the map is still unread, so leftover bytes do not count as a
  // malformed reply.
  EXPECT_TRUE(client.ProcessReceivedMessage(received, nullptr));
  EXPECT_EQ(host.notImplemented, std::vector<std::string>{"RS_SupplyDepotUseVP"});
  EXPECT_TRUE(client.refused.empty());
}

// Requests carry what the panels chose, unchecked: the expanded battle's cell lies outside the
// area's 23 × 20.
TEST(RequestValues, AreNotRangeChecked) {
  // No stub is attached: the test looks only at the bytes that the proxy hands to the host.
  C2GS::Proxy proxy;
  RmiLoopbackHost host;
  host.AttachProxy(&proxy);
  _sOperationAreaIndex cell{};
  // Rows end at 22 and columns at 19 when counted from 0, so both values are one past the area.
  cell.Row = 23;
  cell.Column = 20;
  ASSERT_TRUE(proxy.RQ_StartPVPBattle(1, Net::RmiContext::ReliableSend, 9, cell));
  // The argument 9 takes four bytes, lowest first, after the three bytes that precede the
  // arguments. Row and Column follow unchanged as 23 and 20.
  EXPECT_EQ(host.sent, (std::vector<uint8_t>{1, 0x89, 0x4E, 9, 0, 0, 0, 23, 20}));
}

}  // namespace
