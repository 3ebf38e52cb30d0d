#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "net/runtime/FavoriteLV.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/RefCount.h"

namespace Net {

class CIoReactorEventNotifier;
class IIoFileDescriptor;

// Identity of a socket object: its address and its serial, so that a new object placed at a
// freed one's address is still told apart.
struct SocketPtrAndSerial {
  const IIoFileDescriptor* m_socket = nullptr;
  uint32_t m_serial = 0;

  bool operator==(const SocketPtrAndSerial&) const = default;
};

// What a socket object offers the reactor: its descriptor, and the handler of its readiness
// events. A socket removes itself (RemoveFromAssociatedReactor) when it stops its I/O and in its
// destructor, before it closes the descriptor.
class IIoFileDescriptor {
 public:
  IIoFileDescriptor();
  IIoFileDescriptor(const IIoFileDescriptor&) = delete;
  IIoFileDescriptor& operator=(const IIoFileDescriptor&) = delete;
  virtual ~IIoFileDescriptor() = default;

  // Called by a pool for each readiness event, with no pool or reactor lock held; context points
  // to the event's shared reference to this socket.
  virtual void OnSocketIoAvail(void* context, CIoEventStatus& status, FavoriteLV& lv) = 0;

  // The descriptor to register; it must stay open until the socket has been removed from its
  // reactor.
  virtual int GetSocketHandle() const = 0;

  // A process-wide counter taken at construction: the first object gets 1.
  uint32_t GetSerial() const { return m_serial; }
  SocketPtrAndSerial GetPtrAndSerial() const { return {this, m_serial}; }

  // The reactor this socket is associated with, or empty. The reference keeps the reactor alive
  // while the caller uses it (for example its lock) even if the socket is handed over meanwhile.
  RefCount<CIoReactorEventNotifier> GetAssociatedReactor() const;

  // Removes the socket from whichever reactor holds it, following a concurrent hand-over between
  // reactors; false when it was not associated.
  bool RemoveFromAssociatedReactor();

 private:
  friend class CIoReactorEventNotifier;
  // Sets the reactor when the socket has none or has expected (a hand-over); false otherwise.
  bool ClaimAssociatedReactor(const RefCount<CIoReactorEventNotifier>& reactor,
                              const CIoReactorEventNotifier* expected);
  // Clears the reactor when it is still the given one.
  void ReleaseAssociatedReactor(const CIoReactorEventNotifier* reactor);

  const uint32_t m_serial;
  mutable std::mutex m_reactorMutex;  // a leaf lock: nothing else is taken while it is held
  RefCount<CIoReactorEventNotifier> m_reactor;
};

}  // namespace Net

template <>
struct std::hash<Net::SocketPtrAndSerial> {
  size_t operator()(const Net::SocketPtrAndSerial& key) const {
    return reinterpret_cast<uintptr_t>(key.m_socket) ^ key.m_serial;
  }
};
