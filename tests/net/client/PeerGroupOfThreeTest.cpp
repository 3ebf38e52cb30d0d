#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "PeerFixture.h"
#include "net/runtime/NetConfig.h"

// Three clients in one group on the one networker thread: a reaches b directly and c only
// through the server, so one send to the group takes both roads.
namespace Net {
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;

class PeerGroupOfThreeTest : public PeerTest {
 protected:
  void SetUp() override {
    m_clients.push_back(&c);
    server = std::make_unique<LoopbackServer>(Options());
    JoinGroup(*server);
    // c is never reached directly, from either side.
    for (auto [from, to] :
         {std::pair{&a, &c}, std::pair{&c, &a}, std::pair{&b, &c}, std::pair{&c, &b}}) {
      ASSERT_EQ(from->client->ForceP2PRelay(to->host, true), ErrorType::Ok);
    }
    ExchangeReliable(0, 3);
    ASSERT_TRUE(WaitDirect(1));
  }
  void TearDown() override {
    for (PeerClient* client : m_clients) client->client.reset();
    server.reset();
  }
  static std::vector<HostID> HostsAt(const Bytes& relay, size_t offset, size_t count) {
    std::vector<HostID> hosts(count);
    for (size_t i = 0; i < count; ++i) std::memcpy(&hosts[i], relay.data() + offset + 4 * i, 4);
    return hosts;
  }

  PeerClient c;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(PeerGroupOfThreeTest, AGroupSendReachesEveryMemberOnceByItsRoad) {
  const struct {
    bool bRelayed;         // a sends to b through the server too
    bool forceCompressed;  // the group form of the relay
    uint8_t type;
    std::vector<HostID> listed;  // 27: the destinations; 28: the group's exclusions
  } cases[] = {
      {false, true, 28, {hostB}},  // b served directly is excluded from the group
      {false, false, 27, {c.host}},
      {true, true, 28, {}},
      {true, false, 27, {hostB, c.host}},
  };
  int32_t sequence = 0;
  for (const auto& k : cases) {
    ASSERT_EQ(a.client->ForceP2PRelay(hostB, k.bRelayed), ErrorType::Ok);
    const bool saved = CNetConfig::ForceCompressedRelayDestListOnly;
    CNetConfig::ForceCompressedRelayDestListOnly = k.forceCompressed;
    const size_t relaysBefore = UnreliableRelays(*server).size();
    Send(a, kGroup, ++sequence, false);
    CNetConfig::ForceCompressedRelayDestListOnly = saved;
    ASSERT_TRUE(PumpUntil([&] {
      return a.stub.From(hostA).size() == static_cast<size_t>(sequence) &&
             b.stub.From(hostA).size() >= 3 + static_cast<size_t>(sequence) &&
             c.stub.From(hostA).size() == static_cast<size_t>(sequence);
    })) << "case "
        << sequence;
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(b.stub.From(hostA).size(), 3u + static_cast<size_t>(sequence)) << sequence;
    EXPECT_EQ(c.stub.From(hostA).size(), static_cast<size_t>(sequence)) << sequence;
    EXPECT_EQ(b.stub.From(hostA).back(), sequence);

    const std::vector<Bytes> relays = UnreliableRelays(*server);
    ASSERT_EQ(relays.size(), relaysBefore + 1) << sequence;
    const Bytes& relay = relays.back();
    ASSERT_EQ(relay[0], k.type) << sequence;
    // [type][priority][unique id 0][fragging][count]...: every count and id below 128 is one byte.
    if (k.type == 27) {
      std::vector<HostID> listed = HostsAt(relay, 5, relay[4]);
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(listed, k.listed) << sequence;
    } else {
      EXPECT_EQ(relay[4], 0);  // no individual
      EXPECT_EQ(relay[5], 1);  // one group
      EXPECT_EQ(HostsAt(relay, 6, 1), std::vector<HostID>{kGroup});
      EXPECT_EQ(HostsAt(relay, 11, relay[10]), k.listed) << sequence;
    }
  }
}

TEST_F(PeerGroupOfThreeTest, TheGroupPingIsTheAverageOfTheMembersThatHaveOne) {
  for (auto [peer, ping] : {std::pair{hostB, 20}, std::pair{c.host, 31}}) {
    WithPeer(a, peer, [ping = ping](CRemotePeer_C& p) {
      p.nextUnreliablePingTimeMs = INT64_MAX;
      p.recentPingMs = ping;
    });
  }
  ErrorType error = ErrorType::Unexpected;
  EXPECT_EQ(a.client->GetRecentUnreliablePingMs(hostB, &error), 20);
  EXPECT_EQ(a.client->GetRecentUnreliablePingMs(kGroup, &error), 25);
  EXPECT_EQ(error, ErrorType::Ok);
}

// Every queue counts as heavy, checked at each heartbeat, and warned of after 50 ms; set before
// the clients run.
class PeerSendQueueTest : public PeerGroupOfThreeTest {
 protected:
  PeerSendQueueTest() {
    Set(CNetConfig::SendQueueHeavyWarningCapacity, -1);
    Set(CNetConfig::SendQueueHeavyWarningCheckCoolTimeMs, 0);
    Set(CNetConfig::SendQueueHeavyWarningTimeMs, 50);
  }
};

TEST_F(PeerSendQueueTest, AHeavySendQueueWarnsWith38ForThePeerWithASocketOnly) {
  ASSERT_TRUE(PumpUntil([&] { return a.sink.Count("OnWarning 38 sendQueue 0Bytes") >= 2; }));
  std::set<HostID> warned;
  {
    std::lock_guard<std::recursive_mutex> hold(a.sink.mutex);
    for (const ErrorInfo& e : a.sink.errors) {
      if (e.errorType == ErrorType::SendQueueTooLarge) warned.insert(e.remote);
    }
  }
  warned.erase(HostID_Server);  // the server's UDP socket is watched the same way
  EXPECT_EQ(warned, std::set<HostID>{hostB});
}

}  // namespace
}  // namespace Net
