/*
 * Checks the engine clock as it runs, frozen at a test value, and pushed ahead. The clock's state
 * is shared by the whole process, so a test that changes it must put it back, through the end of a
 * ScopedTestClock or through Release.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "net/runtime/Clock.h"

namespace {

using Net::GetPreciseCurrentTimeMs;
using Net::TestClock;

TEST(ClockDeathTest, FirstCallInTheProcessReturnsZero) {
  // Re-executed in a fresh process, where this is the clock's first call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(GetPreciseCurrentTimeMs() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(ClockTest, NeverGoesBackWithoutATestClock) {
  int64_t previous = GetPreciseCurrentTimeMs();
  EXPECT_GE(previous, 0);
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = GetPreciseCurrentTimeMs();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(ClockTest, TestClockFreezesAndAdvancesEngineTime) {
  const int64_t before = GetPreciseCurrentTimeMs();
  {
    Net::ScopedTestClock clock(30000);
    EXPECT_EQ(GetPreciseCurrentTimeMs(), 30000);
    EXPECT_EQ(GetPreciseCurrentTimeMs(), 30000);
    TestClock::Advance(180000);
    EXPECT_EQ(GetPreciseCurrentTimeMs(), 210000);
    TestClock::Set(-5);
    EXPECT_EQ(GetPreciseCurrentTimeMs(), -5);
  }
  const int64_t after = GetPreciseCurrentTimeMs();
  EXPECT_GE(after, before);
  // The 180000 ms advanced under the test clock must not carry over into real time.
  EXPECT_LT(after, before + 17200);
}

TEST(ClockTest, AdvanceOnARunningClockJumpsAheadAndKeepsRunning) {
  const int64_t before = GetPreciseCurrentTimeMs();
  TestClock::Advance(17200);
  const int64_t jumped = GetPreciseCurrentTimeMs();
  EXPECT_GE(jumped, before + 17200);
  EXPECT_GE(GetPreciseCurrentTimeMs(), jumped);
  TestClock::Release();
  // Release takes the jump back, so the time reads lower than it did a moment ago.
  EXPECT_LT(GetPreciseCurrentTimeMs(), before + 17200);
}

}  // namespace
