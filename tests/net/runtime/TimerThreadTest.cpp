#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ReferrerPoolFixture.h"
#include "devserver/Monitor.h"
#include "net/runtime/Clock.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/runtime/ThreadPoolPeriodicPoster.h"
#include "net/runtime/TimerThread.h"

namespace {

using Calls = ReferrerProbe::Calls;
using Net::CGlobalTimerThread;
using Net::RefCount;
using devserver::Flag;
using devserver::Gate;
using devserver::Monitor;

// Counts the calls of a mini task.
struct TaskCounter {
  Monitor monitor;
  int calls = 0;

  static void Call(void* context) {
    auto* self = static_cast<TaskCounter*>(context);
    self->monitor.Update([self] { ++self->calls; });
  }
  int Calls() {
    return monitor.Get([this] { return calls; });
  }
};

// Engine time stands still unless a test moves it.
class TimerThreadTest : public ReferrerPoolFixture {
 protected:
  // Moves engine time by ms (at least 1) and returns once the timer thread has looked at every
  // task added before with the new time: a marker task added last fires in that same pass.
  void AdvanceAndSettle(int64_t ms) {
    TaskCounter marker;
    const auto handle = m_timer->TimerMiniTask_Add(1000000, &TaskCounter::Call, &marker);
    Net::TestClock::Advance(ms);
    EXPECT_TRUE(marker.monitor.WaitUntil([&marker] { return marker.calls > 0; }));
    m_timer->TimerMiniTask_Remove(handle);
  }

  Net::ScopedTestClock m_clock{1000};
  RefCount<CGlobalTimerThread> m_timer = CGlobalTimerThread::GetSharedPtr();
};

TEST_F(TimerThreadTest, TaskFiresOnTheNextPassThenEveryPeriod) {
  TaskCounter task;
  const auto handle = m_timer->TimerMiniTask_Add(10, &TaskCounter::Call, &task);
  const struct {
    int64_t advanceMs;
    int expectedCalls;
  } steps[] = {{1, 1}, {9, 1}, {1, 2}, {9, 2}, {1, 3}};
  for (const auto& step : steps) {
    AdvanceAndSettle(step.advanceMs);
    EXPECT_EQ(task.Calls(), step.expectedCalls) << "at " << Net::GetPreciseCurrentTimeMs();
  }
  m_timer->TimerMiniTask_Remove(handle);
}

TEST_F(TimerThreadTest, NewIntervalKeepsTheNextDueTime) {
  TaskCounter task;
  const auto handle = m_timer->TimerMiniTask_Add(10, &TaskCounter::Call, &task);
  AdvanceAndSettle(1);  // 1001: fired, next due 1010
  m_timer->TimerMiniTask_SetInterval(handle, 100);
  AdvanceAndSettle(10);  // 1011: fired, next due 1110
  EXPECT_EQ(task.Calls(), 2);
  AdvanceAndSettle(99);  // 1110
  EXPECT_EQ(task.Calls(), 2);
  AdvanceAndSettle(1);
  EXPECT_EQ(task.Calls(), 3);
  m_timer->TimerMiniTask_Remove(handle);
}

TEST_F(TimerThreadTest, TaskThatFellBehindFiresOnceAndRestartsFromNow) {
  TaskCounter task;
  const auto handle = m_timer->TimerMiniTask_Add(10, &TaskCounter::Call, &task);
  AdvanceAndSettle(1);   // 1001: fired, next due 1010
  AdvanceAndSettle(60);  // 1061: five periods late
  EXPECT_EQ(task.Calls(), 2);
  AdvanceAndSettle(9);  // 1070: no catching up
  EXPECT_EQ(task.Calls(), 2);
  AdvanceAndSettle(2);  // 1072: one period after 1061
  EXPECT_EQ(task.Calls(), 3);
  m_timer->TimerMiniTask_Remove(handle);
}

TEST_F(TimerThreadTest, RemoveWaitsForARunningCallAndStopsTheTask) {
  struct Blocking {
    Gate gate;
    TaskCounter counter;
  } blocking;
  auto call = [](void* context) {
    auto* self = static_cast<Blocking*>(context);
    TaskCounter::Call(&self->counter);
    if (self->counter.Calls() == 1) self->gate.Pass();
  };
  const auto handle = m_timer->TimerMiniTask_Add(0, call, &blocking);
  Net::TestClock::Advance(1);
  ASSERT_TRUE(blocking.gate.WaitArrived());

  Flag returned;
  std::thread removing([&] {
    m_timer->TimerMiniTask_Remove(handle);
    returned.Raise();
  });
  EXPECT_FALSE(returned.WaitRaised(devserver::kNegativeWait));
  blocking.gate.Open();
  EXPECT_TRUE(returned.WaitRaised());
  removing.join();

  AdvanceAndSettle(1);
  AdvanceAndSettle(1);
  EXPECT_EQ(blocking.counter.Calls(), 1);
  // Handles that are not registered (any more) are ignored.
  m_timer->TimerMiniTask_Remove(handle);
  m_timer->TimerMiniTask_SetInterval(handle, 5);
}

TEST_F(TimerThreadTest, PosterPostsItsValueEveryPeriodUntilDestroyed) {
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, false);
  auto poster = std::make_unique<Net::CThreadPoolPeriodicPoster>(&probe, -9, m_pool.get(), 10);

  AdvanceAndSettle(1);   // 1001
  AdvanceAndSettle(10);  // 1011
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().events, (std::vector<Net::CustomValueEvent>{-9, -9}));

  poster->SetPostInterval(100);
  AdvanceAndSettle(10);  // 1021: due at 1020, then every 100 ms
  AdvanceAndSettle(90);  // 1111
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().events.size(), 3u);

  poster.reset();
  AdvanceAndSettle(1000);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().events.size(), 3u);
}

// On the real clock, with a worker thread delivering.
TEST(TimerThreadRealClockTest, PosterEventsReachAWorkerThread) {
  ReferrerProbe probe;
  auto pool = Net::CThreadPool::Create(nullptr, 1);
  pool->RegisterReferrer(&probe, false);
  {
    Net::CThreadPoolPeriodicPoster poster(&probe, -5, pool.get(), 10);
    EXPECT_TRUE(probe.WaitFor([](const Calls& c) { return c.events.size() >= 5; }));
  }
  probe.ReleaseReferrerHeart();
  pool->UnregisterReferrer(&probe);
  for (Net::CustomValueEvent value : probe.Record().events) {
    EXPECT_EQ(value, -5);
  }
}

// A task may drop the last reference to the timer thread: the thread then ends by itself.
TEST(TimerThreadLifetimeTest, LastReferenceMayGoInsideATask) {
  struct Holder {
    RefCount<CGlobalTimerThread> timer = CGlobalTimerThread::GetSharedPtr();
    std::weak_ptr<CGlobalTimerThread> watch = timer;
    Flag dropped;
  } holder;
  auto drop = [](void* context) {
    auto* self = static_cast<Holder*>(context);
    if (self->timer) {
      self->timer.reset();
      self->dropped.Raise();
    }
  };
  holder.timer->TimerMiniTask_Add(0, drop, &holder);
  ASSERT_TRUE(holder.dropped.WaitRaised());
  // The pass that ran the task still holds the instance; it goes when the pass ends.
  const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
  while (!holder.watch.expired()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::yield();
  }

  // A new request makes a new timer thread, which runs tasks again.
  RefCount<CGlobalTimerThread> timer = CGlobalTimerThread::GetSharedPtr();
  TaskCounter task;
  const auto handle = timer->TimerMiniTask_Add(0, &TaskCounter::Call, &task);
  EXPECT_TRUE(task.monitor.WaitUntil([&task] { return task.calls > 0; }));
  timer->TimerMiniTask_Remove(handle);
}

}  // namespace
