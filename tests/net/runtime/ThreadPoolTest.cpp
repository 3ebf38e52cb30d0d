#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ReferrerPoolFixture.h"
#include "devserver/Monitor.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/SystemInfo.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "support/TestSocket.h"

namespace {

using Calls = ReferrerProbe::Calls;
using Net::RefCount;
using test_support::TestSocket;

class ThreadPoolTest : public ReferrerPoolFixture {};

TEST_F(ThreadPoolTest, ThreadCountOutsideZeroTo511Throws) {
  for (int count : {512, -1}) {
    try {
      Net::CThreadPool::Create(nullptr, count);
      ADD_FAILURE() << "no exception for " << count;
    } catch (const Net::Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid thread count !" + std::to_string(count));
    }
  }
  CreatePool(1);
  EXPECT_THROW(m_pool->SetDesiredThreadCount(512), Net::Exception);
  EXPECT_EQ(m_pool->GetThreadCount(), 1);
}

TEST_F(ThreadPoolTest, ProcessZeroOnAnIdlePoolRunsOnePass) {
  Net::ScopedTestClock clock(0);
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, false);
  Net::CWorkResult result;
  m_pool->Process(&result, 0);
  EXPECT_EQ(probe.Record().userTasks, 1);
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(m_pool->GetThreadCount(), 0);
}

TEST_F(ThreadPoolTest, ProcessOnAnIdlePoolRunsPassesUntilTheWaitIsOver) {
  // Each pass moves engine time by 1 ms, so the wait of 50 ms lasts exactly 50 passes.
  Net::ScopedTestClock clock(1000);
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  probe.onUserTask = [](Net::CWorkResult*) { Net::TestClock::Advance(1); };
  m_pool->RegisterReferrer(&probe, false);
  m_pool->Process(50);
  EXPECT_EQ(probe.Record().userTasks, 50);
}

TEST_F(ThreadPoolTest, ProcessReturnsAfterThePassThatDeliveredWork) {
  // Engine time stands still: only delivered work can end the wait.
  Net::ScopedTestClock clock(1000);
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  int calls = 0;
  probe.onUserTask = [&calls](Net::CWorkResult* result) {
    if (++calls == 3) ++result->m_processedMessageCount;
  };
  m_pool->RegisterReferrer(&probe, false);
  Net::CWorkResult result;
  m_pool->Process(&result, 50);
  // The busy pass is followed by one more look before the call ends.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(result.m_processedMessageCount, 1);
  EXPECT_EQ(result.m_processedEventCount, 0);
}

TEST_F(ThreadPoolTest, ProcessOnAPoolWithThreadsDoesNothing) {
  const std::thread::id caller = std::this_thread::get_id();
  ReferrerProbe& probe = NewProbe();
  probe.onUserTask = [caller](Net::CWorkResult* result) {
    EXPECT_NE(std::this_thread::get_id(), caller);
    ++result->m_processedEventCount;
  };
  CreatePool(1);
  m_pool->RegisterReferrer(&probe, false);
  Net::CWorkResult result;
  m_pool->Process(&result, 0);
  EXPECT_TRUE(result.IsEmpty());
}

TEST_F(ThreadPoolTest, DroppingUserCallbacksIsPassedToTheReferrers) {
  CreatePool(0);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, false);
  m_pool->Process(0);
  m_pool->ProcessButDropUserCallback(0);
  EXPECT_EQ(probe.Record().userTaskCallbacksAllowed, (std::vector<bool>{true, false}));
}

// Sockets follow the threads: the first worker takes over the pool's own sockets, and the last
// one to leave gives them back, so that Process serves them again.
TEST_F(ThreadPoolTest, SocketsAreHandedOverWhenTheThreadCountChanges) {
  const std::thread::id caller = std::this_thread::get_id();
  CreatePool(0);
  std::atomic<bool> handledByWorker{false};
  RefCount<TestSocket> socket = TestSocket::Create();
  socket->SetHandler([&](TestSocket& self, Net::CIoEventStatus&) {
    self.Drain();
    if (m_pool->ContainsCurrentThread()) handledByWorker = true;
  });
  ASSERT_TRUE(m_pool->AssociateSocket(socket));
  const auto ownReactor = socket->GetAssociatedReactor();
  m_pool->Process(0);
  ASSERT_EQ(socket->EventCount(), 1u);
  EXPECT_EQ(socket->Events()[0].thread, caller);
  EXPECT_TRUE(socket->Events()[0].contextIsOwnReference);

  m_pool->SetDesiredThreadCount(1);
  EXPECT_NE(socket->GetAssociatedReactor(), ownReactor);
  socket->MakeReadable();
  ASSERT_TRUE(socket->WaitForEvents([caller](const std::vector<TestSocket::Event>& events) {
    return events.size() >= 2 && events.back().thread != caller;
  }));
  EXPECT_TRUE(handledByWorker);

  m_pool->SetDesiredThreadCount(0);
  EXPECT_EQ(m_pool->GetThreadCount(), 0);
  // The leaving worker hands the socket back level-triggered, so the pool's own poll reports it
  // as soon as the hand-over is done.
  const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
  while (socket->Events().back().thread != caller) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    m_pool->Process(0);
    std::this_thread::yield();
  }
  EXPECT_EQ(socket->GetAssociatedReactor(), ownReactor);
}

TEST_F(ThreadPoolTest, NewSocketsGoToTheWorkerWithFewestSockets) {
  CreatePool(2);
  std::vector<RefCount<TestSocket>> sockets;
  std::map<Net::CIoReactorEventNotifier*, int> perReactor;
  for (int i = 0; i < 4; ++i) {
    sockets.push_back(TestSocket::Create());
    ASSERT_TRUE(m_pool->AssociateSocket(sockets.back()));
    ++perReactor[sockets.back()->GetAssociatedReactor().get()];
  }
  ASSERT_EQ(perReactor.size(), 2u);
  for (const auto& [reactor, count] : perReactor) {
    EXPECT_EQ(count, 2);
  }
}

TEST_F(ThreadPoolTest, WorkerThreadsAreKnownAndToldToTheSink) {
  devserver::Monitor monitor;
  int begun = 0;
  int ended = 0;
  Net::CThreadPoolEventFunctional sink([&] { monitor.Update([&] { ++begun; }); },
                                       [&] { monitor.Update([&] { ++ended; }); });
  std::atomic<bool> seenFromWorker{false};
  ReferrerProbe& probe = NewProbe();
  probe.onUserTask = [&](Net::CWorkResult*) {
    if (m_pool->ContainsCurrentThread()) seenFromWorker = true;
  };

  m_pool = Net::CThreadPool::Create(&sink, 2);
  ASSERT_TRUE(monitor.WaitUntil([&] { return begun == 2; }));
  EXPECT_EQ(m_pool->GetThreadCount(), 2);
  EXPECT_FALSE(m_pool->ContainsCurrentThread());
  std::vector<Net::CThreadInfo> infos;
  m_pool->GetThreadInfos(infos);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_NE(infos[0].m_threadId, infos[1].m_threadId);
  for (const Net::CThreadInfo& info : infos) {
    EXPECT_NE(info.m_threadId, 0u);
    EXPECT_NE(info.m_threadId, static_cast<uint64_t>(Net::GetCurrentThreadID()));
  }

  m_pool->RegisterReferrer(&probe, false);
  ASSERT_TRUE(probe.WaitFor([](const Calls& c) { return c.userTasks > 0; }));
  EXPECT_TRUE(seenFromWorker);

  m_pool->SetDesiredThreadCount(0);
  EXPECT_TRUE(monitor.WaitUntil([&] { return ended == 2; }));
}

TEST_F(ThreadPoolTest, DeletingAPoolWithARegisteredReferrerReportsIt) {
  ReferrerProbe probe;
  probe.AddDescriptionLine("client of the test");
  CreatePool(1);
  m_pool->RegisterReferrer(&probe, true);
  testing::internal::CaptureStdout();
  m_pool.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: You MUST delete every thread pool referrer (NetClient, NetServer, ...) before "
            "deleting thread pool object!    ReferrerProbe\nCreated at\n   client of the test\n");
}

// Threads come and go while sockets keep becoming readable and events keep arriving: every
// socket stays served, by a worker or by Process, and every event is delivered once.
TEST_F(ThreadPoolTest, ThreadCountChangesWhileSocketsAndEventsAreBusy) {
  constexpr int kEvents = 400;
  ReferrerProbe& probe = NewProbe();
  CreatePool(0);
  m_pool->RegisterReferrer(&probe, true);
  m_pool->RegisterReferrer(&probe, false);
  std::vector<RefCount<TestSocket>> sockets;
  for (int i = 0; i < 3; ++i) {
    sockets.push_back(TestSocket::Create());
    ASSERT_TRUE(m_pool->AssociateSocket(sockets.back()));
  }
  const auto ownReactor = sockets[0]->GetAssociatedReactor();

  std::thread poster([&] {
    for (int i = 0; i < kEvents; ++i) {
      m_pool->PostCustomValueEvent(&probe, i);
      for (const RefCount<TestSocket>& socket : sockets) socket->MakeReadable();
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 10; ++round) {
    m_pool->SetDesiredThreadCount((round * 7) % 4);
    m_pool->Process(0);
  }
  poster.join();
  m_pool->SetDesiredThreadCount(0);

  // Once the last worker has left, every socket is back in the pool's own reactor and answers a
  // fresh readiness through Process.
  const std::thread::id caller = std::this_thread::get_id();
  const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
  for (const RefCount<TestSocket>& socket : sockets) {
    while (socket->GetAssociatedReactor() != ownReactor) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      m_pool->Process(0);
      std::this_thread::yield();
    }
  }
  for (const RefCount<TestSocket>& socket : sockets) {
    const size_t before = socket->EventCount();
    socket->MakeReadable();
    m_pool->Process(0);
    ASSERT_GT(socket->EventCount(), before);
    EXPECT_EQ(socket->Events().back().thread, caller);
  }
  // A worker may still be delivering the event it took in its last pass.
  while (probe.Record().events.size() < kEvents) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    m_pool->Process(0);
    std::this_thread::yield();
  }
  EXPECT_EQ(probe.Record().events.size(), static_cast<size_t>(kEvents));
  std::set<Net::CustomValueEvent> distinct;
  for (Net::CustomValueEvent value : probe.Record().events) distinct.insert(value);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kEvents));
}

// One worker whose poll would sleep for a minute: only a wake-up brings a posted event to the
// referrer within the bounded wait. Every pass calls the heartbeat referrer's send issuing once.
TEST_F(ThreadPoolTest, EventPostedWhileTheWorkerSleepsIsDeliveredInTheNextPass) {
  constexpr int kLongPollMs = 60000;
  constexpr int kEvents = 20;
  CreatePool(0);
  m_pool->SetWorkerPollTimeoutMs(kLongPollMs);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, true);
  m_pool->SetDesiredThreadCount(1);
  for (int i = 1; i <= kEvents; ++i) {
    const int before = probe.Record().sendIssues;
    ASSERT_TRUE(m_pool->PostCustomValueEvent(&probe, i));
    ASSERT_TRUE(probe.WaitFor([i](const Calls& calls) {
      return calls.events.size() >= static_cast<size_t>(i);
    })) << "event "
        << i;
    // The pass the wake-up started, and at most one that was already under way.
    EXPECT_LE(probe.Record().sendIssues - before, 2) << "event " << i;
  }
  EXPECT_EQ(probe.Record().events.back(), kEvents);
}

// A requested heartbeat runs in the next pass, which the request wakes a sleeping worker for.
// The clock stands still, so no heartbeat interval can have passed.
TEST_F(ThreadPoolTest, RequestedHeartbeatRunsInTheNextPass) {
  constexpr int kLongPollMs = 60000;
  const Net::ScopedTestClock clock(1);
  CreatePool(0);
  m_pool->SetWorkerPollTimeoutMs(kLongPollMs);
  m_pool->SetDesiredThreadCount(1);
  ReferrerProbe& probe = NewProbe();
  m_pool->RegisterReferrer(&probe, true);
  for (int i = 1; i <= 3; ++i) {
    const int before = probe.Record().sendIssues;
    probe.RequestHeartbeat();
    ASSERT_TRUE(probe.WaitFor([i](const Calls& calls) { return calls.heartbeats >= i; }));
    EXPECT_LE(probe.Record().sendIssues - before, 2) << "request " << i;
  }
  EXPECT_EQ(probe.Record().heartbeats, 3);
}

}  // namespace
