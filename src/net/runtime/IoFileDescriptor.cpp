#include "net/runtime/IoFileDescriptor.h"

#include <atomic>

#include "net/runtime/IoReactor.h"

namespace Net {

namespace {
std::atomic<uint32_t> g_lastSocketSerial{0};
}

IIoFileDescriptor::IIoFileDescriptor() : m_serial(g_lastSocketSerial.fetch_add(1) + 1) {}

RefCount<CIoReactorEventNotifier> IIoFileDescriptor::GetAssociatedReactor() const {
  std::lock_guard<std::mutex> guard(m_reactorMutex);
  return m_reactor;
}

bool IIoFileDescriptor::RemoveFromAssociatedReactor() {
  // A hand-over moves the socket under both reactors' locks, so a removal that misses the old
  // reactor finds the new one in the field on the next turn.
  for (;;) {
    RefCount<CIoReactorEventNotifier> reactor = GetAssociatedReactor();
    if (!reactor) {
      return false;
    }
    if (reactor->RemoveSocket(GetPtrAndSerial())) {
      ReleaseAssociatedReactor(reactor.get());
      return true;
    }
  }
}

bool IIoFileDescriptor::ClaimAssociatedReactor(const RefCount<CIoReactorEventNotifier>& reactor,
                                               const CIoReactorEventNotifier* expected) {
  std::lock_guard<std::mutex> guard(m_reactorMutex);
  if (m_reactor && m_reactor.get() != expected) {
    return false;
  }
  m_reactor = reactor;
  return true;
}

void IIoFileDescriptor::ReleaseAssociatedReactor(const CIoReactorEventNotifier* reactor) {
  RefCount<CIoReactorEventNotifier> released;  // destroyed after the mutex is let go
  std::lock_guard<std::mutex> guard(m_reactorMutex);
  if (m_reactor.get() == reactor) {
    released = std::move(m_reactor);
  }
}

}  // namespace Net
