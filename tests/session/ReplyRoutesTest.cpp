#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReplyFixture.h"

namespace {

// The calls of a route's "scene.Method …" text that go to that scene.
std::vector<std::string> CallsOn(const char* sinkCalls, const std::string& scene) {
  std::vector<std::string> calls;
  std::istringstream words(sinkCalls);
  std::string call;
  while (words >> call) {
    if (call.compare(0, scene.size() + 1, scene + ".") == 0) calls.push_back(call);
  }
  return calls;
}

// The battle layer that also notes the order of the friends it gets.
class FriendOrderLayer : public BattleLayer {
 public:
  void RS_FriendList(const FriendMap& friends) override {
    BattleLayer::RS_FriendList(friends);
    for (const auto& entry : friends) order.push_back(entry.first.Data()[0]);
  }
  std::vector<int> order;
};

using ReplyRoutes = ReplyFixture;

TEST(ReplyRouteTable, OverridesAndStubDefaultsHaveTheirCounts) {
  int overrides = 0, gameStubs = 0, accountStubs = 0;
  for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
    const CNetworkMgr::RouteData& route = CNetworkMgr::kRoutes[i];
    if (route.form != CNetworkMgr::RouteData::Stub) ++overrides;
    else (route.gameServer ? gameStubs : accountStubs) += 1;
  }
  EXPECT_EQ(overrides, 293);
  EXPECT_EQ(gameStubs, 10);
  EXPECT_EQ(accountStubs, 2);
  EXPECT_EQ(CNetworkMgr::kRouteCount, GS2C::g_RmiIDListCount + AS2C::g_RmiIDListCount);
}

// Every reply with every argument zero, while each scene runs in turn: a routed reply releases
// the lock and calls exactly the sink methods its route names on the running scene (a layer
// implements one sink only, so no other scene's method can run); a reply left to its stub
// default is not taken and the lock stays. Zero arguments that break a reply's ranges or
// rules are refused, which releases the lock too.
TEST_F(ReplyRoutes, EveryReplyOnEveryScene) {
  std::set<std::string> refused;
  auto check = [&](const std::string& sceneName, auto* layer) {
    for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
      const CNetworkMgr::RouteData& route = CNetworkMgr::kRoutes[i];
      SCOPED_TRACE(sceneName + " " + route.reply);
      layer->calls.clear();
      const size_t errors = host.errors.size();
      session.Lock();
      DeliverZeros(route);
      EXPECT_EQ(session.IsLock(), route.form == CNetworkMgr::RouteData::Stub);
      if (host.errors.size() != errors) {
        refused.insert(route.reply);
      } else if (route.form == CNetworkMgr::RouteData::Generated) {
        EXPECT_EQ(layer->calls, CallsOn(route.sinkCalls, sceneName));
      }
    }
  };
  check("login", Run<LogInLayer>());
  check("base", Run<BaseCampLayer>());
  check("battle", Run<BattleLayer>());
  EXPECT_EQ(refused, (std::set<std::string>{"RS_ChallengeModeInfo"}));  // day 0 is out of range
}

TEST_F(ReplyRoutes, ABaseCampReplyWhileTheBattleRunsOnlyWritesTheState) {
  BattleLayer* battle = Run<BattleLayer>();
  _sUserBasicInfo block;
  block.Profile.Nation = 3;
  EXPECT_TRUE(session.RS_UserBasicInfo(Net::HostID_Server, context, block));
  EXPECT_EQ(user().basic.Profile.Nation, 3);
  EXPECT_TRUE(battle->calls.empty());
}

TEST_F(ReplyRoutes, FriendsReachTheBattleInGuidByteOrderAndTheStateWithTheirTime) {
  FriendOrderLayer* battle = Run<FriendOrderLayer>();
  Net::CFastMap<Net::Guid, _sFriendInfo> friends;
  for (uint8_t first : {0xc0, 0x01, 0x80, 0x7f}) {
    Net::Guid guid;
    guid.Data()[0] = first;
    guid.Data()[15] = static_cast<uint8_t>(~first);  // a little-endian order would differ
    friends.Add(guid, _sFriendInfo{});
  }
  session.Lock();
  EXPECT_TRUE(session.RS_FriendList(Net::HostID_Server, context, friends));
  EXPECT_FALSE(session.IsLock());
  EXPECT_EQ(battle->calls, std::vector<std::string>{"battle.RS_FriendList"});
  EXPECT_EQ(battle->order, (std::vector<int>{0x01, 0x7f, 0x80, 0xc0}));
  EXPECT_EQ(user().GetFriendInfo().size(), 4u);
  EXPECT_EQ(user().loadTimes.friends, session.ServerNow());
}

}  // namespace
