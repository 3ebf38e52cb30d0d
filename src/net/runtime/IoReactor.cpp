/*
 * Tells worker threads which sockets are ready by wrapping one epoll set whose entries carry the
 * socket's serial as user data. A socket enters through AssociateSocket or HandOverSockets, both
 * ending in Register, and Poll turns kernel events back into sockets by looking the serial up in
 * m_sockets. The map and the epoll set both change under m_lock, but Poll sleeps without it, so
 * sockets can come and go during a wait and events for missing entries are dropped. A
 * level-triggered socket becomes edge-triggered at its first event.
 */
#include "net/runtime/IoReactor.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"
#include "net/runtime/Exception.h"

namespace Net {

namespace {

// Modern Linux ignores this value, but epoll_create still fails unless it is positive.
constexpr int kEpollSizeHint = 1024;
// The wake-up's event key: above every socket serial, which is 32 bits.
constexpr uint64_t kWakeupKey = uint64_t{1} << 32;

// Errors and hang-ups arrive even though neither trigger mask asks for them, as epoll always
// reports both. Bits without a counterpart are dropped: EPOLLIN | EPOLLHUP gives Readable |
// HangUp.
int32_t TranslateEpollFlags(uint32_t events) {
  int32_t flags = 0;
  if (events & EPOLLIN) flags |= IoEventFlag_Readable;
  if (events & EPOLLOUT) flags |= IoEventFlag_Writable;
  if (events & EPOLLERR) flags |= IoEventFlag_Error;
  if (events & EPOLLHUP) flags |= IoEventFlag_HangUp;
  return flags;
}

// A refused epoll change leaves a socket unserved, so it is never passed over in silence.
void ReportEpollFailure(const char* operation, int fd, int err, ErrorInfoPtr* error) {
  std::string text = std::string("epoll_ctl(") + operation + ") of descriptor " +
                     std::to_string(fd) + " failed: errno:" + std::to_string(err);
  if (error != nullptr) {
    *error = ErrorInfo::FromSocketError(ErrorType::Unexpected, err);
    (*error)->comment = text;
  } else {
    CFakeWin32::OutputDebugStringA(text);
  }
}

bool ChangeEpoll(int epollFd, int operation, int fd, uint32_t mask, uint64_t userData,
                 ErrorInfoPtr* error) {
  epoll_event event{};
  event.events = mask;
  event.data.u64 = userData;
  if (epoll_ctl(epollFd, operation, fd, &event) == 0) {
    return true;
  }
  // Saved first, since building the message text may overwrite errno.
  const int err = errno;
  const char* name = operation == EPOLL_CTL_ADD   ? "ADD"
                     : operation == EPOLL_CTL_DEL ? "DEL"
                                                  : "MOD";
  ReportEpollFailure(name, fd, err, error);
  return false;
}

}  // namespace

RefCount<CIoReactorEventNotifier> CIoReactorEventNotifier::Create() {
  RefCount<CIoReactorEventNotifier> reactor(new CIoReactorEventNotifier);
  reactor->m_handledEventResetAlarm.SetIntervalMs(1000);
  reactor->m_epollFd = epoll_create(kEpollSizeHint);
  if (reactor->m_epollFd == -1) {
    const int err = errno;
    ThrowException("I/O event poll creation failure: errno:" + std::to_string(err));
  }
  return reactor;
}

CIoReactorEventNotifier::~CIoReactorEventNotifier() {
  // The descriptor is still -1 when epoll_create failed and Create threw.
  if (m_epollFd != -1) {
    close(m_epollFd);
  }
}

CIoReactorEventNotifier::RegistrationMap::iterator CIoReactorEventNotifier::Find(
    const SocketPtrAndSerial& key) {
  auto it = m_sockets.find(key.m_serial);
  // The serial finds the entry and the address confirms it, so a key whose object differs counts
  // as unregistered. The stored address is only compared, not dereferenced, because the object may
  // be gone.
  if (it != m_sockets.end() && it->second.m_address != key.m_socket) {
    return m_sockets.end();
  }
  return it;
}

bool CIoReactorEventNotifier::AssociateSocket(const RefCount<IIoFileDescriptor>& socket,
                                              bool edgeTriggered, ErrorInfoPtr* error) {
  if (!socket) {
    return true;
  }
  CriticalSectionLock lock(m_lock, true);
  // An existing entry keeps its current trigger mode, whatever edgeTriggered says here.
  if (Find(socket->GetPtrAndSerial()) != m_sockets.end()) {
    return true;
  }
  return Register(socket, edgeTriggered, nullptr, error);
}

// Expects the caller to hold m_lock. An event may arrive as soon as epoll accepts the descriptor,
// before the map entry exists; Poll needs the same lock to look it up, so it finds the finished
// entry.
bool CIoReactorEventNotifier::Register(const RefCount<IIoFileDescriptor>& socket,
                                       bool edgeTriggered, const CIoReactorEventNotifier* previous,
                                       ErrorInfoPtr* error) {
  // Claimed before epoll is touched, so a socket owned elsewhere throws with nothing to undo; a
  // refused ADD below gives the claim back.
  if (!socket->ClaimAssociatedReactor(shared_from_this(), previous)) {
    ThrowException("이미 다른 ioqueue에 assoc되어있음!");
  }
  const uint32_t serial = socket->GetSerial();
  const int fd = socket->GetSocketHandle();
  if (!ChangeEpoll(m_epollFd, EPOLL_CTL_ADD, fd,
                   edgeTriggered ? kEdgeTriggeredMask : kLevelTriggeredMask, serial, error)) {
    socket->ReleaseAssociatedReactor(this);
    return false;
  }
  Registration& registration = m_sockets[serial];
  registration.m_address = socket.get();
  registration.m_socket = socket;
  registration.m_fd = fd;
  registration.m_levelTriggered = !edgeTriggered;
  return true;
}

void CIoReactorEventNotifier::SwitchToEdgeTrigger(uint32_t serial, Registration& registration) {
  // A refused change is reported once; the registration then stays level-triggered, which still
  // serves the socket.
  ChangeEpoll(m_epollFd, EPOLL_CTL_MOD, registration.m_fd, kEdgeTriggeredMask, serial, nullptr);
  // Cleared even after a refusal, so Poll does not retry the change at each event.
  registration.m_levelTriggered = false;
}

void CIoReactorEventNotifier::AssociatedSocket_ChangeToEdgeTrigger(const SocketPtrAndSerial& key) {
  CriticalSectionLock lock(m_lock, true);
  auto it = Find(key);
  if (it == m_sockets.end()) {
    ThrowException("먼저 socket을 AssociateSocket해야 함!");
  }
  SwitchToEdgeTrigger(it->first, it->second);
}

bool CIoReactorEventNotifier::RemoveSocket(const SocketPtrAndSerial& key) {
  RefCount<IIoFileDescriptor> socket;  // released after the lock
  CriticalSectionLock lock(m_lock, true);
  auto it = Find(key);
  if (it == m_sockets.end()) {
    return false;
  }
  // The stored descriptor is still the socket's (it is removed before it is closed), also when
  // the call comes from the socket's destructor and the object no longer gives a reference.
  ChangeEpoll(m_epollFd, EPOLL_CTL_DEL, it->second.m_fd, 0, 0, nullptr);
  socket = it->second.m_socket.lock();
  m_sockets.erase(it);
  if (socket) {
    socket->ReleaseAssociatedReactor(this);
  }
  return true;
}

void CIoReactorEventNotifier::HandOverSockets(CIoReactorEventNotifier& from,
                                              CIoReactorEventNotifier& to) {
  if (&from == &to) {
    return;
  }
  std::vector<RefCount<IIoFileDescriptor>> moved;  // released after the locks
  // Both directions lock the reactor with the higher address first, so concurrent A-to-B and
  // B-to-A moves cannot deadlock on each other. With to at 0x1000 and from at 0x2000 this is true
  // and from is locked first.
  const bool fromFirst = std::less<CIoReactorEventNotifier*>()(&to, &from);
  CriticalSectionLock firstLock(fromFirst ? from.m_lock : to.m_lock, true);
  CriticalSectionLock secondLock(fromFirst ? to.m_lock : from.m_lock, true);
  while (!from.m_sockets.empty()) {
    auto it = from.m_sockets.begin();
    RefCount<IIoFileDescriptor> socket = it->second.m_socket.lock();
    if (socket) {
      ChangeEpoll(from.m_epollFd, EPOLL_CTL_DEL, it->second.m_fd, 0, 0, nullptr);
    }
    // A gone socket's descriptor may already belong to another one: its entry is only dropped.
    from.m_sockets.erase(it);
    if (socket) {
      to.Register(socket, false, &from, nullptr);
      moved.push_back(std::move(socket));
    }
  }
}

int CIoReactorEventNotifier::GetAssociatedSocketCount() {
  CriticalSectionLock lock(m_lock, true);
  return static_cast<int>(m_sockets.size());
}

void CIoReactorEventNotifier::WatchWakeup(const RefCount<CIoWakeup>& wakeup) {
  CriticalSectionLock lock(m_lock, true);
  if (m_wakeup) ThrowException("I/O wake-up watched already");
  // Exclusive: one signal wakes one sleeping worker, not all of them. Kernels before 4.5 refuse
  // the flag; there every watcher wakes, which costs only a spare pass.
  epoll_event event{};
  event.events = EPOLLIN | EPOLLEXCLUSIVE;
  event.data.u64 = kWakeupKey;
  // The second attempt, without the flag, goes through ChangeEpoll so that only its failure is
  // reported. m_wakeup then stays null, and no event with the wake-up key can reach Poll.
  if (epoll_ctl(m_epollFd, EPOLL_CTL_ADD, wakeup->GetHandle(), &event) != 0 &&
      !ChangeEpoll(m_epollFd, EPOLL_CTL_ADD, wakeup->GetHandle(), EPOLLIN, kWakeupKey, nullptr)) {
    return;
  }
  m_wakeup = wakeup;
}

bool CIoReactorEventNotifier::Poll(CIoEventStatusList& list, int timeoutMs) {
  list.clear();
  {
    // The lock is dropped before the wait; holding it would block associations and removals for up
    // to timeoutMs.
    CriticalSectionLock lock(m_lock, true);
    if (m_handledEventResetAlarm.IsTimeToDo(GetPreciseCurrentTimeMs())) {
      m_handledEventCount.store(0, std::memory_order_relaxed);
    }
  }
  epoll_event events[kMaxEventsPerPoll];
  const int count = epoll_wait(m_epollFd, events, kMaxEventsPerPoll, timeoutMs);
  if (count <= 0) {
    return false;  // nothing, interrupted or failed
  }
  bool woken = false;
  CriticalSectionLock lock(m_lock, true);
  for (int i = 0; i < count; ++i) {
    if (events[i].data.u64 == kWakeupKey) {
      m_wakeup->Clear();
      woken = true;
      continue;
    }
    auto it = m_sockets.find(static_cast<uint32_t>(events[i].data.u64));
    if (it == m_sockets.end()) {
      continue;  // removed after the wait returned
    }
    RefCount<IIoFileDescriptor> socket = it->second.m_socket.lock();
    if (!socket) {
      continue;
    }
    if (it->second.m_levelTriggered) {
      SwitchToEdgeTrigger(it->first, it->second);
    }
    // The strong reference moves into the list, keeping the socket alive until the caller drops
    // the event.
    CIoEventStatus& status = list.emplace_back();
    status.m_type = IoEventType::Readiness;
    status.m_socket = std::move(socket);
    status.m_eventFlags = TranslateEpollFlags(events[i].events);
  }
  // True can come with socket events in the same list, so the caller has to handle both.
  return woken;
}

}  // namespace Net
