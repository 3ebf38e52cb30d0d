#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "net/core/CoreSocket.h"
#include "net/core/SpinLock.h"
#include "net/runtime/RefCount.h"

namespace Net {

// The sockets that have output queued, each at most once, in the order they were added. Every
// send entry of a socket adds it; the core's send issuing takes them all out at once; garbage
// collection removes a socket before it lets it go. Entries hold weak references, so being
// listed never keeps a socket alive. A spin lock guards the list: every operation is a few list
// steps on the path of every message. Entries are recycled, so adding allocates nothing once
// warm.
class CSendReadySockets {
 public:
  CSendReadySockets() = default;
  CSendReadySockets(const CSendReadySockets&) = delete;
  CSendReadySockets& operator=(const CSendReadySockets&) = delete;

  // An empty reference, or a socket already listed here, changes nothing. A socket listed in
  // another list throws "Wrong SendReadyList.Add!". True when the socket was added to an empty
  // list, which is when the send issuing needs waking.
  bool AddOrSet(const RefCount<ICoreSocket>& socket);
  // A socket not listed changes nothing; one listed in another list throws
  // "Wrong SendReadyList.Remove!".
  void Remove(const RefCount<ICoreSocket>& socket);
  // Replaces the contents of out with every listed socket that still exists, in the order they
  // were added, and empties the list.
  void PopKeys(std::vector<RefCount<ICoreSocket>>& out);
  int GetCount();
  // Whether the socket is listed in list, which is only compared, never used: it may be gone.
  static bool IsListedIn(const ICoreSocket& socket, const CSendReadySockets* list) {
    return list != nullptr && socket.m_sendReadyList.load() == list;
  }

  const CSpinLock& GetLock() const { return m_lock; }

 private:
  using Entries = std::list<WeakRefCount<ICoreSocket>>;

  CSpinLock m_lock;
  Entries m_entries;
  Entries m_freeEntries;
};

}  // namespace Net
