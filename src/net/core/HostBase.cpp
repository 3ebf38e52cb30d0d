/*
 * Keeps the per-host state around the user work queue: whether work is left, whether too much has
 * piled up for too long, and how long sends are coalesced. Queue questions go through the core
 * when there is one; a host without a core reads its own members directly.
 */
#include "net/core/HostBase.h"

#include "net/core/NetCoreImpl.h"
#include "net/core/UserTaskQueue.h"
#include "net/runtime/NetConfig.h"

namespace Net {

namespace NetUtil {

// The bounds are exclusive: a ping of 99 gives 30 and 100 gives 150. A ping of 0 falls in the
// lowest band and gives 0.
int32_t SetManualOrAutoCoalesceInterval(bool automatic, int32_t recentPingMs, int32_t manualMs) {
  if (!automatic) return manualMs;
  if (recentPingMs < 10) return 0;
  if (recentPingMs < 100) return 30;
  if (recentPingMs < 300) return 150;
  return 300;
}

}  // namespace NetUtil

CHostBase::CHostBase(CNetCoreImpl* owner)
    : core(owner), coalesceIntervalMs(CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs) {}

// Items are popped one by one because the standard does not fix the order in which a deque
// destroys its elements.
CHostBase::~CHostBase() {
  while (!userWorkItems.empty()) userWorkItems.pop_front();
}

bool CHostBase::CanBeDeleted() { return !HasUserWorkItem(); }

bool CHostBase::HasUserWorkItem() const {
  if (core != nullptr) return core->HasUserWorkItem(*this);
  return CUserTaskQueue::HasWork_NOLOCK(*this);
}

bool CHostBase::CheckMessageOverloadAmount() const {
  const size_t count = core != nullptr ? static_cast<size_t>(core->GetUserWorkItemCount(*this))
                                       : userWorkItems.size();
  return count >= static_cast<size_t>(CNetConfig::MessageOverloadWarningLimit);
}

// The first call that finds an overload only starts the clock. If that is at time T and the limit
// is L, true comes at T + L at the earliest, and next at L after that call.
bool CHostBase::MessageOverloadChecking(int64_t nowMs) {
  if (!overloadNoticed) {
    if (CheckMessageOverloadAmount()) {
      overloadNoticed = true;
      overloadSinceMs = nowMs;
    }
    return false;
  }
  if (!CheckMessageOverloadAmount()) {
    // Falling below the limit even once disarms the check, so the next overload must last the full
    // time again.
    overloadNoticed = false;
    return false;
  }
  if (nowMs - overloadSinceMs < CNetConfig::MessageOverloadWarningLimitTimeMs) return false;
  overloadSinceMs = nowMs;
  return true;
}

void CHostBase::SetManualOrAutoCoalesceInterval(int32_t manualMs) {
  // The result is stored, so a later change of recentPingMs or autoCoalesce shows only after
  // another call.
  coalesceIntervalMs =
      NetUtil::SetManualOrAutoCoalesceInterval(autoCoalesce, recentPingMs, manualMs);
}

}  // namespace Net
