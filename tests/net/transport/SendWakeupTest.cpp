#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/runtime/Clock.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "devserver/LoopbackTcpPeer.h"
#include "support/TestSocketOwner.h"

namespace Net {
namespace {

// Counts the passes of the pool's worker: every pass calls the send issuing once.
class PassCountingOwner : public test_support::TestSocketOwner {
 public:
  bool EveryRemote_IssueSendOnNeed() override {
    passes.fetch_add(1);
    return CSocketOwner::EveryRemote_IssueSendOnNeed();
  }
  std::atomic<int> passes{0};
};

// One worker whose poll would sleep for a minute: only a wake-up gets a queued message out
// within the bounded waits of the test.
class SendWakeupTest : public ::testing::Test {
 protected:
  static constexpr int kLongPollMs = 60000;

  SendWakeupTest() : m_pool(CThreadPool::Create(nullptr, 0)) {
    owner.CreateSendReadyList();
    m_pool->SetWorkerPollTimeoutMs(kLongPollMs);
    m_pool->SetDesiredThreadCount(1);
    m_pool->RegisterReferrer(&owner, true);
  }
  ~SendWakeupTest() override {
    m_socket.reset();
    m_udpSockets.clear();
    owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&owner);
    m_pool.reset();
  }

  RefCount<CSuperSocket> Connect() {
    m_socket = CSuperSocket::New(&owner, SocketType::Tcp).socket;
    m_socket->SetNonBlockingAndConnect(peer.GetAddress());
    EXPECT_TRUE(m_pool->AssociateSocket(m_socket));
    EXPECT_TRUE(owner.WaitConnected(1));
    EXPECT_TRUE(peer.WaitAccepted(1));
    return m_socket;
  }

  RefCount<CSuperSocket> BindUdp() {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&owner, SocketType::Udp).socket;
    EXPECT_EQ(socket->Bind("127.0.0.1", 0), 0);
    EXPECT_TRUE(m_pool->AssociateSocket(socket));
    m_udpSockets.push_back(socket);
    return socket;
  }

  devserver::LoopbackTcpPeer peer;
  PassCountingOwner owner;

 private:
  std::unique_ptr<CThreadPoolImpl> m_pool;
  RefCount<CSuperSocket> m_socket;
  std::vector<RefCount<CSuperSocket>> m_udpSockets;
};

void SendUdp(CSuperSocket& from, const AddrPort& to, const std::vector<uint8_t>& payload) {
  CSendFragRefs frags;
  frags.Add(payload.data(), static_cast<int>(payload.size()));
  from.AddToSendQueueWithSplitterAndSignal_Copy(2, 0, to, frags, GetPreciseCurrentTimeMs(),
                                                SendOpt());
}

TEST_F(SendWakeupTest, MessageQueuedWhileTheWorkerSleepsLeavesInTheNextPass) {
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  constexpr int kMessages = 20;
  const std::vector<uint8_t> payload(64, 0x5a);
  for (int i = 1; i <= kMessages; ++i) {
    const int before = owner.passes.load();
    CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    socket->AddToSendQueueWithSplitterAndSignal_Copy(frags, SendOpt(), false);
    ASSERT_TRUE(peer.WaitFrames(1, static_cast<size_t>(i))) << "message " << i;
    // The pass the wake-up started, and at most one that was already under way.
    EXPECT_LE(owner.passes.load() - before, 2) << "message " << i;
  }
  EXPECT_EQ(peer.Payloads(1).back(), payload);
}

TEST_F(SendWakeupTest, DatagramToADueQueueLeavesInTheNextPass) {
  const RefCount<CSuperSocket> from = BindUdp();
  const AddrPort to = BindUdp()->GetLocalAddr();
  const std::vector<uint8_t> payload(64, 0x5a);
  for (int i = 1; i <= 20; ++i) {
    // Past the default coalesce delay of the queue that the last datagram left empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const int before = owner.passes.load();
    SendUdp(*from, to, payload);
    ASSERT_TRUE(owner.WaitReceived(static_cast<size_t>(i))) << "datagram " << i;
    EXPECT_LE(owner.passes.load() - before, 2) << "datagram " << i;
  }
  EXPECT_EQ(owner.ReceivedMessages().back().payload, payload);
}

// A queue that has just run empty holds the next datagram for its coalesce interval: one pass
// when it is queued and one when the delay ends, none in between.
TEST_F(SendWakeupTest, DatagramHeldByTheCoalesceDelayLeavesWhenTheDelayEnds) {
  constexpr int kDelayMs = 300;
  const RefCount<CSuperSocket> from = BindUdp();
  const AddrPort to = BindUdp()->GetLocalAddr();
  std::atomic<int64_t> receivedAtMs{0};
  owner.onMessage = [&receivedAtMs](const RefCount<ICoreSocket>&, CReceivedMessage&) {
    receivedAtMs.store(GetPreciseCurrentTimeMs());
  };
  const std::vector<uint8_t> payload(64, 0x5a);
  SendUdp(*from, to, payload);
  ASSERT_TRUE(owner.WaitReceived(1));
  from->SetCoalesceInterval(to, kDelayMs);

  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // past the default delay
  const int64_t firstQueuedMs = GetPreciseCurrentTimeMs();
  SendUdp(*from, to, payload);  // leaves at once: the queue is due
  ASSERT_TRUE(owner.WaitReceived(2));
  const int before = owner.passes.load();
  SendUdp(*from, to, payload);
  ASSERT_TRUE(owner.WaitReceived(3));
  // The delay began when the second datagram left, after it was queued.
  EXPECT_GE(receivedAtMs.load(), firstQueuedMs + kDelayMs);
  EXPECT_LE(owner.passes.load() - before, 4);
}

}  // namespace
}  // namespace Net
