/*
 * Exercises how a thread pool serves its registered referrers: which calls a pass makes on them,
 * how queued custom events reach them, and how they leave. Pools created with 0 threads run passes
 * only when the test calls Process, so their call counts are exact; tests with workers wait on the
 * probe's record instead. Hooks are set on a probe before it is registered, since a worker may
 * call them at once. A referrer leaves by releasing its heart first and unregistering second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "ReferrerPoolFixture.h"
#include "devserver/Monitor.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/ThreadPoolImpl.h"

namespace {

using Calls = ReferrerProbe::Calls;
using devserver::Flag;
using devserver::Gate;
using devserver::kNegativeWait;

class ReferrerTest : public ReferrerPoolFixture {};

// Five passes run at engine times 4, 5, 5, 9 and 10. Heartbeats fall at 5 (5 - 0 reaches the
// interval) and at 10 (5 after the last); the repeated pass at 5 and the one at 9 (9 - 5 = 4) give
// none. Send issuing has no interval, hence 5 calls.
TEST_F(ReferrerTest, HeartbeatRoleGetsSendIssuingEveryPassAndHeartbeatsAtItsInterval) {
  Net::ScopedTestClock clock(4);
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, true);

  // Engine time has not reached the heartbeat interval (5 ms) since the last heartbeat (0).
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().sendIssues, 1);
  EXPECT_EQ(probe.Record().heartbeats, 0);

  Net::TestClock::Advance(1);
  m_pool->Process(0);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().heartbeats, 1);
  Net::TestClock::Advance(4);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().heartbeats, 1);
  Net::TestClock::Advance(1);
  m_pool->Process(0);

  const Calls calls = probe.Record();
  EXPECT_EQ(calls.heartbeats, 2);
  EXPECT_EQ(calls.sendIssues, 5);
  EXPECT_EQ(calls.userTasks, 0);
}

// Registering again with the other flag adds a role instead of replacing the first: the second
// pass makes both a user task call and a send issuing call.
TEST_F(ReferrerTest, RolesAccumulate) {
  Net::ScopedTestClock clock(0);
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, false);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().userTasks, 1);
  EXPECT_EQ(probe.Record().sendIssues, 0);

  m_pool->RegisterReferrer(&probe, true);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().userTasks, 2);
  EXPECT_EQ(probe.Record().sendIssues, 1);
}

TEST_F(ReferrerTest, HeartbeatPartRunsOnOneThreadAtATime) {
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  auto occupy = [&] {
    const int now = ++inside;
    int most = mostInside.load();
    // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once
    // another thread has stored a value at least as high as now.
    while (now > most && !mostInside.compare_exchange_weak(most, now)) {
    }
    // Long enough for the other workers' passes to come by meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (std::chrono::steady_clock::now() < until) {
    }
    --inside;
  };
  ReferrerProbe& probe = NewProbe();
  // Both hooks share one counter, so a heartbeat overlapping a send issue on another worker would
  // be seen too, not just two calls of the same kind.
  probe.onIssueSend = [&] {
    occupy();
    return false;
  };
  probe.onHeartbeat = occupy;
  CreatePool(4);
  m_pool->RegisterReferrer(&probe, true);

  EXPECT_TRUE(probe.WaitFor([](const Calls& c) { return c.sendIssues >= 300; }));
  // The hooks refer to this test's locals, which die before the fixture's destructor runs, so the
  // probe has to leave the pool here.
  LeavePool();
  EXPECT_EQ(mostInside.load(), 1);
}

TEST_F(ReferrerTest, ReleasedHeartIsSkippedBeforeUnregistering) {
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, false);
  m_pool->Process(0);
  probe.ReleaseReferrerHeart();
  m_pool->Process(0);
  m_pool->Process(0);
  EXPECT_EQ(probe.Record().userTasks, 1);
  m_pool->UnregisterReferrer(&probe);  // nothing holds the heart: returns at once
}

TEST_F(ReferrerTest, RegisteringWithoutAHeartThrows) {
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  probe.ReleaseReferrerHeart();
  try {
    m_pool->RegisterReferrer(&probe, true);
    ADD_FAILURE() << "no exception";
  } catch (const Net::Exception& e) {
    EXPECT_STREQ(e.what(), "ThreadReferrer.m_netCoreHeart is nullptr");
  }
  // The refused registration left no entry behind, so the pool does not accept events for this
  // referrer.
  EXPECT_FALSE(m_pool->PostCustomValueEvent(&probe, -9));
}

TEST_F(ReferrerTest, PostedEventsAreDeliveredOnceInPostingOrder) {
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  ReferrerProbe& stranger = NewProbe();
  m_pool->RegisterReferrer(&probe, true);

  for (Net::CustomValueEvent value : {-9, 7, -5}) {
    EXPECT_TRUE(m_pool->PostCustomValueEvent(&probe, value));
  }
  EXPECT_FALSE(m_pool->PostCustomValueEvent(&stranger, -9));
  m_pool->Process(0);
  // A second pass would expose an event that stayed in the queue after its delivery.
  m_pool->Process(0);

  EXPECT_EQ(probe.Record().events, (std::vector<Net::CustomValueEvent>{-9, 7, -5}));
  EXPECT_TRUE(stranger.Record().events.empty());
}

TEST_F(ReferrerTest, UnregisteringDiscardsTheReferrersQueuedEvents) {
  CreatePool(0);
  ReferrerProbe& leaving = NewProbe();
  ReferrerProbe& staying = NewProbe();
  m_pool->RegisterReferrer(&leaving, false);
  m_pool->RegisterReferrer(&staying, false);
  // The leaving referrer's events lie on both sides of the other's, so discarding has to pick them
  // out by referrer and keep event 2.
  m_pool->PostCustomValueEvent(&leaving, 1);
  m_pool->PostCustomValueEvent(&staying, 2);
  m_pool->PostCustomValueEvent(&leaving, 3);

  leaving.ReleaseReferrerHeart();
  m_pool->UnregisterReferrer(&leaving);
  EXPECT_FALSE(m_pool->PostCustomValueEvent(&leaving, 4));
  m_pool->Process(0);

  EXPECT_TRUE(leaving.Record().events.empty());
  EXPECT_EQ(staying.Record().events, std::vector<Net::CustomValueEvent>{2});
}

// While a call into the referrer runs (an event delivery, or a pass holding its heart),
// unregistering waits; it returns once the call has ended.
struct BlockedCallCase {
  const char* name;
  bool blockInEvent;  // else in the heartbeat part of a pass

  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const BlockedCallCase& c, std::ostream* os) { *os << c.name; }
};

class UnregisterWaitTest : public ReferrerPoolFixture,
                           public testing::WithParamInterface<BlockedCallCase> {};

TEST_P(UnregisterWaitTest, UnregisterWaitsForTheRunningCall) {
  Gate gate;
  std::atomic<bool> blocked{false};
  auto blockOnce = [&] {
    // Only the first call stops at the gate; exchange returns true for later ones, which go
    // straight through.
    if (!blocked.exchange(true)) gate.Pass();
  };
  ReferrerProbe& probe = NewProbe();
  ReferrerProbe& marker = NewProbe();  // counts passes
  if (GetParam().blockInEvent) {
    probe.onCustomEvent = [&](Net::CustomValueEvent) { blockOnce(); };
  } else {
    probe.onIssueSend = [&] {
      blockOnce();
      return false;
    };
  }
  CreatePool(1);
  m_pool->RegisterReferrer(&probe, true);
  m_pool->RegisterReferrer(&marker, false);
  if (GetParam().blockInEvent) {
    m_pool->PostCustomValueEvent(&probe, -9);
  }
  // The worker must be inside the hook before the heart is released. Otherwise unregistering might
  // find no running call and return early.
  ASSERT_TRUE(gate.WaitArrived());

  probe.ReleaseReferrerHeart();
  Flag returned;
  std::thread unregistering([&] {
    m_pool->UnregisterReferrer(&probe);
    returned.Raise();
  });
  // The call is still held at the gate, so UnregisterReferrer must not have returned within this
  // wait.
  EXPECT_FALSE(returned.WaitRaised(kNegativeWait));
  gate.Open();
  EXPECT_TRUE(returned.WaitRaised());
  unregistering.join();

  // Gone from the pool: later passes no longer call it.
  const Calls atReturn = probe.Record();
  const int passes = marker.Record().userTasks;
  // One of the three further calls may belong to a pass already under way when the count was read;
  // the others come from passes that began after unregistering returned.
  ASSERT_TRUE(marker.WaitFor([passes](const Calls& c) { return c.userTasks >= passes + 3; }));
  EXPECT_EQ(probe.Record().sendIssues, atReturn.sendIssues);
}

INSTANTIATE_TEST_SUITE_P(Calls, UnregisterWaitTest,
                         testing::Values(BlockedCallCase{"EventDelivery", true},
                                         BlockedCallCase{"PassHoldingTheHeart", false}),
                         [](const testing::TestParamInfo<BlockedCallCase>& info) {
                           // The name becomes part of the test's name, so it has to be unique and
                           // free of spaces and punctuation.
                           return std::string(info.param.name);
                         });

TEST_F(ReferrerTest, EventsPostedFromManyThreadsAreEachDeliveredOnce) {
  constexpr int kPerThread = 500;
  ReferrerProbe& probe = NewProbe();
  CreatePool(4);
  m_pool->RegisterReferrer(&probe, false);

  std::vector<std::thread> posters;
  for (int t = 0; t < 2; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // The values are distinct across threads: the first posts 0 to 499, the second 500 to 999.
        // A failed ASSERT leaves only this lambda, so the join below still completes.
        ASSERT_TRUE(m_pool->PostCustomValueEvent(&probe, t * kPerThread + i));
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  // Waiting for at least 1000 lets the size check below still catch a surplus.
  ASSERT_TRUE(probe.WaitFor([](const Calls& c) { return c.events.size() >= 2 * kPerThread; }));

  std::vector<Net::CustomValueEvent> events = probe.Record().events;
  // Four workers may record events out of order, so only the set is compared: once sorted, a lost
  // or repeated value would break the match between value and index.
  std::sort(events.begin(), events.end());
  ASSERT_EQ(events.size(), 2u * kPerThread);
  for (int i = 0; i < 2 * kPerThread; ++i) {
    EXPECT_EQ(events[static_cast<size_t>(i)], i);
  }
}

}  // namespace
