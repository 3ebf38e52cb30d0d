#pragma once

#include <cstdint>

namespace Net {

// Interval alarm over engine time. No lock: each alarm belongs to one owner, who uses it under
// its own lock.
class CTimeAlarm {
 public:
  CTimeAlarm() = default;
  explicit CTimeAlarm(int64_t periodMs) : m_periodMs(periodMs) {}

  // Throws the invalid-argument exception below 1 ms. Moves a pending due time by the change of
  // period, so a fresh alarm given a period is first due at that engine time.
  void SetIntervalMs(int64_t periodMs);

  // The first firing after a reset comes after 30 % of a period.
  void Reset(int64_t nowMs);

  // A not yet started alarm only starts; a due one fires and is next due one period from now.
  bool IsTimeToDo(int64_t nowMs);

  int64_t GetNextDueTimeMs() const { return m_nextDueMs; }
  int64_t GetIntervalMs() const { return m_periodMs; }

 private:
  int64_t m_nextDueMs = 0;  // 0: not started
  int64_t m_periodMs = 0;
};

}  // namespace Net
