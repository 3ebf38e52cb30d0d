#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// What test threads wait on while other threads change the state it guards: each change is made
// under the lock and wakes the waiters, so a test waits for a condition instead of sleeping.
namespace devserver {

// Long enough never to expire on a loaded machine under a sanitizer; a test that waits this
// long has failed.
inline constexpr std::chrono::milliseconds kGenerousWait{10000};
// How long a test gives a thread to do what it must not do (return from a call that has to
// wait, for instance) before it lets the condition go; a fault shows at least sometimes.
inline constexpr std::chrono::milliseconds kNegativeWait{50};

class Monitor {
 public:
  // Notifies under the lock: a waiter that sees the change may destroy the monitor at once.
  template <typename Change>
  void Update(Change change) {
    std::lock_guard<std::mutex> guard(m_mutex);
    change();
    m_changed.notify_all();
  }

  template <typename Predicate>
  bool WaitUntil(Predicate predicate, std::chrono::milliseconds timeout = kGenerousWait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, predicate);
  }

  // Reads the guarded state under the lock.
  template <typename Read>
  auto Get(Read read) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return read();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

// Holds the threads that reach it until a test opens it, and tells the test who has arrived.
class Gate {
 public:
  void Pass() {
    m_monitor.Update([this] { ++m_arrived; });
    m_monitor.WaitUntil([this] { return m_open; });
  }
  bool WaitArrived(int count = 1) {
    return m_monitor.WaitUntil([this, count] { return m_arrived >= count; });
  }
  void Open() {
    m_monitor.Update([this] { m_open = true; });
  }

 private:
  Monitor m_monitor;
  int m_arrived = 0;
  bool m_open = false;
};

// A flag another thread raises once, for instance when a blocking call has returned.
class Flag {
 public:
  void Raise() {
    m_monitor.Update([this] { m_raised = true; });
  }
  bool WaitRaised(std::chrono::milliseconds timeout = kGenerousWait) {
    return m_monitor.WaitUntil([this] { return m_raised; }, timeout);
  }

 private:
  Monitor m_monitor;
  bool m_raised = false;
};

}  // namespace devserver
