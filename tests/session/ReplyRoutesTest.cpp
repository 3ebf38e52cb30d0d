#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/core/ReceivedMessage.h"
#include "protocol/ReplyMaps.h"
#include "protocol/SceneSinks.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/RmiLoopbackHost.h"
#include "ui/SceneBase.h"

namespace {

// A scene layer of the given tag that records the sink calls made to it.
template <class Sink, int Tag>
class RecordingLayer : public CSceneBase, public Sink {
 public:
  RecordingLayer() { setTag(Tag); }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  std::vector<std::string> calls;
};

class BattleLayer : public RecordingLayer<IBattleSceneSink, CNetworkMgr::kBattleSceneTag> {
 public:
  void RS_FriendList(const FriendMap& friends) override {
    calls.push_back("RS_FriendList");
    for (const auto& entry : friends) order.push_back(entry.first);
  }
  void RS_BattleResult(bool ok) override { calls.push_back(ok ? "RS_BattleResult true" : "RS_BattleResult false"); }
  std::vector<Net::Guid> order;
};

class BaseCampLayer : public RecordingLayer<IBaseCampSceneSink, CNetworkMgr::kBaseCampSceneTag> {
 public:
  void RS_FriendList(const FriendMap&) override { calls.push_back("RS_FriendList"); }
  void RS_LoadUserDataFromServer() override { calls.push_back("RS_LoadUserDataFromServer"); }
};

class ReplyRoutes : public testing::Test {
 protected:
  ReplyRoutes() {
    host.AttachStub(static_cast<GS2C::Stub*>(&session));
    host.AttachStub(static_cast<AS2C::Stub*>(&session));
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
  }
  ~ReplyRoutes() override {
    delete singleton<CUserInfoMgr>::s_Instance;
    singleton<CUserInfoMgr>::s_Instance = nullptr;
    delete singleton<CEventInfoMgr>::s_Instance;
    singleton<CEventInfoMgr>::s_Instance = nullptr;
  }

  // Delivers the reply with every argument zero (empty texts and maps) from the server.
  void Deliver(const CNetworkMgr::RouteData& route, const std::vector<uint8_t>& arguments) {
    std::vector<uint8_t> bytes(sizeof(Net::RmiID));
    std::memcpy(bytes.data(), &route.id, sizeof route.id);
    bytes.insert(bytes.end(), arguments.begin(), arguments.end());
    Net::CReceivedMessage received;
    received.message.UseInternalBuffer();
    received.message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
    received.remoteHostId = Net::HostID_Server;
    if (route.gameServer) {
      static_cast<GS2C::Stub&>(session).ProcessReceivedMessage(received, nullptr);
    } else {
      static_cast<AS2C::Stub&>(session).ProcessReceivedMessage(received, nullptr);
    }
  }

  static const CNetworkMgr::RouteData& Route(const std::string& reply) {
    for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
      if (reply == CNetworkMgr::kRoutes[i].reply) return CNetworkMgr::kRoutes[i];
    }
    ADD_FAILURE() << reply;
    return CNetworkMgr::kRoutes[0];
  }

  test_support::EngineSandbox sandbox;
  CNetworkMgr session;
  test_support::RmiLoopbackHost host;  // goes first: it detaches the session's stubs
  engine::Scene* scene = nullptr;
};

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

// Every routed reply, refused or taken, releases the lock; with no scene layer running only
// the state changes, and no reply reaches a scene.
TEST_F(ReplyRoutes, EveryRoutedReplyReleasesTheLockWithoutAScene) {
  for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
    const CNetworkMgr::RouteData& route = CNetworkMgr::kRoutes[i];
    if (route.form == CNetworkMgr::RouteData::Stub) continue;
    SCOPED_TRACE(route.reply);
    session.Lock();
    Deliver(route, std::vector<uint8_t>(64, 0));
    EXPECT_FALSE(session.IsLock());
  }
}

// Each routed reply reaches the sink of the scene its route names and no other scene.
TEST_F(ReplyRoutes, EachReplyCallsOnlyTheRunningScenesSink) {
  auto* battle = new BattleLayer;
  battle->autorelease();
  scene->addChild(battle);
  session.Lock();
  Deliver(Route("RS_FriendList"), std::vector<uint8_t>(8, 0));
  EXPECT_FALSE(session.IsLock());
  EXPECT_EQ(battle->calls, std::vector<std::string>{"RS_FriendList"});
  battle->calls.clear();
  Deliver(Route("RS_UserBasicInfo"), std::vector<uint8_t>(512, 0));
  EXPECT_TRUE(battle->calls.empty());  // a base camp reply while the battle runs: state only
  Deliver(Route("RS_BattleResultError"), {9, 0, 0, 0});
  EXPECT_EQ(battle->calls, std::vector<std::string>{"RS_BattleResult false"});
}

TEST_F(ReplyRoutes, TheLoadChainGoesOnAfterABlockAndAfterItsError) {
  auto* camp = new BaseCampLayer;
  camp->autorelease();
  scene->addChild(camp);
  for (const char* reply : {"RS_UserBasicInfo", "RS_UserBasicInfoError"}) {
    SCOPED_TRACE(reply);
    camp->calls.clear();
    Deliver(Route(reply), std::vector<uint8_t>(512, 0));
    EXPECT_EQ(camp->calls, std::vector<std::string>{"RS_LoadUserDataFromServer"});
  }
}

TEST(ReplyMaps, GuidKeysComeInRawByteOrder) {
  Net::CFastMap<Net::Guid, int> received;
  const uint8_t firsts[] = {0xff, 0x00, 0x80, 0x7f, 0x01};
  for (uint8_t first : firsts) {
    Net::Guid guid;
    guid.Data()[0] = first;
    guid.Data()[15] = static_cast<uint8_t>(0xff - first);  // a little-endian order would differ
    received.Add(guid, first);
  }
  const protocol::OrderedMap<Net::Guid, int> ordered = protocol::Ordered(received);
  std::vector<int> order;
  for (const auto& entry : ordered) order.push_back(entry.second);
  EXPECT_EQ(order, (std::vector<int>{0x00, 0x01, 0x7f, 0x80, 0xff}));
}

}  // namespace
