/*
 * Ends client sessions by the client's own call, from the server's side, inside a callback and
 * through a new Connect, then checks the join and leave lines the sink recorded. Join starts a
 * loopback server and pumps until the join line arrives; after that a test waits for a line or a
 * worker state, both of which need FrameMove to run on the test's thread. Where the leave line was
 * already delivered the count must be exactly 1; where the blocking Disconnect may come first it
 * is at most 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "SessionFixture.h"

namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

class SessionEndTest : public ::testing::Test {
 protected:
  void Join(LoopbackServerOptions options = {}) {
    // A failed ASSERT leaves just this helper, not the test that called it, so the lines after
    // Join() still run.
    server = std::make_unique<LoopbackServer>(options);
    ASSERT_TRUE(s.client->Connect(s.Param(server->GetPort())));
    ASSERT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  }
  bool WaitState(CNetClientWorker::State state) {
    return s.PumpUntil([&] { return s.client->GetWorkerStateValue() == state; });
  }

  SessionClient s;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(SessionEndTest, GracefulEndWithTheServersAck) {
  Join();
  s.client->DisconnectAsync(CDisconnectArgs());
  s.client->DisconnectAsync(CDisconnectArgs());
  // Waiting for the leave here means it is delivered before the blocking Disconnect below, which
  // is why the final count can be exactly 1.
  EXPECT_TRUE(s.WaitLine("OnLeaveServer 12 User called Disconnect()."));
  EXPECT_EQ(server->ShutdownCount(1), 1);
  // The second call counts only when the server's ack has not yet moved the worker on.
  CClientWorkerInfo info;
  s.client->GetWorkerState(info);
  EXPECT_GE(info.disconnectCallCount, 1);
  EXPECT_LE(info.disconnectCallCount, 2);
  s.client->Disconnect();
  EXPECT_EQ(s.sink.Count("OnLeaveServer"), 1);
}

TEST_F(SessionEndTest, GracefulEndWithoutAnAckEndsAfterTheTimeOut) {
  LoopbackServerOptions options;
  options.ackShutdown = false;
  Join(options);
  CDisconnectArgs args;
  // The server was told not to acknowledge, so the worker has to move on by this 50 ms limit.
  args.gracefulDisconnectTimeoutMs = 50;
  s.client->DisconnectAsync(args);
  EXPECT_TRUE(WaitState(CNetClientWorker::Disconnecting));
  EXPECT_EQ(server->ShutdownCount(1), 1);
  s.client->Disconnect();
  EXPECT_LE(s.sink.Count("OnLeaveServer"), 1);
}

TEST_F(SessionEndTest, ServerSideEnds) {
  const struct {
    int how;  // 0 auto-prune, 1 close, 2 reset
    // Matched as a prefix through Count: "OnLeaveServer 11" accepts whatever text follows, while
    // the auto-prune case also pins its comment.
    const char* line;
  } cases[] = {{0, "OnLeaveServer 11 VIA-AP"}, {1, "OnLeaveServer 11"}, {2, "OnLeaveServer 11"}};
  for (const auto& c : cases) {
    SessionClient fresh;
    LoopbackServer server(LoopbackServerOptions{});
    ASSERT_TRUE(fresh.client->Connect(fresh.Param(server.GetPort())));
    ASSERT_TRUE(fresh.WaitLine("OnJoinServerComplete 0 "));
    if (c.how == 0) {
      // Each case has its own server, so the client is connection 1 in each of them.
      server.CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& x) { p.RequestAutoPrune(HostID_Server, x); });
    } else if (c.how == 1) {
      server.Transport().Close(1);
    } else {
      server.Transport().Reset(1);
    }
    EXPECT_TRUE(fresh.PumpUntil([&] { return fresh.sink.Count(c.line) == 1; }))
        << c.line << " " << ::testing::PrintToString(fresh.sink.Lines());
    fresh.client->Disconnect();
    EXPECT_EQ(fresh.sink.Count("OnLeaveServer"), 1);
    EXPECT_EQ(fresh.sink.Count("OnJoinServerComplete"), 1);
  }
}

TEST_F(SessionEndTest, DisconnectInsideACallbackReturns) {
  bool returned = false;
  // Set before Join, so the join callback itself makes the call. The flag turns true after
  // Disconnect has come back, which shows that it did not wait for the callback it runs in.
  s.sink.duringCallback = [&] {
    if (returned) return;
    s.client->Disconnect();
    returned = true;
  };
  Join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(s.WaitLine("OnLeaveServer 12 User called Disconnect()."));
  // The hook refers to a local of this test, while the sink belongs to the fixture and lives
  // longer.
  s.sink.duringCallback = nullptr;
  s.client->Disconnect();
}

TEST_F(SessionEndTest, ConnectWhileDisconnectingEndsTheOldConnectionFirst) {
  LoopbackServer server(LoopbackServerOptions{});
  ASSERT_TRUE(s.client->Connect(s.Param(server.GetPort())));
  s.client->DisconnectAsync(CDisconnectArgs());
  EXPECT_EQ(s.client->GetWorkerStateValue(), CNetClientWorker::Disconnecting);
  // Connecting again is accepted while the worker is disconnecting; the same call on the joined
  // session below throws.
  ASSERT_TRUE(s.client->Connect(s.Param(server.GetPort())));
  EXPECT_TRUE(s.WaitLine("OnJoinServerComplete 0 "));
  EXPECT_THROW(s.client->Connect(s.Param(server.GetPort())), Exception);
  s.client->Disconnect();
}

TEST(SessionEndDeathTest, DestroyingTheClientInItsOwnCallbackAborts) {
  // The threadsafe style runs the test binary anew for the child, since a plain fork copies just
  // the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        LoopbackServer server(LoopbackServerOptions{});
        auto s = std::make_unique<SessionClient>();
        s->sink.duringCallback = [&] { s->client.reset(); };
        s->client->Connect(s->Param(server.GetPort()));
        for (int i = 0; i < 100000 && s->client; ++i) s->client->FrameMove(1, nullptr);
      },
      "");
}

}  // namespace
}  // namespace Net
