#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/IoFileDescriptor.h"
#include "net/runtime/IoWakeup.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolEvent.h"
#include "net/runtime/ThreadReferrer.h"
#include "net/runtime/WorkResult.h"
#include "net/runtime/WorkerThread.h"

namespace Net {

// Identity of one worker thread.
struct CThreadInfo {
  uint64_t m_threadId = 0;  // as GetCurrentThreadID gives it on that thread
  std::thread::native_handle_type m_threadHandle{};
};

// Every pass of a pool gives each referrer its heartbeat and user work, delivers queued custom
// events and hands socket readiness to the sockets. Worker threads run passes on their own; a
// pool with no worker threads runs them inside Process on the caller's thread.
//
// Lock order: the timer thread's lock and the processing lock each before the main lock, the main
// lock before reactor locks. No lock of the pool or of a reactor is held while a referrer, an
// event handler or a socket runs.
class CThreadPoolImpl final : public CThreadPool {
 public:
  // Reports still registered referrers on the standard output, then waits for every worker
  // thread to leave.
  ~CThreadPoolImpl() override;

  // Starts or stops workers until threadCount run. A stopping worker finishes its pass and
  // hands its sockets to another worker, the last one to the pool's own reactor.
  void SetDesiredThreadCount(int threadCount) override;

  // Pumps a pool without worker threads on the calling thread, never sleeping: passes repeat
  // until one delivers something or maxWaitMs have passed (0: exactly one round). Does nothing
  // while the pool has worker threads.
  void Process(int maxWaitMs) override;
  void Process(CWorkResult* result, int maxWaitMs);
  // The same passes, with user callbacks not allowed.
  void ProcessButDropUserCallback(int maxWaitMs);

  // How long an idle worker thread waits in its poll for a socket event before it runs the next
  // pass; 1 ms unless changed. Queued sends, posted custom events and socket events end the wait
  // at once.
  void SetWorkerPollTimeoutMs(int timeoutMs) { m_workerPollTimeoutMs.store(timeoutMs); }

  // Registers the socket, edge-triggered, with the reactor of the worker that has the fewest
  // sockets. False, with the reason in error when given, when epoll refuses it.
  bool AssociateSocket(const RefCount<IIoFileDescriptor>& socket, ErrorInfoPtr* error = nullptr);

  void SetEventSink(IThreadPoolEvent* eventSink) { m_eventSink.store(eventSink); }
  bool ContainsCurrentThread();
  void GetThreadInfos(std::vector<CThreadInfo>& out);
  int GetThreadCount();

  // The heartbeat role gets the heartbeat and the send issuing, the other role the user work;
  // registering again with the other value gives both. Throws when the referrer has no heart.
  void RegisterReferrer(IThreadReferrer* referrer, bool heartbeatRole);
  // Returns once the referrer is gone from the pool: its owner must have released its heart,
  // and no pass nor event delivery may still hold it. Its queued events are discarded.
  void UnregisterReferrer(IThreadReferrer* referrer);
  // False, queuing nothing, when the referrer is not registered. Events are delivered in posting
  // order, each once, unless the referrer is being removed by then. The first event of an empty
  // queue wakes a worker sleeping in its poll; later ones ride on that wake-up.
  bool PostCustomValueEvent(IThreadReferrer* referrer, CustomValueEvent value);

 private:
  friend class CThreadPool;

  struct CReferrerStatus {
    int m_useCount = 0;  // custom event deliveries now running
    bool m_beingRemoved = false;
    bool m_heartbeatRole = false;
    bool m_userTaskRole = false;
    WeakRefCount<CReferrerHeart> m_heart;
  };
  struct CCustomEventNode {
    IThreadReferrer* m_referrer;
    CustomValueEvent m_value;
  };
  using WorkerPtr = RefCount<CWorkerThread>;

  CThreadPoolImpl();

  void ProcessOwnWorker(CWorkResult* result, int maxWaitMs, const ThreadPoolProcessParam& param);
  void ProcessAllEvents(CWorkerThread& worker, CWorkResult& result, int maxWaitMs,
                        const ThreadPoolProcessParam& param);
  void ProcessSocketEvents(CWorkerThread& worker);
  void WorkerLoop(WorkerPtr worker, std::promise<int64_t> started);
  void StartWorker_NOLOCK();
  void StopWorker_NOLOCK();
  CWorkerThread& GetWorkerRoundRobin_NOLOCK();
  CWorkerThread& GetWorkerWithFewestSockets_NOLOCK();
  void PrintRemainingReferrers_NOLOCK();

  bool EveryThreadReferrer_Process(const ThreadPoolProcessParam& param, CWorkResult* result,
                                   CPassScratch& scratch);
  void ProcessCustomValueEvents(const ThreadPoolProcessParam& param, CWorkResult* result);
  bool PopCustomValueEvent_NOLOCK(IThreadReferrer*& referrer, CustomValueEvent& value);
  void RemoveCustomValueEvents_NOLOCK(IThreadReferrer* referrer);
  bool IncreaseReferrerUseCount_NOLOCK(IThreadReferrer* referrer);
  void DecreaseReferrerUseCount(IThreadReferrer* referrer);

  CriticalSection m_mainLock;
  CriticalSection m_processingLock;

  // Guarded by the main lock.
  std::list<CCustomEventNode> m_customEvents;
  std::list<CCustomEventNode> m_freeCustomEventNodes;  // recycled nodes
  std::vector<WorkerPtr> m_runningWorkers;
  std::vector<WorkerPtr> m_leavingWorkers;
  std::map<IThreadReferrer*, CReferrerStatus> m_referrers;
  int m_desiredThreadCount = 0;
  int m_roundRobinCursor = 0;
  bool m_destroying = false;

  // Watched by every worker's reactor; heartbeat referrers signal it when they queue output, and
  // a custom event posted to an empty queue signals it too.
  const RefCount<CIoWakeup> m_wakeup = CIoWakeup::Create();
  std::atomic<int> m_workerPollTimeoutMs{1};
  WorkerPtr m_ownWorker;
  std::atomic<IThreadPoolEvent*> m_eventSink{nullptr};

  // Wakes the destructor when a worker has left (it also looks again every 10 ms).
  std::mutex m_workerLeftMutex;
  std::condition_variable m_workerLeft;
};

}  // namespace Net
