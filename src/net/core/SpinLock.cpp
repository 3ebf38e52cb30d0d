/*
 * Takes the lock word by an exchange with acquire order, which pairs with the release store in
 * Unlock. Failures are summed locally and published once per round, sparing the shared counter a
 * write on every retry.
 */
#include "net/core/SpinLock.h"

#include "net/runtime/SystemInfo.h"

namespace Net {

void CSpinLock::Lock() {
  for (;;) {
    int64_t failures = 0;
    for (int attempt = 0; attempt < kSpinCount; ++attempt) {
      int32_t expected = 0;
      if (m_word.compare_exchange_weak(expected, 1, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
        m_failCount.fetch_add(failures, std::memory_order_relaxed);
        m_lockCount.fetch_add(1, std::memory_order_relaxed);
        return;
      }
      ++failures;
    }
    m_failCount.fetch_add(failures, std::memory_order_relaxed);
    YieldThread();
  }
}

}  // namespace Net
