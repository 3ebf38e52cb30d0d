#include "net/runtime/CriticalSection.h"

#include "net/runtime/Exception.h"

namespace Net {

void CriticalSection::Lock() {
  mutex_.lock();
  if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool CriticalSection::TryLock() {
  if (!mutex_.try_lock()) return false;
  if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return true;
}

void CriticalSection::Unlock() {
  if (!IsLockedByCurrentThread()) ThrowInvalidArgumentException();
  if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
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
