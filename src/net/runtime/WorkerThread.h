#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "net/runtime/FavoriteLV.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/IoReactor.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadReferrer.h"

namespace Net {

// One referrer as a pass sees it; the strong heart keeps it callable until the pass ends.
struct CReferrerSnapshotEntry {
  IThreadReferrer* m_referrer;
  bool m_heartbeatRole;
  bool m_userTaskRole;
  CReferrerHeartPtr m_heart;
};

// What one thread reuses pass after pass.
struct CPassScratch {
  FavoriteLV m_lv;
  std::vector<CReferrerSnapshotEntry> m_referrers;
  CIoEventStatusList m_events;
  // The earliest send issuing the referrers asked for in the last pass; INT64_MAX when none.
  int64_t m_sendDueMs = INT64_MAX;
};

// A worker of a pool: its reactor and, for a worker thread, the thread's identity and stop flag.
// The pool's own worker has a reactor but no thread. Shared between the pool's sets and the
// running thread.
struct CWorkerThread {
  RefCount<CIoReactorEventNotifier> m_reactor = CIoReactorEventNotifier::Create();
  // Set once under the pool's main lock; the worker leaves after the pass that sees it.
  std::atomic<bool> m_stop{false};
  std::thread::id m_threadId;
  std::thread::native_handle_type m_threadHandle{};
  int64_t m_kernelThreadId = 0;
  // Used only by the worker's own thread, or under the pool's processing lock for the own worker.
  CPassScratch m_scratch;
};

}  // namespace Net
