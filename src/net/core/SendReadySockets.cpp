/*
 * Keeps the list of sockets with output waiting. Each socket stores which list it is in and its
 * position there; both change under m_lock, so finding and removing a socket needs no search. List
 * nodes move between m_entries and m_freeEntries instead of being freed.
 */
#include "net/core/SendReadySockets.h"

#include "net/runtime/Exception.h"

namespace Net {

bool CSendReadySockets::AddOrSet(const RefCount<ICoreSocket>& socket) {
  if (!socket) return false;
  // Listed here already, the usual case of every message after the first: the caller holds the
  // socket's queue lock, so the issuing that will take the socket out drains this message too.
  if (IsListedIn(*socket, this)) return false;
  CSpinLockGuard guard(m_lock);
  // Looked up again under the lock, because another thread may have listed the socket since the
  // check above.
  const CSendReadySockets* list = socket->m_sendReadyList.load();
  if (list == this) return false;
  if (list != nullptr) ThrowException("Wrong SendReadyList.Add!");
  const bool wasEmpty = m_entries.empty();
  if (m_freeEntries.empty()) {
    m_entries.emplace_back(socket);
  } else {
    m_entries.splice(m_entries.end(), m_freeEntries, m_freeEntries.begin());
    m_entries.back() = socket;
  }
  socket->m_sendReadyEntry = std::prev(m_entries.end());
  socket->m_sendReadyList.store(this);
  return wasEmpty;
}

void CSendReadySockets::Remove(const RefCount<ICoreSocket>& socket) {
  if (!socket) return;
  CSpinLockGuard guard(m_lock);
  const CSendReadySockets* list = socket->m_sendReadyList.load();
  if (list == nullptr) return;
  if (list != this) ThrowException("Wrong SendReadyList.Remove!");
  // Reset before the node is recycled, so a free entry refers to no socket.
  socket->m_sendReadyEntry->reset();
  m_freeEntries.splice(m_freeEntries.end(), m_entries, socket->m_sendReadyEntry);
  socket->m_sendReadyEntry = {};
  socket->m_sendReadyList.store(nullptr);
}

void CSendReadySockets::PopKeys(std::vector<RefCount<ICoreSocket>>& out) {
  out.clear();
  CSpinLockGuard guard(m_lock);
  // Reserved before any socket is touched, so a failed allocation leaves the list as it was.
  out.reserve(m_entries.size());
  for (WeakRefCount<ICoreSocket>& entry : m_entries) {
    if (RefCount<ICoreSocket> socket = entry.lock()) {
      socket->m_sendReadyEntry = {};
      socket->m_sendReadyList.store(nullptr);
      out.push_back(std::move(socket));
    }
    entry.reset();
  }
  // Leaves m_entries empty, so the next AddOrSet returns true and wakes the send issuing.
  m_freeEntries.splice(m_freeEntries.end(), m_entries);
}

int CSendReadySockets::GetCount() {
  CSpinLockGuard guard(m_lock);
  return static_cast<int>(m_entries.size());
}

}  // namespace Net
