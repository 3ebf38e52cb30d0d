#include <gtest/gtest.h>

#include "state/ServerClock.h"

namespace {

TEST(ServerClock, ServerTimeIsDeviceTimeMinusTheLoginOffset) {
  CServerClock clock;
  int64_t device = 5000;
  clock.SetDeviceClock([&] { return device; });
  clock.SetServerTime(1200);  // the login reply's server time
  EXPECT_EQ(clock.GetOffset(), 3800);
  device += 60;
  EXPECT_EQ(clock.Now(), 1260);
  EXPECT_EQ(clock.Remaining(1300), 40);
  EXPECT_EQ(clock.Remaining(1200), -60);
  clock.SetOffset(-100);
  EXPECT_EQ(clock.Now(), 5160);
  const Net::Guid user = Net::Guid::RandomGuid();
  clock.SetUserGuid(user);
  EXPECT_EQ(clock.GetUserGuid(), user);
  clock.SetDeviceClock(nullptr);  // back to the real clock
  EXPECT_GT(clock.GetDeviceTime(), 1'600'000'000);
}

// A login reply's time is the server's word: one at either end of int64 gives a clock near that
// end rather than a wrapped one.
TEST(ServerClock, ServerTimesAtTheEndsOfTheirRange) {
  CServerClock clock;
  clock.SetDeviceClock([] { return int64_t{5000}; });
  clock.SetServerTime(INT64_MIN);
  EXPECT_LT(clock.Now(), INT64_MIN / 2);
  EXPECT_EQ(clock.Remaining(INT64_MAX), INT64_MAX);
  clock.SetServerTime(INT64_MAX);
  EXPECT_EQ(clock.Now(), INT64_MAX);
  EXPECT_EQ(clock.Remaining(INT64_MIN), INT64_MIN);
  EXPECT_EQ(clock.Remaining(INT64_MAX), 0);
}

}  // namespace
