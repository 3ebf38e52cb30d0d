#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/core/ReceivedMessage.h"
#include "protocol/ReplyMaps.h"
#include "protocol/SceneSinks.h"
#include "session/NetworkMgr.h"
#include "session/RecordingSinks.h"
#include "session/SinkLayer.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/RmiLoopbackHost.h"
#include "system/FileUtils.h"

using LogInLayer = SinkLayer<CRecordingLogInSceneSink, CNetworkMgr::kLogInSceneTag>;
using BaseCampLayer = SinkLayer<CRecordingBaseCampSceneSink, CNetworkMgr::kBaseCampSceneTag>;
using BattleLayer = SinkLayer<CRecordingBattleSceneSink, CNetworkMgr::kBattleSceneTag>;

// A session whose replies arrive from the server through its stubs, over a running scene
// without a layer until a test runs one; the client state goes with it.
class ReplyFixture : public testing::Test {
 protected:
  ReplyFixture() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    host.AttachStub(static_cast<GS2C::Stub*>(&session));
    host.AttachStub(static_cast<AS2C::Stub*>(&session));
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
  }
  ~ReplyFixture() override {
    scene->removeAllChildren();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CEventInfoMgr>::DestroyInstance();
  }

  // Runs a new layer of that class as the scene layer.
  template <class Layer>
  Layer* Run() {
    scene->removeAllChildren();
    auto* layer = new Layer;
    layer->autorelease();
    scene->addChild(layer);
    return layer;
  }

  // Delivers the reply from the server with the argument bytes given.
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
  // Every argument zero: empty texts and maps, zero values.
  void DeliverZeros(const CNetworkMgr::RouteData& route) {
    Deliver(route, std::vector<uint8_t>(kZeroArguments, 0));
  }

  static const CNetworkMgr::RouteData& Route(const std::string& reply) {
    for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
      if (reply == CNetworkMgr::kRoutes[i].reply) return CNetworkMgr::kRoutes[i];
    }
    ADD_FAILURE() << reply;
    return CNetworkMgr::kRoutes[0];
  }
  static CUserInfoMgr& user() { return *singleton<CUserInfoMgr>::InstancePtr(); }

  static constexpr size_t kZeroArguments = 16384;  // bytes: more than the largest reply reads

  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  Net::RmiContext context;
  CNetworkMgr session;
  test_support::RmiLoopbackHost host;  // goes first: it detaches the session's stubs
  engine::Scene* scene = nullptr;
};
