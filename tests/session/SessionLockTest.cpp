#include <gtest/gtest.h>

#include "SessionFixture.h"

// The lock, the connects and the time-outs against the mock servers over loopback: the lock's
// clock is the engine's virtual one, the network runs in real time.
namespace {

using devserver::JoinPolicy;
using devserver::MockGameServer;
namespace answers = devserver::answers;

using SessionLockTest = SessionFixture;

int Denied(MockGameServer& server) {
  int denied = 0;
  for (int c = 1; c <= server.Loopback().Transport().AcceptedCount(); ++c) {
    denied += server.Loopback().GetJoin(c).answer == 12;
  }
  return denied;
}

TEST_F(SessionLockTest, OneLayerPumpsOnlyWhileHeldAndFollowsASceneChange) {
  EXPECT_FALSE(session->IsLock());
  session->Lock();
  session->Lock();  // held: only the clock restarts
  engine::Director::instance().step(0);
  int layers = 0;
  for (engine::Node* child : engine::Director::instance().getRunningScene()->getChildren()) {
    layers += dynamic_cast<CPanelNetworkLock*>(child) != nullptr;
  }
  EXPECT_EQ(layers, 1);

  RunScene();  // the scene changes under the held lock
  engine::Director::instance().step(0);
  EXPECT_TRUE(session->IsLock());
  EXPECT_TRUE(LockOnScene());
  session->UnLock();
  EXPECT_FALSE(session->IsLock());
  EXPECT_FALSE(LockOnScene());
  session->UnLock();  // nothing held: only the clock
}

TEST_F(SessionLockTest, ALockTakenWithoutASceneWaitsForTheNextOne) {
  engine::Director::instance().reset();  // no scene runs
  session->Lock();
  RunScene();
  engine::Director::instance().step(0);
  EXPECT_TRUE(LockOnScene());
}

TEST_F(SessionLockTest, TenSecondsHeldIsNoTimeOutTheFirstFrameAboveIs) {
  MockGameServer server;
  server.SetAnswer("RQ_UserBasicInfo", answers::Silence());
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  EXPECT_FALSE(RequestBasicInfo());  // held: nothing sent
  Advance(10.0f, 0.5f);              // exact in binary: the clock stands at 10.0
  ASSERT_TRUE(server.WaitRequests(2));
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 1);
  Advance(kFrame);
  ASSERT_TRUE(Settle([&] { return server.Loopback().Transport().AcceptedCount() == 2; }));
  EXPECT_EQ(server.Requests().size(), 2u);  // the second request was never sent
}

TEST_F(SessionLockTest, ASilentConnectIsTriedSixTimesTenSecondsApartThenQuits) {
  MockGameServer server;
  server.Loopback().SetPolicy(JoinPolicy::Silent);
  session->OnGSAddress("127.0.0.1", server.GetPort(), kUser, kSessionText);
  session->ReadyToConnectServer(CSessionCore::GameServer);
  // The virtual time of every connect the client was asked for, and of the popup.
  engine::Director& director = engine::Director::instance();
  const double start = director.getTotalTime();
  std::vector<double> connects;
  double popupAt = -1;
  while (popupAt < 0 && director.getTotalTime() - start < 70) {
    director.step(kFrame);
    Net::CClientWorkerInfo info;
    session->NetClient()->GetWorkerState(info);
    if (info.connectCallCount > static_cast<int>(connects.size())) {
      connects.push_back(director.getTotalTime() - start);
      // The server sees it (frames of no time pass meanwhile).
      const int tries = static_cast<int>(connects.size());
      ASSERT_TRUE(Settle([&] { return server.Loopback().Transport().AcceptedCount() == tries; }));
    }
    if (Popup()) popupAt = director.getTotalTime() - start;
  }
  ASSERT_EQ(connects.size(), 6u);
  for (size_t i = 0; i < connects.size(); ++i) EXPECT_NEAR(connects[i], 10.0 * i, 0.2) << i;
  EXPECT_NEAR(popupAt, 60.0, 0.2);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Connection lost");
  EXPECT_FALSE(session->IsLock());
}

TEST_F(SessionLockTest, FiveRefusedJoinsQuitAndASuccessStartsTheCountAgain) {
  using P = JoinPolicy;
  MockGameServer server;
  // Three refusals, then a join; later only refusals.
  server.Loopback().SetPolicy(P::Deny);
  server.Loopback().QueuePolicies({P::Deny, P::Deny, P::Deny, P::Accept});
  session->OnGSAddress("127.0.0.1", server.GetPort(), kUser, kSessionText);
  session->ReadyToConnectServer(CSessionCore::GameServer);
  ASSERT_TRUE(Settle([&] { return Count(CB_SERVER_JOINED) == 1; }));
  EXPECT_EQ(Denied(server), 3);
  session->DisconnectServer();

  session->ReadyToConnectServer(CSessionCore::GameServer);
  ASSERT_TRUE(Settle([&] { return Popup() != nullptr; }));
  EXPECT_EQ(Denied(server), 3 + 5);  // the full count again
  EXPECT_EQ(server.Loopback().Transport().AcceptedCount(), 4 + 5);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Connection lost");
  EXPECT_FALSE(session->IsLock());
}

TEST_F(SessionLockTest, AQueuedRequestLeavesWhenTheReplyReleasesTheLock) {
  MockGameServer server;
  SignIn(server);
  ASSERT_TRUE(RequestBasicInfo());
  session->RequestGSWhenUnlocked([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
    p.RQ_UserBasicInfo(h, c, s);
  });
  EXPECT_EQ(session->QueuedRequestCount(), 1u);
  // Both replies release the lock from inside the lock layer's own update.
  ASSERT_TRUE(Settle([&] { return session->replies.size() == 3; }));
  EXPECT_FALSE(session->IsLock());
  EXPECT_FALSE(LockOnScene());
  const std::vector<devserver::MockRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  uint32_t serial = 0;
  ASSERT_TRUE(requests[2].Read(serial));
  EXPECT_EQ(serial, 3u);
}

}  // namespace
