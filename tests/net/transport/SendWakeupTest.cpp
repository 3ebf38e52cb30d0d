#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/core/SendFragRefs.h"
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

  devserver::LoopbackTcpPeer peer;
  PassCountingOwner owner;

 private:
  std::unique_ptr<CThreadPoolImpl> m_pool;
  RefCount<CSuperSocket> m_socket;
};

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

}  // namespace
}  // namespace Net
