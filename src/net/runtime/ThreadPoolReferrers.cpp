/*
 * Holds the table of referrers and calls them from the pool's passes. A pass copies the entries
 * whose heart still lives, then calls them after leaving the main lock. Custom events take a
 * separate path: a post appends to a queue, and a worker pops one and raises the referrer's use
 * count under one lock, then delivers it outside. Unregistering waits until heart and use count
 * are both gone, so the owner must release the heart first.
 */
#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <typeinfo>

#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ThreadPoolImpl.h"

// The referrer side of a thread pool: registration, the referrers' part of a pass, and custom
// value events.
namespace Net {

namespace {

constexpr auto kUnregisterRetryInterval = std::chrono::milliseconds(10);
constexpr int64_t kUnregisterWarningAfterMs = 30000;

// Names the dynamic type, falling back to the mangled name. The demangler allocates its result
// with malloc, hence the free.
std::string ClassNameOf(const IThreadReferrer& referrer) {
  const char* mangled = typeid(referrer).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

// Leaves the heartbeat part of a referrer, also when its code throws.
class HeartbeatTurn {
 public:
  // The first thread in gets 0 and owns the turn; one arriving meanwhile gets 1 and does not. Both
  // count themselves out in the destructor.
  explicit HeartbeatTurn(std::atomic<int>& counter)
      : m_counter(counter), m_owned(counter.fetch_add(1) == 0) {}
  ~HeartbeatTurn() { m_counter.fetch_sub(1); }
  HeartbeatTurn(const HeartbeatTurn&) = delete;
  HeartbeatTurn& operator=(const HeartbeatTurn&) = delete;
  bool Owned() const { return m_owned; }

 private:
  std::atomic<int>& m_counter;
  const bool m_owned;  // no other thread is in this referrer's heartbeat part
};

}  // namespace

// May be called once for each role: the second call finds the entry and only adds its role. The
// heart check comes before the insertion, so a throw leaves the table as it was.
void CThreadPoolImpl::RegisterReferrer(IThreadReferrer* referrer, bool heartbeatRole) {
  CriticalSectionLock lock(m_mainLock, true);
  auto it = m_referrers.find(referrer);
  if (it == m_referrers.end()) {
    if (!referrer->HasReferrerHeart()) {
      ThrowException("ThreadReferrer.m_netCoreHeart is nullptr");
    }
    it = m_referrers.emplace(referrer, CReferrerStatus{}).first;
    it->second.m_heart = referrer->GetReferrerHeartWeak();
  }
  if (heartbeatRole) {
    it->second.m_heartbeatRole = true;
    referrer->m_sendWakeup.store(m_wakeup);
  } else {
    it->second.m_userTaskRole = true;
  }
}

// Blocks until no thread of this pool is in the referrer. Called from one of the referrer's own
// callbacks it would wait for itself, as that callback keeps the heart or the use count held.
void CThreadPoolImpl::UnregisterReferrer(IThreadReferrer* referrer) {
  const int64_t startMs = GetPreciseCurrentTimeMs();
  bool warned = false;
  for (;;) {
    {
      CriticalSectionLock lock(m_mainLock, true);
      auto it = m_referrers.find(referrer);
      if (it == m_referrers.end()) {
        return;
      }
      // From here on no new event delivery can start, so the use count only falls.
      it->second.m_beingRemoved = true;
      if (!it->second.m_heart.lock() && it->second.m_useCount == 0) {
        m_referrers.erase(it);
        // Done under the same lock as the erase: later posts are refused, so no queued event can
        // still point to a deleted referrer.
        RemoveCustomValueEvents_NOLOCK(referrer);
        return;
      }
    }
    // Sleeps without the main lock, which a finishing delivery needs to lower the use count.
    std::this_thread::sleep_for(kUnregisterRetryInterval);
    if (!warned && GetPreciseCurrentTimeMs() - startMs > kUnregisterWarningAfterMs) {
      CFakeWin32::OutputDebugStringA("UnregisterReferrer blocks for 30sec!");
      warned = true;
    }
  }
}

bool CThreadPoolImpl::EveryThreadReferrer_Process(const ThreadPoolProcessParam& param,
                                                  CWorkResult* result, CPassScratch& scratch) {
  std::vector<CReferrerSnapshotEntry>& snapshot = scratch.m_referrers;
  {
    CriticalSectionLock lock(m_mainLock, true);
    for (const auto& [referrer, status] : m_referrers) {
      if (CReferrerHeartPtr heart = status.m_heart.lock()) {
        snapshot.push_back(
            {referrer, status.m_heartbeatRole, status.m_userTaskRole, std::move(heart)});
      }
    }
  }
  struct SnapshotRelease {
    std::vector<CReferrerSnapshotEntry>& entries;
    ~SnapshotRelease() { entries.clear(); }  // lets owners waiting in UnregisterReferrer go on
  } release{snapshot};

  const int64_t nowMs = GetPreciseCurrentTimeMs();
  bool issued = false;
  scratch.m_sendDueMs = INT64_MAX;
  for (const CReferrerSnapshotEntry& entry : snapshot) {
    IThreadReferrer& referrer = *entry.m_referrer;
    if (entry.m_heartbeatRole) {
      HeartbeatTurn turn(referrer.m_heartbeatInProgress);
      if (turn.Owned()) {
        issued |= referrer.EveryRemote_IssueSendOnNeed();
        // Read after the send issuing, which is what asks for a later pass. Taking the value
        // resets it: with requests of 500 and 420 from two referrers the pass reports 420.
        if (referrer.m_sendDueMs.load(std::memory_order_relaxed) != INT64_MAX) {
          scratch.m_sendDueMs =
              std::min(scratch.m_sendDueMs, referrer.m_sendDueMs.exchange(INT64_MAX));
        }
        // The plain load spares the atomic write on passes without a request; the exchange then
        // takes the request once.
        const bool due = referrer.m_heartbeatDue.load(std::memory_order_relaxed) &&
                         referrer.m_heartbeatDue.exchange(false);
        if (due || nowMs - referrer.m_lastHeartbeatTimeMs >=
                       static_cast<int64_t>(CNetConfig::HeartbeatIntervalMs)) {
          // Stored before the call, so a heartbeat that throws is not tried again until the
          // interval has passed or one is requested.
          referrer.m_lastHeartbeatTimeMs = nowMs;
          referrer.ProcessHeartbeat(scratch.m_lv);
        }
      }
    }
    if (entry.m_userTaskRole) {
      referrer.DoUserTask(param, result);
    }
  }
  return issued;
}

bool CThreadPoolImpl::PostCustomValueEvent(IThreadReferrer* referrer, CustomValueEvent value) {
  CriticalSectionLock lock(m_mainLock, true);
  if (m_referrers.find(referrer) == m_referrers.end()) {
    return false;
  }
  // Only the empty-to-waiting edge needs a wake-up: while events wait, a worker is bound to
  // drain the queue, this event included.
  const bool wasEmpty = m_customEvents.empty();
  if (m_freeCustomEventNodes.empty()) {
    m_customEvents.push_back({referrer, value});
  } else {
    // Reuses a node that an earlier event left behind, so a post allocates only when no free node
    // remains.
    m_customEvents.splice(m_customEvents.end(), m_freeCustomEventNodes,
                          m_freeCustomEventNodes.begin());
    m_customEvents.back() = {referrer, value};
  }
  lock.Unlock();
  if (wasEmpty) m_wakeup->Signal();
  return true;
}

bool CThreadPoolImpl::PopCustomValueEvent_NOLOCK(IThreadReferrer*& referrer,
                                                 CustomValueEvent& value) {
  if (m_customEvents.empty()) {
    return false;
  }
  // Copied out before the node moves to the free list, where the next post may overwrite it.
  referrer = m_customEvents.front().m_referrer;
  value = m_customEvents.front().m_value;
  m_freeCustomEventNodes.splice(m_freeCustomEventNodes.begin(), m_customEvents,
                                m_customEvents.begin());
  return true;
}

void CThreadPoolImpl::RemoveCustomValueEvents_NOLOCK(IThreadReferrer* referrer) {
  for (auto it = m_customEvents.begin(); it != m_customEvents.end();) {
    // Taken first, because after the splice the iterator walks the free list instead.
    auto next = std::next(it);
    if (it->m_referrer == referrer) {
      m_freeCustomEventNodes.splice(m_freeCustomEventNodes.begin(), m_customEvents, it);
    }
    it = next;
  }
}

bool CThreadPoolImpl::IncreaseReferrerUseCount_NOLOCK(IThreadReferrer* referrer) {
  auto it = m_referrers.find(referrer);
  if (it == m_referrers.end() || it->second.m_beingRemoved) {
    return false;
  }
  ++it->second.m_useCount;
  return true;
}

void CThreadPoolImpl::DecreaseReferrerUseCount(IThreadReferrer* referrer) {
  CriticalSectionLock lock(m_mainLock, true);
  auto it = m_referrers.find(referrer);
  if (it != m_referrers.end()) {
    --it->second.m_useCount;
  }
}

void CThreadPoolImpl::ProcessCustomValueEvents(const ThreadPoolProcessParam& param,
                                               CWorkResult* result) {
  for (;;) {
    IThreadReferrer* referrer = nullptr;
    CustomValueEvent value = 0;
    bool deliver = false;
    {
      CriticalSectionLock lock(m_mainLock, true);
      if (!PopCustomValueEvent_NOLOCK(referrer, value)) {
        return;
      }
      // In the same lock section as the pop: otherwise UnregisterReferrer could finish in between
      // and the pointer would dangle.
      deliver = IncreaseReferrerUseCount_NOLOCK(referrer);
    }
    if (deliver) {
      // Lowers the count also when the callback throws; a count left raised would block
      // UnregisterReferrer for good.
      struct UseRelease {
        CThreadPoolImpl& pool;
        IThreadReferrer* referrer;
        ~UseRelease() { pool.DecreaseReferrerUseCount(referrer); }
      } release{*this, referrer};
      referrer->OnCustomValueEvent(param, result, value);
    }
  }
}

void CThreadPoolImpl::PrintRemainingReferrers_NOLOCK() {
  std::fputs(
      "ERROR: You MUST delete every thread pool referrer (NetClient, NetServer, ...) before "
      "deleting thread pool object!",
      stdout);
  for (const auto& [referrer, status] : m_referrers) {
    // Only a referrer whose heart still lives is known to exist; a released one is not touched.
    CReferrerHeartPtr heart = status.m_heart.lock();
    if (!heart) {
      continue;
    }
    std::printf("    %s\nCreated at\n", ClassNameOf(*referrer).c_str());
    referrer->PrintDebugInfo(3);
  }
  std::fflush(stdout);
}

}  // namespace Net
