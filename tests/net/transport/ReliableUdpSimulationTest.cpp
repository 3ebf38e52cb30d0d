/*
 * Runs two reliable UDP peers against each other over a simulated bad link in virtual time and
 * checks that what one sent reached the other intact. A LinkCase is turned into a configuration by
 * LinkOf, and UseUdpBoards may then replace the datagram path, which has to happen before the
 * simulation is built from that configuration. A test schedules random traffic, may switch peers
 * to the relay or change the loss on the way, and runs until delivery or a time bound. The Expect
 * helpers then compare the sent and delivered lists and read the counters of the peers and the
 * link.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devserver/ReliableUdpSimulation.h"
#include "devserver/UdpBoardDatagramPath.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/udp/UdpDatagram.h"

namespace {

using devserver::LinkDirection;
using devserver::LinkSimulatorConfig;
using devserver::ReliableUdpSimulation;
using devserver::ReliableUdpSimulationConfig;

// Virtual time by which everything must have arrived, ms.
constexpr int64_t kDeliveryBoundMs = 60000;

struct LinkCase {
  uint32_t seed;
  int32_t lossPercent;
  int64_t roundTripMs;
};

std::string Name(const LinkCase& c) {
  return "seed " + std::to_string(c.seed) + ", loss " + std::to_string(c.lossPercent) + " %, rtt " +
         std::to_string(c.roundTripMs) + " ms";
}

// Lossy, duplicating and reordering both ways, 1 MiB/s each way, the server as far as the peer.
ReliableUdpSimulationConfig LinkOf(const LinkCase& c) {
  // For a round trip of 100 ms each direction delays by 50 ms, a reordered datagram waits 50 ms
  // more, and the relay delay is 25 ms. The relay delay is paid twice per message, so the way
  // through the server also takes 50 ms.
  ReliableUdpSimulationConfig config;
  config.link.seed = c.seed;
  for (LinkDirection& way : config.link.directions) {
    way.lossPercent = c.lossPercent;
    way.duplicatePercent = 5;
    way.reorderPercent = 10;
    way.reorderExtraDelayMs = c.roundTripMs / 2;
    way.delayMs = c.roundTripMs / 2;
    way.bandwidthBytesPerSecond = 1 << 20;
  }
  config.link.relayDelayMs = c.roundTripMs / 4;
  config.recentPingMs = static_cast<int32_t>(c.roundTripMs);
  return config;
}

// Both clients' datagrams through the engine's UDP boards; paths receives them.
void UseUdpBoards(ReliableUdpSimulationConfig& config,
                  devserver::UdpBoardDatagramPath* (&paths)[2]) {
  // The lambda keeps its own copy of the link settings, so host ids changed in config after this
  // call do not reach the paths. The paths array is held by reference and must outlive the calls
  // to makePath.
  const LinkSimulatorConfig link = config.link;
  config.makePath = [link, &paths](int client) {
    devserver::UdpBoardDatagramPath::Endpoints ends;
    ends.localHostID = link.hostIds[client];
    ends.remoteHostID = link.hostIds[1 - client];
    ends.localAddr = Net::FromIPPortV4("127.0.0.1", static_cast<uint16_t>(40000 + client));
    // The ports mirror each other: client 0 is at 40000 and sends to 40001, client 1 is at 40001
    // and sends to 40000.
    ends.remoteAddr = Net::FromIPPortV4("127.0.0.1", static_cast<uint16_t>(40001 - client));
    auto path = std::make_unique<devserver::UdpBoardDatagramPath>(ends);
    // Ownership leaves with the returned pointer, so the raw one kept here may be used only while
    // the path's new owner lives.
    paths[client] = path.get();
    return path;
  };
}

// What a frame, framed for the datagram path, may take of a datagram: never more than one
// datagram's payload, and the boards' header when they carry it.
int64_t LargestDatagram(bool boards) {
  return Net::CNetConfig::MtuLength + (boards ? Net::kUdpFragHeaderMaxLength : 0);
}

// Every message each client sent reached the other once, in order, byte for byte.
void ExpectExactDelivery(ReliableUdpSimulation& sim, const std::string& name,
                         int64_t largestDatagram = LargestDatagram(false)) {
  for (int from = 0; from < 2; ++from) {
    const auto& sent = sim.Sent(from);
    const auto& got = sim.Peer(1 - from).Delivered();
    // A failed ASSERT leaves only this helper; the calling test goes on. The sizes have to match
    // before the loop below may index got by the positions of sent.
    ASSERT_EQ(got.size(), sent.size()) << name << ", from " << from;
    for (size_t i = 0; i < sent.size(); ++i) {
      ASSERT_TRUE(got[i] == sent[i]) << name << ", from " << from << ", message " << i;
    }
    EXPECT_EQ(sim.Peer(from).StreamErrorCount(), 0) << name;
    EXPECT_LE(sim.Link().StatsFrom(from).largestDatagram, largestDatagram) << name;
    EXPECT_FALSE(sim.Peer(from).Channel().IsFailed()) << name;
  }
}

// Neither side of a direct pair let more than two data frames in without acknowledging.
void ExpectAcknowledgementEverySecondFrame(ReliableUdpSimulation& sim, const std::string& name) {
  for (int client = 0; client < 2; ++client) {
    // The gap limit is checked for a direct pair only, so a peer that fell back to the relay ends
    // the check here.
    ASSERT_EQ(sim.Peer(client).FallbackCount(), 0) << name << ", client " << client;
    EXPECT_LE(sim.Peer(client).LongestAckGap(), 2) << name << ", client " << client;
    // The lower bound keeps the check from passing on a gap that was never counted.
    EXPECT_GE(sim.Peer(client).LongestAckGap(), 1) << name << ", client " << client;
  }
}

TEST(ReliableUdpSimulation, EveryMessageArrivesOnceInOrderOverABadLink) {
  for (const int64_t rtt : {20, 100}) {
    for (const int32_t loss : {0, 5, 10, 20}) {
      for (const uint32_t seed : {11u, 12u, 13u}) {
        const LinkCase c{seed, loss, rtt};
        ReliableUdpSimulation sim(LinkOf(c));
        sim.Schedule(devserver::RandomTraffic(seed, 30, 2000, 10));
        EXPECT_TRUE(sim.RunUntilDelivered(kDeliveryBoundMs)) << Name(c);
        ExpectExactDelivery(sim, Name(c));
        ExpectAcknowledgementEverySecondFrame(sim, Name(c));
      }
    }
  }
}

// The same over the engine's own boards: frames coalesce, wait out coalesce delays and pass the
// reassembly's filter and duplicate checks; a frame never needs a second datagram.
TEST(ReliableUdpSimulation, EveryMessageArrivesOnceInOrderThroughTheUdpBoards) {
  for (const LinkCase& c :
       {LinkCase{51, 0, 20}, LinkCase{52, 10, 20}, LinkCase{53, 20, 100}, LinkCase{54, 5, 100}}) {
    ReliableUdpSimulationConfig config = LinkOf(c);
    devserver::UdpBoardDatagramPath* paths[2] = {};
    UseUdpBoards(config, paths);
    ReliableUdpSimulation sim(config);
    sim.Schedule(devserver::RandomTraffic(c.seed, 30, 2000, 10));
    EXPECT_TRUE(sim.RunUntilDelivered(kDeliveryBoundMs)) << Name(c);
    ExpectExactDelivery(sim, Name(c), LargestDatagram(true));
    ExpectAcknowledgementEverySecondFrame(sim, Name(c));
    for (const devserver::UdpBoardDatagramPath* path : paths) {
      // Zero means that no frame had to be split over several datagrams.
      EXPECT_EQ(path->FragmentDatagramCount(), 0) << Name(c);
      EXPECT_EQ(path->RefusedCount(), 0) << Name(c);
    }
  }
}

TEST(ReliableUdpSimulation, SwitchingToRelayedAndBackByCommandLosesNothing) {
  for (const uint32_t seed : {21u, 22u, 23u}) {
    const LinkCase c{seed, 10, 100};
    ReliableUdpSimulationConfig config = LinkOf(c);
    devserver::UdpBoardDatagramPath* paths[2] = {};
    // Only the last seed runs over the boards. For the others both entries of paths stay null,
    // which is why the loop at the end tests them.
    const bool boards = seed == 23;
    if (boards) UseUdpBoards(config, paths);
    ReliableUdpSimulation sim(config);
    sim.Schedule(devserver::RandomTraffic(seed, 40, 6000, 10));
    // The two sides learn of each switch at different times.
    sim.RunUntil(1000);
    // From 1000 to 1300 client 0 is relayed while client 1 still sends directly; from 3000 to 3400
    // it is again client 0 alone. Frames therefore cross on both routes at once, and none may be
    // lost or delivered twice.
    sim.Peer(0).SetRelayed(true);
    sim.RunUntil(1300);
    sim.Peer(1).SetRelayed(true);
    sim.RunUntil(3000);
    sim.Peer(1).SetRelayed(false);
    sim.RunUntil(3400);
    sim.Peer(0).SetRelayed(false);
    EXPECT_TRUE(sim.RunUntilDelivered(kDeliveryBoundMs)) << Name(c);
    ExpectExactDelivery(sim, Name(c), LargestDatagram(boards));
    EXPECT_GT(sim.Link().StatsFrom(0).relayedMessages, 0);
    EXPECT_GT(sim.Link().StatsFrom(1).relayedMessages, 0);
    for (const devserver::UdpBoardDatagramPath* path : paths) {
      if (path != nullptr) {
        EXPECT_EQ(path->RefusedCount(), 0) << Name(c);
      }
    }
  }
}

TEST(ReliableUdpSimulation, APeerFallsBackToTheRelayWhenItsFramesStallAndComesBack) {
  const LinkCase c{31, 5, 100};
  ReliableUdpSimulation sim(LinkOf(c));
  sim.Schedule(devserver::RandomTraffic(31, 40, 8000, 10));
  sim.RunUntil(1000);
  // The loss is raised on the running link, after a second of normal traffic, so the peers have to
  // notice the stall themselves: no command switches them. The relay does the rest, and by 40000
  // the first batch must be complete.
  for (const int from : {0, 1}) sim.Link().DirectionFrom(from).lossPercent = 95;
  sim.RunUntil(40000);
  EXPECT_EQ(sim.Peer(0).FallbackCount(), 1);
  EXPECT_EQ(sim.Peer(1).FallbackCount(), 1);
  EXPECT_TRUE(sim.AllDelivered());

  // The path heals and the server reports it direct again.
  for (const int from : {0, 1}) sim.Link().DirectionFrom(from).lossPercent = 5;
  sim.Schedule(devserver::RandomTraffic(32, 20, 2000, 10));
  sim.Peer(0).SetRelayed(false);
  sim.Peer(1).SetRelayed(false);
  // The limit is a point in virtual time, not a duration, so the 40000 ms already run are added to
  // it.
  EXPECT_TRUE(sim.RunUntilDelivered(40000 + kDeliveryBoundMs)) << Name(c);
  ExpectExactDelivery(sim, Name(c));
}

TEST(ReliableUdpSimulation, ARelayedBacklogAboveTheMessageLimitArrivesInFrames) {
  const LinkCase c{41, 10, 100};
  ReliableUdpSimulation sim(LinkOf(c));
  sim.Peer(0).SetRelayed(true);
  sim.Peer(1).SetRelayed(true);
  std::vector<devserver::ScheduledMessage> burst = devserver::RandomTraffic(41, 12, 0, 25);
  int64_t bytes = 0;
  for (const devserver::ScheduledMessage& message : burst) {
    // Only client 0's bytes count, because the checks at the end read the statistics of its
    // direction. The sum has to be taken before the burst is moved into the simulation.
    if (message.from == 0) bytes += static_cast<int64_t>(message.bytes.size());
  }
  ASSERT_GT(bytes, 65536);
  sim.Schedule(std::move(burst));
  EXPECT_TRUE(sim.RunUntilDelivered(kDeliveryBoundMs)) << Name(c);
  ExpectExactDelivery(sim, Name(c));
  // Both peers were relayed before anything was scheduled, so not one datagram may have gone out
  // directly.
  EXPECT_EQ(sim.Link().StatsFrom(0).datagrams, 0);
  // Integer division: a backlog of 65537 bytes would give 51, so it must have left in at least 51
  // relayed messages and not in one oversized one.
  EXPECT_GE(sim.Link().StatsFrom(0).relayedMessages, bytes / 1282);
}

}  // namespace
