#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ClientFixture.h"
#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "net/core/SendFragRefs.h"

namespace Net {
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

// Counts the passes of the pool's worker: every pass calls each heartbeat referrer's send
// issuing once, the client's and this one's alike.
class PassCounter : public IThreadReferrer {
 public:
  void ProcessHeartbeat(FavoriteLV&) override {}
  bool EveryRemote_IssueSendOnNeed() override {
    passes.fetch_add(1);
    return false;
  }
  void DoUserTask(const ThreadPoolProcessParam&, CWorkResult*) override {}
  void OnCustomValueEvent(const ThreadPoolProcessParam&, CWorkResult*, CustomValueEvent) override {}
  std::atomic<int> passes{0};
};

// Keeps the counter on the pool for one scope, also when an assertion leaves it early.
class CountedPool {
 public:
  explicit CountedPool(CThreadPoolImpl& pool) : m_pool(pool) {
    counter.CreateReferrerHeart();
    m_pool.RegisterReferrer(&counter, true);
  }
  ~CountedPool() {
    counter.ReleaseReferrerHeart();
    m_pool.UnregisterReferrer(&counter);
  }
  CountedPool(const CountedPool&) = delete;
  CountedPool& operator=(const CountedPool&) = delete;
  PassCounter counter;

 private:
  CThreadPoolImpl& m_pool;
};

// Makes the pool's polls long for one scope; on leaving, the short polls come back and the
// sleeping worker is woken to take them up, so that the client's shutdown finds it awake.
class LongPoll {
 public:
  LongPoll(CThreadPoolImpl& pool, IThreadReferrer& registered, int timeoutMs)
      : m_pool(pool), m_registered(registered) {
    m_pool.SetWorkerPollTimeoutMs(timeoutMs);
  }
  ~LongPoll() {
    m_pool.SetWorkerPollTimeoutMs(1);
    m_registered.WakeSendIssuing();
  }
  LongPoll(const LongPoll&) = delete;
  LongPoll& operator=(const LongPoll&) = delete;

 private:
  CThreadPoolImpl& m_pool;
  IThreadReferrer& m_registered;
};

// The pools a client's heartbeat may run on: one of the game's own, or the manager's shared
// one that the default thread model takes.
enum class NetPool { External, ManagerShared };

// The shared pool gets its thread from the live count, as a connect of the default model gives.
class NetPoolLease {
 public:
  explicit NetPoolLease(NetPool kind) : m_manager(CNetClientManager::Get()) {
    if (kind == NetPool::External) {
      m_owned = CThreadPool::Create(nullptr, 1);
      m_pool = m_owned.get();
    } else {
      m_manager->AddLiveWorker();
      m_pool = m_manager->SharedNetWorkerPool();
    }
  }
  ~NetPoolLease() {
    if (!m_owned) m_manager->RemoveLiveWorker();
  }
  NetPoolLease(const NetPoolLease&) = delete;
  NetPoolLease& operator=(const NetPoolLease&) = delete;
  CThreadPoolImpl& Pool() { return *m_pool; }

 private:
  RefCount<CNetClientManager> m_manager;
  std::unique_ptr<CThreadPoolImpl> m_owned;
  CThreadPoolImpl* m_pool = nullptr;
};

class ClientSendWakeupTest : public ::testing::TestWithParam<NetPool> {};

// A call sent from the game's thread while the net worker sleeps in a poll of a minute reaches
// the server within the pass its send woke, through every layer of the client.
TEST_P(ClientSendWakeupTest, CallSentWhileTheWorkerSleepsLeavesWithoutWaitingForAPass) {
  constexpr int kLongPollMs = 60000;
  LoopbackServerOptions options;
  options.sendStartupEnvironment = false;
  LoopbackServer server(options);
  NetPoolLease lease(GetParam());
  CThreadPoolImpl* const netPool = &lease.Pool();
  std::unique_ptr<CThreadPoolImpl> userPool = CThreadPool::Create(nullptr, 0);
  RecordingSink sink;
  CountedPool counted(*netPool);
  PassCounter& counter = counted.counter;
  {
    CNetClientImpl client;
    client.SetEventSink(&sink);
    ASSERT_TRUE(PrepareThreadedConnection(client, server.GetPort(), *netPool, *userPool));
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (client.GetWorkerStateValue() != CNetClientWorker::Connected &&
           std::chrono::steady_clock::now() < deadline) {
      client.FrameMove(0, nullptr);
      std::this_thread::yield();
    }
    ASSERT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
    ASSERT_TRUE(server.Transport().WaitAccepted(1));
    client.EnterJoinedHosts(5);
    // From here on only socket events and wake-ups end the worker's polls.
    const LongPoll longPoll(*netPool, counter, kLongPollMs);

    constexpr int kCalls = 20;
    std::vector<uint8_t> payload(64, 0x5a);
    payload[0] = 2;  // a user message: the server only counts it
    const HostID to = HostID_Server;
    FavoriteLV lv;
    int compressed = 0;
    for (int i = 1; i <= kCalls; ++i) {
      const int before = counter.passes.load();
      CSendFragRefs fragments;
      fragments.Add(payload.data(), static_cast<int>(payload.size()));
      ASSERT_TRUE(client.Send(fragments, SendOpt(RmiContext::ReliableSend), &to, 1, compressed, lv));
      ASSERT_TRUE(server.Transport().WaitFrames(1, static_cast<size_t>(i))) << "call " << i;
      // The pass the wake-up started, at most one already under way, and the socket's write-space
      // event when the peer's acknowledgement frees the sent bytes (edge-triggered EPOLLOUT); a
      // sleeping worker missed by the wake-up would instead leave the call for the 60 s poll.
      EXPECT_LE(counter.passes.load() - before, 3) << "call " << i;
    }
    EXPECT_TRUE(sink.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Pools, ClientSendWakeupTest,
                         ::testing::Values(NetPool::External, NetPool::ManagerShared));

}  // namespace
}  // namespace Net
