/*
 * Checks the runtime's recursive lock, shared and weak references, lazily made singletons and
 * process queries, mostly by letting several threads compete for them. Threads are joined, or
 * their futures read, before the totals are compared, so the final checks see finished work. The
 * helper types count their constructions in static members, which persist for the whole process; a
 * further test using the same type would start from the counts left here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/Exception.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/Singleton.h"
#include "net/runtime/SystemInfo.h"

namespace Net {
namespace {

// Tries the lock from a new thread because the lock is recursive: the owning thread would succeed
// even while holding it. A successful try is undone on that same thread, so the section is left as
// it was found.
bool TryLockFromOtherThread(CriticalSection& section) {
  return std::async(std::launch::async,
                    [&section] {
                      const bool locked = section.TryLock();
                      if (locked) section.Unlock();
                      return locked;
                    })
      .get();
}

TEST(CriticalSectionTest, RecursiveAndExclusive) {
  CriticalSection section;
  EXPECT_TRUE(TryLockFromOtherThread(section));
  {
    CriticalSectionLock outer(section, true);
    CriticalSectionLock inner(section, true);
    EXPECT_TRUE(inner.TryLock());
    // The count belongs to the guard, not the section: inner holds two levels (constructor and
    // TryLock), while outer's level makes three in all. UnlockAll gives back only inner's two.
    EXPECT_EQ(inner.GetRecursionCount(), 2);
    EXPECT_TRUE(section.IsLockedByCurrentThread());
    EXPECT_FALSE(TryLockFromOtherThread(section));
    inner.UnlockAll();
    EXPECT_FALSE(TryLockFromOtherThread(section));  // outer still holds it
  }
  EXPECT_FALSE(section.IsLockedByCurrentThread());
  EXPECT_TRUE(TryLockFromOtherThread(section));

  CriticalSectionLock idle(section, false);
  EXPECT_FALSE(idle.IsLocked());
  EXPECT_THROW(idle.Unlock(), Exception);
  // Unlocking throws for a guard that holds nothing, and equally for a section the current thread
  // does not own.
  EXPECT_THROW(section.Unlock(), Exception);
}

TEST(CriticalSectionTest, SerialisesCounting) {
  CriticalSection section;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        CriticalSectionLock lock(section, true);
        CriticalSectionLock again(section, true);
        // A plain int on purpose: only the lock keeps the 4 x 2000 increments from getting lost.
        // The nested guard makes each round go through a recursive acquire and release.
        ++counter;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

// Waiters that find the lock held past their spinning sleep on it: each one is woken when it is
// freed, one at a time, and none enters while it is held.
TEST(CriticalSectionTest, WaitersAsleepOnTheLockGetItWhenItIsFreed) {
  constexpr int kWaiters = 3;
  CriticalSection section;
  for (int round = 0; round < 10; ++round) {
    std::atomic<int> entered{0};
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // Taken before the waiters start, so none of them can enter early.
    section.Lock();
    std::vector<std::thread> waiters;
    for (int w = 0; w < kWaiters; ++w) {
      waiters.emplace_back([&] {
        CriticalSectionLock lock(section, true);
        // fetch_add returns the previous value; anything but 0 means another waiter was already
        // inside.
        if (inside.fetch_add(1) != 0) overlapped.store(true);
        entered.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inside.fetch_sub(1);
      });
    }
    // Gives the waiters time to stop spinning and fall asleep before the lock is freed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(entered.load(), 0) << "round " << round;
    section.Unlock();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(entered.load(), kWaiters) << "round " << round;
    EXPECT_FALSE(overlapped.load()) << "round " << round;
  }
  EXPECT_TRUE(TryLockFromOtherThread(section));
}

struct Counted {
  static inline std::atomic<int> alive{0};
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(RefCountTest, LastReleaseOnAnyThreadDeletes) {
  RefCount<Counted> shared = std::make_shared<Counted>();
  EXPECT_EQ(shared.use_count(), 1);
  WeakRefCount<Counted> weak = shared;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread's copy is captured here, on the creating thread, so the reset of shared below
    // cannot leave a thread without its reference. Whichever release comes last deletes the
    // object.
    threads.emplace_back([copy = shared]() mutable {
      for (int i = 0; i < 1000; ++i) {
        RefCount<Counted> again = copy;
        EXPECT_TRUE(again.get());
      }
      copy.reset();
    });
  }
  shared.reset();
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FALSE(weak.lock());
}

struct SlowToMake {
  static inline std::atomic<int> made{0};
  SlowToMake() {
    ++made;
    // Long enough that the other callers find the instance being made.
    Sleep(20);
  }
};

struct FailsFirstTime {
  static inline int attempts = 0;
  FailsFirstTime() {
    // The attempt is counted before the throw, so the second construction sees 1 and succeeds.
    if (attempts++ == 0) ThrowException("not yet");
  }
};

TEST(SingletonTest, ConcurrentFirstCallsMakeOneInstance) {
  std::vector<std::future<RefCount<SlowToMake>>> callers;
  for (int t = 0; t < 6; ++t) {
    callers.push_back(
        std::async(std::launch::async, [] { return CSingleton<SlowToMake>::GetSharedPtr(); }));
  }
  std::vector<RefCount<SlowToMake>> results;
  for (auto& caller : callers) results.push_back(caller.get());
  EXPECT_EQ(SlowToMake::made, 1);
  for (const auto& result : results) EXPECT_EQ(result.get(), results[0].get());
  // A later call must also return the existing instance, which results still keeps alive.
  EXPECT_EQ(CSingleton<SlowToMake>::GetSharedPtr().get(), results[0].get());
}

TEST(SingletonTest, FailedCreationIsRetried) {
  EXPECT_THROW(CSingleton<FailsFirstTime>::GetSharedPtr(), Exception);
  // The failure must not be remembered: this call runs the constructor again, giving two attempts
  // in total.
  EXPECT_TRUE(CSingleton<FailsFirstTime>::GetSharedPtr());
  EXPECT_EQ(FailsFirstTime::attempts, 2);
}

TEST(SystemInfoTest, DescribesTheProcess) {
  EXPECT_GE(GetNoofProcessors(), 1);
  // Tied to the name of the test executable; renaming that binary breaks this check.
  EXPECT_EQ(GetProcessName(), "test_net_runtime");
  const int64_t here = GetCurrentThreadID();
  EXPECT_EQ(GetCurrentThreadID(), here);
  // The calling thread is still alive while the other one runs, so the two ids cannot coincide
  // through reuse.
  EXPECT_NE(std::async(std::launch::async, GetCurrentThreadID).get(), here);
}

}  // namespace
}  // namespace Net
