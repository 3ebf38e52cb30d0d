#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionFixture.h"
#include "net/runtime/NetConfig.h"

// Two clients that the test server puts in one group, on loopback, sharing the process's one
// networker thread: the member join, traffic relayed through the server, the hole punch that
// makes the path direct, the fall-backs to relay and the one re-punch. Timings are scaled down
// through CNetConfig.
namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::PeerRecord;
using devserver::PeerStep;

constexpr HostID kGroup = 100;
constexpr int64_t kPunchIntervalMs = 20;

// The echo calls a client got, as (sender, sequence number) in arrival order.
class PeerEchoStub : public SessionEcho::Stub {
 public:
  bool Echo(HostID sender, RmiContext&, const ByteArray& data) override {
    int32_t sequence = -1;
    if (data.GetCount() >= 4) std::memcpy(&sequence, data.GetData(), 4);
    std::lock_guard<std::mutex> hold(mutex);
    received.emplace_back(sender, sequence);
    return true;
  }
  std::vector<std::pair<HostID, int32_t>> Get() {
    std::lock_guard<std::mutex> hold(mutex);
    return received;
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return received.size();
  }
  std::mutex mutex;
  std::vector<std::pair<HostID, int32_t>> received;
};

struct PeerClient {
  PeerClient() {
    client = std::make_unique<CNetClientImpl>();
    client->SetEventSink(&sink);
    client->AttachProxy(&proxy);
    client->AttachStub(&stub);
  }
  LockedSink sink;
  SessionEcho::Proxy proxy;
  PeerEchoStub stub;
  std::unique_ptr<CNetClientImpl> client;
};

class PeerTest : public ::testing::Test {
 protected:
  PeerTest() {
    CNetConfig::P2PHolepunchIntervalMs = kPunchIntervalMs;
    CNetConfig::ServerHolepunchIntervalMs = kPunchIntervalMs;
    CNetConfig::ServerUdpRepunchIntervalMs = 5 * kPunchIntervalMs;
  }
  ~PeerTest() override {
    a.client.reset();
    b.client.reset();
    CNetConfig::P2PHolepunchIntervalMs = m_p2pInterval;
    CNetConfig::ServerHolepunchIntervalMs = m_serverInterval;
    CNetConfig::ServerUdpRepunchIntervalMs = m_repunch;
    CNetConfig::UnreliablePingIntervalMs = m_ping;
  }

  static LoopbackServerOptions Options() {
    LoopbackServerOptions options;
    options.serverUdp = true;
    return options;
  }

  // Both clients joined, with UDP to the server, then grouped.
  void JoinGroup(LoopbackServer& server) {
    for (PeerClient* c : {&a, &b}) {
      CNetConnectionParam param;
      param.serverIP = "127.0.0.1";
      param.serverPort = server.GetPort();
      ASSERT_TRUE(c->client->Connect(param));
      ASSERT_TRUE(PumpUntil([&] { return c->sink.Count("OnJoinServerComplete 0 ") == 1; }));
    }
    server.OfferUdpSocket(1);
    server.OfferUdpSocket(2);
    ASSERT_TRUE(PumpUntil([&] {
      return a.sink.Has("OnChangeServerUdpState 0") && b.sink.Has("OnChangeServerUdpState 0");
    }));
    hostA = a.client->GetLocalHostID();
    hostB = b.client->GetLocalHostID();
    server.MakeGroup(kGroup, {1, 2});
    ASSERT_TRUE(PumpUntil([&] {
      return a.sink.Count(JoinLine(hostB)) == 1 && b.sink.Count(JoinLine(hostA)) == 1;
    }));
  }
  // The member count after the join depends on the order of the joins.
  static std::string JoinLine(HostID member) {
    return "OnP2PMemberJoin " + std::to_string(member) + " " + std::to_string(kGroup) + " ";
  }
  static std::string RelayLine(HostID peer, ErrorType reason) {
    return "OnChangeP2PRelayState " + std::to_string(peer) + " " +
           std::to_string(static_cast<int>(reason));
  }

  template <class Done>
  bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      a.client->FrameMove(1, nullptr);
      b.client->FrameMove(1, nullptr);
      std::this_thread::yield();
    }
    return done();
  }
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      a.client->FrameMove(1, nullptr);
      b.client->FrameMove(1, nullptr);
    }
  }

  void Send(PeerClient& from, HostID to, int32_t sequence, bool reliable) {
    uint8_t bytes[64] = {};
    std::memcpy(bytes, &sequence, 4);
    ASSERT_TRUE(from.proxy.Echo(to, reliable ? RmiContext::ReliableSend : RmiContext::UnreliableSend,
                                ByteArray(bytes, sizeof bytes)));
  }
  // Reliable messages numbered first..first+count-1 both ways; waits for all of them.
  void ExchangeReliable(int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
      Send(a, hostB, i, true);
      Send(b, hostA, i, true);
    }
    const size_t total = static_cast<size_t>(first + count);
    ASSERT_TRUE(PumpUntil([&] { return a.stub.Count() >= total && b.stub.Count() >= total; }))
        << a.stub.Count() << " " << b.stub.Count();
  }
  // Every reliable message once and in order.
  static void ExpectInOrder(PeerEchoStub& stub, HostID sender, size_t count) {
    const auto received = stub.Get();
    ASSERT_EQ(received.size(), count);
    for (size_t i = 0; i < received.size(); ++i) {
      EXPECT_EQ(received[i].first, sender);
      EXPECT_EQ(received[i].second, static_cast<int32_t>(i)) << "at " << i;
    }
  }
  bool Relayed(PeerClient& c, HostID peer) {
    CNetPeerInfo info;
    return c.client->GetPeerInfo(peer, info) && info.relayedP2P;
  }
  bool WaitDirect(int count) {
    return PumpUntil([&] {
      return a.sink.Count(RelayLine(hostB, ErrorType::Ok)) >= count &&
             b.sink.Count(RelayLine(hostA, ErrorType::Ok)) >= count;
    });
  }

  const int64_t m_p2pInterval = CNetConfig::P2PHolepunchIntervalMs;
  const int64_t m_serverInterval = CNetConfig::ServerHolepunchIntervalMs;
  const int64_t m_repunch = CNetConfig::ServerUdpRepunchIntervalMs;
  const int64_t m_ping = CNetConfig::UnreliablePingIntervalMs;
  PeerClient a;
  PeerClient b;
  HostID hostA = HostID_None;
  HostID hostB = HostID_None;
};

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
  ExchangeReliable(5, 25);
  for (int32_t i = 100; i < 110; ++i) Send(b, hostA, i, false);
  ASSERT_TRUE(PumpUntil([&] { return a.stub.Count() >= 35; }));
  ExpectInOrder(b.stub, hostA, 30);
  const PeerRecord after = server.Peers();
  EXPECT_EQ(after.delivered30, before.delivered30);  // nothing more through the server
  EXPECT_EQ(after.delivered31, before.delivered31);
}

TEST_F(PeerTest, PunchSucceedsWhenOneClientGetsWrongAddresses) {
  LoopbackServer server(Options());
  server.Misinform(1, true);
  JoinGroup(server);
  ExchangeReliable(0, 3);
  ASSERT_TRUE(WaitDirect(1));
  ExchangeReliable(3, 3);
}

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

// Open fault, so disabled: on a loaded machine the reliable stream from the invalidated side to
// its peer sometimes stalls once relayed (about one run in three under ThreadSanitizer, now and
// then without it); run it with --gtest_also_run_disabled_tests.
TEST_F(PeerTest, InvalidatingFallsBackToRelayAndOneRepunchMakesItDirectAgain) {
  LoopbackServer server(Options());
  JoinGroup(server);
  ExchangeReliable(0, 3);
  ASSERT_TRUE(WaitDirect(1));
  CDirectP2PInfo info;
  EXPECT_TRUE(a.client->InvalidateUdpSocket(hostB, info));
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has(RelayLine(hostB, ErrorType::UserRequested)) &&
           b.sink.Has(RelayLine(hostA, ErrorType::UserRequested));
  }));
  ExchangeReliable(3, 10);  // relayed while the socket is off
  EXPECT_TRUE(a.client->RestoreUdpSocket(hostB));
  ASSERT_TRUE(WaitDirect(2));
  ExchangeReliable(13, 10);
  ExpectInOrder(a.stub, hostB, 23);
  ExpectInOrder(b.stub, hostA, 23);
}

TEST_F(PeerTest, SilenceOnTheDirectPathFallsBackWithReason26AndTheRepunchComesBack) {
  CNetConfig::UnreliablePingIntervalMs = 100;  // silence limit 400 ms
  LoopbackServer server(Options());
  JoinGroup(server);
  ExchangeReliable(0, 3);
  ASSERT_TRUE(WaitDirect(1));
  a.client->TEST_SetPacketTruncatePercent(hostB, 100);
  b.client->TEST_SetPacketTruncatePercent(hostA, 100);
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has(RelayLine(hostB, ErrorType::P2PUdpBlocked)) &&
           b.sink.Has(RelayLine(hostA, ErrorType::P2PUdpBlocked));
  }));
  ExchangeReliable(3, 10);  // relayed
  a.client->TEST_SetPacketTruncatePercent(hostB, 0);
  b.client->TEST_SetPacketTruncatePercent(hostA, 0);
  ASSERT_TRUE(WaitDirect(2));
  ExchangeReliable(13, 10);
  ExpectInOrder(a.stub, hostB, 23);
  ExpectInOrder(b.stub, hostA, 23);
}

TEST_F(PeerTest, TheServersNoticeFallsBackAndReservesOneRepunch) {
  LoopbackServer server(Options());
  JoinGroup(server);
  ExchangeReliable(0, 3);
  ASSERT_TRUE(WaitDirect(1));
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
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has("OnP2PMemberLeave " + std::to_string(hostB) + " 100 1");
  }));
  CNetPeerInfo info;
  EXPECT_FALSE(a.client->GetPeerInfo(hostB, info));
  EXPECT_TRUE(a.client->HasRecycledPeer(hostB));
  HostIDArray groups;
  b.client->GetLocalJoinedP2PGroups(groups);
  EXPECT_TRUE(groups.empty());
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
  // The type byte of every relay the server got.
  std::vector<uint8_t> RelayTypes() {
    std::vector<uint8_t> types;
    for (const devserver::Bytes& relay : server->Peers().relays) types.push_back(relay[0]);
    return types;
  }
  template <class Change>
  void WithPeer(PeerClient& c, HostID peer, Change change) {
    CriticalSectionLock lock(c.client->GetCriticalSection(), true);
    const RefCount<CRemotePeer_C> p = c.client->GetPeerByHostID_NOLOCK(peer);
    ASSERT_TRUE(p);
    change(*p);
  }
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(PeerRulesTest, UnreliableRelaysTakeTheListOrTheGroupForm) {
  const struct {
    HostID to;
    bool forceCompressed;
    uint8_t type;
  } cases[] = {
      {0, false, 27},  // the peer by its own HostID: one HostID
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
  const devserver::Bytes last = server->Peers().relays.back();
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
                              ByteArray(shortKey, sizeof shortKey), ByteArray(), 100, Guid(),
                              true, false, 0, 0);
  });
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Count("OnError 4 Failed to create SessionKey") == 1; }));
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
