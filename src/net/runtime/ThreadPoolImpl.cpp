/*
 * Runs the pool's passes, either on detached worker threads or on the thread that calls Process,
 * and moves workers and their sockets in and out. ProcessAllEvents serves both ways: it services
 * referrers, then queued custom events, then socket readiness, and repeats until a pass finds
 * nothing to do. Workers are started, stopped and picked under the main lock, which keeps a socket
 * from being registered with a reactor that has already handed its sockets over. A stopped worker
 * moves from the running to the leaving set and removes itself from there at its end, which the
 * destructor waits for.
 */
#include "net/runtime/ThreadPoolImpl.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/SystemInfo.h"

namespace Net {

namespace {
constexpr int kMaxThreadCount = 511;
constexpr auto kLeaveCheckInterval = std::chrono::milliseconds(10);
// The wait of the later polls of one batch of socket events.
constexpr int kBatchPollTimeoutMs = 1;
}  // namespace

std::unique_ptr<CThreadPoolImpl> CThreadPool::Create(IThreadPoolEvent* eventSink, int threadCount) {
  std::unique_ptr<CThreadPoolImpl> pool(new CThreadPoolImpl);
  // Set before any worker starts, so that the first workers already report OnThreadBegin to it.
  pool->SetEventSink(eventSink);
  pool->SetDesiredThreadCount(threadCount);
  return pool;
}

CThreadPoolImpl::CThreadPoolImpl() : m_ownWorker(new CWorkerThread) {
  m_ownWorker->m_reactor->WatchWakeup(m_wakeup);
}

CThreadPoolImpl::~CThreadPoolImpl() {
  {
    CriticalSectionLock lock(m_mainLock, true);
    if (!m_referrers.empty()) {
      PrintRemainingReferrers_NOLOCK();
    }
    // Takes the main lock again while it is held here, so that lock has to be re-entrant.
    // m_destroying may only be set afterwards, because SetDesiredThreadCount returns early once it
    // is true.
    SetDesiredThreadCount(0);
    m_destroying = true;
  }
  for (;;) {
    {
      CriticalSectionLock lock(m_mainLock, true);
      if (m_leavingWorkers.empty()) {
        break;
      }
    }
    // A leaving worker may sleep in a long poll; a signal wakes one sleeper at a time.
    m_wakeup->Signal();
    // The main lock is released by now; a worker takes it before this mutex, so holding both here
    // in the other order could deadlock. A notification sent between the check above and this wait
    // is missed, which the time limit makes up for.
    std::unique_lock<std::mutex> wait(m_workerLeftMutex);
    m_workerLeft.wait_for(wait, kLeaveCheckInterval);
  }
}

void CThreadPoolImpl::SetDesiredThreadCount(int threadCount) {
  if (threadCount < 0 || threadCount > kMaxThreadCount) {
    ThrowException("Invalid thread count !" + std::to_string(threadCount));
  }
  CriticalSectionLock lock(m_mainLock, true);
  if (m_destroying || threadCount == m_desiredThreadCount) {
    return;
  }
  while (static_cast<int>(m_runningWorkers.size()) < threadCount) {
    StartWorker_NOLOCK();
  }
  while (static_cast<int>(m_runningWorkers.size()) > threadCount) {
    StopWorker_NOLOCK();
  }
  m_desiredThreadCount = threadCount;
}

void CThreadPoolImpl::StartWorker_NOLOCK() {
  WorkerPtr worker(new CWorkerThread);
  worker->m_reactor->WatchWakeup(m_wakeup);
  // The kernel's thread id can only be asked for on the thread itself, so WorkerLoop sends it back
  // through this promise.
  std::promise<int64_t> started;
  std::future<int64_t> kernelThreadId = started.get_future();
  std::thread thread(&CThreadPoolImpl::WorkerLoop, this, worker, std::move(started));
  worker->m_threadId = thread.get_id();
  worker->m_threadHandle = thread.native_handle();
  thread.detach();  // nothing joins a worker: the destructor waits for the leaving set instead
  // Blocks with the main lock held. This cannot deadlock as long as WorkerLoop sets the value
  // before it takes a lock or calls the event sink.
  worker->m_kernelThreadId = kernelThreadId.get();
  // The pool's own reactor is not polled while workers run, so the first worker takes over the
  // sockets gathered there.
  if (m_runningWorkers.empty()) {
    CIoReactorEventNotifier::HandOverSockets(*m_ownWorker->m_reactor, *worker->m_reactor);
  }
  m_runningWorkers.push_back(std::move(worker));
}

void CThreadPoolImpl::StopWorker_NOLOCK() {
  // The list must not be empty, or the modulo divides by zero; the caller's loop ensures that.
  // After the erase the cursor may equal the new size, which the modulo of the next use brings
  // back into range: with 3 workers and index 2 removed, the next pick is (2 + 1) % 2 = 1.
  m_roundRobinCursor = (m_roundRobinCursor + 1) % static_cast<int>(m_runningWorkers.size());
  const size_t index = static_cast<size_t>(m_roundRobinCursor);
  WorkerPtr worker = m_runningWorkers[index];
  worker->m_stop.store(true);
  m_runningWorkers.erase(m_runningWorkers.begin() + static_cast<ptrdiff_t>(index));
  m_leavingWorkers.push_back(std::move(worker));
  m_wakeup->Signal();
}

CWorkerThread& CThreadPoolImpl::GetWorkerRoundRobin_NOLOCK() {
  if (m_runningWorkers.empty()) {
    return *m_ownWorker;
  }
  m_roundRobinCursor = (m_roundRobinCursor + 1) % static_cast<int>(m_runningWorkers.size());
  return *m_runningWorkers[static_cast<size_t>(m_roundRobinCursor)];
}

CWorkerThread& CThreadPoolImpl::GetWorkerWithFewestSockets_NOLOCK() {
  CWorkerThread* best = m_ownWorker.get();
  int bestCount = 0;
  for (const WorkerPtr& worker : m_runningWorkers) {
    const int count = worker->m_reactor->GetAssociatedSocketCount();
    // The own worker stands for "none picked yet", so the first running worker is taken whatever
    // its count. Ties keep the earlier one: counts 3, 1, 1 pick the second.
    if (best == m_ownWorker.get() || count < bestCount) {
      best = worker.get();
      bestCount = count;
    }
  }
  return *best;
}

void CThreadPoolImpl::WorkerLoop(WorkerPtr worker, std::promise<int64_t> started) {
  // Has to come first: StartWorker_NOLOCK waits for it while holding the main lock.
  started.set_value(GetCurrentThreadID());
  if (IThreadPoolEvent* sink = m_eventSink.load()) {
    sink->OnThreadBegin();
  }
  const ThreadPoolProcessParam param{true};
  while (!worker->m_stop.load()) {
    CWorkResult result;
    // The 1 only says that waiting is allowed; the length of the sleep comes from
    // m_workerPollTimeoutMs.
    ProcessAllEvents(*worker, result, 1, param);
  }
  if (IThreadPoolEvent* sink = m_eventSink.load()) {
    sink->OnThreadEnd();
  }
  CriticalSectionLock lock(m_mainLock, true);
  // This worker left the running list when it was stopped, so the round robin cannot pick it as
  // its own heir; with no worker left it yields the pool's own one.
  CIoReactorEventNotifier::HandOverSockets(*worker->m_reactor,
                                           *GetWorkerRoundRobin_NOLOCK().m_reactor);
  std::erase_if(m_leavingWorkers,
                [&worker](const WorkerPtr& leaving) { return leaving.get() == worker.get(); });
  // Told under the main lock: once the destructor sees the leaving set empty, this thread no
  // longer touches the pool.
  std::lock_guard<std::mutex> guard(m_workerLeftMutex);
  m_workerLeft.notify_all();
}

void CThreadPoolImpl::ProcessAllEvents(CWorkerThread& worker, CWorkResult& result, int maxWaitMs,
                                       const ThreadPoolProcessParam& param) {
  CPassScratch& scratch = worker.m_scratch;
  const int batchPollTimeoutMs = maxWaitMs > 0 ? kBatchPollTimeoutMs : 0;
  for (;;) {
    CWorkResult referrerWork;
    const bool issued = EveryThreadReferrer_Process(param, &referrerWork, scratch);
    result.Accumulate(referrerWork);
    CWorkResult eventWork;
    ProcessCustomValueEvents(param, &eventWork);
    result.Accumulate(eventWork);
    const bool busy = !referrerWork.IsEmpty() || !eventWork.IsEmpty();

    // Socket events are drained in batches, for at most about 1 ms when waiting is allowed,
    // before the referrers are serviced again; a wake-up for queued output ends the batch.
    const int64_t startMs = GetPreciseCurrentTimeMs();
    // Read at every pass: a changed time-out and a wake-up after it take effect at once, not
    // after a sleep of the old length.
    int pollTimeoutMs = maxWaitMs > 0 ? m_workerPollTimeoutMs.load() : 0;
    if (scratch.m_sendDueMs != INT64_MAX && pollTimeoutMs != 0) {
      // Sleep no longer than until queued output may leave.
      const int64_t untilDueMs = std::max<int64_t>(0, scratch.m_sendDueMs - startMs);
      // With a time-out of 10 and output due 3 ms after startMs, the poll sleeps 3 ms; overdue
      // output gives 0. A negative time-out counts as longer than any due time.
      if (pollTimeoutMs < 0 || untilDueMs < pollTimeoutMs) {
        pollTimeoutMs = static_cast<int>(untilDueMs);
      }
    }
    for (bool first = true;; first = false) {
      const bool woken =
          worker.m_reactor->Poll(scratch.m_events, first ? pollTimeoutMs : batchPollTimeoutMs);
      if (scratch.m_events.empty()) {
        // Only an empty first poll after a pass without work ends the call. After work, or once a
        // batch is drained, the referrers get another pass, since handling may have queued more.
        if (issued || busy || !first) {
          break;
        }
        return;
      }
      ProcessSocketEvents(worker);
      // The clock limits the batch only when waiting is allowed; a pumped pool drains until a poll
      // comes back empty or reports a wake-up.
      if (woken || (maxWaitMs > 0 && GetPreciseCurrentTimeMs() - startMs >= 1)) {
        break;
      }
    }
  }
}

void CThreadPoolImpl::ProcessSocketEvents(CWorkerThread& worker) {
  for (CIoEventStatus& event : worker.m_scratch.m_events) {
    event.m_socket->OnSocketIoAvail(&event.m_socket, event, worker.m_scratch.m_lv);
    worker.m_reactor->CountHandledEvent();
  }
  // The events' references must not keep sockets alive until the next poll, which for a pumped
  // pool may be long in coming.
  worker.m_scratch.m_events.clear();
}

void CThreadPoolImpl::Process(int maxWaitMs) { Process(nullptr, maxWaitMs); }

void CThreadPoolImpl::Process(CWorkResult* result, int maxWaitMs) {
  ProcessOwnWorker(result, maxWaitMs, ThreadPoolProcessParam{true});
}

void CThreadPoolImpl::ProcessButDropUserCallback(int maxWaitMs) {
  ProcessOwnWorker(nullptr, maxWaitMs, ThreadPoolProcessParam{false});
}

void CThreadPoolImpl::ProcessOwnWorker(CWorkResult* result, int maxWaitMs,
                                       const ThreadPoolProcessParam& param) {
  // Callers of Process share the own worker and its scratch data, so they take turns here.
  CriticalSectionLock processing(m_processingLock, true);
  {
    CriticalSectionLock lock(m_mainLock, true);
    if (!m_runningWorkers.empty()) {
      return;
    }
  }
  const int64_t startMs = GetPreciseCurrentTimeMs();
  for (;;) {
    // Collected for each round separately, so that the test below sees this round's deliveries and
    // not what the caller's result already held.
    CWorkResult local;
    ProcessAllEvents(*m_ownWorker, local, 0, param);
    if (result != nullptr) {
      result->Accumulate(local);
    }
    if (!local.IsEmpty() || GetPreciseCurrentTimeMs() - startMs >= maxWaitMs) {
      return;
    }
  }
}

bool CThreadPoolImpl::AssociateSocket(const RefCount<IIoFileDescriptor>& socket,
                                      ErrorInfoPtr* error) {
  // Held over both the choice and the registration: a worker hands over its sockets under the same
  // lock, so the chosen one cannot leave in between and strand the new socket.
  CriticalSectionLock lock(m_mainLock, true);
  return GetWorkerWithFewestSockets_NOLOCK().m_reactor->AssociateSocket(socket, true, error);
}

bool CThreadPoolImpl::ContainsCurrentThread() {
  const std::thread::id self = std::this_thread::get_id();
  CriticalSectionLock lock(m_mainLock, true);
  // Looks at running workers only: a worker told to stop no longer counts, nor does a thread that
  // pumps the pool through Process.
  for (const WorkerPtr& worker : m_runningWorkers) {
    if (worker->m_threadId == self) {
      return true;
    }
  }
  return false;
}

void CThreadPoolImpl::GetThreadInfos(std::vector<CThreadInfo>& out) {
  CriticalSectionLock lock(m_mainLock, true);
  for (const WorkerPtr& worker : m_runningWorkers) {
    // Appends to out and keeps what the caller already had in it.
    out.push_back({static_cast<uint64_t>(worker->m_kernelThreadId), worker->m_threadHandle});
  }
}

int CThreadPoolImpl::GetThreadCount() {
  CriticalSectionLock lock(m_mainLock, true);
  return static_cast<int>(m_runningWorkers.size());
}

}  // namespace Net
