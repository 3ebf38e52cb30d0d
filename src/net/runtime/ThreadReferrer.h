#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/runtime/FavoriteLV.h"
#include "net/runtime/IoWakeup.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/WorkResult.h"

namespace Net {

// A value the pool queues for a referrer without interpreting it.
using CustomValueEvent = int32_t;

// Empty object whose lifetime says that its referrer may still be called.
class CReferrerHeart {};
using CReferrerHeartPtr = RefCount<CReferrerHeart>;

// Base of everything a thread pool drives. The owner creates the heart before registering and
// releases it when it starts to shut down; pools call the referrer only while they can hold the
// heart, so once it is gone and UnregisterReferrer has returned, the referrer may be deleted.
class IThreadReferrer {
 public:
  IThreadReferrer() = default;
  IThreadReferrer(const IThreadReferrer&) = delete;
  IThreadReferrer& operator=(const IThreadReferrer&) = delete;
  virtual ~IThreadReferrer() = default;

  // Heartbeat role; never on two threads at once for one referrer.
  virtual void ProcessHeartbeat(FavoriteLV& lv) = 0;
  // Heartbeat role, every pass; true when something was sent.
  virtual bool EveryRemote_IssueSendOnNeed() = 0;
  // User-task role, every pass; may run on several threads at once.
  virtual void DoUserTask(const ThreadPoolProcessParam& param, CWorkResult* result) = 0;
  // Once per queued custom event; may run on several threads at once.
  virtual void OnCustomValueEvent(const ThreadPoolProcessParam& param, CWorkResult* result,
                                  CustomValueEvent value) = 0;

  // Owner side of the heart. Create it before the first registration; release it to stop
  // further calls (passes that already hold it finish first).
  void CreateReferrerHeart();
  void ReleaseReferrerHeart();
  bool HasReferrerHeart() const;

  // out becomes a strong reference to the heart while it lives, else empty. Any thread.
  void TryGetReferrerHeart(CReferrerHeartPtr& out) const;
  WeakRefCount<CReferrerHeart> GetReferrerHeartWeak() const;

  // Wakes a worker of the pool that gives this referrer its heartbeat role, so that output
  // queued while every worker sleeps in its poll is issued at once, not at the next pass.
  // Nothing before that registration. Any thread.
  void WakeSendIssuing();
  // Asks that pool for a pass of send issuing no later than dueMs (a clock time): output held
  // by a delay leaves when the delay ends, and no worker spins meanwhile. Wakes no one: the
  // caller is the issuing itself, whose worker reads the time before it sleeps again. Any
  // thread; the earliest time asked counts until a pass takes it.
  void IssueSendNoLaterThan(int64_t dueMs);
  // Has the next pass of that pool run the heartbeat, however little of the heartbeat interval
  // has passed, and wakes a worker for it: work that the heartbeat starts (a client's connect)
  // begins at once. Any thread.
  void RequestHeartbeat();

  // Writes each description line after indent spaces to the standard output.
  void PrintDebugInfo(int indent) const;
  void AddDescriptionLine(std::string line) { m_descriptionLines.push_back(std::move(line)); }

 private:
  friend class CThreadPoolImpl;

  // The heart's references. A reconnect creates a new heart on the user's thread while the
  // last connection's disconnecting heartbeat may still release the old one on a worker, and
  // the pools read the weak reference meanwhile: the lock orders them.
  mutable std::mutex m_heartLock;
  CReferrerHeartPtr m_netCoreHeart;
  WeakRefCount<CReferrerHeart> m_netCoreHeartWeak;

  // Written only by the thread in the heartbeat part; the in-progress counter keeps that part
  // on one thread at a time and orders its successive holders.
  int64_t m_lastHeartbeatTimeMs = 0;
  std::atomic<int> m_heartbeatInProgress{0};
  // Set by RequestHeartbeat until a pass runs the heartbeat.
  std::atomic<bool> m_heartbeatDue{false};

  // The heartbeat pool's wake-up, set when the referrer registers for that role.
  std::atomic<RefCount<CIoWakeup>> m_sendWakeup;
  // The earliest pass asked by IssueSendNoLaterThan; INT64_MAX when none.
  std::atomic<int64_t> m_sendDueMs{INT64_MAX};

  std::vector<std::string> m_descriptionLines;
};

}  // namespace Net
