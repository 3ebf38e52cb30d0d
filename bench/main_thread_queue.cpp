#include <benchmark/benchmark.h>

#include <atomic>

#include "engine/Director.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"

namespace {

using engine::Director;
using engine::MainThreadQueue;

// Posts from 1 or 4 threads at once while the main thread drains: posts per second of all
// threads together (items_per_second), the drains on this side of the lock as well.
void BM_PostFromThreads(benchmark::State& state) {
  static std::atomic<long> ran{0};
  MainThreadQueue& queue = MainThreadQueue::instance();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) queue.post([] { ran.fetch_add(1, std::memory_order_relaxed); });
    if (state.thread_index() == 0) queue.drain();
  }
  if (state.thread_index() == 0) {
    queue.drain();
    state.counters["ran"] = static_cast<double>(ran.load());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostFromThreads)->Threads(1)->Threads(4)->UseRealTime();

// One frame of an empty scene, with nothing posted (the reference) or with n small tasks
// posted before it: the drain's cost per frame beside the empty frame.
void BM_FrameDrainingTasks(benchmark::State& state) {
  Director& director = Director::instance();
  director.reset();
  director.runWithScene(engine::Scene::create());
  director.step();
  MainThreadQueue& queue = MainThreadQueue::instance();
  long sum = 0;
  const int tasks = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < tasks; ++i) queue.post([&sum, i] { sum += i; });
    state.ResumeTiming();
    director.step();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["tasks"] = tasks;
  director.reset();
}
BENCHMARK(BM_FrameDrainingTasks)->Arg(0)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kNanosecond);

}  // namespace
