/*
 * Checks the due times of CTimeAlarm and the seconds carry of TimeAddMilisec. The tests hand times
 * in as plain numbers, so no case has to sleep. The steps of a case run in table order on one
 * alarm, and each step starts from the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "net/runtime/Exception.h"
#include "net/runtime/TimeAlarm.h"
#include "net/runtime/TimedWait.h"

namespace {

using Net::CTimeAlarm;

// One step on an alarm: either ask IsTimeToDo at a time, or change the period.
struct AlarmStep {
  enum Kind { Check, SetInterval } kind;
  // For Check the time in milliseconds that is passed in, for SetInterval the new period.
  int64_t value;
  bool expected = false;  // for Check
};

struct AlarmCase {
  std::string name;
  int64_t constructorPeriodMs;  // 0: default-constructed
  std::vector<AlarmStep> steps;

  // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
  // the struct.
  friend void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }
};

class TimeAlarmTest : public testing::TestWithParam<AlarmCase> {};

TEST_P(TimeAlarmTest, FiresAtTheExpectedTimes) {
  const AlarmCase& c = GetParam();
  // 0 selects the default constructor, so a table row cannot pass a period of 0 to the other one.
  CTimeAlarm alarm = c.constructorPeriodMs == 0 ? CTimeAlarm() : CTimeAlarm(c.constructorPeriodMs);
  for (const AlarmStep& step : c.steps) {
    if (step.kind == AlarmStep::SetInterval) {
      alarm.SetIntervalMs(step.value);
    } else {
      EXPECT_EQ(alarm.IsTimeToDo(step.value), step.expected) << "at " << step.value;
    }
  }
}

// With period 1000, a start at 5000 gives 5000 + 300 = 5300, then 5300 + 1000 = 6300. A new period
// shifts the pending due time by the difference: 5300 - 1000 + 400 = 4700. A late check counts
// from itself: 10000 + 100 = 10100.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeAlarmTest,
    testing::Values(
        // The first call only starts it; the first firing comes after 30 % of a period.
        AlarmCase{"StartsAtFirstCheck",
                  1000,
                  {{AlarmStep::Check, 5000, false},
                   {AlarmStep::Check, 5299, false},
                   {AlarmStep::Check, 5300, true},
                   {AlarmStep::Check, 5301, false},
                   {AlarmStep::Check, 6299, false},
                   {AlarmStep::Check, 6300, true}}},
        // A fresh alarm given its period is due at the engine time equal to the period.
        AlarmCase{"FreshAlarmGivenAPeriod",
                  0,
                  {{AlarmStep::SetInterval, 1000},
                   {AlarmStep::Check, 999, false},
                   {AlarmStep::Check, 1000, true},
                   {AlarmStep::Check, 1999, false},
                   {AlarmStep::Check, 2000, true}}},
        AlarmCase{"ShorterPeriodMovesPendingDueTimeEarlier",
                  1000,
                  {{AlarmStep::Check, 5000, false},  // due 5300
                   {AlarmStep::SetInterval, 400},    // due 4700
                   {AlarmStep::Check, 4699, false},
                   {AlarmStep::Check, 4700, true},
                   {AlarmStep::Check, 5099, false},
                   {AlarmStep::Check, 5100, true}}},
        AlarmCase{"LateCheckFiresOnceAndCountsFromThen",
                  100,
                  {{AlarmStep::Check, 0, false},  // due 30
                   {AlarmStep::Check, 10000, true},
                   {AlarmStep::Check, 10001, false},
                   {AlarmStep::Check, 10100, true}}}),
    [](const testing::TestParamInfo<AlarmCase>& info) { return info.param.name; });

TEST(TimeAlarmIntervalTest, PeriodBelowOneThrowsAndLeavesTheAlarm) {
  for (int64_t bad : {int64_t{0}, int64_t{-5}}) {
    CTimeAlarm alarm(1000);
    // Starting the alarm first gives it a pending due time that a refused period could spoil.
    EXPECT_FALSE(alarm.IsTimeToDo(0));  // due 300
    try {
      alarm.SetIntervalMs(bad);
      // Reached only when nothing was thrown; it is not fatal, so the other value is still tried.
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const Net::Exception& e) {
      EXPECT_STREQ(e.what(), "An invalid argument is detected!");
    }
    EXPECT_EQ(alarm.GetIntervalMs(), 1000);
    EXPECT_EQ(alarm.GetNextDueTimeMs(), 300);
  }
}

TEST(TimedWaitTest, AddMilisecCarriesIntoSeconds) {
  struct Case {
    timespec start;
    unsigned int ms;
    timespec expected;
  };
  // First row: 600000000 + 500000000 ns is 1100000000, so one second carries and 2 + 1 + 1 = 4
  // remains with 100000000 ns. The last row lands on exactly 1000000000 ns, which must carry too.
  const Case cases[] = {
      {{2, 600000000}, 1500, {4, 100000000}},
      {{1, 0}, 999, {1, 999000000}},
      {{0, 500000000}, 500, {1, 0}},
  };
  for (const Case& c : cases) {
    // TimeAddMilisec changes its argument in place, hence the copy of the const row.
    timespec ts = c.start;
    Net::TimeAddMilisec(ts, c.ms);
    EXPECT_EQ(ts.tv_sec, c.expected.tv_sec) << c.ms;
    EXPECT_EQ(ts.tv_nsec, c.expected.tv_nsec) << c.ms;
  }
}

}  // namespace
