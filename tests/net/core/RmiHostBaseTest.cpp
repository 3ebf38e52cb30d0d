/*
 * Checks the bookkeeping of Net::CHostBase through a small concrete subclass: when a host may be
 * deleted, how queued work is released, when overload is reported and how the coalesce interval is
 * chosen. The tests set the public fields directly and pass the time in as a number, so they need
 * no network and no clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/core/HostBase.h"

namespace {

class Host : public Net::CHostBase {
 public:
  Host() : CHostBase(nullptr) {}
  Net::HostID GetHostID() override { return 3; }
  Net::LeanType GetLeanType() override { return Net::LeanType::RemotePeer; }

  // Queues count work items that note their release in the log.
  void Queue(int count, std::vector<int>* log = nullptr) {
    for (int i = 0; i < count; ++i) {
      // The number is the queue length before the insertion, so Queue(3) on an empty queue numbers
      // its items 0, 1 and 2. The item pointer is null; only the release of its owner is observed.
      const auto owner = std::make_shared<Released>(static_cast<int>(userWorkItems.size()), log);
      userWorkItems.emplace_back(owner, static_cast<Net::CFinalUserWorkItem*>(nullptr));
    }
  }

 private:
  struct Released {
    Released(int n, std::vector<int>* l) : number(n), log(l) {}
    ~Released() {
      if (log != nullptr) log->push_back(number);
    }
    int number;
    std::vector<int>* log;
  };
};

TEST(HostBase, FieldsAtConstruction) {
  Host host;
  EXPECT_EQ(host.hostAddr, Net::AddrPort::Unassigned);
  // The field is separate from the GetHostID override, which answers 3.
  EXPECT_EQ(host.hostId, Net::HostID_None);
  EXPECT_EQ(host.taskState, Net::UserTaskState::Idle);
  EXPECT_EQ(host.coalesceIntervalMs, 1);
  EXPECT_TRUE(host.autoCoalesce);
  EXPECT_FALSE(host.garbaged);
  EXPECT_TRUE(host.CanBeDeleted());
}

TEST(HostBase, UserWorkKeepsTheHost) {
  Host host;
  // Two conditions keep the host, tried one at a time: a running task with an empty queue, then an
  // idle task with a queued item.
  host.taskState = Net::UserTaskState::Running;
  EXPECT_TRUE(host.HasUserWorkItem());
  EXPECT_FALSE(host.CanBeDeleted());
  host.taskState = Net::UserTaskState::Idle;
  host.Queue(1);
  EXPECT_FALSE(host.CanBeDeleted());
}

TEST(HostBase, QueuedItemsAreReleasedInQueueOrder) {
  // Declared outside the inner scope because the items write to it while the host is being
  // destroyed.
  std::vector<int> log;
  {
    Host host;
    host.Queue(3, &log);
  }
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

TEST(HostBase, OverloadIsReportedOncePerWindow) {
  Host host;
  // The limit is 100 items: 99 are no overload, one more is.
  host.Queue(99);
  EXPECT_FALSE(host.CheckMessageOverloadAmount());
  EXPECT_FALSE(host.MessageOverloadChecking(0));
  host.Queue(1);
  EXPECT_TRUE(host.CheckMessageOverloadAmount());
  const struct {
    int64_t nowMs;
    bool reported;
  } steps[] = {{0, false}, {4999, false}, {5000, true}, {9999, false}, {10000, true}};
  // The window opens at 0 and must last 5000 ms, so 4999 is silent and 5000 reports. The report
  // opens the next window, hence silence at 9999 and a report at 10000.
  for (const auto& step : steps) {
    EXPECT_EQ(host.MessageOverloadChecking(step.nowMs), step.reported) << step.nowMs;
  }
  // Back to 99 items; the check at 20000 sees this and ends the overload. Otherwise 21000 would
  // report, being 11000 ms after the last report.
  host.userWorkItems.pop_back();
  EXPECT_FALSE(host.MessageOverloadChecking(20000));
  host.Queue(1);  // a new overload starts a new window
  EXPECT_FALSE(host.MessageOverloadChecking(21000));
  EXPECT_FALSE(host.MessageOverloadChecking(25999));
  EXPECT_TRUE(host.MessageOverloadChecking(26000));
}

TEST(HostBase, CoalesceIntervalFollowsThePingWhenAutomatic) {
  // Pairs on both sides of the steps at 10, 100 and 300 ms. The 77 passed in is ignored until
  // autoCoalesce is switched off.
  const struct {
    int32_t pingMs;
    int32_t intervalMs;
  } cases[] = {{9, 0}, {10, 30}, {99, 30}, {100, 150}, {299, 150}, {300, 300}};
  Host host;
  for (const auto& c : cases) {
    host.recentPingMs = c.pingMs;
    host.SetManualOrAutoCoalesceInterval(77);
    EXPECT_EQ(host.coalesceIntervalMs, c.intervalMs) << c.pingMs;
  }
  host.autoCoalesce = false;
  host.SetManualOrAutoCoalesceInterval(77);
  EXPECT_EQ(host.coalesceIntervalMs, 77);
}

}  // namespace
