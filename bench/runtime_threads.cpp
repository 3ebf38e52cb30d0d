/*
 * Measures how promptly a one-thread pool reacts and what it costs at rest: the delay from socket
 * readiness to callback, the regularity of periodic events, and the wake-ups of an idle worker.
 * The pool's thread records time stamps or pass counts, and the benchmark thread collects them
 * through atomics or under a mutex. Percentiles and rates are worked out after the timed loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "net/runtime/IoEventStatus.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/runtime/ThreadPoolPeriodicPoster.h"
#include "support/TestSocket.h"

namespace {

// Both threads stamp with this one monotonic clock, so their stamps can be subtracted and a change
// of the system time does not disturb them.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Counts the processor time of all threads in the process, so the worker's share is included; a
// sleeping benchmark thread adds almost nothing.
int64_t ProcessCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Sorts its own copy, so the caller's order survives. The index is rounded down without
// interpolation: of 100 values, 0.99 * 99 = 98.01 picks index 98. The input must not be empty,
// since size() - 1 would wrap around.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// A referrer that counts passes and stamps the custom events it is given.
class BenchReferrer : public Net::IThreadReferrer {
 public:
  BenchReferrer() { CreateReferrerHeart(); }

  void ProcessHeartbeat(Net::FavoriteLV&) override {}
  bool EveryRemote_IssueSendOnNeed() override {
    m_passes.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  void DoUserTask(const Net::ThreadPoolProcessParam&, Net::CWorkResult*) override {}
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam&, Net::CWorkResult*,
                          Net::CustomValueEvent) override {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_eventTimesNs.push_back(NowNs());
    m_changed.notify_all();
  }

  int64_t Passes() const { return m_passes.load(std::memory_order_relaxed); }
  // Blocks until at least count stamps exist, with no timeout, and returns a copy of all stamps so
  // far, which may be more than count.
  std::vector<int64_t> WaitForEvents(size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_eventTimesNs.size() >= count; });
    return m_eventTimesNs;
  }
  // Must run while the pool still exists and before the referrer is destroyed, which in the
  // benchmarks below happens ahead of the pool.
  void Leave(Net::CThreadPoolImpl& pool) {
    ReleaseReferrerHeart();
    pool.UnregisterReferrer(this);
  }

 private:
  std::atomic<int64_t> m_passes{0};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int64_t> m_eventTimesNs;
};

// From a byte written at one end of a socketpair to the worker thread's callback at the other.
void BM_ReadinessToCallbackLatency(benchmark::State& state) {
  auto pool = Net::CThreadPool::Create(nullptr, 1);
  std::atomic<int64_t> handledAtNs{0};
  Net::RefCount<test_support::TestSocket> socket = test_support::TestSocket::Create();
  socket->SetHandler([&handledAtNs](test_support::TestSocket& self, Net::CIoEventStatus& status) {
    if (status.m_eventFlags & Net::IoEventFlag_Readable) {
      self.Drain();
      handledAtNs.store(NowNs(), std::memory_order_release);
    }
  });
  pool->AssociateSocket(socket);

  std::vector<double> latenciesUs;
  // Reserved up front so that growing the vector does not fall inside the loop.
  latenciesUs.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    // Zero means "not handled yet", so it has to be stored before the byte is written; later, it
    // could wipe out the handler's stamp and leave the loop below spinning.
    handledAtNs.store(0, std::memory_order_relaxed);
    const int64_t startNs = NowNs();
    socket->MakeReadable();
    int64_t handled;
    // Spins rather than sleeps, so the next round starts soon after the callback. The latency uses
    // the handler's own stamp, so the polling delay does not enter it.
    while ((handled = handledAtNs.load(std::memory_order_acquire)) == 0) {
    }
    latenciesUs.push_back(static_cast<double>(handled - startNs) / 1000.0);
  }
  state.counters["p50_us"] = Percentile(latenciesUs, 0.50);
  state.counters["p99_us"] = Percentile(latenciesUs, 0.99);
  // The handler refers to handledAtNs, a local of this function, so the socket is detached before
  // returning.
  socket->RemoveFromAssociatedReactor();
}
BENCHMARK(BM_ReadinessToCallbackLatency)->Iterations(20000)->UseRealTime();

// Spacing of the events of a 10 ms periodic poster as a worker thread delivers them.
void BM_PeriodicPosterJitter(benchmark::State& state) {
  // 101 stamps give 100 intervals.
  constexpr size_t kEvents = 101;
  auto pool = Net::CThreadPool::Create(nullptr, 1);
  BenchReferrer referrer;
  pool->RegisterReferrer(&referrer, false);
  std::vector<int64_t> times;
  for (auto _ : state) {
    Net::CThreadPoolPeriodicPoster poster(&referrer, -9, pool.get(), 10);
    // Relies on the single iteration registered below: stamps are never cleared, so a second wait
    // would be met at once by the old ones.
    times = referrer.WaitForEvents(kEvents);
  }
  referrer.Leave(*pool);

  std::vector<double> deviationsMs;
  double sumMs = 0;
  for (size_t i = 1; i < kEvents; ++i) {
    const double intervalMs = static_cast<double>(times[i] - times[i - 1]) / 1e6;
    sumMs += intervalMs;
    // Early and late events count alike: intervals of 9.6 ms and 10.4 ms both deviate by 0.4 ms.
    deviationsMs.push_back(std::fabs(intervalMs - 10.0));
  }
  state.counters["mean_interval_ms"] = sumMs / static_cast<double>(kEvents - 1);
  state.counters["p50_deviation_ms"] = Percentile(deviationsMs, 0.50);
  state.counters["p99_deviation_ms"] = Percentile(deviationsMs, 0.99);
}
BENCHMARK(BM_PeriodicPosterJitter)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// An idle pool with one worker and one referrer: how often the worker wakes (one pass per
// wake-up) and how much processor time that costs, per second.
void BM_IdlePoolWakeups(benchmark::State& state) {
  auto pool = Net::CThreadPool::Create(nullptr, 1);
  BenchReferrer referrer;
  pool->RegisterReferrer(&referrer, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the worker settle
  int64_t passes = 0;
  int64_t cpuNs = 0;
  double seconds = 0;
  for (auto _ : state) {
    const int64_t passes0 = referrer.Passes();
    const int64_t cpu0 = ProcessCpuNs();
    const int64_t wall0 = NowNs();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    passes += referrer.Passes() - passes0;
    cpuNs += ProcessCpuNs() - cpu0;
    // Adds the measured time, since a sleep may last longer than the second asked for.
    seconds += static_cast<double>(NowNs() - wall0) / 1e9;
  }
  referrer.Leave(*pool);
  state.counters["wakeups_per_s"] = static_cast<double>(passes) / seconds;
  // Nanoseconds to milliseconds, then per second: 6000000 ns over 3 s gives 2 ms per second.
  state.counters["cpu_ms_per_s"] = static_cast<double>(cpuNs) / 1e6 / seconds;
}
BENCHMARK(BM_IdlePoolWakeups)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
