#include "net/runtime/TimerThread.h"

#include <chrono>
#include <mutex>

#include "net/runtime/Clock.h"

namespace Net {

RefCount<CGlobalTimerThread> CGlobalTimerThread::GetSharedPtr() {
  // The instance lives as long as someone holds it (the client manager, each poster), so its
  // thread is stopped and joined rather than left running into the process's exit.
  static std::mutex mutex;
  static WeakRefCount<CGlobalTimerThread> instance;
  std::lock_guard<std::mutex> guard(mutex);
  RefCount<CGlobalTimerThread> timer = instance.lock();
  if (!timer) {
    timer = RefCount<CGlobalTimerThread>(new CGlobalTimerThread);
    timer->Start();
    instance = timer;
  }
  return timer;
}

void CGlobalTimerThread::Start() {
  m_thread = std::thread(&CGlobalTimerThread::Run, weak_from_this());
}

CGlobalTimerThread::~CGlobalTimerThread() {
  if (m_thread.get_id() == std::this_thread::get_id()) {
    m_thread.detach();  // the last reference went on the thread itself, which now ends
  } else {
    m_thread.join();
  }
}

int64_t CGlobalTimerThread::GetCachedTime() { return GetPreciseCurrentTimeMs(); }

CGlobalTimerThread::TimerEventHandle CGlobalTimerThread::TimerMiniTask_Add(int64_t periodMs,
                                                                           TaskFunction function,
                                                                           void* context) {
  const int64_t nowMs = GetCachedTime();
  CriticalSectionLock lock(m_lock, true);
  const TimerEventHandle handle = ++m_lastHandle;
  m_tasks.emplace(handle, CTask{nowMs, periodMs, function, context});
  return handle;
}

void CGlobalTimerThread::TimerMiniTask_Remove(TimerEventHandle handle) {
  CriticalSectionLock lock(m_lock, true);
  m_tasks.erase(handle);
}

void CGlobalTimerThread::TimerMiniTask_SetInterval(TimerEventHandle handle, int64_t periodMs) {
  CriticalSectionLock lock(m_lock, true);
  auto it = m_tasks.find(handle);
  if (it != m_tasks.end()) {
    it->second.m_periodMs = periodMs;
  }
}

void CGlobalTimerThread::Run(WeakRefCount<CGlobalTimerThread> timer) {
  // Holding the instance only during a pass lets the last reference go at any time, including
  // inside a task: the loop then finds it gone and ends.
  while (RefCount<CGlobalTimerThread> self = timer.lock()) {
    self->RunDueTasks(GetCachedTime());
    self.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CGlobalTimerThread::RunDueTasks(int64_t nowMs) {
  CriticalSectionLock lock(m_lock, true);
  // A task may add or remove tasks (the lock is recursive), so each step looks its place up
  // again by handle.
  for (auto it = m_tasks.begin(); it != m_tasks.end();) {
    const TimerEventHandle handle = it->first;
    if (it->second.m_dueTimeMs < nowMs) {
      it->second.m_function(it->second.m_context);
      it = m_tasks.find(handle);
      if (it != m_tasks.end()) {
        CTask& task = it->second;
        task.m_dueTimeMs += task.m_periodMs;
        // One that fell behind (a stalled thread, a sleeping device) fires once and starts
        // again from now rather than catching up one firing per pass.
        if (task.m_dueTimeMs < nowMs) {
          task.m_dueTimeMs = nowMs + task.m_periodMs;
        }
      }
    }
    it = m_tasks.upper_bound(handle);
  }
}

}  // namespace Net
