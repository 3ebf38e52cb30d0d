/*
 * Drives the send brake, the speed measurer and the loss measurer with made-up clock values and
 * packet numbers, and compares the results with exact figures. Time goes in as a millisecond
 * argument, so nothing sleeps and each result can be worked out by hand. The brake turns loss
 * reports into a byte limit and drains its backlog by that limit on each long-interval tick; the
 * speed measurer likewise turns added bytes into a speed on its ticks. For the loss measurer, a
 * number goes through the duplicate filter first and then widens the span from which the loss is
 * taken. Extreme integers check that the arithmetic saturates or wraps as intended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "net/transport/udp/RecentSpeedMeasurer.h"
#include "net/transport/udp/SendBrake.h"
#include "net/transport/udp/UnreliableMessageLossMeasurer.h"

namespace Net {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

TEST(UdpSendBrakeTest, StaysUnlimitedWhileDisabled) {
  CSendBrake brake(false);
  // With the brake enabled, 90 % loss at speed 1000 would set a limit of 800; disabled, it keeps
  // neither a limit nor the accumulated bytes.
  brake.SetReceiveQuality(1000, 90, 1000);
  brake.SetTcpUnstable(2000, true);
  brake.Accumulate(1 << 30);
  brake.DoForLongInterval(3000);
  brake.DoForLongInterval(3001);
  EXPECT_EQ(brake.GetSendSpeedLimit(), CSendBrake::kUnlimited);
  EXPECT_FALSE(brake.IsBraking());
  EXPECT_EQ(brake.GetAccumulatedBytes(), 0);
}

TEST(UdpSendBrakeTest, FollowsReceiverReports) {
  // One receiver report and the limit expected right after it. The reports of a sequence share one
  // brake, since growth depends on the previous limit and on the time since the previous report.
  struct Case {
    int64_t speed;
    int32_t lossPercent;
    int64_t nowMs;
    int64_t limit;
  };
  // Loss of 21 % is bad and cuts the limit to 80 % of the reported speed, while 20 % still counts
  // as good and lets the limit double per whole second. The expected kInt64Max / 10 * 8 + 5 scales
  // quotient and remainder apart, because multiplying by 8 first would overflow; the remainder 7
  // gives 7 * 8 / 10 = 5.
  const std::vector<std::vector<Case>> sequences = {
      {{1000, 21, 1000, 800}, {1000, 20, 3000, 4000}},  // max(800, 1000) * 2^2
      {{100, 21, 1000, 300}},                           // CNetConfig::MinSendSpeed
      {{1000, 21, 1000, 800}, {1000, 20, 2500, 2000}},  // whole seconds only
      {{1000, 20, 1000, CSendBrake::kUnlimited}},       // good while unlimited
      // Hostile speeds: 80 % of the largest is not unlimited, a negative one reads as 0.
      {{kInt64Max, 21, 1000, kInt64Max / 10 * 8 + 5}},
      {{-5, 21, 1000, 300}},
      // Growth past 2^63 is unlimited; so is any long silence.
      {{kInt64Max, 21, 1000, kInt64Max / 10 * 8 + 5}, {0, 0, 3000, CSendBrake::kUnlimited}},
      {{1000, 21, 1000, 800}, {1000, 0, kInt64Max, CSendBrake::kUnlimited}},
  };
  for (const std::vector<Case>& sequence : sequences) {
    CSendBrake brake(true);
    for (const Case& c : sequence) {
      brake.SetReceiveQuality(c.speed, c.lossPercent, c.nowMs);
      EXPECT_EQ(brake.GetSendSpeedLimit(), c.limit)
          << c.speed << " " << c.lossPercent << " " << c.nowMs;
    }
  }
}

TEST(UdpSendBrakeTest, DrainsAtTheLimitAndBrakesMeanwhile) {
  CSendBrake brake(true);
  brake.SetReceiveQuality(1250, 50, 1);  // limit 1000 B/s
  ASSERT_EQ(brake.GetSendSpeedLimit(), 1000);
  brake.Accumulate(5000);
  brake.DoForLongInterval(1000);  // first tick: nothing drained
  EXPECT_EQ(brake.GetAccumulatedBytes(), 5000);
  // One second at 1000 B/s takes 1000 of the 5000 bytes; the brake holds for as long as a backlog
  // is left.
  brake.DoForLongInterval(2000);
  EXPECT_EQ(brake.GetAccumulatedBytes(), 4000);
  EXPECT_TRUE(brake.IsBraking());
  // Five seconds would drain 5000 bytes but only 4000 are left, so the count stops at zero instead
  // of going negative.
  brake.DoForLongInterval(7000);
  EXPECT_EQ(brake.GetAccumulatedBytes(), 0);
  EXPECT_FALSE(brake.IsBraking());

  // A clock that jumps far ahead or back never overflows the drain.
  brake.Accumulate(std::numeric_limits<int32_t>::max());
  brake.Accumulate(std::numeric_limits<int32_t>::max());
  brake.DoForLongInterval(kInt64Max);
  EXPECT_EQ(brake.GetAccumulatedBytes(), 0);
  brake.Accumulate(100);
  brake.DoForLongInterval(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(brake.GetAccumulatedBytes(), 0);
  EXPECT_FALSE(brake.IsBraking());
}

TEST(UdpSendBrakeTest, OneKindOfBadReportHoldsOffTheOther) {
  CSendBrake brake(true);
  brake.SetReceiveQuality(1000, 50, 1000);
  brake.SetTcpUnstable(1500, true);  // ignored while the loss is high
  EXPECT_EQ(brake.GetSendSpeedLimit(), 800);
  // One whole second has passed since the report at 1000, so the ignored call at 1500 did not
  // restart the growth.
  brake.SetReceiveQuality(1000, 0, 2000);  // max(800, 1000) * 2^1
  EXPECT_EQ(brake.GetSendSpeedLimit(), 2000);
  // The base is the reported 1000, not the current limit of 2000, which would give 1600.
  brake.SetTcpUnstable(2000, true);  // 80 % of the receiver's speed
  EXPECT_EQ(brake.GetSendSpeedLimit(), 800);
  // If it were taken, this report would pull the limit down to the minimum of 300.
  brake.SetReceiveQuality(10, 90, 2500);  // ignored while TCP is unstable
  EXPECT_EQ(brake.GetSendSpeedLimit(), 800);
}

TEST(UdpSpeedMeasurerTest, SmoothsSamplesAndForgetsSilence) {
  CRecentSpeedMeasurer measurer(0);
  measurer.AddReceived(10000, 0);
  measurer.DoForLongInterval(1000);  // first tick: the bytes wait for the next
  EXPECT_EQ(measurer.GetRecentSpeed(), 0);
  measurer.AddReceived(10000, 1500);
  // Both additions count over the 1000 ms between the ticks, which makes 20 bytes per ms, and the
  // speed moves 7/10 of the way there from 0.
  measurer.DoForLongInterval(2000);
  EXPECT_EQ(measurer.GetRecentSpeed(), 14);  // (20000 / 1000) * 7 / 10
  // Nothing came in, so the speed decays: -98 / 10 truncates to -9, which leaves 5 rather than 4.
  measurer.DoForLongInterval(3000);
  EXPECT_EQ(measurer.GetRecentSpeed(), 5);  // 14 + (0 - 14) * 7 / 10
  // Silence counts from the last receipt at 1500 and has to exceed 12900 ms; exactly 12900 is not
  // enough.
  EXPECT_FALSE(measurer.IsRemovingSafeForCalcSpeed(1500 + 12900));
  EXPECT_TRUE(measurer.IsRemovingSafeForCalcSpeed(1500 + 12901));

  CRecentSpeedMeasurer hostile(0);
  hostile.DoForLongInterval(1);
  // The sum of the two additions has to stop at kInt64Max instead of wrapping negative. Over 1 ms
  // that is also the speed, and 7/10 of it is again taken from quotient and remainder apart.
  hostile.AddReceived(kInt64Max, 1);
  hostile.AddReceived(kInt64Max, 1);
  hostile.DoForLongInterval(2);
  EXPECT_EQ(hostile.GetRecentSpeed(), kInt64Max / 10 * 7 + 7 * 7 / 10);
}

// The loss is 100 minus the received share of the span from lowest to highest number: 15 numbers
// over a span of 20 give 100 - 75 = 25. A span below 10 reads as 0, too short to judge. Distances
// wrap at 32 bits, so kInt32Max and kInt32Min are one apart and span 2, not the whole range.
TEST(UdpLossMeasurerTest, MeasuresTheShareMissingFromTheSpan) {
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    int32_t percent;
  } cases[] = {
      {"1-10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
      {"1-20, five missing", {1, 2, 3, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 19, 20}, 25},
      {"1 and 100", {1, 100}, 98},
      {"1-9", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {"across the int32 wrap, five missing",
       {kInt32Max - 9, kInt32Max - 8, kInt32Max - 6, kInt32Max - 5, kInt32Max - 3, kInt32Max - 2,
        kInt32Max, kInt32Min, kInt32Min + 1, kInt32Min + 3, kInt32Min + 4, kInt32Min + 5,
        kInt32Min + 7, kInt32Min + 8, kInt32Min + 9},
       25},
      {"the extremes are neighbours", {kInt32Min, kInt32Max}, 0},
      {"descending", {20, 19, 18, 17, 16, 15, 14, 13, 12, 11}, 0},
  };
  for (const Case& c : cases) {
    CUnreliableMessageLossMeasurer measurer;
    for (int32_t id : c.ids) {
      ASSERT_TRUE(measurer.AddPacketID(id)) << c.name;
      measurer.UpdateUnreliableMessagingLossRatioVars(id);
    }
    EXPECT_EQ(measurer.GetUnreliableMessagingLossRatioPercent(), c.percent) << c.name;
  }
}

TEST(UdpLossMeasurerTest, FiltersDuplicatesWithinAWindow) {
  CUnreliableMessageLossMeasurer measurer;
  EXPECT_TRUE(measurer.AddPacketID(7));
  EXPECT_FALSE(measurer.AddPacketID(7));
  measurer.UpdateUnreliableMessagingLossRatioVars(7);
  // The reset also empties the duplicate filter, so 7 is new again below.
  measurer.ResetUnreliableMessagingLossRatioVars();
  EXPECT_EQ(measurer.GetUnreliableMessagingLossRatioPercent(), 0);
  EXPECT_TRUE(measurer.AddPacketID(7));
  // A window full of forged numbers starts over rather than growing.
  for (int32_t id = 100;
       id < 100 + static_cast<int32_t>(CUnreliableMessageLossMeasurer::kMaxPacketIDsPerWindow);
       ++id) {
    measurer.AddPacketID(id);
  }
  // The 7 and all but the last number of the loop fill the window; that last one finds it full and
  // begins a new window, which no longer knows 7.
  EXPECT_TRUE(measurer.AddPacketID(7));
}

// The duplicate filter and the loss share beside a std::set that keeps the same windows: a
// seeded mix of new numbers, repeats, numbers across the int32 wrap and bursts that overflow a
// window, with windows started again now and then.
TEST(UdpLossMeasurerTest, FilterFollowsASetThroughWindows) {
  constexpr size_t kMax = CUnreliableMessageLossMeasurer::kMaxPacketIDsPerWindow;
  // The fixed seed makes each run draw the same sequence, so a failing step number can be
  // reproduced.
  std::mt19937 random(7);
  CUnreliableMessageLossMeasurer measurer;
  std::set<int32_t> window;
  int64_t minOffset = 0, maxOffset = 0;
  bool valid = false;
  int32_t base = 0;
  // Starts 3000 below the maximum, so that steps of 1 to 3 cross the int32 wrap early in the run.
  int32_t next = kInt32Max - 3000;
  for (int step = 0; step < 40000; ++step) {
    const int draw = static_cast<int>(random() % 1000);
    if (draw == 0) {
      measurer.ResetUnreliableMessagingLossRatioVars();
      window.clear();
      valid = false;
      continue;
    }
    int32_t id;
    // About a fifth of the draws repeat a number from the window. With an empty window there is
    // nothing to repeat, and such a draw falls through to a random number.
    if (draw < 200 && !window.empty()) {
      id = *std::next(window.begin(), static_cast<std::ptrdiff_t>(random() % window.size()));
    } else if (draw < 260) {
      id = static_cast<int32_t>(random());  // far from the others
    } else {
      // Adding as unsigned makes the wrap well defined, where signed overflow would not be.
      // Skipping up to two numbers leaves the gaps that count as loss.
      next = static_cast<int32_t>(static_cast<uint32_t>(next) + 1 + random() % 3);
      id = next;
    }
    // Has to come before the insert: a new number that meets a full window becomes the first of
    // the next one, while a repeat in a full window is still a duplicate and clears nothing.
    if (window.size() >= kMax && !window.contains(id)) {
      window.clear();
      valid = false;
    }
    const bool fresh = window.insert(id).second;
    ASSERT_EQ(measurer.AddPacketID(id), fresh) << "step " << step;
    // A duplicate must not reach the span update, and the loss is compared after new numbers only.
    if (!fresh) continue;
    measurer.UpdateUnreliableMessagingLossRatioVars(id);
    if (!valid) {
      base = id;
      minOffset = maxOffset = 0;
      valid = true;
    } else {
      // The signed distance from the window's first number, taken modulo 2^32: from kInt32Max to
      // kInt32Min it is 1. Numbers behind the base come out negative, hence the separate minimum.
      const int64_t offset =
          static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(base));
      minOffset = std::min(minOffset, offset);
      maxOffset = std::max(maxOffset, offset);
    }
    const int64_t span = maxOffset - minOffset + 1;
    // The received share is truncated, so the loss rounds up: 10 numbers over a span of 11 give
    // 100 - 90 = 10.
    const int64_t percent =
        !valid || span < 10
            ? 0
            : std::clamp<int64_t>(100 - static_cast<int64_t>(window.size()) * 100 / span, 0, 100);
    ASSERT_EQ(measurer.GetUnreliableMessagingLossRatioPercent(), percent) << "step " << step;
  }
}

}  // namespace
}  // namespace Net
