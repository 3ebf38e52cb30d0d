/*
 * Follows sockets from being garbaged to being collected, under a clock the tests move by hand.
 * Garbaging requests a stop and queues the socket; a collection pass moves it to the garbaged set
 * and drops it only once the stop is acknowledged. UDP sockets can first rest in a recycle bin,
 * one per host, until their deadline or a full clear sends them down the same path.
 */
#include <gtest/gtest.h>

#include "FakeCoreSocket.h"
#include "net/runtime/Clock.h"
#include "support/TestSocketOwner.h"

namespace Net {
namespace {

using test_support::FakeCoreSocket;

class GcSocketTest : public ::testing::Test {
 protected:
  GcSocketTest() { owner.CreateSendReadyList(); }

  int Garbaged() {
    CriticalSectionLock lock(owner.GetCriticalSection(), true);
    return owner.GetGarbagedSocketCount_NOLOCK();
  }
  int InBin() {
    CriticalSectionLock lock(owner.GetCriticalSection(), true);
    return owner.GetRecycleBinCount_NOLOCK();
  }
  // The owner's calls are made under its main lock, as the client makes them.
  template <typename Call>
  void Locked(Call call) {
    CriticalSectionLock lock(owner.GetCriticalSection(), true);
    call();
  }

  ScopedTestClock clock{50000};
  test_support::TestSocketOwner owner;
};

TEST_F(GcSocketTest, SocketIsCollectedOnceItsStopIsAcknowledged) {
  RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  const WeakRefCount<FakeCoreSocket> watch = socket;
  owner.SendReadyList_Add(socket, false);
  Locked([&] {
    owner.GarbageSocket(socket);
    owner.GarbageSocket(socket);  // queued twice, garbaged once
  });
  EXPECT_TRUE(socket->StopRequested());

  owner.DoGarbageCollect_Socket();
  EXPECT_EQ(Garbaged(), 1);
  // The first pass takes the socket off the send-ready list even though its stop is still open.
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 0);
  owner.DoGarbageCollect_Socket();  // not acknowledged yet: kept
  EXPECT_EQ(Garbaged(), 1);
  EXPECT_EQ(owner.CollectedCount(), 0);

  socket->acknowledge = true;
  owner.DoGarbageCollect_Socket();
  EXPECT_EQ(Garbaged(), 0);
  EXPECT_EQ(owner.CollectedCount(), 1);
  socket.reset();
  // The test's own reference was the last one: the owner kept none after collecting.
  EXPECT_TRUE(watch.expired());
}

TEST_F(GcSocketTest, RecycleBinKeepsTheOlderSocketOfAHostAndCollectsTheOther) {
  const RefCount<FakeCoreSocket> older = FakeCoreSocket::Create();
  const RefCount<FakeCoreSocket> newer = FakeCoreSocket::Create();
  Locked([&] {
    owner.UdpSocketToRecycleBin(7, older, 1000);
    owner.UdpSocketToRecycleBin(7, newer, 1000);
  });
  EXPECT_TRUE(older->IsRecycled());
  // The clock stands at 50000, so a stay of 1000 ms ends at 51000.
  EXPECT_EQ(older->GetRecycleDeadlineMs(), 51000);
  EXPECT_FALSE(older->StopRequested());
  EXPECT_EQ(InBin(), 1);

  // The one the bin could not keep does not escape the collector.
  EXPECT_TRUE(newer->StopRequested());
  owner.DoGarbageCollect_Socket();
  EXPECT_EQ(Garbaged(), 1);
}

TEST_F(GcSocketTest, RecycledSocketsAreGarbagedAtTheirDeadlineOrWhenAllAreCleared) {
  const RefCount<FakeCoreSocket> early = FakeCoreSocket::Create();
  const RefCount<FakeCoreSocket> late = FakeCoreSocket::Create();
  Locked([&] {
    owner.UdpSocketToRecycleBin(1, early, 100);
    owner.UdpSocketToRecycleBin(2, late, 101);
  });
  // The deadlines are 50100 and 50101. At 50099 neither is due; at 50100 the first one is, since
  // the deadline itself counts.
  TestClock::Advance(99);
  owner.GarbageTooOldRecyclableUdpSockets();
  EXPECT_EQ(InBin(), 2);
  TestClock::Advance(1);
  owner.GarbageTooOldRecyclableUdpSockets();  // "early" is due now
  EXPECT_EQ(InBin(), 1);
  EXPECT_TRUE(early->StopRequested());
  EXPECT_FALSE(late->StopRequested());

  Locked([&] { owner.AllClearRecycleToGarbage(); });
  EXPECT_EQ(InBin(), 0);
  EXPECT_TRUE(late->StopRequested());
  owner.DoGarbageCollect_Socket();
  // Neither stop was acknowledged, so both sockets remain garbaged instead of being collected.
  EXPECT_EQ(Garbaged(), 2);
}

}  // namespace
}  // namespace Net
