#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/IoFileDescriptor.h"
#include "net/runtime/IoWakeup.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/TimeAlarm.h"

namespace Net {

// One epoll set and the sockets associated with it. Every worker of a thread pool owns one, and
// so does the pool itself for the time it has no worker threads. A socket is associated with at
// most one reactor at a time; the reactor only reports readiness, the socket itself receives and
// sends until it would block.
class CIoReactorEventNotifier : public EnableRefCountFromThis<CIoReactorEventNotifier> {
 public:
  static constexpr uint32_t kLevelTriggeredMask = 0x5;         // readable, writable
  static constexpr uint32_t kEdgeTriggeredMask = 0x80000005u;  // the same, edge-triggered
  static constexpr int kMaxEventsPerPoll = 1024;

  // Throws Net::Exception "I/O event poll creation failure: errno:<n>" when epoll fails.
  static RefCount<CIoReactorEventNotifier> Create();
  ~CIoReactorEventNotifier();
  CIoReactorEventNotifier(const CIoReactorEventNotifier&) = delete;
  CIoReactorEventNotifier& operator=(const CIoReactorEventNotifier&) = delete;

  // A null socket is ignored and one already associated here stays as it is. Throws when the
  // socket belongs to another reactor. When epoll refuses the descriptor, returns false with the
  // reason in error (or in the debug output when error is null) and leaves it unassociated.
  bool AssociateSocket(const RefCount<IIoFileDescriptor>& socket, bool edgeTriggered,
                       ErrorInfoPtr* error = nullptr);

  // Throws when the socket is not associated here.
  void AssociatedSocket_ChangeToEdgeTrigger(const SocketPtrAndSerial& key);

  // False when the key is not registered here. Call it while the descriptor is still open.
  bool RemoveSocket(const SocketPtrAndSerial& key);

  // Lets wakeup end this reactor's waits (at most one wake-up per reactor; a second call throws).
  // Several reactors may watch one wake-up: a signal then wakes one of those that wait.
  void WatchWakeup(const RefCount<CIoWakeup>& wakeup);

  // Waits at most timeoutMs and fills list with one event per live associated socket that is
  // ready. Events of sockets removed or destroyed meanwhile are dropped. True when the watched
  // wake-up ended the wait; it is cleared then.
  bool Poll(CIoEventStatusList& list, int timeoutMs);

  // Moves every live socket of from to to, level-triggered (edge-triggered again at its first
  // event there), and forgets the entries of destroyed ones.
  static void HandOverSockets(CIoReactorEventNotifier& from, CIoReactorEventNotifier& to);

  // The lock a socket uses for its associated I/O queue.
  CriticalSection& GetCriticalSection() { return m_lock; }

  int GetAssociatedSocketCount();
  // Events handed to sockets since the last once-a-second reset.
  int GetHandledEventCount() const { return m_handledEventCount.load(std::memory_order_relaxed); }
  void CountHandledEvent() { m_handledEventCount.fetch_add(1, std::memory_order_relaxed); }

 private:
  // What the reactor itself knows of a registration, so that an event is matched without
  // reading the socket object, which may already be gone.
  struct Registration {
    const IIoFileDescriptor* m_address = nullptr;
    WeakRefCount<IIoFileDescriptor> m_socket;
    int m_fd = -1;
    bool m_levelTriggered = false;
  };
  using RegistrationMap = std::unordered_map<uint32_t, Registration>;  // by socket serial

  CIoReactorEventNotifier() = default;

  RegistrationMap::iterator Find(const SocketPtrAndSerial& key);
  // Adds the socket to the epoll set; previous is the reactor it is being handed over from.
  bool Register(const RefCount<IIoFileDescriptor>& socket, bool edgeTriggered,
                const CIoReactorEventNotifier* previous, ErrorInfoPtr* error);
  void SwitchToEdgeTrigger(uint32_t serial, Registration& registration);

  CriticalSection m_lock;  // guards m_sockets, the alarm and every epoll change
  int m_epollFd = -1;
  RegistrationMap m_sockets;
  RefCount<CIoWakeup> m_wakeup;  // set once, before the first poll
  std::atomic<int> m_handledEventCount{0};
  CTimeAlarm m_handledEventResetAlarm;
};

}  // namespace Net
