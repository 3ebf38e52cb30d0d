#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "ClientFixture.h"
#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "net/core/DorozU2R.h"

namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

constexpr int64_t kStepMs = 50;
constexpr int64_t kServerClockOffsetMs = 5000;
constexpr uint8_t kMarker = 0xEE;

// The client's pings on the test clock: the test moves time in steps and, after each, sends a
// marker behind whatever the heartbeat sent, so that the server has seen everything of that
// step once the marker is there.
class PingTest : public ClientTest {
 protected:
  void SetUp() override {
    LoopbackServerOptions options;
    options.clockOffsetMs = kServerClockOffsetMs;
    options.sendStartupEnvironment = false;
    server = std::make_unique<LoopbackServer>(options);
    CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = server->GetPort();
    Prepare(param);
    std::string error;
    ASSERT_TRUE(client.RefreshServerAddrInfo(error));
    // Connected while time moves (the heartbeat needs it), then joined on a frozen clock: the
    // handshake time is now.
    ASSERT_TRUE(Until([&] {
      TestClock::Advance(1);
      return client.GetWorkerStateValue() == CNetClientWorker::Connected;
    }));
    ASSERT_TRUE(server->Transport().WaitAccepted(1));
    server->SendStartupEnvironment(1);
    ASSERT_TRUE(Until([&] { return client.GetLocalHostID() != HostID_None; }));
    handshakeMs = GetPreciseCurrentTimeMs();
  }

  template <class Done>
  bool Until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      netPool->Process(0);
      std::this_thread::yield();
    }
    return done();
  }

  // Moves the clock by one step and returns the kinds of message the client sent in it.
  std::vector<int> Step() {
    TestClock::Advance(kStepMs);
    netPool->Process(0);
    const HostID to = HostID_Server;
    client.SendUserMessage(&to, 1, RmiContext::ReliableSend, &kMarker, 1);
    ++markers;
    std::vector<Bytes> messages;
    Until([&] {
      messages = server->Messages(1);
      int seen = 0;
      for (const Bytes& m : messages) seen += m.size() == 2 && m[0] == 2 && m[1] == kMarker;
      return seen == markers;
    });
    std::vector<int> kinds;
    for (size_t i = consumed; i < messages.size(); ++i) {
      const Bytes& m = messages[i];
      if (m[0] == 1 && m.size() >= 3 && (m[1] | m[2] << 8) == DorozU2R::Rmi_ReliablePing) {
        kinds.push_back(64001);
      } else if (m[0] == 33 || m[0] == 34) {
        kinds.push_back(m[0]);
      }
    }
    consumed = messages.size();
    return kinds;
  }

  // The times (since the handshake) at which each kind was sent over durationMs.
  std::map<int, std::vector<int64_t>> Run(int64_t durationMs) {
    std::map<int, std::vector<int64_t>> times;
    for (int64_t t = 0; t < durationMs; t += kStepMs) {
      for (const int kind : Step()) times[kind].push_back(GetPreciseCurrentTimeMs() - handshakeMs);
    }
    return times;
  }

  static std::vector<int64_t> Gaps(const std::vector<int64_t>& times) {
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  std::unique_ptr<LoopbackServer> server;
  int64_t handshakeMs = 0;
  int markers = 0;
  size_t consumed = 0;
};

TEST_F(PingTest, ScheduleUnderTheVirtualSpeedHack) {
  client.TEST_EnableVirtualSpeedHack(2);
  std::map<int, std::vector<int64_t>> times = Run(10000);
  // The reliable ping 900 ms after the handshake, then every 3000 (the speed hack leaves it).
  EXPECT_EQ(times[64001], (std::vector<int64_t>{900, 3900, 6900, 9900}));
  // The unreliable ping every 4300 / 2 ms (the first step past 2150).
  ASSERT_GE(times[33].size(), 3u);
  for (const int64_t gap : Gaps(times[33])) EXPECT_EQ(gap, 2200);
  EXPECT_TRUE(times[34].empty());

  // The server's time: its clock plus its offset, known once a pong came back.
  Until([&] {
    Pump();
    return std::count(sink.calls.begin(), sink.calls.end(), "OnSynchronizeServerTime") > 0;
  });
  const int64_t ahead = client.GetServerTimeMs() - GetPreciseCurrentTimeMs();
  EXPECT_GE(ahead, kServerClockOffsetMs - kStepMs);
  EXPECT_LE(ahead, kServerClockOffsetMs + kStepMs);

  // The speed-hack detector pings only once the server asks, every 590 / 2 ms.
  server->CallClient(1, [](ZedidE2R::Proxy& p, RmiContext& c) {
    p.NotifySpeedHackDetectorEnabled(HostID_Server, c, true);
  });
  times = Run(2000);
  ASSERT_GE(times[34].size(), 3u);
  for (const int64_t gap : Gaps(times[34])) EXPECT_EQ(gap, 300);
}

TEST_F(PingTest, GettersAndStatistics) {
  Run(1000);
  ErrorType error = ErrorType::Unexpected;
  EXPECT_GE(client.GetLastReliablePingMs(HostID_Server, &error), 0);
  EXPECT_EQ(error, ErrorType::Ok);
  const HostID local = client.GetLocalHostID();
  for (const HostID other : {local, HostID(77), HostID_None}) {
    EXPECT_EQ(client.GetRecentReliablePingMs(other, &error), -1);
    EXPECT_EQ(error, ErrorType::ValueNotExist);
    EXPECT_EQ(client.GetLastUnreliablePingMs(other, &error), -1);
  }
  int percent = -1;
  EXPECT_EQ(client.GetUnreliableMessagingLossRatioPercent(HostID_Server, &percent), ErrorType::Ok);
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(client.GetUnreliableMessagingLossRatioPercent(local, &percent), ErrorType::Ok);
  percent = -1;
  EXPECT_EQ(client.GetUnreliableMessagingLossRatioPercent(77, &percent), ErrorType::InvalidHostId);
  EXPECT_EQ(percent, -1);
  CNetClientStats stats;
  client.GetStats(stats);
  EXPECT_GT(stats.totalTcpSendBytes, 0);
  EXPECT_GT(stats.totalTcpReceiveBytes, 0);
  EXPECT_EQ(stats.remotePeerCount, 0);
  EXPECT_FALSE(stats.serverUdpEnabled);
}

}  // namespace
}  // namespace Net
