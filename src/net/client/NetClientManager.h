#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/ObjectPool.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/runtime/TimerThread.h"

namespace Net {

// One per process, made by the first client and kept until the process ends: the net-worker
// pools the clients share (the threaded one and the one FrameMove runs) and a housekeeping
// thread that shrinks the object pools and gives the shared pool its thread while any client
// uses it.
class CNetClientManager {
 public:
  CNetClientManager();
  ~CNetClientManager();
  CNetClientManager(const CNetClientManager&) = delete;
  CNetClientManager& operator=(const CNetClientManager&) = delete;

  static RefCount<CNetClientManager> Get();

  CThreadPoolImpl* SharedNetWorkerPool() { return m_sharedNetWorkerPool.get(); }
  CThreadPoolImpl* ZeroThreadNetWorkerPool() { return m_zeroThreadNetWorkerPool.get(); }

  // A connection of the threaded net-worker model starts or ends. The first start gives the
  // shared pool its thread at once (the housekeeping pass would only do it within 100 ms);
  // the thread stays once started.
  void AddLiveWorker();
  void RemoveLiveWorker() { m_liveWorkerCount.fetch_sub(1); }
  int GetLiveWorkerCount() const { return m_liveWorkerCount.load(); }
  void AdjustThreadCount();

 private:
  void ThreadProc();

  CriticalSection m_lock;
  RefCount<CFavoritePooledObjects> m_pooledObjects;
  RefCount<CGlobalTimerThread> m_timerThread;
  std::unique_ptr<CThreadPoolImpl> m_sharedNetWorkerPool;
  std::unique_ptr<CThreadPoolImpl> m_zeroThreadNetWorkerPool;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_liveWorkerCount{0};
  std::thread m_thread;
};

}  // namespace Net
