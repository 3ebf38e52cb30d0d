/*
 * Plays the input, chunk by chunk, into the reply stubs of a single session, so state left by one
 * reply meets the next. Each chunk gets a fresh scene layer, and the lock is taken before the call
 * and checked after it. The player singletons are dropped at the end, which keeps one input from
 * affecting another.
 */
#include "FuzzTargets.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/core/ReceivedMessage.h"
#include "protocol/SceneSinks.h"
#include "session/NetworkMgr.h"
#include "session/SinkLayer.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/FuzzCheck.h"
#include "support/RmiLoopbackHost.h"

namespace fuzz_targets {
namespace {

void RunLayer(engine::Scene* scene, int kind) {
  scene->removeAllChildren();
  CSceneBase* layer = nullptr;
  switch (kind) {
    case 1: layer = new SinkLayer<ILogInSceneSink, CNetworkMgr::kLogInSceneTag>; break;
    case 2: layer = new SinkLayer<IBaseCampSceneSink, CNetworkMgr::kBaseCampSceneTag>; break;
    case 3: layer = new SinkLayer<IBattleSceneSink, CNetworkMgr::kBattleSceneTag>; break;
    default: return;
  }
  layer->autorelease();
  scene->addChild(layer);
}

// Replies in Stub form and ids without a route have no handler bound to release the lock, so the
// caller skips its check for them.
bool IsStubDefault(Net::RmiID id) {
  for (int i = 0; i < CNetworkMgr::kRouteCount; ++i) {
    if (CNetworkMgr::kRoutes[i].id == id) return CNetworkMgr::kRoutes[i].form == CNetworkMgr::RouteData::Stub;
  }
  return true;  // not a reply
}

template <class T>
void Drop() {
  singleton<T>::DestroyInstance();
}

}  // namespace

void FuzzReplies(const uint8_t* data, size_t size) {
  test_support::EngineSandbox sandbox;
  engine::Scene* scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  engine::Director::instance().step();
  {
    CNetworkMgr session;
    test_support::RmiLoopbackHost host;
    host.AttachStub(static_cast<GS2C::Stub*>(&session));
    host.AttachStub(static_cast<AS2C::Stub*>(&session));
    size_t at = 0;
    while (at + 3 <= size) {
      RunLayer(scene, data[at] & 3);
      // The loop condition keeps the subtraction from wrapping. A stated length of 500 with 10
      // bytes left becomes 10.
      const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
      const uint8_t* call = data + at + 3;
      at += 3 + length;
      if (length < sizeof(Net::RmiID)) continue;
      Net::CReceivedMessage received;
      received.message.UseInternalBuffer();
      received.message.Write_NoTestSplitter(call, static_cast<int>(length));
      received.remoteHostId = Net::HostID_Server;
      const Net::RmiID id = static_cast<Net::RmiID>(call[0] | (call[1] << 8));
      session.Lock();
      static_cast<GS2C::Stub&>(session).ProcessReceivedMessage(received, nullptr);
      // The first stub may have moved the read position, so it is rewound for the second to see
      // the id again.
      received.message.SetReadOffset(0);
      static_cast<AS2C::Stub&>(session).ProcessReceivedMessage(received, nullptr);
      if (!IsStubDefault(id)) FUZZ_CHECK(!session.IsLock());
    }
    scene->removeAllChildren();
  }
  Drop<CUserInfoMgr>();
  Drop<CEventInfoMgr>();
}

}  // namespace fuzz_targets
