#pragma once

#include <cstdint>

namespace Net {

// Engine time in milliseconds: 0 at the first call in the process, then the elapsed time of the
// monotonic clock, so changing the device clock never moves a deadline. While a test clock is
// set it returns the test time instead.
int64_t GetPreciseCurrentTimeMs();

// Process-wide hook through which tests drive engine time, so that the engine's long timers
// (tens of seconds, minutes) can be crossed without waiting.
class TestClock {
 public:
  // Freezes engine time at nowMs.
  static void Set(int64_t nowMs);
  // Moves engine time forward by deltaMs; unless frozen it keeps running from there.
  static void Advance(int64_t deltaMs);
  // Back to the monotonic clock, dropping every Set and Advance.
  static void Release();
};

// Engine time frozen at startMs for one scope (typically one test).
class ScopedTestClock {
 public:
  explicit ScopedTestClock(int64_t startMs = 0) { TestClock::Set(startMs); }
  ~ScopedTestClock() { TestClock::Release(); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

}  // namespace Net
