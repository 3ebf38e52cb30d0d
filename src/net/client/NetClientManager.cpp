/*
 * Keeps a loop on its own thread that trims pooled objects and rechecks the shared pool's thread
 * count. AddLiveWorker runs the same check on its caller's thread, so m_lock serializes the two.
 * Teardown ends the loop before releasing what it uses.
 */
#include "net/client/NetClientManager.h"

#include "net/runtime/Singleton.h"
#include "net/runtime/SystemInfo.h"
#include "net/runtime/ThreadPool.h"

namespace Net {
namespace {
constexpr int kHousekeepingIntervalMs = 100;
}  // namespace

// m_thread is declared last, so ThreadProc starts with the other members already built.
CNetClientManager::CNetClientManager()
    : m_pooledObjects(CSingleton<CFavoritePooledObjects>::GetSharedPtr()),
      m_timerThread(CGlobalTimerThread::GetSharedPtr()),
      m_sharedNetWorkerPool(CThreadPool::Create(nullptr, 0)),
      m_zeroThreadNetWorkerPool(CThreadPool::Create(nullptr, 0)),
      m_thread([this] { ThreadProc(); }) {}

CNetClientManager::~CNetClientManager() {
  m_stop.store(true);
  // Can wait out a whole Sleep, since m_stop is read once per pass.
  if (m_thread.joinable()) m_thread.join();
  m_zeroThreadNetWorkerPool.reset();
  m_sharedNetWorkerPool.reset();
  m_timerThread.reset();
  m_pooledObjects.reset();
}

RefCount<CNetClientManager> CNetClientManager::Get() {
  return CSingleton<CNetClientManager>::GetSharedPtr();
}

void CNetClientManager::AddLiveWorker() {
  // Counted first, because AdjustThreadCount does nothing at zero.
  m_liveWorkerCount.fetch_add(1);
  AdjustThreadCount();
}

void CNetClientManager::AdjustThreadCount() {
  CriticalSectionLock lock(m_lock, true);
  if (m_liveWorkerCount.load() > 0 && m_sharedNetWorkerPool->GetThreadCount() < 1) {
    m_sharedNetWorkerPool->SetDesiredThreadCount(1);
  }
}

void CNetClientManager::ThreadProc() {
  while (!m_stop.load()) {
    {
      CriticalSectionLock lock(m_lock, true);
      m_pooledObjects->ShrinkOnNeed();
    }
    AdjustThreadCount();
    Sleep(kHousekeepingIntervalMs);
  }
}

}  // namespace Net
