#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ClientFixture.h"
#include "devserver/LoopbackServer.h"
#include "net/core/SendFragRefs.h"
#include "devserver/Monitor.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

// The client as the game runs it: the heartbeat and the sockets on a net-worker thread of its
// own, user callbacks inside FrameMove on the test's thread, on the engine's real clock.
TEST(ThreadedClientTest, HeartbeatThreadAndFramePumpTogether) {
  LoopbackServerOptions options;
  options.sendStartupEnvironment = false;
  LoopbackServer server(options);
  std::unique_ptr<CThreadPoolImpl> netPool = CThreadPool::Create(nullptr, 1);
  std::unique_ptr<CThreadPoolImpl> userPool = CThreadPool::Create(nullptr, 0);
  RecordingSink sink;
  {
    CNetClientImpl client;
    client.SetEventSink(&sink);
    int userMessages = 0;
    client.GetEventFunctions().OnReceiveUserMessage = [&](HostID, const RmiContext&, uint8_t*,
                                                          int) { ++userMessages; };
    ASSERT_TRUE(PrepareThreadedConnection(client, server.GetPort(), *netPool, *userPool));
    std::vector<CThreadInfo> threads;
    client.GetNetWorkerThreadInfo(threads);
    EXPECT_EQ(threads.size(), 1u);
    client.GetUserWorkerThreadInfo(threads);
    EXPECT_TRUE(threads.empty());

    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    auto until = [&](auto done) {
      while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.FrameMove(0, nullptr);
        std::this_thread::yield();
      }
      return done();
    };
    ASSERT_TRUE(until([&] { return client.GetWorkerStateValue() == CNetClientWorker::Connected; }));
    ASSERT_TRUE(server.Transport().WaitAccepted(1));
    client.EnterJoinedHosts(5);

    constexpr int kCount = 50;
    std::vector<uint8_t> payload(300, 0x21);
    payload[0] = 2;
    FavoriteLV lv;
    int compressed = 0;
    const HostID to = HostID_Server;
    for (int i = 0; i < kCount; ++i) {
      server.Transport().SendFrame(1, {2, static_cast<uint8_t>(i)});
      CSendFragRefs fragments;
      fragments.Add(payload.data(), static_cast<int>(payload.size()));
      ASSERT_TRUE(client.Send(fragments, SendOpt(RmiContext::ReliableSend), &to, 1, compressed, lv));
    }
    EXPECT_TRUE(until([&] { return userMessages == kCount; }));
    EXPECT_TRUE(server.Transport().WaitFrames(1, kCount));
    // The sender counts its bytes after the kernel took them, so the server may read them first.
    CNetClientStats stats;
    EXPECT_TRUE(until([&] {
      client.GetStats(stats);
      return stats.totalTcpSendBytes >= kCount * 300;
    }));
    EXPECT_TRUE(sink.calls.empty());
  }
}

}  // namespace
}  // namespace Net
