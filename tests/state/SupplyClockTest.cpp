#include <gtest/gtest.h>

#include <cstdint>

#include "state/SupplyClock.h"

namespace {

TEST(SupplyClock, ReadyCountAndNextBoxAgainstTheSupplyTime) {
  struct Case {
    int64_t past;  // server time minus supply time
    int ready;
    int64_t remaining;  // until the next box
  };
  const int64_t t = 50'000;
  const Case cases[] = {
      {0, 0, 3600},           {1, 1, 3599},           {5 * 3600 - 1, 5, 1}, {5 * 3600, 6, 3600},
      {-2 * 3600, 0, 7200},   {-1, 0, 1},             {3600, 2, 3600},
      // 256 and 260 started hours: an 8-bit count would give 0 and 4 boxes.
      {255 * 3600, 6, 3600},  {259 * 3600 + 5, 6, 3595},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(supply_clock::ReadyCount(t + c.past, t), c.ready) << c.past;
    EXPECT_EQ(supply_clock::NextBoxTime(t + c.past, t) - (t + c.past), c.remaining) << c.past;
  }
  EXPECT_EQ(supply_clock::ReadyCount(INT64_MAX, INT64_MIN), 6);
  EXPECT_EQ(supply_clock::NextBoxTime(INT64_MAX, INT64_MIN), INT64_MAX) << "saturates, no wrap";
  EXPECT_EQ(supply_clock::NextBoxTime(INT64_MIN, INT64_MAX), INT64_MAX);
}

}  // namespace
