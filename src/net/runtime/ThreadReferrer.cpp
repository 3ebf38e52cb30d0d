/*
 * Guards the referrer's heart with a lock, and passes wake-ups and timed requests through atomics
 * to the pool that gives it the heartbeat role.
 */
#include "net/runtime/ThreadReferrer.h"

#include <cstdio>
#include <utility>

namespace Net {

void IThreadReferrer::CreateReferrerHeart() {
  CReferrerHeartPtr heart(new CReferrerHeart);
  std::lock_guard<std::mutex> lock(m_heartLock);
  m_netCoreHeart = heart;
  m_netCoreHeartWeak = heart;
}

void IThreadReferrer::ReleaseReferrerHeart() {
  // Declared before the guard, so it is destroyed after the unlock.
  CReferrerHeartPtr last;  // let go outside the lock
  std::lock_guard<std::mutex> lock(m_heartLock);
  last = std::move(m_netCoreHeart);
  m_netCoreHeart.reset();
}

bool IThreadReferrer::HasReferrerHeart() const {
  std::lock_guard<std::mutex> lock(m_heartLock);
  return static_cast<bool>(m_netCoreHeart);
}

void IThreadReferrer::TryGetReferrerHeart(CReferrerHeartPtr& out) const {
  std::lock_guard<std::mutex> lock(m_heartLock);
  out = m_netCoreHeartWeak.lock();
}

WeakRefCount<CReferrerHeart> IThreadReferrer::GetReferrerHeartWeak() const {
  std::lock_guard<std::mutex> lock(m_heartLock);
  return m_netCoreHeartWeak;
}

void IThreadReferrer::WakeSendIssuing() {
  if (const RefCount<CIoWakeup> wakeup = m_sendWakeup.load()) wakeup->Signal();
}

void IThreadReferrer::RequestHeartbeat() {
  // Stored first, so the worker woken next finds it set.
  m_heartbeatDue.store(true);
  WakeSendIssuing();
}

void IThreadReferrer::IssueSendNoLaterThan(int64_t dueMs) {
  int64_t asked = m_sendDueMs.load(std::memory_order_relaxed);
  // A failed exchange reloads asked. With 500 stored, 420 replaces it, while 600 ends the loop at
  // once.
  while (dueMs < asked && !m_sendDueMs.compare_exchange_weak(asked, dueMs)) {
  }
}

void IThreadReferrer::PrintDebugInfo(int indent) const {
  for (const std::string& line : m_descriptionLines) {
    std::printf("%*s%s\n", indent, "", line.c_str());
  }
}

}  // namespace Net
