/*
 * Drives a fake core through the life of its hosts and sockets: they are garbaged under the core's
 * lock, taken apart by later collection passes, and must be gone before the core may be deleted.
 * Passes are started by hand, so each test decides what still holds an object back: queued user
 * work, an unacknowledged stop, or a pool that can still reach the core. The last test covers the
 * maps from sockets and addresses to hosts.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "FakeCoreSocket.h"
#include "net/runtime/ErrorType.h"
#include "net/transport/SuperSocket.h"
#include "support/FakeCoreOwner.h"

namespace Net {
namespace {

using test_support::FakeCoreOwner;
using test_support::FakeCoreSocket;

class GcHostTest : public ::testing::Test {
 protected:
  // Holds the core's lock for just the one call and passes its result out by value. Collection
  // passes and CanDeleteNow are called outside it.
  template <typename Call>
  auto Locked(Call call) {
    CriticalSectionLock lock(core.GetCriticalSection(), true);
    return call();
  }
  int GarbageCount() {
    return Locked([&] { return core.GetGarbagedSocketsAndHostsCount_NOLOCK(); });
  }
  void Garbage(const RefCount<CHostBase>& host) {
    Locked([&] {
      core.GarbageHost(host, ErrorType::DisconnectFromRemote, ErrorType::TcpConnectFailure,
                       ByteArray(), 0);
    });
  }

  FakeCoreOwner core;
};

TEST_F(GcHostTest, HostGarbagedTwiceIsNoticedOnce) {
  const RefCount<CHostBase> host = core.AddAuthedHost(3);
  Garbage(host);
  Garbage(host);
  ASSERT_EQ(core.garbagedHosts.size(), 1u);
  EXPECT_EQ(core.garbagedHosts[0].host, host);
  EXPECT_EQ(core.garbagedHosts[0].type, ErrorType::DisconnectFromRemote);
  EXPECT_EQ(GarbageCount(), 1);

  Locked([&] { core.UngarbageHost(host); });  // taken back before it was collected
  core.DoGarbageCollect();
  EXPECT_TRUE(core.collectedHosts.empty());
  EXPECT_TRUE(core.RunAsync(3, [] {}));  // still authenticated
}

TEST_F(GcHostTest, HostWithQueuedUserWorkSurvivesUntilTheWorkHasRun) {
  core.Connect();
  const RefCount<CHostBase> host = core.AddAuthedHost(4);
  bool ran = false;
  // The work stays queued until Process runs it below, and until then the collector passes the
  // host over.
  ASSERT_TRUE(core.RunAsync(4, [&] { ran = true; }));
  Garbage(host);
  // A second pass shows that the host is kept for as long as the work waits, not just for one
  // round.
  core.DoGarbageCollect();
  core.DoGarbageCollect();
  EXPECT_TRUE(core.collectedHosts.empty());
  EXPECT_EQ(GarbageCount(), 1);

  core.pool->Process(0);
  EXPECT_TRUE(ran);
  core.DoGarbageCollect();
  EXPECT_EQ(core.collectedHosts, std::vector<const CHostBase*>{host.get()});
  EXPECT_EQ(GarbageCount(), 0);
  EXPECT_FALSE(core.RunAsync(4, [] {}));  // no longer authenticated
}

TEST_F(GcHostTest, CoreMayBeDeletedOnceEverythingIsCollectedAndThePoolsLetGo) {
  core.Connect();
  const RefCount<CHostBase> candidate = core.AddCandidateHost();
  const RefCount<CHostBase> authed = core.AddAuthedHost(5);
  const RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  // The stop of this socket stays unacknowledged until the flag is set below, so the first pass
  // collects both hosts but not the socket.
  Locked([&] { core.GarbageSocket(socket); });
  core.GarbageAllHosts();
  ASSERT_EQ(core.garbagedHosts.size(), 2u);
  EXPECT_EQ(core.garbagedHosts[0].host, candidate);
  EXPECT_EQ(core.garbagedHosts[1].host, authed);
  for (const FakeCoreOwner::GarbagedHost& garbaged : core.garbagedHosts) {
    EXPECT_EQ(garbaged.type, ErrorType::DisconnectFromLocal);
    EXPECT_EQ(garbaged.detailType, ErrorType::TcpConnectFailure);
  }

  core.DoGarbageCollect();
  EXPECT_EQ(core.collectedHosts.size(), 2u);
  EXPECT_FALSE(core.CanDeleteNow());  // the socket's stop is not acknowledged yet
  socket->acknowledge = true;
  core.DoGarbageCollect();
  EXPECT_FALSE(core.CanDeleteNow());  // the pool can still reach the core
  core.Disconnect();
  EXPECT_TRUE(core.CanDeleteNow());
}

TEST_F(GcHostTest, SocketQueuedForTheCollectorKeepsTheCoreAlive) {
  core.Connect();
  const RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  // Already acknowledged, so nothing but its place in the queue holds the core back after the
  // disconnect.
  socket->acknowledge = true;
  Locked([&] { core.GarbageSocket(socket); });
  core.Disconnect();
  EXPECT_FALSE(core.CanDeleteNow());
  core.DoGarbageCollect();
  EXPECT_TRUE(core.CanDeleteNow());
}

TEST_F(GcHostTest, CollectionRunsOnItsCustomValueEventAndReportsOutOfMemory) {
  const RefCount<FakeCoreSocket> socket = FakeCoreSocket::Create();
  socket->acknowledge = true;
  Locked([&] { core.GarbageSocket(socket); });
  core.ProcessCustomValueEvent({}, nullptr, 1234);  // not one of the core's
  EXPECT_EQ(GarbageCount(), 0);
  core.ProcessCustomValueEvent({}, nullptr, kCustomValueEvent_GarbageCollect);
  EXPECT_EQ(GarbageCount(), 0);
  // The count reads 0 both while the socket merely waits in the queue and after it is collected,
  // so it is the last remaining reference that proves the pass ran.
  EXPECT_EQ(socket.use_count(), 1);  // collected

  const RefCount<FakeCoreSocket> failing = FakeCoreSocket::Create();
  // The exception is thrown from inside the collection pass, and the event handler has to record
  // it instead of letting it escape.
  failing->onStopIoAcked = [] { throw std::bad_alloc(); };
  Locked([&] { core.GarbageSocket(failing); });
  core.ProcessCustomValueEvent({}, nullptr, kCustomValueEvent_GarbageCollect);
  EXPECT_EQ(core.badAllocs.size(), 1u);
}

TEST_F(GcHostTest, StatusDumpShowsWhatKeepsTheCoreAlive) {
  core.AddAuthedHost(6);
  core.AddAuthedHost(7);
  const RefCount<CSuperSocket> socket = CSuperSocket::New(&core, SocketType::Tcp).socket;
  Locked([&] { core.GarbageSocket(socket); });
  core.DoGarbageCollect_Socket();
  // Acknowledged sockets are collected at once; this one must stay garbaged for the dump.
  const RefCount<FakeCoreSocket> waiting = FakeCoreSocket::Create();
  Locked([&] { core.GarbageSocket(waiting); });
  core.DoGarbageCollect_Socket();

  testing::internal::CaptureStdout();
  core.CanDeleteNow_DumpStatus();
  // AMP counts the two hosts added above and GS the one waiting socket, as the first socket was
  // already collected by its own pass.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "AMP count=2\nCH count=0\nGH count=0\nGS count=1\nR count=0\n");
  // The core's dump asks the garbaged socket for its own status too, once.
  EXPECT_EQ(waiting->DumpCount(), 1);

  testing::internal::CaptureStdout();
  socket->CanDeleteNow_DumpStatus();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SS begin\n   T=0\nSS end\n");
}

TEST_F(GcHostTest, SocketToHostMapsNameTheHostOfEveryMessage) {
  const RefCount<CHostBase> first = core.AddAuthedHost(8);
  const RefCount<CHostBase> second = core.AddAuthedHost(9);
  const RefCount<FakeCoreSocket> shared = FakeCoreSocket::Create();
  const RefCount<FakeCoreSocket> own = FakeCoreSocket::Create();
  AddrPort a = AddrPort::Unassigned, b = AddrPort::Unassigned;
  // The two addresses differ in port alone, so the per-address records must tell ports apart.
  a.port = 1000;
  b.port = 2000;

  core.SocketToHostsMap_SetForAnyAddr(own, first);
  core.SocketToHostsMap_SetForAnyAddr(own, second);  // replaces
  // A record made for any address answers for whichever address is asked.
  EXPECT_EQ(core.SocketToHostsMap_Get(own, a), second);

  core.SocketToHostsMap_SetForAddr(shared, a, first);
  core.SocketToHostsMap_SetForAddr(shared, b, second);
  EXPECT_EQ(core.SocketToHostsMap_Get(shared, a), first);
  EXPECT_EQ(core.SocketToHostsMap_Get(shared, b), second);
  core.SocketToHostsMap_RemoveForAddr(shared, a);
  EXPECT_EQ(core.SocketToHostsMap_Get(shared, a), nullptr);
  EXPECT_EQ(core.SocketToHostsMap_Get(shared, b), second);

  // Sockets without a record, and no socket at all, change nothing.
  const RefCount<FakeCoreSocket> unknown = FakeCoreSocket::Create();
  core.SocketToHostsMap_RemoveForAddr(unknown, a);
  core.SocketToHostsMap_RemoveForAnyAddr(nullptr);
  EXPECT_EQ(core.SocketToHostsMap_Get(unknown, a), nullptr);

  // Removing a socket's record lets go of its hosts.
  const long before = second.use_count();
  core.SocketToHostsMap_RemoveForAnyAddr(own);
  core.SocketToHostsMap_RemoveForAnyAddr(shared);
  // The second host was held once by the record of "own" and once by the entry of "shared" for
  // address b, hence the difference of 2.
  EXPECT_EQ(second.use_count(), before - 2);
  EXPECT_EQ(core.SocketToHostsMap_Get(own, a), nullptr);
}

}  // namespace
}  // namespace Net
