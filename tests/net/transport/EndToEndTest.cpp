#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SocketFixture.h"
#include "net/core/MessageType.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/runtime/ThreadPoolPeriodicPoster.h"
#include "support/FakeCoreOwner.h"

namespace Net {
namespace {

using devserver::LoopbackTcpPeer;
using Received = test_support::TestSocketOwner::Received;

LoopbackTcpPeer::Options EchoingPeer() {
  LoopbackTcpPeer::Options options;
  options.echo = true;
  return options;
}

std::vector<uint8_t> Payload(int index, size_t size) {
  std::vector<uint8_t> payload(size);
  for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(index * 31 + i);
  return payload;
}

// Sockets served by a networker pool, as the client runs them: the pool's workers deliver the
// readiness events and issue the queued sends on every pass, and the collector runs on the
// garbage-collection event every CNetConfig::GarbageCollectIntervalMs.
class EndToEndTest : public test_support::ManualSocketTest {
 protected:
  explicit EndToEndTest(LoopbackTcpPeer::Options options = EchoingPeer())
      : ManualSocketTest(options), m_pool(CThreadPool::Create(nullptr, 2)) {
    m_pool->RegisterReferrer(&owner, true);
    m_collector = std::make_unique<CThreadPoolPeriodicPoster>(
        &owner, kCustomValueEvent_GarbageCollect, m_pool.get(),
        CNetConfig::GarbageCollectIntervalMs);
  }
  ~EndToEndTest() override { StopEngine(); }

  // Starts a connect; the pool reports its end. bufferBytes > 0: the kernel buffers, set
  // before the handshake.
  RefCount<CSuperSocket> StartConnect(int bufferBytes = 0) {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&owner, SocketType::Tcp).socket;
    if (bufferBytes > 0) {
      socket->GetFastSocket()->SetSendBufferSize(bufferBytes);
      socket->GetFastSocket()->SetRecvBufferSize(bufferBytes);
    }
    socket->SetNonBlockingAndConnect(peer.GetAddress());
    EXPECT_TRUE(m_pool->AssociateSocket(socket));
    return socket;
  }

  // After it, no engine thread touches the sockets any more.
  void StopEngine() {
    if (!m_pool) return;
    m_collector.reset();
    owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&owner);
    m_pool.reset();
  }

 private:
  std::unique_ptr<CThreadPoolImpl> m_pool;
  std::unique_ptr<CThreadPoolPeriodicPoster> m_collector;
};

TEST_F(EndToEndTest, MessagesTravelBothWaysInOrder) {
  const RefCount<CSuperSocket> socket = StartConnect();
  ASSERT_TRUE(owner.WaitConnected(1));
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 2000; ++i) {
    sent.push_back(Payload(i, 1 + (i * 37) % 3000));
    SendMessage(socket, sent.back());
  }
  ASSERT_TRUE(owner.WaitReceived(sent.size()));
  const std::vector<Received> received = owner.ReceivedMessages();
  for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(received[i].payload, sent[i]) << i;
  EXPECT_EQ(peer.Payloads(1), sent);
}

class EndToEndSmallBufferTest : public EndToEndTest {
 protected:
  static constexpr int kSmallBuffer = 4096;

  EndToEndSmallBufferTest() : EndToEndTest(SmallBuffers()) {}
  static LoopbackTcpPeer::Options SmallBuffers() {
    LoopbackTcpPeer::Options options = EchoingPeer();
    options.socketBufferBytes = kSmallBuffer;
    return options;
  }
};

TEST_F(EndToEndSmallBufferTest, LargeMessagesCrossSmallKernelBuffersInPieces) {
  const RefCount<CSuperSocket> socket = StartConnect(kSmallBuffer);
  ASSERT_TRUE(owner.WaitConnected(1));
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 40; ++i) {
    sent.push_back(Payload(i, 20000 + i));
    SendMessage(socket, sent.back());
  }
  ASSERT_TRUE(owner.WaitReceived(sent.size()));
  const std::vector<Received> received = owner.ReceivedMessages();
  for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(received[i].payload, sent[i]) << i;
}

TEST_F(EndToEndTest, BurstFromThePeerIsDrainedOnEdgeTriggeredEvents) {
  const RefCount<CSuperSocket> socket = StartConnect();
  ASSERT_TRUE(owner.WaitConnected(1));
  ASSERT_TRUE(peer.WaitAccepted(1));
  constexpr int kFrames = 5000;
  for (int i = 0; i < kFrames; ++i) peer.SendFrame(1, Payload(i, 64 + i % 500));
  ASSERT_TRUE(owner.WaitReceived(kFrames));
  const std::vector<Received> received = owner.ReceivedMessages();
  for (int i = 0; i < kFrames; ++i) ASSERT_EQ(received[i].payload, Payload(i, 64 + i % 500));
}

// Connections that end in every way while the engine runs: each reports its end once (a stop
// made here reports nothing), and the collector lets every socket go without deleting one that
// an event, a send or a record still reaches.
TEST_F(EndToEndTest, ThousandsOfConnectionsEndOnceAndAreAllCollected) {
  constexpr int kBatches = 100;
  constexpr int kBatchSize = 20;
  enum class End { PeerClose, PeerReset, LocalStop };
  std::vector<WeakRefCount<CSuperSocket>> all;
  size_t expectedReports = 0;
  size_t reported = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    std::vector<RefCount<CSuperSocket>> sockets;
    for (int i = 0; i < kBatchSize; ++i) sockets.push_back(StartConnect());
    const int connected = (batch + 1) * kBatchSize;
    ASSERT_TRUE(owner.WaitConnected(connected));
    ASSERT_TRUE(peer.WaitAccepted(connected));
    for (int i = 0; i < kBatchSize; ++i) SendMessage(sockets[i], Payload(i, 100));
    ASSERT_TRUE(owner.WaitReceived(static_cast<size_t>(kBatchSize)));

    std::map<const ICoreSocket*, End> ends;
    size_t remoteEnds = 0;
    for (int i = 0; i < kBatchSize; ++i) {
      const End end = static_cast<End>((batch + i) % 3);
      ends[sockets[i].get()] = end;
      const int connection = peer.FindConnection(sockets[i]->GetLocalAddr().port);
      ASSERT_NE(connection, 0);
      if (end == End::PeerClose) {
        peer.Close(connection);
      } else if (end == End::PeerReset) {
        peer.Reset(connection);
      } else {
        CriticalSectionLock lock(owner.GetCriticalSection(), true);
        owner.GarbageSocket(sockets[i]);
        continue;
      }
      ++remoteEnds;
      // A message in flight while the connection ends.
      SendMessage(sockets[i], Payload(i, 50));
    }
    ASSERT_TRUE(owner.WaitDisconnections(remoteEnds));
    expectedReports += remoteEnds;
    for (const test_support::TestSocketOwner::Disconnection& record : owner.Disconnections()) {
      const End end = ends.at(record.socket.get());
      EXPECT_NE(end, End::LocalStop);
      EXPECT_EQ(record.info.errorType, ErrorType::DisconnectFromRemote);
      if (end == End::PeerClose) {
        EXPECT_EQ(record.info.socketError, 0);
      } else {
        // The receive loop or the send of the message in flight saw the reset first.
        EXPECT_TRUE(record.info.socketError == ECONNRESET || record.info.socketError == EPIPE)
            << record.info.socketError;
      }
    }
    reported += owner.Disconnections().size();
    owner.ClearRecords();
    for (const RefCount<CSuperSocket>& socket : sockets) all.push_back(socket);
  }
  EXPECT_EQ(reported, expectedReports);
  EXPECT_TRUE(owner.WaitCollected(kBatches * kBatchSize));
  StopEngine();
  for (const WeakRefCount<CSuperSocket>& socket : all) EXPECT_TRUE(socket.expired());
}

// A network core as the client runs it: a networker pool with threads that serves the sockets,
// issues their sends and collects garbage, and a user-worker pool that the test pumps.
class EndToEndCoreTest : public ::testing::Test {
 protected:
  EndToEndCoreTest() : peer(EchoingPeer()) {
    core.Connect();
    core.CreateSendReadyList();
    networker->RegisterReferrer(&core, true);
    collector = std::make_unique<CThreadPoolPeriodicPoster>(&core, kCustomValueEvent_GarbageCollect,
                                                            networker.get(),
                                                            CNetConfig::GarbageCollectIntervalMs);
  }
  ~EndToEndCoreTest() override { Disconnect(); }

  // A socket connecting to the peer, serving host.
  RefCount<CSuperSocket> Connect(const RefCount<CHostBase>& host) {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&core, SocketType::Tcp).socket;
    core.SocketToHostsMap_SetForAnyAddr(socket, host);
    socket->SetNonBlockingAndConnect(peer.GetAddress());
    EXPECT_TRUE(networker->AssociateSocket(socket));
    return socket;
  }
  static void SendUserMessage(const RefCount<CSuperSocket>& socket,
                              const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message{static_cast<uint8_t>(MessageType::UserMessage)};
    message.insert(message.end(), payload.begin(), payload.end());
    CSendFragRefs frags;
    frags.Add(message.data(), static_cast<int>(message.size()));
    socket->AddToSendQueueWithSplitterAndSignal_Copy(frags, SendOpt(), false);
  }
  // Pumps the user-worker pool until done() or the bounded wait ran out.
  template <typename Done>
  bool PumpUntil(Done done) {
    const int64_t deadline = GetPreciseCurrentTimeMs() + devserver::kGenerousWait.count();
    while (!done()) {
      if (GetPreciseCurrentTimeMs() > deadline) return false;
      core.pool->Process(1);
    }
    return true;
  }
  // The client's clean-up: after it, no pool reaches the core.
  void Disconnect() {
    if (!networker) return;
    collector.reset();
    core.Disconnect();
    networker->UnregisterReferrer(&core);
    networker.reset();
  }
  int Locked(int (Net::CNetCoreImpl::*count)()) {
    CriticalSectionLock lock(core.GetCriticalSection(), true);
    return (core.*count)();
  }

  LoopbackTcpPeer peer;
  test_support::FakeCoreOwner core;
  std::unique_ptr<CThreadPoolImpl> networker = CThreadPool::Create(nullptr, 2);
  std::unique_ptr<CThreadPoolPeriodicPoster> collector;
};

// The whole road through the core: framed user messages leave through the core's send issuing,
// come back through the receive path, become user work of the host that the socket-to-host map
// names and are delivered on the thread that pumps the user-worker pool.
TEST_F(EndToEndCoreTest, ReceivedMessagesReachTheUserWorkQueue) {
  std::vector<std::vector<uint8_t>> delivered;
  core.functions.OnReceiveUserMessage = [&](HostID sender, const RmiContext&, uint8_t* data,
                                            int length) {
    EXPECT_EQ(sender, HostID_Server);
    delivered.emplace_back(data, data + length);
  };
  const RefCount<CHostBase> server = core.AddAuthedHost(HostID_Server);
  RefCount<CSuperSocket> socket = Connect(server);

  constexpr int kMessages = 500;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < kMessages; ++i) {
    sent.push_back(Payload(i, i % 300));
    SendUserMessage(socket, sent.back());
  }
  EXPECT_TRUE(PumpUntil([&] { return delivered.size() >= sent.size(); }));
  EXPECT_EQ(delivered, sent);

  // The client's disconnect: its hosts and their sockets go to the collector, which lets them
  // go; once the pools let go of the core it may be deleted.
  core.GarbageAllHosts();
  {
    CriticalSectionLock lock(core.GetCriticalSection(), true);
    core.GarbageSocket(socket);
  }
  const WeakRefCount<CSuperSocket> watch = socket;
  socket.reset();
  core.DoGarbageCollect();
  Disconnect();
  EXPECT_TRUE(core.CanDeleteNow());
  EXPECT_TRUE(watch.expired());
}

// Connections that end while their hosts still have user work queued: every host outlives its
// work, every socket its events and sends, and in the end the collector has let all of them go.
TEST_F(EndToEndCoreTest, EndedConnectionsAreCollectedOnlyOnceNothingReachesThem) {
  constexpr int kBatches = 15;
  constexpr int kBatchSize = 20;
  int delivered = 0;
  core.functions.OnReceiveUserMessage = [&](HostID, const RmiContext&, uint8_t*, int) {
    ++delivered;
  };
  std::vector<WeakRefCount<CHostBase>> hosts;
  std::vector<RefCount<CSuperSocket>> sockets;
  for (int batch = 0; batch < kBatches; ++batch) {
    std::vector<RefCount<CHostBase>> batchHosts;
    std::vector<RefCount<CSuperSocket>> batchSockets;
    for (int i = 0; i < kBatchSize; ++i) {
      batchHosts.push_back(core.AddAuthedHost(static_cast<HostID>(100 + batch * kBatchSize + i)));
      batchSockets.push_back(Connect(batchHosts.back()));
      SendUserMessage(batchSockets.back(), Payload(i, 40));
    }
    const int echoed = (batch + 1) * kBatchSize;
    // The echoes wait as user work while the peer ends the connections and the hosts are
    // garbaged; nothing is pumped yet.
    const int64_t deadline = GetPreciseCurrentTimeMs() + devserver::kGenerousWait.count();
    // Looked at between short sleeps: a loop that takes the core's lock back at once can keep
    // the networkers, which need it for the echoes, waiting for good.
    while (Locked(&CNetCoreImpl::GetFinalUserWotkItemCount) < kBatchSize) {
      ASSERT_LT(GetPreciseCurrentTimeMs(), deadline);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < kBatchSize; ++i) {
      peer.Close(peer.FindConnection(batchSockets[i]->GetLocalAddr().port));
    }
    {
      CriticalSectionLock lock(core.GetCriticalSection(), true);
      for (const RefCount<CHostBase>& host : batchHosts) {
        core.GarbageHost(host, ErrorType::DisconnectFromRemote, ErrorType::TcpConnectFailure,
                         ByteArray(), 0);
      }
    }
    ASSERT_TRUE(PumpUntil([&] { return delivered >= echoed; }));
    for (const RefCount<CHostBase>& host : batchHosts) hosts.push_back(host);
    // The client holds its sockets until they are garbaged, and so does the test.
    for (const RefCount<CSuperSocket>& socket : batchSockets) sockets.push_back(socket);
  }
  EXPECT_TRUE(PumpUntil([&] {
    return core.collectedSockets.load() == kBatches * kBatchSize &&
           Locked(&CNetCoreImpl::GetGarbagedSocketsAndHostsCount_NOLOCK) == 0;
  }));
  std::vector<WeakRefCount<CSuperSocket>> watched(sockets.begin(), sockets.end());
  sockets.clear();
  Disconnect();
  EXPECT_EQ(core.collectedHosts.size(), hosts.size());
  core.garbagedHosts.clear();  // the fake owner's own record of them
  for (const WeakRefCount<CHostBase>& host : hosts) EXPECT_TRUE(host.expired());
  for (const WeakRefCount<CSuperSocket>& socket : watched) EXPECT_TRUE(socket.expired());
  EXPECT_TRUE(core.CanDeleteNow());
}

}  // namespace
}  // namespace Net
