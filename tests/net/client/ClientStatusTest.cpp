/*
 * Checks the parts of the client that can be tested without a server: the exact text of its
 * statistics and peer descriptions, the order in which a worker's state may move, and the
 * arithmetic of the ping. Each test builds its own objects, gives them values and compares the
 * results with literals. Times are plain numbers passed in, so no test waits or depends on the
 * clock, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "net/client/ClientStatus.h"
#include "net/client/NetClientImpl.h"
#include "net/client/NetClientWorker.h"
#include "net/client/ServerPing.h"

namespace Net {
namespace {

TEST(ClientStatusTextTest, GoldenTexts) {
  CNetClientStats stats;
  EXPECT_EQ(stats.ToString(),
            "ServerUdpEnabled=0,RemotePeerCount=0,DirectP2PEnabledPeerCount=0,"
            "TotalUdpReceiveBytes=0");
  EXPECT_EQ(TrafficStatText(stats, ""), "TotalSend=0 TotalRecv=0 PeerCount=0/0 NAT Name=");
  stats.serverUdpEnabled = true;
  stats.remotePeerCount = 3;
  stats.directP2PEnabledPeerCount = 2;
  stats.totalUdpReceiveBytes = 123456789012;
  stats.totalUdpSendBytes = 7;
  EXPECT_EQ(stats.ToString(),
            "ServerUdpEnabled=1,RemotePeerCount=3,DirectP2PEnabledPeerCount=2,"
            "TotalUdpReceiveBytes=123456789012");
  // PeerCount puts the direct P2P peers before all remote peers, so 2 of 3 reads 2/3. The two
  // totals are the UDP byte counts set above.
  EXPECT_EQ(TrafficStatText(stats, ""),
            "TotalSend=7 TotalRecv=123456789012 PeerCount=2/3 NAT Name=");

  CNetPeerInfo peer;
  EXPECT_EQ(peer.ToString(false),
            "HostID=0,RelayedP2P=1,JoinedP2PGroupCount=0,IsBehindNat=0, "
            "unreliableMessageReceiveSpeed:0");
  peer.hostId = 9;
  peer.joinedP2PGroups = {100, 101};
  peer.toRemotePeerSendUdpMessageTrialCount = 4;
  peer.toRemotePeerSendUdpMessageSuccessCount = 3;
  peer.unreliableMessageReceiveSpeed = 1000;
  // Asked for with true, the text gains the trial and success counts and drops RelayedP2P, so the
  // two forms are not one a prefix of the other.
  EXPECT_EQ(peer.ToString(true),
            "HostID=9,JoinedP2PGroupCount=2,IsBehindNat=0,toRemotePeerSendUdpMessageTrialCount:4,"
            "toRemotePeerSendUdpMessageSuccessCount:3, unreliableMessageReceiveSpeed:1000");

  CNetClientInfo client;
  EXPECT_EQ(client.ToString(false),
            "HostID=0,RelayedP2P=1,JoinedP2PGroupCount=0,IsBehindNat=0,RealUdpEnabled=0,"
            "NatDeviceName=, unreliableMessageRecentReceiveSpeed:0 ");
  client.hostId = 5;
  client.tcpAddrFromServer.SetIPv4MappedIPv6Address(0x0100007f);  // 127.0.0.1
  client.tcpAddrFromServer.port = 4000;
  client.isBehindNat = true;
  client.hostIdRecycleCount = 2;
  // The true form adds the address seen by the server, the recycle count and the UDP trial counts,
  // and again leaves out RelayedP2P.
  EXPECT_EQ(client.ToString(true),
            "HostID=5,TcpAddrFromServer=127.0.0.1:4000,JoinedP2PGroupCount=0,IsBehindNat=1,"
            "RealUdpEnabled=0,NatDeviceName=,HostIDRecyclecount:2,"
            "toServerSendUdpMessageTrialCount:0,toServerSendUdpMessageSuccessCount:0, "
            "unreliableMessageRecentReceiveSpeed:0 ");
}

// The three worker states before Connected look alike to the caller: each is reported as
// Connecting.
TEST(ClientWorkerTest, ConnectionStateOfEveryWorkerState) {
  const struct {
    CNetClientWorker::State worker;
    ConnectionState seen;
  } cases[] = {
      {CNetClientWorker::IssueConnect, ConnectionState::Connecting},
      {CNetClientWorker::Connecting, ConnectionState::Connecting},
      {CNetClientWorker::JustConnected, ConnectionState::Connecting},
      {CNetClientWorker::Connected, ConnectionState::Connected},
      {CNetClientWorker::Disconnecting, ConnectionState::Disconnecting},
      {CNetClientWorker::Disconnected, ConnectionState::Disconnected},
  };
  for (const auto& c : cases) EXPECT_EQ(ToConnectionState(c.worker), c.seen) << c.worker;
}

TEST(ClientWorkerTest, StateNeverMovesBackwardsNorRestampsItself) {
  CNetClientWorker worker;
  EXPECT_EQ(worker.GetState(), CNetClientWorker::IssueConnect);
  // A new worker already stands at IssueConnect, so setting it again is refused and the time stays
  // 0 instead of becoming 10.
  EXPECT_FALSE(worker.SetState(CNetClientWorker::IssueConnect, 10));
  EXPECT_EQ(worker.stateChangeTimeMs, 0);
  EXPECT_TRUE(worker.SetState(CNetClientWorker::Connected, 20));
  // The 4 shows whether a refused change has side effects: the next two calls must leave it and
  // the time 20 alone, while the accepted step to Disconnecting sets it back to 0.
  worker.disconnectingHeartbeatCount = 4;
  EXPECT_FALSE(worker.SetState(CNetClientWorker::Connected, 30));
  EXPECT_FALSE(worker.SetState(CNetClientWorker::Connecting, 40));
  EXPECT_EQ(worker.GetState(), CNetClientWorker::Connected);
  EXPECT_EQ(worker.stateChangeTimeMs, 20);
  EXPECT_EQ(worker.disconnectingHeartbeatCount, 4);
  EXPECT_TRUE(worker.SetState(CNetClientWorker::Disconnecting, 50));
  EXPECT_EQ(worker.disconnectingHeartbeatCount, 0);
  EXPECT_EQ(worker.stateChangeTimeMs, 50);
}

TEST(ServerPingTest, SmoothingWithExtremes) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // A recentBefore of 0 takes the measure itself, since blending from 0 to 1 would give 1 × 80 /
  // 100, which truncates to 0.
  const struct {
    int32_t lastBefore, recentBefore;
    int64_t measured;
    int32_t last, recent;
  } cases[] = {
      {0, 0, 0, 1, 1},          // the first update stores at least 1
      {1, 1, 101, 101, 81},     // 1 + 100 × 80 / 100
      {50, 100, 20, 20, 36},    // 100 − 80 × 80 / 100, truncating toward zero
      {0, 0, -5, 1, 1},         // a negative measure is 1
      {0, 0, int64_t{1} << 40, kMax, kMax},  // a hostile echo saturates
      {kMax, kMax, int64_t{1} << 40, kMax, kMax},
      {1, kMax, 1, 1, 429496731},  // kMax − (kMax − 1) × 80 / 100, in 64 bits
  };
  for (const auto& c : cases) {
    CServerPing ping{c.lastBefore, c.recentBefore};
    ping.Update(c.measured);
    EXPECT_EQ(ping.lastMs, c.last) << c.measured;
    EXPECT_EQ(ping.recentMs, c.recent) << c.measured;
  }
}

TEST(ServerPingTest, ReliablePongAcrossTheClockWrap) {
  // The ping is half the round trip: (1000 − 800) / 2 = 100.
  EXPECT_EQ(ReliablePongPingMs(1000, 800), 100);
  // Sent at 0xFFFFFFF0 (low 32 bits), answered 0x20 ms later after the wrap.
  const int64_t now = (int64_t{1} << 32) + 0x10;
  // The send time carries only 32 bits, so the difference must be taken in 32 bits as well: 0x10 −
  // 0xFFFFFFF0 wraps to 0x20, and half of it is 0x10.
  EXPECT_EQ(ReliablePongPingMs(now, static_cast<int32_t>(0xFFFFFFF0u)), 0x10);
  EXPECT_EQ(ReliablePongPingMs(5, 5), 0);
}

TEST(ClientWorkerTest, TcpUnstableAfterSixSeconds) {
  // The limit itself still counts as stable; the first unstable value is 6001 ms.
  EXPECT_FALSE(CNetClientImpl::IsTcpUnstable(6000));
  EXPECT_TRUE(CNetClientImpl::IsTcpUnstable(6001));
}

}  // namespace
}  // namespace Net
