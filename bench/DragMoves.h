#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/TouchDispatcher.h"
#include "support/CountingAllocator.h"

// One finger pressed at (100, 100) and dragged past the threshold, then each iteration moves it
// 100 points up or down; reports the allocations per move and lifts the finger at the end.
inline void MeasureDragMoves(benchmark::State& state, engine::TouchDispatcher& touches) {
  using engine::Vec2;
  touches.touchBegan(0, Vec2(100, 100));
  touches.touchMoved(0, Vec2(100, 130));  // past the drag threshold
  bool up = true;
  const int64_t before = test_support::AllocationCount();
  for (auto _ : state) {
    touches.touchMoved(0, Vec2(100, up ? 230 : 130));
    up = !up;
  }
  state.counters["allocs/move"] = static_cast<double>(test_support::AllocationCount() - before) /
                                  static_cast<double>(state.iterations());
  touches.touchEnded(0, Vec2(100, 130));
}
