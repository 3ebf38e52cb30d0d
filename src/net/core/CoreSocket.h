#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "net/runtime/CriticalSection.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/IoFileDescriptor.h"
#include "net/runtime/RefCount.h"

namespace Net {

class CSendReadySockets;
class ICoreSocket;

// A socket object as the network core sees it: the core drains it from its send issuing, asks
// it to stop and waits until the stop is acknowledged before it lets it go, rests UDP sockets in
// its recycle bin, and lists the sockets that have output queued. The transport's socket object
// implements it; the core never names a transport type.
class ICoreSocket : public IIoFileDescriptor {
 public:
  // Held by whoever drains the socket, so that one thread at a time does.
  virtual CriticalSection& GetIoLock() = 0;

  // Writes what it can without blocking (one kernel send) and releases one level of lock, which
  // holds the I/O lock. True: call no more for now (nothing left, would block, failed or
  // stopped); false: it sent and may have more.
  virtual bool NonBlockSendAndUnlock(bool fromWritableEvent, CriticalSectionLock& lock,
                                     CIoEventStatus& status) = 0;

  // Starts the stop sequence; true only for the one caller that made the transition.
  virtual bool RequestStopIo() = 0;
  // The stop was requested and nothing of the socket's I/O can still be running.
  virtual bool StopIoAcked() = 0;
  // Writes the socket's state to the standard output.
  virtual void CanDeleteNow_DumpStatus() = 0;

  // Recycle bin. While a deadline is set, the socket drops what it receives and sends.
  void SetRecycled(int64_t deadlineMs) {
    m_recycleDeadlineMs.store(deadlineMs);
    m_recycled.store(true);
  }
  void ClearRecycled() {
    m_recycled.store(false);
    m_recycleDeadlineMs.store(0);
  }
  bool IsRecycled() const { return m_recycled.load(); }
  int64_t GetRecycleDeadlineMs() const { return m_recycleDeadlineMs.load(); }

 private:
  friend class CSendReadySockets;

  // Membership in a send-ready list, written only under that list's lock.
  std::atomic<const CSendReadySockets*> m_sendReadyList{nullptr};
  std::list<WeakRefCount<ICoreSocket>>::iterator m_sendReadyEntry;

  std::atomic<int64_t> m_recycleDeadlineMs{0};
  std::atomic<bool> m_recycled{false};
};

}  // namespace Net
