#pragma once

#include <atomic>
#include <cstdint>

namespace Net {

// A lock word for critical sections of a few list operations: a waiter retries the exchange
// kSpinCount times, then yields the processor and starts again. Not recursive.
class CSpinLock {
 public:
  static constexpr int kSpinCount = 1001;

  CSpinLock() = default;
  CSpinLock(const CSpinLock&) = delete;
  CSpinLock& operator=(const CSpinLock&) = delete;

  void Lock();
  void Unlock() { m_word.store(0, std::memory_order_release); }

  // Statistics, updated by the holder: acquisitions and failed attempts.
  int64_t GetLockCount() const { return m_lockCount.load(std::memory_order_relaxed); }
  int64_t GetFailCount() const { return m_failCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> m_word{0};  // 0 free, 1 taken
  std::atomic<int64_t> m_lockCount{0};
  std::atomic<int64_t> m_failCount{0};
};

// Holds a CSpinLock for one scope.
class CSpinLockGuard {
 public:
  explicit CSpinLockGuard(CSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CSpinLockGuard() { m_lock.Unlock(); }
  CSpinLockGuard(const CSpinLockGuard&) = delete;
  CSpinLockGuard& operator=(const CSpinLockGuard&) = delete;

 private:
  CSpinLock& m_lock;
};

}  // namespace Net
