#pragma once

#include <cstdint>
#include <map>
#include <thread>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/RefCount.h"

namespace Net {

// The process-wide thread that starts the engine's periodic chores. It runs mini tasks (a period
// and a function) and only calls them: the work they start is queued on the thread pools.
// Due times and the thread's own now are both engine time.
class CGlobalTimerThread : public EnableRefCountFromThis<CGlobalTimerThread> {
 public:
  using TaskFunction = void (*)(void* context);
  // Opaque; never reused, so a stale handle can never reach another task.
  using TimerEventHandle = uint64_t;

  // The one instance, created at the first request and stopped when the last reference goes.
  static RefCount<CGlobalTimerThread> GetSharedPtr();

  ~CGlobalTimerThread();  // ends the thread
  CGlobalTimerThread(const CGlobalTimerThread&) = delete;
  CGlobalTimerThread& operator=(const CGlobalTimerThread&) = delete;

  // First due now: the task fires on the next pass and then every period.
  TimerEventHandle TimerMiniTask_Add(int64_t periodMs, TaskFunction function, void* context);
  // Waits for a running call of the task; after it returns the task is never called again.
  // An unknown handle is ignored.
  void TimerMiniTask_Remove(TimerEventHandle handle);
  // Keeps the task's next due time; an unknown handle is ignored.
  void TimerMiniTask_SetInterval(TimerEventHandle handle, int64_t periodMs);

  static int64_t GetCachedTime();

 private:
  CGlobalTimerThread() = default;

  struct CTask {
    int64_t m_dueTimeMs;
    int64_t m_periodMs;
    TaskFunction m_function;
    void* m_context;
  };

  void Start();
  static void Run(WeakRefCount<CGlobalTimerThread> timer);
  void RunDueTasks(int64_t nowMs);

  // Held while tasks run (lock order: timer lock before a pool's main lock), so task functions
  // must not be changed while holding a pool's main lock.
  CriticalSection m_lock;
  std::map<TimerEventHandle, CTask> m_tasks;  // in the order they were added
  TimerEventHandle m_lastHandle = 0;
  std::thread m_thread;
};

}  // namespace Net
