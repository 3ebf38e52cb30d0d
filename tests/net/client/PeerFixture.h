#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SessionFixture.h"
#include "net/runtime/NetConfig.h"

// Clients that the test server puts in one group, on loopback, sharing the process's one
// networker thread. Timings are scaled down through CNetConfig.
namespace Net {

// The echo calls a client got, as (sender, sequence number) in arrival order.
class PeerEchoStub : public SessionEcho::Stub {
 public:
  bool Echo(HostID sender, RmiContext& context, const ByteArray& data) override {
    int32_t sequence = -1;
    if (data.GetCount() >= 4) std::memcpy(&sequence, data.GetData(), 4);
    std::lock_guard<std::mutex> hold(mutex);
    received.emplace_back(sender, sequence);
    if (context.cameViaRelay) relayed.push_back(sequence);
    return true;
  }
  // The sequence numbers that came through the server, in arrival order.
  std::vector<int32_t> Relayed() {
    std::lock_guard<std::mutex> hold(mutex);
    return relayed;
  }
  std::vector<std::pair<HostID, int32_t>> Get() {
    std::lock_guard<std::mutex> hold(mutex);
    return received;
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return received.size();
  }
  // What came from one sender, in arrival order.
  std::vector<int32_t> From(HostID sender) {
    std::vector<int32_t> sequences;
    for (const auto& [from, sequence] : Get()) {
      if (from == sender) sequences.push_back(sequence);
    }
    return sequences;
  }
  std::mutex mutex;
  std::vector<std::pair<HostID, int32_t>> received;
  std::vector<int32_t> relayed;
};

// Every unreliable relay (27, 28) the server got; the pairs' reliable pings come as 26.
inline std::vector<devserver::Bytes> UnreliableRelays(devserver::LoopbackServer& server) {
  std::vector<devserver::Bytes> unreliable;
  for (const devserver::Bytes& relay : server.Peers().relays) {
    if (relay[0] == 27 || relay[0] == 28) unreliable.push_back(relay);
  }
  return unreliable;
}

template <class Stub = PeerEchoStub>
struct PeerClientOf {
  PeerClientOf() {
    client = std::make_unique<CNetClientImpl>();
    client->SetEventSink(&sink);
    client->AttachProxy(&proxy);
    client->AttachStub(&stub);
  }
  LockedSink sink;
  SessionEcho::Proxy proxy;
  Stub stub;
  std::unique_ptr<CNetClientImpl> client;
  HostID host = HostID_None;
};
using PeerClient = PeerClientOf<>;

// The clients' stub is the test's own; the helpers that read what arrived need PeerEchoStub.
template <class Stub>
class PeerGroupTest : public ::testing::Test {
 protected:
  static constexpr HostID kGroup = 100;
  static constexpr int64_t kPunchIntervalMs = 20;

  using Client = PeerClientOf<Stub>;

  PeerGroupTest() {
    Set(CNetConfig::P2PHolepunchIntervalMs, kPunchIntervalMs);
    Set(CNetConfig::ServerHolepunchIntervalMs, kPunchIntervalMs);
    Set(CNetConfig::ServerUdpRepunchIntervalMs, 5 * kPunchIntervalMs);
  }
  ~PeerGroupTest() override {
    for (Client* c : m_clients) c->client.reset();
    for (auto restore = m_restore.rbegin(); restore != m_restore.rend(); ++restore) (*restore)();
  }

  // A setting for this test only.
  template <class T, class V>
  void Set(T& setting, V value) {
    m_restore.push_back([&setting, saved = setting] { setting = saved; });
    setting = static_cast<T>(value);
  }

  static devserver::LoopbackServerOptions Options() {
    devserver::LoopbackServerOptions options;
    options.serverUdp = true;
    return options;
  }

  // The clients joined in order (connections 1, 2, ...), with UDP to the server, then grouped.
  void JoinGroup(devserver::LoopbackServer& server, bool recovery = false) {
    for (Client* c : m_clients) {
      CNetConnectionParam param;
      param.serverIP = "127.0.0.1";
      param.serverPort = server.GetPort();
      param.enableAutoConnectionRecovery = recovery;
      ASSERT_TRUE(c->client->Connect(param));
      ASSERT_TRUE(PumpUntil([&] { return c->sink.Count("OnJoinServerComplete 0 ") == 1; }));
      c->host = c->client->GetLocalHostID();
    }
    for (int connection = 1; connection <= static_cast<int>(m_clients.size()); ++connection) {
      server.OfferUdpSocket(connection);
    }
    ASSERT_TRUE(PumpUntil([&] {
      for (Client* c : m_clients) {
        if (!c->sink.Has("OnChangeServerUdpState 0")) return false;
      }
      return true;
    }));
    hostA = a.host;
    hostB = b.host;
    std::vector<int> connections;
    for (int connection = 1; connection <= static_cast<int>(m_clients.size()); ++connection) {
      connections.push_back(connection);
    }
    server.MakeGroup(kGroup, connections);
    ASSERT_TRUE(PumpUntil([&] {
      for (Client* c : m_clients) {
        for (Client* other : m_clients) {
          if (other != c && c->sink.Count(JoinLine(other->host)) != 1) return false;
        }
      }
      return true;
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
      for (Client* c : m_clients) c->client->FrameMove(1, nullptr);
      std::this_thread::yield();
    }
    return done();
  }
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      for (Client* c : m_clients) c->client->FrameMove(1, nullptr);
    }
  }

  void Send(Client& from, HostID to, int32_t sequence, bool reliable) {
    uint8_t bytes[64] = {};
    std::memcpy(bytes, &sequence, 4);
    ASSERT_TRUE(from.proxy.Echo(to,
                                reliable ? RmiContext::ReliableSend : RmiContext::UnreliableSend,
                                ByteArray(bytes, sizeof bytes)));
  }
  // Reliable messages numbered first..first+count-1 both ways between a and b; waits for all.
  void ExchangeReliable(int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
      Send(a, hostB, i, true);
      Send(b, hostA, i, true);
    }
    const size_t total = static_cast<size_t>(first + count);
    ASSERT_TRUE(PumpUntil([&] {
      return a.stub.From(hostB).size() >= total && b.stub.From(hostA).size() >= total;
    })) << a.stub.Count()
        << " " << b.stub.Count();
  }
  // Every reliable message from sender once and in order, and nothing else from it.
  static void ExpectInOrder(PeerEchoStub& stub, HostID sender, size_t count) {
    const std::vector<int32_t> received = stub.From(sender);
    ASSERT_EQ(received.size(), count);
    for (size_t i = 0; i < received.size(); ++i) {
      EXPECT_EQ(received[i], static_cast<int32_t>(i)) << "at " << i;
    }
  }
  bool Relayed(Client& c, HostID peer) {
    CNetPeerInfo info;
    return c.client->GetPeerInfo(peer, info) && info.relayedP2P;
  }
  // Every datagram between a and b cut short (100) or left whole (0).
  void TruncateBothWays(int percent) {
    a.client->TEST_SetPacketTruncatePercent(hostB, percent);
    b.client->TEST_SetPacketTruncatePercent(hostA, percent);
  }
  // Both sides fell back for silence on the direct path (26).
  bool WaitSilenceFallBack() {
    return PumpUntil([&] {
      return a.sink.Has(RelayLine(hostB, ErrorType::P2PUdpBlocked)) &&
             b.sink.Has(RelayLine(hostA, ErrorType::P2PUdpBlocked));
    });
  }
  template <class Change>
  void WithPeer(Client& on, HostID peer, Change change) {
    CriticalSectionLock lock(on.client->GetCriticalSection(), true);
    const RefCount<CRemotePeer_C> p = on.client->GetPeerByHostID_NOLOCK(peer);
    ASSERT_TRUE(p);
    change(*p);
  }
  // Joined, three reliable messages each way relayed, then the punch makes the path direct.
  void JoinAndGoDirect(devserver::LoopbackServer& server, bool recovery = false) {
    JoinGroup(server, recovery);
    ExchangeReliable(0, 3);
    ASSERT_TRUE(WaitDirect(1));
  }
  // The path direct for the second time, then ten more messages each way: all of the sent ones
  // arrive once and in order.
  void ExpectDirectAgainAndAllInOrder(int32_t sent) {
    ASSERT_TRUE(WaitDirect(2));
    ExchangeReliable(sent, 10);
    ExpectInOrder(a.stub, hostB, static_cast<size_t>(sent + 10));
    ExpectInOrder(b.stub, hostA, static_cast<size_t>(sent + 10));
  }
  // Both a and b saw their path become direct count times.
  bool WaitDirect(int count) {
    return PumpUntil([&] {
      return a.sink.Count(RelayLine(hostB, ErrorType::Ok)) >= count &&
             b.sink.Count(RelayLine(hostA, ErrorType::Ok)) >= count;
    });
  }

  std::vector<std::function<void()>> m_restore;
  Client a;
  Client b;
  std::vector<Client*> m_clients{&a, &b};
  HostID hostA = HostID_None;
  HostID hostB = HostID_None;
};
using PeerTest = PeerGroupTest<PeerEchoStub>;

}  // namespace Net
