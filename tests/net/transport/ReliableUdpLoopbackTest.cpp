#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "devserver/ReliableUdpLoopbackPeer.h"
#include "support/Loopback.h"

namespace {

using Bytes = std::vector<uint8_t>;
using devserver::ReliableUdpLoopbackPair;
using devserver::ReliableUdpLoopbackPeer;

// Far above what the exchange takes on a loaded machine under a sanitizer; reaching it fails.
constexpr std::chrono::milliseconds kDeliveryWait{120000};

// count messages of 1 B to 64 KiB, mostly small, the two extremes always among them.
std::vector<Bytes> RandomMessages(uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<Bytes> messages;
  for (int i = 0; i < count; ++i) {
    const uint32_t band = random() % 100;
    const size_t length = i == 0      ? 1
                          : i == 1    ? 65536
                          : band < 60 ? 1 + random() % 200
                          : band < 90 ? 200 + random() % 8000
                                      : 8192 + random() % (65536 - 8192 + 1);
    Bytes& message = messages.emplace_back(length);
    for (uint8_t& byte : message) byte = static_cast<uint8_t>(random());
  }
  return messages;
}

class ReliableUdpLoopbackTest : public ::testing::TestWithParam<const char*> {};

// Both sockets drop a fifth of what they are given to send, frames and acknowledgements alike.
TEST_P(ReliableUdpLoopbackTest, EveryMessageArrivesOnceInOrderThroughLossySockets) {
  if (std::string(GetParam()) == "::1" && !test_support::HasIPv6Loopback()) GTEST_SKIP();
  ReliableUdpLoopbackPeer::Options options;
  options.host = GetParam();
  options.truncatePercent = 20;
  ReliableUdpLoopbackPair pair(options);
  ASSERT_TRUE(pair.IsOpen());
  const std::vector<Bytes> sent[2] = {RandomMessages(7, 24), RandomMessages(8, 24)};
  // Interleaved, from this thread while the networker runs both sides.
  for (size_t i = 0; i < sent[0].size(); ++i) {
    for (int from = 0; from < 2; ++from) {
      const Bytes& message = sent[from][i];
      ASSERT_TRUE(pair.Peer(from).Send(message.data(), static_cast<int>(message.size())));
    }
  }
  for (int from = 0; from < 2; ++from) {
    ReliableUdpLoopbackPeer& to = pair.Peer(1 - from);
    ASSERT_TRUE(to.WaitDelivered(sent[from].size(), kDeliveryWait)) << "from " << from;
    const std::vector<Bytes> got = to.Delivered();
    ASSERT_EQ(got.size(), sent[from].size()) << "from " << from;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(got[i] == sent[from][i]) << "from " << from << ", message " << i;
    }
    EXPECT_EQ(to.StreamErrorCount(), 0);
    EXPECT_FALSE(to.IsChannelFailed());
    EXPECT_EQ(pair.Peer(from).ServerSendCount(), 0);
    EXPECT_EQ(pair.Peer(from).ErrorEventCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Loopback, ReliableUdpLoopbackTest, ::testing::Values("127.0.0.1", "::1"));

}  // namespace
