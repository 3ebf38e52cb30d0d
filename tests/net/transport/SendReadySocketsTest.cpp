/*
 * Checks the list of sockets waiting to send and the issuing pass that drains them. The first
 * tests call CSendReadySockets directly and compare what PopKeys hands out with what AddOrSet and
 * Remove put in, including under concurrent adds. The fixture tests go through a socket owner
 * instead: SendReadyList_Add lists fake sockets, and EveryRemote_IssueSendOnNeed drains them under
 * each socket's I/O lock, one issuing thread at a time. The fakes count their drains, which shows
 * who was served and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "FakeCoreSocket.h"
#include "devserver/Monitor.h"
#include "net/core/SendReadySockets.h"
#include "net/runtime/Exception.h"
#include "support/TestSocketOwner.h"

namespace Net {
namespace {

using test_support::FakeCoreSocket;
using Sockets = std::vector<RefCount<ICoreSocket>>;

Sockets Pop(CSendReadySockets& list) {
  Sockets out;
  list.PopKeys(out);
  return out;
}

TEST(SendReadySocketsTest, KeepsEachSocketOnceInTheOrderOfItsFirstAdd) {
  CSendReadySockets list;
  const RefCount<ICoreSocket> s1 = FakeCoreSocket::Create(), s2 = FakeCoreSocket::Create(),
                              s3 = FakeCoreSocket::Create();
  for (int i = 0; i < 3; ++i) list.AddOrSet(s1);
  EXPECT_EQ(list.GetCount(), 1);
  list.AddOrSet(s2);
  list.AddOrSet(s3);
  list.AddOrSet(s1);
  // A null socket is accepted without an exception and leaves no entry, so the pop below still
  // yields three.
  list.AddOrSet(nullptr);
  EXPECT_EQ(Pop(list), (Sockets{s1, s2, s3}));
  EXPECT_EQ(list.GetCount(), 0);

  // Popped sockets are free to be listed again, in the new order.
  list.AddOrSet(s3);
  list.AddOrSet(s1);
  EXPECT_EQ(Pop(list), (Sockets{s3, s1}));
}

TEST(SendReadySocketsTest, RemoveTakesAListedSocketOutAndIgnoresOthers) {
  CSendReadySockets list;
  const RefCount<ICoreSocket> s1 = FakeCoreSocket::Create(), s2 = FakeCoreSocket::Create();
  list.Remove(s1);  // not listed
  list.AddOrSet(s1);
  list.AddOrSet(s2);
  list.Remove(s1);
  EXPECT_EQ(list.GetCount(), 1);
  list.AddOrSet(s1);  // at the tail now
  EXPECT_EQ(Pop(list), (Sockets{s2, s1}));
}

TEST(SendReadySocketsTest, SocketDestroyedWhileListedIsSkipped) {
  CSendReadySockets list;
  const RefCount<ICoreSocket> kept = FakeCoreSocket::Create();
  RefCount<ICoreSocket> gone = FakeCoreSocket::Create();
  // The weak reference observes the socket without owning it. If the list held a strong reference,
  // resetting gone would not expire it.
  const WeakRefCount<ICoreSocket> watch = gone;
  list.AddOrSet(gone);
  list.AddOrSet(kept);
  gone.reset();
  EXPECT_TRUE(watch.expired());  // the list does not keep it alive
  EXPECT_EQ(Pop(list), Sockets{kept});
}

TEST(SendReadySocketsTest, SocketOfAnotherListIsRefused) {
  CSendReadySockets list, other;
  const RefCount<ICoreSocket> socket = FakeCoreSocket::Create();
  other.AddOrSet(socket);
  try {
    list.AddOrSet(socket);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Wrong SendReadyList.Add!");
  }
  try {
    list.Remove(socket);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Wrong SendReadyList.Remove!");
  }
  // The refused calls changed neither list: nothing was entered here, and the socket is still
  // listed in the other one.
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Pop(other), Sockets{socket});
}

TEST(SendReadySocketsTest, ConcurrentAddsAndPopsLoseNoSocket) {
  CSendReadySockets list;
  constexpr int kThreads = 4;
  constexpr int kSocketsPerThread = 200;
  std::vector<Sockets> sockets(kThreads);
  for (Sockets& own : sockets) {
    for (int i = 0; i < kSocketsPerThread; ++i) own.push_back(FakeCoreSocket::Create());
  }
  // Each thread counts itself out after its last add. The loop below reads this count before the
  // list's, so zero adders followed by an empty list means nothing can still arrive. Read the
  // other way round, a socket added between the two reads could be missed.
  std::atomic<int> adders{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        for (const RefCount<ICoreSocket>& socket : sockets[t]) list.AddOrSet(socket);
      }
      --adders;
    });
  }
  // Raw pointers are enough for comparing: the sockets vector owns every socket until the test
  // ends, so no address is reused.
  std::vector<const ICoreSocket*> seen;
  Sockets popped;
  while (adders.load() > 0 || list.GetCount() > 0) {
    list.PopKeys(popped);
    for (const RefCount<ICoreSocket>& socket : popped) seen.push_back(socket.get());
  }
  for (std::thread& thread : threads) thread.join();
  // A socket popped in one round may be listed again in the next, so it can be seen up to five
  // times. Only the distinct ones count: 4 threads with 200 sockets each give 800.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kSocketsPerThread));
  EXPECT_GT(list.GetLock().GetLockCount(), 0);
}

class SendReadyIssueTest : public ::testing::Test {
 protected:
  SendReadyIssueTest() { owner.CreateSendReadyList(); }

  test_support::TestSocketOwner owner;
};

TEST_F(SendReadyIssueTest, NothingToIssueWithoutListOrListedSockets) {
  EXPECT_FALSE(owner.EveryRemote_IssueSendOnNeed());
  owner.DeleteSendReadyList();
  const RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  owner.SendReadyList_Add(socket, false);  // nothing to add to
  EXPECT_FALSE(owner.EveryRemote_IssueSendOnNeed());
  EXPECT_EQ(socket->DrainCount(), 0);
}

TEST_F(SendReadyIssueTest, DrainsEverySocketUntilItHasNothingLeft) {
  // Each list scripts the results of successive drains, and true ends them: s1 takes two drains
  // and s2 three. Listing s1 twice adds none.
  const RefCount<FakeCoreSocket> s1 = FakeCoreSocket::Create({false, true});
  const RefCount<FakeCoreSocket> s2 = FakeCoreSocket::Create({false, false, true});
  owner.SendReadyList_Add(s1, false);
  owner.SendReadyList_Add(s2, false);
  owner.SendReadyList_Add(s1, false);
  EXPECT_TRUE(owner.EveryRemote_IssueSendOnNeed());
  EXPECT_EQ(s1->DrainCount(), 2);
  EXPECT_EQ(s2->DrainCount(), 3);
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 0);
  EXPECT_FALSE(owner.EveryRemote_IssueSendOnNeed());  // and the issuing turn is free again
}

TEST_F(SendReadyIssueTest, TrueFlagListsTheSocketThenThrows) {
  const RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  EXPECT_THROW(owner.SendReadyList_Add(socket, true), Exception);
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 1);
}

TEST_F(SendReadyIssueTest, BusySocketDoesNotStallTheOthersAndOneThreadIssuesAtATime) {
  const RefCount<FakeCoreSocket> busy = FakeCoreSocket::Create();
  const RefCount<FakeCoreSocket> free = FakeCoreSocket::Create();
  devserver::Flag freeDrained;
  // Runs on the issuing thread and captures a local flag by reference, so that thread must be
  // joined before the test returns.
  free->onDrain = [&] { freeDrained.Raise(); };
  owner.SendReadyList_Add(busy, false);
  owner.SendReadyList_Add(free, false);

  devserver::Gate release;
  devserver::Flag held;
  std::thread holder([&] {
    CriticalSectionLock lock(busy->GetIoLock(), true);
    held.Raise();
    release.Pass();
  });
  // The lock must be held before the issuer starts, or the issuer could drain the busy socket
  // without waiting.
  ASSERT_TRUE(held.WaitRaised());
  devserver::Flag issued;
  std::thread issuer([&] {
    EXPECT_TRUE(owner.EveryRemote_IssueSendOnNeed());
    issued.Raise();
  });
  // The free socket is drained although the first one is busy; then the issuer waits for it.
  EXPECT_TRUE(freeDrained.WaitRaised());

  // Meanwhile another thread finds the issuing turn taken and leaves at once.
  const RefCount<FakeCoreSocket> late = FakeCoreSocket::Create();
  // The issuer has already taken its batch from the list, so this socket stays listed until a
  // later call.
  owner.SendReadyList_Add(late, false);
  EXPECT_FALSE(owner.EveryRemote_IssueSendOnNeed());
  EXPECT_EQ(late->DrainCount(), 0);
  EXPECT_FALSE(issued.WaitRaised(devserver::kNegativeWait));

  // Must come before the joins: the holder waits at this gate, and the issuer waits for the lock
  // the holder keeps.
  release.Open();
  holder.join();
  issuer.join();
  EXPECT_EQ(busy->DrainCount(), 1);
  EXPECT_TRUE(owner.EveryRemote_IssueSendOnNeed());  // the late one is served next time
  EXPECT_EQ(late->DrainCount(), 1);
}

TEST_F(SendReadyIssueTest, FailingSendReleasesTheIssuingTurn) {
  const RefCount<FakeCoreSocket> failing = FakeCoreSocket::Create();
  failing->onDrain = [] { throw std::runtime_error("send failed"); };
  owner.SendReadyList_Add(failing, false);
  EXPECT_THROW(owner.EveryRemote_IssueSendOnNeed(), std::runtime_error);
  EXPECT_FALSE(failing->GetIoLock().IsLockedByCurrentThread());

  const RefCount<FakeCoreSocket> next = FakeCoreSocket::Create();
  owner.SendReadyList_Add(next, false);
  // True proves the turn was given back when the exception passed through. A turn still taken
  // would make this call return false and leave the socket undrained.
  EXPECT_TRUE(owner.EveryRemote_IssueSendOnNeed());
  EXPECT_EQ(next->DrainCount(), 1);
}

}  // namespace
}  // namespace Net
