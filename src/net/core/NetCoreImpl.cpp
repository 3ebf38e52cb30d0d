/*
 * Sets up and tears down the core, passes proxies and stubs to the registry, reports errors and
 * drives the periodic OnTick. SetTimerCallbackParameter stores the tick settings, StartTickPoster
 * turns them into a poster on the user-worker pool, and a posted tick event ends in Run_OnTick.
 * The settings and the pool therefore have to be in place before the poster starts.
 */
#include "net/core/NetCoreImpl.h"

#include "net/runtime/ProcHeap.h"

namespace Net {

CNetCoreImpl::CNetCoreImpl() {
  // Rehashing is rare for these: hosts come and go with every connection.
  m_authedHosts.max_load_factor(2.1f);
  m_candidateHosts.max_load_factor(2.1f);
  AllocPreventOutOfMemory();
}

CNetCoreImpl::~CNetCoreImpl() {
  // The poster was given a pointer to this core. Members declared after it, such as the running
  // count, would otherwise be destroyed before it.
  m_tickPoster.reset();
  FreePreventOutOfMemory();
}

void CNetCoreImpl::AttachProxy(IRmiProxy* proxy) {
  m_registry.AttachProxy(proxy, this, AsyncCallbackMayOccur());
}

void CNetCoreImpl::AttachStub(IRmiStub* stub) { m_registry.AttachStub(stub, this); }

void CNetCoreImpl::DetachProxy(IRmiProxy* proxy) {
  m_registry.DetachProxy(proxy, AsyncCallbackMayOccur());
}

void CNetCoreImpl::DetachStub(IRmiStub* stub) { m_registry.DetachStub(stub); }

void CNetCoreImpl::CleanupEveryProxyAndStub() { m_registry.CleanupEveryProxyAndStub(); }

void CNetCoreImpl::ShowError_NOCSLOCK(ErrorInfoPtr errorInfo) {
  if (auto& onError = Get_HasCoreEventFunctionObjects().OnError) onError(errorInfo.get());
  if (INetCoreEvent* sink = GetEventSink_NOCSLOCK()) sink->OnError(errorInfo.get());
}

void CNetCoreImpl::PostCheckReadMessage(CMessage& message, const char*) {
  if (!message.HasBuffer()) ThrowArrayIsNullError();
}

void CNetCoreImpl::SetTimerCallbackParameter(uint32_t intervalMs, int32_t parallelMaxCount,
                                             void* context) {
  m_timerCallbackIntervalMs = intervalMs;
  m_timerCallbackParallelMaxCount = parallelMaxCount;
  m_timerCallbackContext = context;
  if (intervalMs != 0 && parallelMaxCount <= 0) {
    ThrowException("timerCallbackParallelMaxCount must be >0!");
  }
}

void CNetCoreImpl::SetTimerCallbackIntervalMs(int32_t intervalMs) {
  if (m_tickPoster) m_tickPoster->SetPostInterval(intervalMs);
}

void CNetCoreImpl::StartTickPoster() {
  CThreadPoolImpl* pool = m_userWorkerPool.load();
  if (m_timerCallbackIntervalMs == 0 || pool == nullptr) return;
  m_timerCallbackRunningCount.store(0);
  m_tickPoster = std::make_unique<CThreadPoolPeriodicPoster>(this, kCustomValueEvent_Tick, pool,
                                                             m_timerCallbackIntervalMs);
}

void CNetCoreImpl::Run_OnTick() {
  // fetch_add returns the old value, so running includes this call: with a maximum of 2 and two
  // ticks active it is 3, and this tick returns, its count taken back by leave.
  const int32_t running = m_timerCallbackRunningCount.fetch_add(1) + 1;
  // Released on every exit, so that a throwing OnTick does not stop the ticks for good.
  struct Leave {
    std::atomic<int32_t>& count;
    ~Leave() { count.fetch_sub(1); }
  } leave{m_timerCallbackRunningCount};
  if (running > m_timerCallbackParallelMaxCount) return;
  if (auto& onTick = Get_HasCoreEventFunctionObjects().OnTick) onTick(m_timerCallbackContext);
  if (INetCoreEvent* sink = GetEventSink_NOCSLOCK()) sink->OnTick(m_timerCallbackContext);
}

void CNetCoreImpl::AllocPreventOutOfMemory() {
  CriticalSectionLock lock(m_reserveLock, true);
  // The null test lets a repeated call keep the existing reserve instead of leaking it.
  if (m_outOfMemoryReserve == nullptr) {
    m_outOfMemoryReserve = CProcHeap::Alloc(kOutOfMemoryReserveBytes);
  }
}

void CNetCoreImpl::FreePreventOutOfMemory() {
  CriticalSectionLock lock(m_reserveLock, true);
  CProcHeap::Free(m_outOfMemoryReserve);
  // Cleared so that a second call, such as the destructor's, does not free the block twice, and a
  // later AllocPreventOutOfMemory can fill it again.
  m_outOfMemoryReserve = nullptr;
}

}  // namespace Net
