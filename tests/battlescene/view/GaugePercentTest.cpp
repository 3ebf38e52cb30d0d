/*
 * Checks the percentages a gauge shows for a value and for the value left after a predicted hit,
 * above all where 32-bit products or sums would overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "battlescene/view/GaugePercent.h"

namespace {

TEST(GaugePercent, IsWideClampedAndZeroWithoutMaximum) {
  EXPECT_EQ(GaugePercent(600, 1000), 60);
  EXPECT_EQ(GaugePercent(0, 1000), 0);
  EXPECT_EQ(GaugePercent(1000, 1000), 100);
  EXPECT_EQ(GaugePercent(5, 0), 0);
  EXPECT_EQ(GaugePercent(-20, 1000), 0);
  // 50 million × 100 wraps a 32-bit product; 2^31 − 1 of itself is full.
  EXPECT_EQ(GaugePercent(50'000'000, 100'000'000), 50);
  EXPECT_EQ(GaugePercent(INT32_MAX, INT32_MAX), 100);
  // 536870911 × 100 / 2147483647 is just under 25 and is cut to 24, not rounded.
  EXPECT_EQ(GaugePercent(INT32_MAX / 4, INT32_MAX), 24);
}

// 600 of 1000 against 300..500: 600 − 400 = 200, 20 %; overkill shows 0 %.
TEST(GaugePercent, PreviewTakesTheAverageDamage) {
  EXPECT_EQ(PreviewPercent(600, 1000, 300, 500), 20);
  EXPECT_EQ(PreviewPercent(600, 1000, 700, 900), 0);
  EXPECT_EQ(PreviewPercent(600, 0, 300, 500), 0);
  EXPECT_EQ(PreviewPercent(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), 0);
  EXPECT_EQ(PreviewPercent(60'000'000, 100'000'000, 10'000'000, 10'000'000), 50);
}

}  // namespace
