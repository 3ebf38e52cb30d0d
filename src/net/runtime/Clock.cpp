/*
 * Serves engine time from the monotonic clock plus an offset, or from a stored value while frozen.
 * The three atomics are shared by the whole process, and TestClock changes them.
 */
#include "net/runtime/Clock.h"

#include <atomic>
#include <chrono>

namespace Net {
namespace {

std::atomic<bool> g_frozen{false};
std::atomic<int64_t> g_frozenMs{0};
std::atomic<int64_t> g_advanceMs{0};

int64_t MonotonicSinceOriginMs() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point origin = Clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count();
}

}  // namespace

int64_t GetPreciseCurrentTimeMs() {
  // Read first so that the origin is the first call even when a test clock is set.
  const int64_t monotonicMs = MonotonicSinceOriginMs();
  if (g_frozen.load(std::memory_order_acquire)) return g_frozenMs.load(std::memory_order_acquire);
  return monotonicMs + g_advanceMs.load(std::memory_order_acquire);
}

void TestClock::Set(int64_t nowMs) {
  // Value before flag: a reader that sees the flag set by this call also sees its time, not an
  // older one.
  g_frozenMs.store(nowMs, std::memory_order_release);
  g_frozen.store(true, std::memory_order_release);
}

void TestClock::Advance(int64_t deltaMs) {
  // Frozen at 1000, an advance of 500 gives 1500 and time stays there; when running, the 500 is
  // added to later readings.
  if (g_frozen.load(std::memory_order_acquire)) {
    g_frozenMs.fetch_add(deltaMs, std::memory_order_acq_rel);
  } else {
    g_advanceMs.fetch_add(deltaMs, std::memory_order_acq_rel);
  }
}

void TestClock::Release() {
  g_frozen.store(false, std::memory_order_release);
  g_advanceMs.store(0, std::memory_order_release);
}

}  // namespace Net
