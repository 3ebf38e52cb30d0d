/*
 * Sends bytes through a simulated link between two clients and a server and checks what comes out,
 * when and how often. A test fills the configuration first, since Recorded builds the link from it
 * and hooks up both receivers of each client. Sends are then followed by AdvanceTo, which moves
 * virtual time on, and the arrivals are read from the lists of the receiving client.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devserver/LinkSimulator.h"
#include "support/Hex.h"

namespace {

using devserver::LinkSimulator;
using devserver::LinkSimulatorConfig;
using test_support::FromHex;
using Bytes = std::vector<uint8_t>;

struct Arrival {
  int64_t atMs;
  Bytes bytes;
};

// A simulator whose two clients record what reaches them.
struct Recorded {
  // The receivers capture this, so a Recorded has to stay where it was built: in a copy they would
  // still write to the old object.
  explicit Recorded(const LinkSimulatorConfig& config) : link(config) {
    for (int client = 0; client < 2; ++client) {
      link.SetReceivers(
          client,
          [this, client](Bytes&& b) {
            datagrams[client].push_back({link.NowMs(), b});
          },
          [this, client](Bytes&& b) {
            fromServer[client].push_back({link.NowMs(), b});
          });
    }
  }
  LinkSimulator link;
  std::vector<Arrival> datagrams[2];
  std::vector<Arrival> fromServer[2];
};

TEST(ReliableUdpLinkSimulator, TheServerRelaysLingerFramesAndRelayMessagesToThePeer) {
  LinkSimulatorConfig config;
  config.relayDelayMs = 15;
  config.hostIds[0] = 10;
  config.hostIds[1] = 11;
  Recorded r(config);
  // LingerDataFrame1 to host 11, frame 100, 2 bytes.
  r.link.SendToServer(0, FromHex("1d 0b000000 64000000 02 aabb"));
  // ReliableRelay1 to hosts 12 and 11, frames 7 and 8, a 3-byte payload.
  r.link.SendToServer(0, FromHex("1a 02 07000000 0c000000 08000000 0b000000 03 112233"));
  // Not relayed: to another host, a cut message, another type.
  r.link.SendToServer(0, FromHex("1d 0c000000 64000000 02 aabb"));
  r.link.SendToServer(0, FromHex("1d 0b000000 64000000 05 aabb"));
  r.link.SendToServer(0, FromHex("02 00"));
  r.link.AdvanceTo(100);
  ASSERT_EQ(r.fromServer[1].size(), 2u);
  // The target's id going in (0b000000, host 11) is replaced by the sender's coming out (0a000000,
  // host 10). Of the two relay entries only the one for frame 8 names host 11, so frame 7 never
  // shows up here.
  EXPECT_EQ(r.fromServer[1][0].bytes, FromHex("20 0a000000 64000000 02 aabb"));
  EXPECT_EQ(r.fromServer[1][1].bytes, FromHex("1e 0a000000 08000000 03 112233"));
  // The relay delay counts twice: sent at 0, there at 2 × 15 = 30.
  EXPECT_EQ(r.fromServer[1][0].atMs, 30);
  EXPECT_TRUE(r.fromServer[0].empty());
}

TEST(ReliableUdpLinkSimulator, DatagramsKeepTheirDelayBandwidthAndOddsPerDirection) {
  LinkSimulatorConfig config;
  config.seed = 3;
  config.directions[0].delayMs = 20;
  config.directions[0].bandwidthBytesPerSecond = 100000;
  config.directions[1].lossPercent = 20;
  config.directions[1].duplicatePercent = 10;
  Recorded r(config);
  for (int i = 0; i < 5; ++i) r.link.SendDatagram(0, Bytes(1000, static_cast<uint8_t>(i)));
  r.link.AdvanceTo(1000);
  ASSERT_EQ(r.datagrams[1].size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // The datagrams queue behind each other: 1000 bytes at 100000 bytes/s take 10 ms, so they
    // arrive at 30, 40, 50, 60 and 70.
    EXPECT_EQ(r.datagrams[1][i].atMs, 20 + 10 * (i + 1));  // 10 ms on the wire each
    EXPECT_EQ(r.datagrams[1][i].bytes[0], i);
  }

  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) r.link.SendDatagram(1, Bytes(1, 0));
  r.link.AdvanceTo(2000);
  const devserver::LinkDirectionStats& stats = r.link.StatsFrom(1);
  EXPECT_EQ(stats.datagrams, kCount);
  EXPECT_NEAR(stats.lost, kCount / 5, kCount / 50);
  // Only datagrams that were not lost can be duplicated: about 8000 survive, so some 800 copies
  // are expected, give or take 200.
  EXPECT_NEAR(stats.duplicated, (kCount - stats.lost) / 10, kCount / 50);
  EXPECT_EQ(static_cast<int64_t>(r.datagrams[0].size()), kCount - stats.lost + stats.duplicated);
  EXPECT_TRUE(r.link.IsIdle());
}

TEST(ReliableUdpLinkSimulator, ReorderingLetsLaterDatagramsOvertake) {
  LinkSimulatorConfig config;
  config.directions[0].reorderPercent = 50;
  config.directions[0].reorderExtraDelayMs = 40;
  Recorded r(config);
  for (int i = 0; i < 100; ++i) {
    r.link.SendDatagram(0, Bytes{static_cast<uint8_t>(i)});
    r.link.AdvanceTo(r.link.NowMs() + 1);
  }
  r.link.AdvanceTo(1000);
  ASSERT_EQ(r.datagrams[1].size(), 100u);
  int overtaken = 0;
  for (size_t i = 1; i < r.datagrams[1].size(); ++i) {
    // The byte is the send index, so a smaller one right behind a larger one was overtaken.
    if (r.datagrams[1][i].bytes[0] < r.datagrams[1][i - 1].bytes[0]) ++overtaken;
  }
  EXPECT_GT(overtaken, 10);
}

}  // namespace
