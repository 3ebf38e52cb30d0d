#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionFixture.h"
#include "net/runtime/NetConfig.h"

// Two grouped clients on loopback: a reliable call says whether it came through the server by
// the road it took, before and after the path between them goes direct.
namespace Net {
namespace {

constexpr HostID kGroup = 100;

// The cameViaRelay of every echo call, in arrival order.
class RoadStub : public SessionEcho::Stub {
 public:
  bool Echo(HostID, RmiContext& context, const ByteArray&) override {
    std::lock_guard<std::mutex> hold(mutex_);
    relayed_.push_back(context.cameViaRelay);
    return true;
  }
  std::vector<bool> Get() {
    std::lock_guard<std::mutex> hold(mutex_);
    return relayed_;
  }

 private:
  std::mutex mutex_;
  std::vector<bool> relayed_;
};

struct Member {
  Member() {
    client = std::make_unique<CNetClientImpl>();
    client->SetEventSink(&sink);
    client->AttachProxy(&proxy);
    client->AttachStub(&stub);
  }
  LockedSink sink;
  SessionEcho::Proxy proxy;
  RoadStub stub;
  std::unique_ptr<CNetClientImpl> client;
};

class PeerRelayedFlagTest : public ::testing::Test {
 protected:
  PeerRelayedFlagTest() {
    CNetConfig::P2PHolepunchIntervalMs = 20;
    CNetConfig::ServerHolepunchIntervalMs = 20;
  }
  ~PeerRelayedFlagTest() override {
    a.client.reset();
    b.client.reset();
    CNetConfig::P2PHolepunchIntervalMs = savedP2PInterval;
    CNetConfig::ServerHolepunchIntervalMs = savedServerInterval;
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
  void SendReliable(int count) {
    const uint8_t bytes[16] = {};
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(a.proxy.Echo(b.client->GetLocalHostID(), RmiContext::ReliableSend,
                               ByteArray(bytes, sizeof bytes)));
    }
  }
  bool Direct(Member& member, HostID peer) {
    CNetPeerInfo info;
    return member.client->GetPeerInfo(peer, info) && !info.relayedP2P;
  }

  const int64_t savedP2PInterval = CNetConfig::P2PHolepunchIntervalMs;
  const int64_t savedServerInterval = CNetConfig::ServerHolepunchIntervalMs;
  Member a;
  Member b;
};

TEST_F(PeerRelayedFlagTest, ReliableCallsSayTheRoadTheyTook) {
  devserver::LoopbackServerOptions options;
  options.serverUdp = true;
  devserver::LoopbackServer server(options);
  for (Member* m : {&a, &b}) {
    CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = server.GetPort();
    ASSERT_TRUE(m->client->Connect(param));
    ASSERT_TRUE(PumpUntil([&] { return m->sink.Has("OnJoinServerComplete 0 "); }));
  }
  server.OfferUdpSocket(1);
  server.OfferUdpSocket(2);
  ASSERT_TRUE(PumpUntil([&] {
    return a.sink.Has("OnChangeServerUdpState 0") && b.sink.Has("OnChangeServerUdpState 0");
  }));
  const HostID hostA = a.client->GetLocalHostID(), hostB = b.client->GetLocalHostID();
  server.MakeGroup(kGroup, {1, 2});
  auto joined = [](HostID member) { return "OnP2PMemberJoin " + std::to_string(member) + " "; };
  ASSERT_TRUE(PumpUntil(
      [&] { return a.sink.Count(joined(hostB)) == 1 && b.sink.Count(joined(hostA)) == 1; }));

  // Relayed first: the interest asks for a direct path.
  SendReliable(5);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Get().size() >= 5; }));
  ASSERT_TRUE(PumpUntil([&] { return Direct(a, hostB) && Direct(b, hostA); }));
  const int relayedBefore = server.Peers().delivered30;
  SendReliable(10);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Get().size() >= 15; }));

  const std::vector<bool> relayed = b.stub.Get();
  ASSERT_EQ(relayed.size(), 15u);
  EXPECT_EQ(std::vector<bool>(relayed.begin(), relayed.begin() + 5), std::vector<bool>(5, true));
  EXPECT_EQ(std::vector<bool>(relayed.begin() + 5, relayed.end()), std::vector<bool>(10, false));
  EXPECT_EQ(server.Peers().delivered30, relayedBefore);  // the server carried none of the ten
}

}  // namespace
}  // namespace Net
