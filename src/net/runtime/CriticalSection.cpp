#include "net/runtime/CriticalSection.h"

#include "net/runtime/Exception.h"

namespace Net {

namespace {

constexpr int kFree = 0;
constexpr int kHeld = 1;
constexpr int kHeldWithSleepers = 2;
// Looks at the word before a thread that finds the lock held goes to sleep: the holders of the
// engine's locks keep them for a short while.
constexpr int kSpins = 200;

}  // namespace

// Only the owner stores its own id, and it clears it before it lets the lock go: a thread that
// reads its own id holds the lock.
void CriticalSection::Lock() {
  const std::thread::id self = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) != self) {
    int expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
      LockContended();
    }
    owner_.store(self, std::memory_order_relaxed);
  }
  ++depth_;
}

void CriticalSection::LockContended() {
  for (int i = 0; i < kSpins; ++i) {
    int expected = kFree;
    if (state_.load(std::memory_order_relaxed) == kFree &&
        state_.compare_exchange_weak(expected, kHeld, std::memory_order_acquire,
                                     std::memory_order_relaxed)) {
      return;
    }
  }
  // Marked as slept on from here, so the unlock that frees it wakes a sleeper.
  while (state_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree) {
    state_.wait(kHeldWithSleepers, std::memory_order_relaxed);
  }
}

bool CriticalSection::TryLock() {
  const std::thread::id self = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) != self) {
    int expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
      return false;
    }
    owner_.store(self, std::memory_order_relaxed);
  }
  ++depth_;
  return true;
}

void CriticalSection::Unlock() {
  if (!IsLockedByCurrentThread()) ThrowInvalidArgumentException();
  if (--depth_ > 0) return;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  if (state_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) state_.notify_one();
}

bool CriticalSection::IsLockedByCurrentThread() const {
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

CriticalSectionLock::CriticalSectionLock(CriticalSection& section, bool lockNow)
    : section_(section) {
  if (lockNow) Lock();
}

CriticalSectionLock::~CriticalSectionLock() { UnlockAll(); }

void CriticalSectionLock::Lock() {
  section_.Lock();
  ++count_;
}

void CriticalSectionLock::Unlock() {
  if (count_ == 0) ThrowInvalidArgumentException();
  --count_;
  section_.Unlock();
}

bool CriticalSectionLock::TryLock() {
  if (!section_.TryLock()) return false;
  ++count_;
  return true;
}

void CriticalSectionLock::UnlockAll() {
  for (; count_ > 0; --count_) section_.Unlock();
}

}  // namespace Net
