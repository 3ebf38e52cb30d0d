#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "PeerFixture.h"
#include "net/runtime/NetConfig.h"

// Two clients that the test server puts in one group: the member join, traffic relayed through
// the server, the hole punch that makes the path direct, the fall-backs to relay and the one
// re-punch.
namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::PeerRecord;
using devserver::PeerStep;

TEST_F(PeerTest, TheJoinMakesRelayedPeersWithTheGroup) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  for (auto [c, other] : {std::pair{&a, hostB}, std::pair{&b, hostA}}) {
    CNetPeerInfo info;
    ASSERT_TRUE(c->client->GetPeerInfo(other, info));
    EXPECT_TRUE(info.relayedP2P);
    EXPECT_EQ(info.joinedP2PGroups, HostIDArray{kGroup});
    HostIDArray members;
    c->client->GetGroupMembers(kGroup, members);
    EXPECT_EQ(members.size(), 2u);
    HostIDArray groups;
    c->client->GetLocalJoinedP2PGroups(groups);
    EXPECT_EQ(groups, HostIDArray{kGroup});
  }
  EXPECT_TRUE(server.WaitPeers([](const PeerRecord& r) { return r.joinAcks == 4; }));
}

TEST_F(PeerTest, RelayedReliableMessagesArriveOnceInOrderAndUnreliableAtMostOnce) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  ExchangeReliable(0, 30);
  ExpectInOrder(a.stub, hostB, 30);
  ExpectInOrder(b.stub, hostA, 30);
  for (int32_t i = 100; i < 110; ++i) Send(a, hostB, i, false);
  // One unreliable send to the group: a relayed copy to the other member, and the sender's own
  // by loopback.
  Send(a, kGroup, 200, false);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= 41; }));
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(b.stub.Count(), 41u);
  ASSERT_EQ(a.stub.Count(), 31u);
  EXPECT_EQ(a.stub.Get().back(), std::make_pair(hostA, 200));
  const PeerRecord record = server.Peers();
  EXPECT_GE(record.reliableRelays, 1);
  EXPECT_EQ(record.delivered30, 60);
  EXPECT_EQ(record.delivered31, 11);
  EXPECT_EQ(record.compressedRelays + record.unreliableRelays, 11);
  EXPECT_TRUE(Relayed(a, hostB));
}

TEST_F(PeerTest, InterestStartsThePunchAndThePathGoesDirect) {
  LoopbackServer server(Options());
  JoinGroup(server);
  ExchangeReliable(0, 5);  // relayed: this asks for a direct path
  ASSERT_TRUE(WaitDirect(1));
  const PeerRecord before = server.Peers();
  EXPECT_GE(before.jitTriggers, 1);
  EXPECT_GE(before.successes, 1);
  CDirectP2PInfo info;
  EXPECT_TRUE(a.client->GetDirectP2PInfo(hostB, info));
  EXPECT_FALSE(Relayed(a, hostB));
  // Each side's queue toward the other coalesces by an automatic step of the peer's ping (0 ms
  // under 10 ms, as on the loopback; 30, 150 or 300 for slower ones), not by the 1 ms a new
  // queue starts with. The ping may move meanwhile, so any step will do.
  for (auto [side, peer] : {std::pair{&a, hostB}, std::pair{&b, hostA}}) {
    WithPeer(*side, peer, [](CRemotePeer_C& p) {
      const int32_t interval = p.udpSocket->GetCoalesceInterval(p.sendToAddr);
      EXPECT_TRUE(interval == 0 || interval == 30 || interval == 150 || interval == 300)
          << interval << " ms, ping " << p.recentPingMs;
    });
  }
  // Set by hand for a peer, the interval holds over the long-interval refresh; automatic again,
  // it is a step of the ping once more.
  const auto intervalTowardB = [&] {
    int32_t interval = -1;
    WithPeer(a, hostB,
             [&](CRemotePeer_C& p) { interval = p.udpSocket->GetCoalesceInterval(p.sendToAddr); });
    return interval;
  };
  ASSERT_EQ(a.client->SetCoalesceIntervalMs(hostB, 20), ErrorType::Ok);
  EXPECT_EQ(intervalTowardB(), 20);
  PumpFor(std::chrono::milliseconds(CNetConfig::LongIntervalMs + 200));
  EXPECT_EQ(intervalTowardB(), 20);
  ASSERT_EQ(a.client->SetCoalesceIntervalToAuto(hostB), ErrorType::Ok);
  EXPECT_NE(intervalTowardB(), 20);
  ExchangeReliable(5, 25);
  for (int32_t i = 100; i < 110; ++i) Send(b, hostA, i, false);
  ASSERT_TRUE(PumpUntil([&] { return a.stub.Count() >= 35; }));
  ExpectInOrder(b.stub, hostA, 30);
  const PeerRecord after = server.Peers();
  // Nothing more of theirs through the server (the engine's own re-sends and pings may still be).
  for (PeerEchoStub* stub : {&a.stub, &b.stub}) {
    for (int32_t sequence : stub->Relayed()) EXPECT_LT(sequence, 5);
  }
  EXPECT_EQ(after.delivered31, before.delivered31);
  // However many sides reported the punch, each heard of the direct path once.
  EXPECT_EQ(after.establishes, 2);
  EXPECT_EQ(after.successes, 1 + after.doubledSuccesses);
}

TEST_F(PeerTest, PunchSucceedsWhenOneClientGetsWrongAddresses) {
  LoopbackServer server(Options());
  server.Misinform(1, true);
  JoinAndGoDirect(server);
  ExchangeReliable(3, 3);
}

// The client's address that the server's connect success gives is what a peer socket reports
// as its address at the server, when it is an address literal; a name is never looked up.
struct AddressTextCase {
  const char* name;
  const char* text;
  const char* reported;
};
void PrintTo(const AddressTextCase& c, std::ostream* out) { *out << c.text; }

class PeerAddressTextTest : public PeerTest,
                            public ::testing::WithParamInterface<AddressTextCase> {};

TEST_P(PeerAddressTextTest, ThePeerSocketReportsTheAddressTheConnectSuccessGave) {
  LoopbackServerOptions options = Options();
  options.clientAddressText = GetParam().text;
  LoopbackServer server(options);
  server.Withhold(PeerStep::RequestHolepunch, true);  // nothing is sent to what was reported
  JoinGroup(server);
  ExchangeReliable(0, 1);  // asks for a direct path: a socket, its server punch and 24
  ASSERT_TRUE(server.WaitPeers([](const PeerRecord& r) { return r.punchReports == 2; }));
  for (const AddrPort& reported : server.Peers().reportedAtServer) {
    EXPECT_EQ(reported.IPToString(), GetParam().reported);
    EXPECT_NE(reported.port, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PeerAddressTextTest,
                         ::testing::Values(AddressTextCase{"Loopback", "127.0.0.1", "127.0.0.1"},
                                           AddressTextCase{"Other", "192.0.2.7", "192.0.2.7"},
                                           AddressTextCase{"Name", "localhost", "127.0.0.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeerTest, WithUdpBlockedThePairStaysRelayedAndTrafficFlows) {
  LoopbackServer server(Options());
  JoinGroup(server);
  server.SetUdpDropping(true);
  ExchangeReliable(0, 5);
  PumpFor(std::chrono::milliseconds(3500));  // past the JIT trigger and many punch turns
  ExchangeReliable(5, 5);
  ExpectInOrder(a.stub, hostB, 10);
  EXPECT_TRUE(Relayed(a, hostB));
  EXPECT_TRUE(Relayed(b, hostA));
  EXPECT_EQ(server.Peers().successes, 0);
}

TEST_F(PeerTest, InvalidatingFallsBackToRelayAndOneRepunchMakesItDirectAgain) {
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  CDirectP2PInfo info;
  EXPECT_TRUE(a.client->InvalidateUdpSocket(hostB, info));
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has(RelayLine(hostB, ErrorType::UserRequested)) &&
           b.sink.Has(RelayLine(hostA, ErrorType::UserRequested));
  }));
  ExchangeReliable(3, 10);  // relayed while the socket is off
  EXPECT_TRUE(a.client->RestoreUdpSocket(hostB));
  ExpectDirectAgainAndAllInOrder(13);
}

TEST_F(PeerTest, SilenceOnTheDirectPathFallsBackWithReason26AndTheRepunchComesBack) {
  Set(CNetConfig::UnreliablePingIntervalMs, 100);  // silence limit 400 ms
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  TruncateBothWays(100);
  ASSERT_TRUE(WaitSilenceFallBack());
  ExchangeReliable(3, 10);  // relayed
  TruncateBothWays(0);
  ExpectDirectAgainAndAllInOrder(13);
}

TEST_F(PeerTest, TheServersNoticeFallsBackAndReservesOneRepunch) {
  LoopbackServer server(Options());
  JoinAndGoDirect(server);
  server.NotifyDirectDisconnected(1, hostB, ErrorType::P2PUdpBlocked);
  server.NotifyDirectDisconnected(2, hostA, ErrorType::P2PUdpBlocked);
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has(RelayLine(hostB, ErrorType::P2PUdpBlocked)) &&
           b.sink.Has(RelayLine(hostA, ErrorType::P2PUdpBlocked));
  }));
  EXPECT_TRUE(Relayed(a, hostB));
  ExchangeReliable(3, 5);
  // The re-punch makes the path direct again.
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Count(RelayLine(hostB, ErrorType::Ok)) >= 2; }));
  ExchangeReliable(8, 5);
  ExpectInOrder(b.stub, hostA, 13);
}

TEST_F(PeerTest, ALeavingPeerIsRecycledAndTheSameObjectComesBack) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  const CRemotePeer_C* before = nullptr;
  {
    CriticalSectionLock lock(a.client->GetCriticalSection(), true);
    before = a.client->GetPeerByHostID_NOLOCK(hostB).get();
  }
  server.LeaveGroup(kGroup, 2);
  ASSERT_TRUE(PumpUntil(
      [&] { return a.sink.Has("OnP2PMemberLeave " + std::to_string(hostB) + " 100 1"); }));
  CNetPeerInfo info;
  EXPECT_FALSE(a.client->GetPeerInfo(hostB, info));
  EXPECT_TRUE(a.client->HasRecycledPeer(hostB));
  // The leaver hears of its own leave on its own time.
  EXPECT_TRUE(PumpUntil([&] {
    HostIDArray groups;
    b.client->GetLocalJoinedP2PGroups(groups);
    return groups.empty();
  }));
  server.MakeGroup(kGroup + 1, {1, 2});
  ASSERT_TRUE(PumpUntil([&] { return a.client->GetPeerInfo(hostB, info); }));
  CriticalSectionLock lock(a.client->GetCriticalSection(), true);
  EXPECT_EQ(a.client->GetPeerByHostID_NOLOCK(hostB).get(), before);
  EXPECT_FALSE(a.client->HasRecycledPeer(hostB));
}

TEST_F(PeerTest, ARecycledPeerPastItsDeadlineIsCollected) {
  LoopbackServer server(Options());
  server.Withhold(PeerStep::NewDirectConnection, true);
  JoinGroup(server);
  const int32_t reuse = CNetConfig::RecyclePairReuseTimeMs;
  const int64_t connect = CNetConfig::TcpSocketConnectTimeoutMs;
  CNetConfig::RecyclePairReuseTimeMs = 0;
  CNetConfig::TcpSocketConnectTimeoutMs = 1;
  server.LeaveGroup(kGroup, 2);
  ASSERT_TRUE(PumpUntil([&] { return a.client->HasRecycledPeer(hostB); }));
  // The next long-interval pass hands it to the collector, which forgets it.
  EXPECT_TRUE(PumpUntil([&] { return !a.client->HasRecycledPeer(hostB); }));
  CNetConfig::RecyclePairReuseTimeMs = reuse;
  CNetConfig::TcpSocketConnectTimeoutMs = connect;
  CNetPeerInfo info;
  EXPECT_FALSE(a.client->GetPeerInfo(hostB, info));
}

}  // namespace
}  // namespace Net

namespace Net {
namespace {

// The routing and ping rules between the two grouped, relayed clients, read off the relays the
// server got and off the peer objects.
class PeerRulesTest : public PeerTest {
 protected:
  void SetUp() override {
    server = std::make_unique<LoopbackServer>(Options());
    server->Withhold(PeerStep::NewDirectConnection, true);
    JoinGroup(*server);
  }
  void TearDown() override {
    a.client.reset();
    b.client.reset();
    server.reset();
  }
  std::vector<uint8_t> RelayTypes() {
    std::vector<uint8_t> types;
    for (const devserver::Bytes& relay : UnreliableRelays(*server)) types.push_back(relay[0]);
    return types;
  }
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(PeerRulesTest, UnreliableRelaysTakeTheListOrTheGroupForm) {
  const struct {
    HostID to;
    bool forceCompressed;
    uint8_t type;
  } cases[] = {
      {0, false, 27},       // the peer by its own HostID: one HostID
      {kGroup, false, 27},  // the group, one relayed member: relay list 1, compressed count 1
      {kGroup, true, 28},   // the group form on demand: one group entry, no exclusion
  };
  size_t expected = 0;
  for (const auto& c : cases) {
    const bool saved = CNetConfig::ForceCompressedRelayDestListOnly;
    CNetConfig::ForceCompressedRelayDestListOnly = c.forceCompressed;
    Send(a, c.to == 0 ? hostB : c.to, static_cast<int32_t>(expected), false);
    CNetConfig::ForceCompressedRelayDestListOnly = saved;
    ++expected;
    ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= expected; }));
    ASSERT_EQ(RelayTypes().size(), expected);
    EXPECT_EQ(RelayTypes().back(), c.type) << c.to;
  }
  const devserver::Bytes last = UnreliableRelays(*server).back();
  // 28: priority, unique id 0, fragging, 0 individuals, 1 group, its HostID, 0 exclusions.
  ASSERT_GE(last.size(), 11u);
  EXPECT_EQ(last[4], 0);  // no individual destination
  EXPECT_EQ(last[5], 1);  // one group
  EXPECT_EQ(last[6] | last[7] << 8, kGroup);
  EXPECT_EQ(last[10], 0);  // no exclusion
}

TEST_F(PeerRulesTest, ARelayRefusedSendsNothingYetAsksForADirectPath) {
  WithPeer(a, hostB, [](CRemotePeer_C& p) { p.jitDirectP2PWanted = false; });
  RmiContext context = RmiContext::UnreliableSend;
  context.relayAllowedForUnreliable = false;
  uint8_t bytes[8] = {};
  // No destination served: the send says so.
  EXPECT_FALSE(a.proxy.Echo(hostB, context, ByteArray(bytes, sizeof bytes)));
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(b.stub.Count(), 0u);
  EXPECT_TRUE(RelayTypes().empty());
  WithPeer(a, hostB, [](CRemotePeer_C& p) { EXPECT_TRUE(p.jitDirectP2PWanted); });
}

TEST_F(PeerRulesTest, ReliableRelaysTakeConsecutiveFrameNumbersOfThePeersStream) {
  WithPeer(a, hostB, [](CRemotePeer_C& p) { p.nextReliablePingTimeMs = INT64_MAX; });
  for (int32_t i = 0; i < 3; ++i) Send(a, hostB, i, true);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Count() >= 3; }));
  ExpectInOrder(b.stub, hostA, 3);
  std::vector<int32_t> frames;
  for (const devserver::Bytes& relay : server->Peers().relays) {
    ASSERT_EQ(relay[0], 26);
    ASSERT_EQ(relay[1], 1);  // one destination
    int32_t frame = 0;
    std::memcpy(&frame, relay.data() + 2, 4);
    frames.push_back(frame);
  }
  ASSERT_GE(frames.size(), 3u);
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i], static_cast<int32_t>(static_cast<uint32_t>(frames[i - 1]) + 1));
  }
}

TEST_F(PeerRulesTest, GroupPingsAverageTheMembersThatHaveOne) {
  WithPeer(a, hostB, [](CRemotePeer_C& p) {
    p.recentPingMs = 20;
    p.nextUnreliablePingTimeMs = INT64_MAX;
  });
  ErrorType error = ErrorType::Unexpected;
  // The client itself has no value; the peer's is the group's.
  EXPECT_EQ(a.client->GetRecentUnreliablePingMs(kGroup, &error), 20);
  EXPECT_EQ(error, ErrorType::Ok);
  EXPECT_EQ(a.client->GetRecentUnreliablePingMs(kGroup + 7, &error), -1);
  EXPECT_EQ(error, ErrorType::ValueNotExist);
  EXPECT_EQ(a.client->GetRecentUnreliablePingMs(12345, nullptr), -1);
}

TEST_F(PeerRulesTest, ReliablePongsGiveAtLeastOneMsAndSmoothBy80Percent) {
  // Pings answered over the relay move the reliable values of both sides.
  WithPeer(a, hostB, [](CRemotePeer_C& p) { p.nextReliablePingTimeMs = 0; });
  ASSERT_TRUE(PumpUntil([&] { return a.client->GetLastReliablePingMs(hostB, nullptr) >= 1; }));
  const int last = a.client->GetLastReliablePingMs(hostB, nullptr);
  EXPECT_EQ(a.client->GetRecentReliablePingMs(hostB, nullptr), last);  // the first sets recent
  WithPeer(a, hostB, [](CRemotePeer_C& p) {
    p.recentReliablePingMs = 101;
    p.lastReliablePingMs = 0;
    p.nextReliablePingTimeMs = 0;
  });
  ASSERT_TRUE(PumpUntil([&] { return a.client->GetLastReliablePingMs(hostB, nullptr) >= 1; }));
  const int second = a.client->GetLastReliablePingMs(hostB, nullptr);
  EXPECT_EQ(a.client->GetRecentReliablePingMs(hostB, nullptr), 101 + (second - 101) * 80 / 100);
}

TEST_F(PeerRulesTest, AJoinWhoseKeysCannotBeMadeIsUndoneWithAnErrorAndNoAcknowledgement) {
  ASSERT_TRUE(server->WaitPeers([](const PeerRecord& r) { return r.joinAcks == 4; }));
  const uint8_t shortKey[5] = {1, 2, 3, 4, 5};  // the connection's AES keys have 16 bytes
  server->CallClient(1, [&](ZedidE2R::Proxy& proxy, RmiContext& context) {
    proxy.P2PGroup_MemberJoin(HostID_Server, context, kGroup, 77, ByteArray(), 0,
                              ByteArray(shortKey, sizeof shortKey), ByteArray(), 100, Guid(), true,
                              false, 0, 0);
  });
  ASSERT_TRUE(
      PumpUntil([&] { return a.sink.Count("OnError 4 Failed to create SessionKey") == 1; }));
  CNetPeerInfo info;
  EXPECT_FALSE(a.client->GetPeerInfo(77, info));
  HostIDArray members;
  a.client->GetGroupMembers(kGroup, members);
  EXPECT_EQ(members.size(), 2u);
  PumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(server->Peers().joinAcks, 4);
}

TEST_F(PeerRulesTest, MemberOfflineAndOnlineReachTheSink) {
  server->CallClient(1, [&](ZedidE2R::Proxy& proxy, RmiContext& context) {
    proxy.P2P_NotifyP2PMemberOffline(HostID_Server, context, hostB);
    proxy.P2P_NotifyP2PMemberOnline(HostID_Server, context, hostB);
    proxy.P2P_NotifyP2PMemberOffline(HostID_Server, context, 4242);  // no such peer
  });
  const std::string offline = "OnP2PMemberOffline " + std::to_string(hostB);
  const std::string online = "OnP2PMemberOnline " + std::to_string(hostB);
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Has(online); }));
  EXPECT_EQ(a.sink.Count("OnP2PMemberOffline"), 1);
  EXPECT_TRUE(a.sink.Has(offline));
}

}  // namespace
}  // namespace Net
