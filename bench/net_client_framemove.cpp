#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "net/client/NetClientImpl.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "support/CountingAllocator.h"

// The client's frame pump as the game drives it: FrameMove(0) every frame with nothing queued,
// beside one pass of an empty pool without threads (the floor FrameMove stands on); and the
// queuing and delivery of local events through the sink, beside a locked queue of function
// objects drained on the same thread, with the allocations per event once warm.
namespace {

constexpr int kBatch = 64;

class QuietSink : public Net::INetClientEvent {
 public:
  void OnError(Net::ErrorInfo*) override {}
  void OnWarning(Net::ErrorInfo*) override { ++warnings; }
  void OnInformation(Net::ErrorInfo*) override {}
  void OnException(const Net::Exception&) override {}
  void OnNoRmiProcessed(Net::RmiID) override {}
  void OnJoinServerComplete(Net::ErrorInfo*, const Net::ByteArray&) override {}
  void OnLeaveServer(Net::ErrorInfo*) override {}
  void OnP2PMemberJoin(Net::HostID, Net::HostID, int, const Net::ByteArray&) override {}
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType) override {}
  void OnSynchronizeServerTime() override {}
  int64_t warnings = 0;
};

// A client with its hosts and worker, its user work run by FrameMove (the game's model); the
// net-worker pool is never run here, so no connect is issued.
struct Rig {
  Rig() {
    client.SetEventSink(&sink);
    Net::CNetConnectionParam param;
    param.netWorkerThreadModel = Net::ThreadModel::UseExternalThreadPool;
    client.PrepareConnection(param, netPool.get(), userPool.get());
  }
  std::unique_ptr<Net::CThreadPoolImpl> netPool = Net::CThreadPool::Create(nullptr, 0);
  std::unique_ptr<Net::CThreadPoolImpl> userPool = Net::CThreadPool::Create(nullptr, 0);
  QuietSink sink;
  Net::CNetClientImpl client;
};

// Runs one warming batch, then the timed ones; reports time and allocations per event and
// returns the number of timed events.
template <class Batch>
double RunBatches(benchmark::State& state, Batch& batch) {
  batch();
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) batch();
  const double events = static_cast<double>(state.iterations()) * kBatch;
  state.counters["allocs/event"] =
      static_cast<double>(test_support::AllocationCount() - allocationsBefore) / events;
  state.counters["time/event"] =
      benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  return events;
}

void BM_FrameMoveIdle(benchmark::State& state) {
  Rig rig;
  Net::CFrameMoveResult result;
  for (auto _ : state) {
    rig.client.FrameMove(0, &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_FrameMoveIdle);

// Reference: one pass of a pool without threads and without referrers.
void BM_EmptyPoolPass_Reference(benchmark::State& state) {
  std::unique_ptr<Net::CThreadPoolImpl> pool = Net::CThreadPool::Create(nullptr, 0);
  Net::CWorkResult result;
  for (auto _ : state) {
    pool->Process(&result, 0);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EmptyPoolPass_Reference);

void BM_FrameMovePerEvent(benchmark::State& state) {
  Rig rig;
  const Net::ErrorInfoPtr warning = Net::ErrorInfo::From(Net::ErrorType::SendQueueTooLarge, 1, "w");
  auto batch = [&] {
    for (int i = 0; i < kBatch; ++i) rig.client.EnqueWarning(warning);
    rig.client.FrameMove(0, nullptr);
  };
  const double events = RunBatches(state, batch);
  if (rig.sink.warnings != static_cast<int64_t>(events) + kBatch) state.SkipWithError("lost events");
}
BENCHMARK(BM_FrameMovePerEvent);

// Reference: the same number of calls through a locked queue of function objects.
void BM_LockedFunctionQueuePerEvent_Reference(benchmark::State& state) {
  std::mutex mutex;
  std::deque<std::function<void()>> queue;
  QuietSink sink;
  const Net::ErrorInfoPtr warning = Net::ErrorInfo::From(Net::ErrorType::SendQueueTooLarge, 1, "w");
  auto batch = [&] {
    for (int i = 0; i < kBatch; ++i) {
      std::lock_guard<std::mutex> guard(mutex);
      queue.emplace_back([&sink, warning] { sink.OnWarning(warning.get()); });
    }
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard<std::mutex> guard(mutex);
        if (queue.empty()) break;
        next = std::move(queue.front());
        queue.pop_front();
      }
      next();
    }
  };
  RunBatches(state, batch);
}
BENCHMARK(BM_LockedFunctionQueuePerEvent_Reference);

}  // namespace
