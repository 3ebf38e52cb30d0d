#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "PeerFixture.h"

// Two grouped clients on loopback: a reliable call says whether it came through the server by
// the road it took, before and after the path between them goes direct.
namespace Net {
namespace {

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

class PeerRelayedFlagTest : public PeerGroupTest<RoadStub> {
 protected:
  void SendReliable(int count) {
    const uint8_t bytes[16] = {};
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(a.proxy.Echo(hostB, RmiContext::ReliableSend, ByteArray(bytes, sizeof bytes)));
    }
  }
};

TEST_F(PeerRelayedFlagTest, ReliableCallsSayTheRoadTheyTook) {
  devserver::LoopbackServerOptions options;
  options.serverUdp = true;
  devserver::LoopbackServer server(options);
  JoinGroup(server);

  // Relayed first: the interest asks for a direct path.
  SendReliable(5);
  ASSERT_TRUE(PumpUntil([&] { return b.stub.Get().size() >= 5; }));
  ASSERT_TRUE(WaitDirect(1));
  // Acknowledgements of the relayed calls may still cross the server for a moment after the
  // path goes direct: the count is taken once it has held for 300 ms.
  int relayedBefore = server.Peers().delivered30;
  const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
  for (auto held = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - held < std::chrono::milliseconds(300) &&
       std::chrono::steady_clock::now() < deadline;) {
    PumpFor(std::chrono::milliseconds(50));
    if (const int now = server.Peers().delivered30; now != relayedBefore) {
      relayedBefore = now;
      held = std::chrono::steady_clock::now();
    }
  }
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
