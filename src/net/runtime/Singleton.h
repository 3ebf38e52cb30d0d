#pragma once

#include <atomic>

#include "net/runtime/RefCount.h"
#include "net/runtime/SystemInfo.h"

namespace Net {

// How long a thread that finds the instance being made sleeps before it looks again.
inline constexpr int SingletonTryWaitMilisec = 5;

// Process-wide instance of T, made on the first GetSharedPtr and living until the process ends.
// Creation state: 0 not made, 1 being made, 2 ready. The thread that moves 0 to 1 builds the
// instance; the others sleep until it is ready. A constructor that throws puts the state back to
// 0 and the exception reaches its caller; the next call tries again.
template <typename T>
class CSingleton {
 public:
  static RefCount<T> GetSharedPtr() {
    for (;;) {
      int state = state_.load(std::memory_order_acquire);
      if (state == 2) return *instance_;
      if (state == 0 && state_.compare_exchange_strong(state, 1, std::memory_order_acq_rel)) {
        try {
          // Never deleted: references handed out stay valid while the process exits.
          instance_ = new RefCount<T>(std::make_shared<T>());
        } catch (...) {
          state_.store(0, std::memory_order_release);
          throw;
        }
        state_.store(2, std::memory_order_release);
        return *instance_;
      }
      Sleep(SingletonTryWaitMilisec);
    }
  }

 private:
  static inline std::atomic<int> state_{0};
  static inline RefCount<T>* instance_ = nullptr;
};

}  // namespace Net
