#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "net/runtime/NetConfig.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/remote/FallbackableUdpLayer.h"

// The server UDP layer on a test clock: every time is given, so the series, the silence limit
// and the re-punch are pinned to the millisecond with the default configuration.
namespace Net {
namespace {

constexpr int64_t kStart = 1000;

CFallbackableUdpLayer_C PunchingLayer() {
  CFallbackableUdpLayer_C layer(kStart);
  layer.serverUdpAddr = FromIPPortV4("127.0.0.1", 7000);
  const Guid magic = Guid::RandomGuid();
  layer.StartHolepunch(&magic);
  return layer;
}

// The times in [from, to] at which a punch is due, asking every millisecond as a heartbeat would.
std::vector<int64_t> PunchTimes(CFallbackableUdpLayer_C& layer, int64_t from, int64_t to) {
  std::vector<int64_t> times;
  for (int64_t now = from; now <= to; ++now) {
    if (layer.MustDoServerHolepunch(now)) times.push_back(now);
  }
  return times;
}

TEST(FallbackableUdpLayerTest, ASeriesIsSixPunchesOneIntervalApartThenNone) {
  CFallbackableUdpLayer_C layer = PunchingLayer();
  const int64_t interval = CNetConfig::ServerHolepunchIntervalMs;
  // The first at once; each next one the first heartbeat after its due time.
  std::vector<int64_t> expected;
  for (int64_t i = 0; i < 6; ++i) expected.push_back(kStart + i * (interval + 1));
  EXPECT_EQ(PunchTimes(layer, kStart, kStart + 20 * interval), expected);
  EXPECT_EQ(layer.nextHolepunchTime, CFallbackableUdpLayer_C::kNever);
}

TEST(FallbackableUdpLayerTest, ARequestWhilePunchingRestartsTheSeriesAndKeepsAShortOnesMagic) {
  CFallbackableUdpLayer_C layer = PunchingLayer();
  const Guid magic = layer.holepunchMagicNumber;
  const int64_t interval = CNetConfig::ServerHolepunchIntervalMs;
  EXPECT_EQ(PunchTimes(layer, kStart, kStart + 2 * interval + 2).size(), 3u);
  layer.StartHolepunch(nullptr);  // a 17 without its 16 bytes
  EXPECT_EQ(layer.holepunchMagicNumber, magic);
  EXPECT_EQ(layer.holepunchTrialCount, 0);
  EXPECT_EQ(PunchTimes(layer, kStart + 2 * interval + 3, kStart + 30 * interval).size(), 6u);
}

TEST(FallbackableUdpLayerTest, NoPunchWithoutAServerAddressOrWithRealUdpOn) {
  CFallbackableUdpLayer_C layer(kStart);
  layer.StartHolepunch(nullptr);
  EXPECT_TRUE(PunchTimes(layer, kStart, kStart + 50000).empty());
  CFallbackableUdpLayer_C matched = PunchingLayer();
  matched.Set_RealUdpEnabled(true, kStart);
  EXPECT_TRUE(PunchTimes(matched, kStart, kStart + 50000).empty());
}

TEST(FallbackableUdpLayerTest, SilenceCountsAtTheLimitAndOneMillisecondPast) {
  CFallbackableUdpLayer_C layer = PunchingLayer();
  const int64_t limit = 4 * CNetConfig::UnreliablePingIntervalMs;
  EXPECT_FALSE(layer.IsServerUdpSilent(kStart + 10 * limit));  // real UDP off: nothing to lose
  layer.Set_RealUdpEnabled(true, kStart + 100);
  EXPECT_EQ(layer.lastUdpReceiveInterval, -1);
  layer.UpdateServerUdpReceivedTime(kStart + 500);
  EXPECT_EQ(layer.lastUdpReceiveInterval, 400);
  EXPECT_EQ(layer.udpReceiveCount, 1);
  layer.UpdateServerUdpReceivedTime(kStart + 500);  // the same millisecond keeps the interval
  EXPECT_EQ(layer.lastUdpReceiveInterval, 400);
  EXPECT_FALSE(layer.IsServerUdpSilent(kStart + 500 + limit));
  EXPECT_TRUE(layer.IsServerUdpSilent(kStart + 500 + limit + 1));
}

// A long-lived road counts billions of datagrams: the count stops at its largest value.
TEST(FallbackableUdpLayerTest, TheReceiveCountStopsAtItsLargestValue) {
  CFallbackableUdpLayer_C layer = PunchingLayer();
  layer.Set_RealUdpEnabled(true, kStart);
  layer.udpReceiveCount = std::numeric_limits<int32_t>::max();
  layer.UpdateServerUdpReceivedTime(kStart + 1);
  EXPECT_EQ(layer.udpReceiveCount, std::numeric_limits<int32_t>::max());
}

TEST(FallbackableUdpLayerTest, OneRepunchAfterTheFirstFallbackNoneAfterTheSecond) {
  CFallbackableUdpLayer_C layer = PunchingLayer();
  const int64_t interval = CNetConfig::ServerHolepunchIntervalMs;
  const int64_t repunch = CNetConfig::ServerUdpRepunchIntervalMs;
  FallbackParam silence;
  silence.notifyServer = true;
  EXPECT_FALSE(layer.FirstChanceFallback(silence, kStart));  // real UDP is off already

  layer.Set_RealUdpEnabled(true, kStart);
  const int64_t first = kStart + 20000;
  ASSERT_TRUE(layer.FirstChanceFallback(silence, first));
  EXPECT_FALSE(layer.IsRealUdpEnabled());
  EXPECT_EQ(layer.nextHolepunchTime, first + repunch);
  const std::vector<int64_t> series = PunchTimes(layer, first, first + repunch + 20 * interval);
  ASSERT_EQ(series.size(), 6u);
  EXPECT_EQ(series.front(), first + repunch + 1);

  layer.Set_RealUdpEnabled(true, first + repunch + 10 * interval);
  const int64_t second = first + repunch + 11 * interval;
  ASSERT_TRUE(layer.FirstChanceFallback(silence, second));
  EXPECT_EQ(layer.nextHolepunchTime, CFallbackableUdpLayer_C::kNever);
  EXPECT_TRUE(PunchTimes(layer, second, second + 10 * repunch).empty());

  // A recovery's fall-back starts the re-punch count over.
  layer.Set_RealUdpEnabled(true, second + 1);
  FallbackParam recovery;
  recovery.resetRepunchCount = true;
  ASSERT_TRUE(layer.FirstChanceFallback(recovery, second + 2));
  EXPECT_EQ(layer.nextHolepunchTime, second + 2 + repunch);
  EXPECT_EQ(layer.repunchCount, 1);
}

}  // namespace
}  // namespace Net
