#pragma once

#include <atomic>
#include <thread>

namespace Net {

// Recursive lock: the owning thread may lock again, and must unlock as often as it locked.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Lock();
  void Unlock();
  // Locks without waiting; false when another thread holds it.
  bool TryLock();
  bool IsLockedByCurrentThread() const;

 private:
  void LockContended();

  // 0 free, 1 held, 2 held with a thread asleep on it. Taken and given back with one atomic
  // step each (the system's recursive mutex costs several times that on every message of a
  // send queue); a thread that finds it held spins briefly, then sleeps on the word. The
  // recursion is counted here: the owner's own id tells it that it holds the lock already.
  std::atomic<int> state_{0};
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // Touched only by the owner.
};

// Counted holder: unlocks on destruction as many times as it locked.
class CriticalSectionLock {
 public:
  CriticalSectionLock(CriticalSection& section, bool lockNow);
  ~CriticalSectionLock();
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Lock();
  // Unlocking a holder that holds nothing is misuse: invalid-argument exception.
  void Unlock();
  bool TryLock();
  // Undoes every lock this holder took.
  void UnlockAll();
  bool IsLocked() const { return count_ > 0; }
  int GetRecursionCount() const { return count_; }

 private:
  CriticalSection& section_;
  int count_ = 0;
};

}  // namespace Net
