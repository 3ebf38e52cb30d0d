/*
 * Ties one periodic task on the global timer thread to its own lifetime; each firing queues the
 * event on the pool.
 */
#include "net/runtime/ThreadPoolPeriodicPoster.h"

#include "net/runtime/ThreadPoolImpl.h"

namespace Net {

// Post may run on the timer thread before this constructor returns, so m_task is declared last and
// the fields Post reads are already set.
CThreadPoolPeriodicPoster::CThreadPoolPeriodicPoster(IThreadReferrer* referrer,
                                                     CustomValueEvent value, CThreadPoolImpl* pool,
                                                     int64_t periodMs)
    : m_timer(CGlobalTimerThread::GetSharedPtr()),
      m_referrer(referrer),
      m_value(value),
      m_pool(pool),
      m_task(m_timer->TimerMiniTask_Add(periodMs, &CThreadPoolPeriodicPoster::Post, this)) {}

CThreadPoolPeriodicPoster::~CThreadPoolPeriodicPoster() { m_timer->TimerMiniTask_Remove(m_task); }

void CThreadPoolPeriodicPoster::SetPostInterval(int64_t periodMs) {
  m_timer->TimerMiniTask_SetInterval(m_task, periodMs);
}

void CThreadPoolPeriodicPoster::Post(void* context) {
  auto* self = static_cast<CThreadPoolPeriodicPoster*>(context);
  // A referrer that has left the pool simply has the post refused.
  self->m_pool->PostCustomValueEvent(self->m_referrer, self->m_value);
}

}  // namespace Net
