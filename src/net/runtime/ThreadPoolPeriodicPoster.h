#pragma once

#include <cstdint>

#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadReferrer.h"
#include "net/runtime/TimerThread.h"

namespace Net {

class CThreadPoolImpl;

// While alive, posts one custom value event for a referrer to a pool every period, driven by the
// global timer thread; the pool's threads then do the work. Must not be created, changed or
// destroyed while holding that pool's main lock.
class CThreadPoolPeriodicPoster {
 public:
  CThreadPoolPeriodicPoster(IThreadReferrer* referrer, CustomValueEvent value,
                            CThreadPoolImpl* pool, int64_t periodMs);
  ~CThreadPoolPeriodicPoster();  // no post starts after it returns
  CThreadPoolPeriodicPoster(const CThreadPoolPeriodicPoster&) = delete;
  CThreadPoolPeriodicPoster& operator=(const CThreadPoolPeriodicPoster&) = delete;

  void SetPostInterval(int64_t periodMs);

 private:
  static void Post(void* context);

  RefCount<CGlobalTimerThread> m_timer;
  IThreadReferrer* m_referrer;
  CustomValueEvent m_value;
  CThreadPoolImpl* m_pool;
  CGlobalTimerThread::TimerEventHandle m_task;
};

}  // namespace Net
