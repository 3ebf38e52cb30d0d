/*
 * Looks after a network core's sockets: finds the host behind a socket and address, issues queued
 * sends and retires sockets. A send lists its socket through SendReadyList_Add, or
 * SendReadyList_AddWhenDue for a later time, and EveryRemote_IssueSendOnNeed drains the listed
 * sockets on one thread at a time. A socket to be retired goes to GarbageSocket, in some cases
 * after a stay in the recycle bin, and DoGarbageCollect_Socket lets it go once its I/O has
 * stopped.
 */
#include "net/core/SocketOwner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/ObjectPool.h"

namespace Net {

namespace {

using SocketArray = std::vector<RefCount<ICoreSocket>>;

// Lets the next thread issue sends, also when a socket's send throws.
class SendIssuingTurn {
 public:
  explicit SendIssuingTurn(std::atomic<int32_t>& flag) : m_flag(flag) {
    int32_t expected = 0;
    // Never waits: a thread that finds the flag at 1 does not own the turn, and its destructor
    // leaves the flag to the owner.
    m_owned = m_flag.compare_exchange_strong(expected, 1);
  }
  ~SendIssuingTurn() {
    if (m_owned) m_flag.store(0);
  }
  SendIssuingTurn(const SendIssuingTurn&) = delete;
  SendIssuingTurn& operator=(const SendIssuingTurn&) = delete;

  bool Owned() const { return m_owned; }

 private:
  std::atomic<int32_t>& m_flag;
  bool m_owned;
};

enum class Drain { Busy, More, Done };

// Makes one send attempt. Busy means that the I/O lock was taken and nothing was tried; More means
// that the socket should be tried again.
Drain DrainOnce(ICoreSocket& socket, bool blocking) {
  CriticalSectionLock lock(socket.GetIoLock(), false);
  if (blocking) {
    lock.Lock();
  } else if (!lock.TryLock()) {
    return Drain::Busy;
  }
  CIoEventStatus status;
  return socket.NonBlockSendAndUnlock(false, lock, status) ? Drain::Done : Drain::More;
}

}  // namespace

CSocketOwner::~CSocketOwner() = default;

void CSocketOwner::SocketToHostsMap_SetForAnyAddr(const RefCount<ICoreSocket>& socket,
                                                  const RefCount<CHostBase>& host) {
  if (!socket) return;
  CriticalSectionLock lock(GetCriticalSection(), true);
  CAddrPortToHostMap& record = m_socketToHostsMap[socket->GetPtrAndSerial()];
  // Kept apart from the host so that an empty host reference still counts as an answer in
  // SocketToHostsMap_Get.
  record.hasAnyAddrHost = true;
  record.anyAddrHost = host;
}

void CSocketOwner::SocketToHostsMap_SetForAddr(const RefCount<ICoreSocket>& socket,
                                               const AddrPort& address,
                                               const RefCount<CHostBase>& host) {
  if (!socket) return;
  CriticalSectionLock lock(GetCriticalSection(), true);
  // Creates the socket's record on its first address and replaces a host already stored for this
  // one.
  m_socketToHostsMap[socket->GetPtrAndSerial()].addrToHost[address] = host;
}

void CSocketOwner::SocketToHostsMap_RemoveForAddr(const RefCount<ICoreSocket>& socket,
                                                  const AddrPort& address) {
  if (!socket) return;
  CriticalSectionLock lock(GetCriticalSection(), true);
  auto it = m_socketToHostsMap.find(socket->GetPtrAndSerial());
  if (it != m_socketToHostsMap.end()) it->second.addrToHost.erase(address);
}

// Drops the socket's whole record, the hosts of single addresses included.
void CSocketOwner::SocketToHostsMap_RemoveForAnyAddr(const RefCount<ICoreSocket>& socket) {
  if (!socket) return;
  CriticalSectionLock lock(GetCriticalSection(), true);
  RemoveSocketRecords_NOLOCK(*socket);
}

RefCount<CHostBase> CSocketOwner::SocketToHostsMap_Get(const RefCount<ICoreSocket>& socket,
                                                       const AddrPort& address) {
  if (!socket) return {};
  CriticalSectionLock lock(GetCriticalSection(), true);
  auto it = m_socketToHostsMap.find(socket->GetPtrAndSerial());
  if (it == m_socketToHostsMap.end()) return {};
  const CAddrPortToHostMap& record = it->second;
  // Takes precedence over a host stored for this very address.
  if (record.hasAnyAddrHost) return record.anyAddrHost;
  auto host = record.addrToHost.find(address);
  return host == record.addrToHost.end() ? RefCount<CHostBase>{} : host->second;
}

void CSocketOwner::RemoveSocketRecords_NOLOCK(ICoreSocket& socket) {
  m_socketToHostsMap.erase(socket.GetPtrAndSerial());
}

void CSocketOwner::CreateSendReadyList() {
  const RefCount<CSendReadySockets> list(new CSendReadySockets);
  m_sendReadyList.store(list);
  // Stored after the list and cleared before it in DeleteSendReadyList, so the address is set only
  // while m_sendReadyList is.
  m_sendReadyListAddress.store(list.get());
}

void CSocketOwner::DeleteSendReadyList() {
  m_sendReadyListAddress.store(nullptr);
  m_sendReadyList.store(nullptr);
}

void CSocketOwner::SendReadyList_Add(const RefCount<ICoreSocket>& socket, bool flag) {
  // This reference keeps the list alive if another thread deletes it meanwhile.
  const RefCount<CSendReadySockets> list = m_sendReadyList.load();
  if (!list) return;
  // Only the first socket on an empty list needs a wake-up; later ones are taken out by the same
  // pass.
  if (list->AddOrSet(socket)) WakeSendIssuing();
  if (flag) ThrowException("Unsupported yet!");
}

void CSocketOwner::SendReadyList_AddWhenDue(const RefCount<ICoreSocket>& socket, int64_t dueMs) {
  if (!socket || !m_sendReadyList.load()) return;
  {
    std::lock_guard<std::mutex> lock(m_delayedLock);
    // The scan keeps each socket listed once. An entry whose socket is gone gives an empty
    // reference, which never equals the one passed in.
    const bool known = std::any_of(
        m_delayedSockets.begin(), m_delayedSockets.end(),
        [&socket](const WeakRefCount<ICoreSocket>& delayed) { return delayed.lock() == socket; });
    if (!known) m_delayedSockets.push_back(socket);
    // One due time serves all delayed sockets, the earliest: with sockets due at 500 and 800, both
    // are listed at 500.
    if (dueMs < m_delayedDueMs.load()) m_delayedDueMs.store(dueMs);
  }
  IssueSendNoLaterThan(dueMs);
}

// Call only while holding the send-issuing turn, since m_delayedTaken is used outside
// m_delayedLock. A due time of INT64_MAX means that nothing is delayed.
void CSocketOwner::ListDelayedSocketsWhenDue(CSendReadySockets& list) {
  const int64_t dueMs = m_delayedDueMs.load();
  if (dueMs == INT64_MAX) return;
  if (dueMs > GetPreciseCurrentTimeMs()) {
    IssueSendNoLaterThan(dueMs);  // a pass that took the asked time early asks again
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_delayedLock);
    // Swapping keeps the time under the lock short and lets both vectors reuse their storage.
    m_delayedTaken.swap(m_delayedSockets);
    m_delayedDueMs.store(INT64_MAX);
  }
  for (const WeakRefCount<ICoreSocket>& delayed : m_delayedTaken) {
    if (const RefCount<ICoreSocket> socket = delayed.lock()) list.AddOrSet(socket);
  }
  m_delayedTaken.clear();
}

bool CSocketOwner::EveryRemote_IssueSendOnNeed() {
  const RefCount<CSendReadySockets> list = m_sendReadyList.load();
  if (!list) return false;
  if (list->GetCount() == 0 && m_delayedDueMs.load() == INT64_MAX) return false;
  {
    // The inner scope gives the turn back before the missed flag is read below, so a worker woken
    // there can take it.
    const SendIssuingTurn turn(m_sendIssuing);
    if (!turn.Owned()) {
      // Tells the thread that has the turn to check the list once more when it finishes.
      m_sendIssuingMissed.store(true);
      return false;
    }
    ListDelayedSocketsWhenDue(*list);
    // Sockets waiting out a delay count as listed: the pool's poll ends when the delay does.
    if (list->GetCount() == 0) return m_delayedDueMs.load() != INT64_MAX;
    IssueSends(*list);
  }
  // A worker woken for a socket listed meanwhile found the turn taken: the wake-up passes on
  // rather than leaving the socket to the next pass.
  if (m_sendIssuingMissed.exchange(false) && list->GetCount() > 0) WakeSendIssuing();
  return true;
}

void CSocketOwner::IssueSends(CSendReadySockets& list) {
  CPooledObjectAsLocalVar<SocketArray> borrowed;
  SocketArray& sockets = borrowed.Get();
  // Takes the sockets off the list before they are drained, so one that gets a new message
  // meanwhile can be listed again.
  list.PopKeys(sockets);
  size_t count = sockets.size();
  for (int pass = 0; count > 0; ++pass) {
    for (size_t j = 0; j < count;) {
      // The blocking lock on the first socket of a later pass guarantees progress when every
      // socket is busy; try-locks keep one busy socket from stalling the others.
      const Drain drain = DrainOnce(*sockets[j], pass > 0 && j == 0);
      if (drain != Drain::Done) {
        ++j;
        continue;
      }
      // Nothing more to send now: out of the working set; the last one takes its place.
      sockets[j] = std::move(sockets[count - 1]);
      // Only the first count slots are still in work. j stays where it is, so the socket moved
      // here is tried next: with A, B and C, when A is done, C takes slot 0 and count becomes 2.
      --count;
    }
  }
}

void CSocketOwner::GarbageSocket(const RefCount<ICoreSocket>& socket) {
  if (!socket) return;
  CriticalSectionLock lock(m_garbageQueueLock, true);
  m_socketsToGarbage.push_back(socket);
  // Only asks for the stop; the socket is kept until DoGarbageCollect_Socket sees it acknowledged.
  socket->RequestStopIo();
  SocketToHostsMap_RemoveForAnyAddr(socket);
}

void CSocketOwner::UdpSocketToRecycleBin(HostID host, const RefCount<ICoreSocket>& socket,
                                         int32_t reuseTimeMs) {
  if (!socket) return;
  // No host is found through the socket while it waits in the bin.
  SocketToHostsMap_RemoveForAnyAddr(socket);
  // Put in at 10000 with a reuse time of 3000, the socket is due at 13000, and
  // GarbageTooOldRecyclableUdpSockets takes it from that moment on.
  socket->SetRecycled(GetPreciseCurrentTimeMs() + reuseTimeMs);
  if (!m_udpSocketRecycleBin.emplace(host, socket).second) {
    // The bin keeps the older socket of the host; this one must not escape the collector.
    GarbageSocket(socket);
  }
}

void CSocketOwner::GarbageTooOldRecyclableUdpSockets() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  const int64_t now = GetPreciseCurrentTimeMs();
  for (auto it = m_udpSocketRecycleBin.begin(); it != m_udpSocketRecycleBin.end();) {
    if (it->second->GetRecycleDeadlineMs() <= now) {
      // Queued before the erase, which destroys the bin's reference being passed.
      GarbageSocket(it->second);
      it = m_udpSocketRecycleBin.erase(it);
    } else {
      ++it;
    }
  }
}

void CSocketOwner::AllClearRecycleToGarbage() {
  for (auto& [host, socket] : m_udpSocketRecycleBin) GarbageSocket(socket);
  m_udpSocketRecycleBin.clear();
}

// Works in two stages: queued sockets move into m_garbagedSockets, then those whose I/O has
// stopped are let go. A socket may pass both in one call or wait through several.
void CSocketOwner::DoGarbageCollect_Socket() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  const RefCount<CSendReadySockets> list = m_sendReadyList.load();
  {
    CriticalSectionLock queueLock(m_garbageQueueLock, true);
    while (!m_socketsToGarbage.empty()) {
      RefCount<ICoreSocket> socket = std::move(m_socketsToGarbage.front());
      m_socketsToGarbage.pop_front();
      // Keyed by the socket's address, so one queued twice gets a single entry and is unlisted
      // once.
      if (m_garbagedSockets.emplace(socket.get(), socket).second) {
        if (list) list->Remove(socket);
        RemoveSocketRecords_NOLOCK(*socket);
      }
    }
  }
  for (auto it = m_garbagedSockets.begin(); it != m_garbagedSockets.end();) {
    if (!it->second->StopIoAcked()) {
      ++it;
      continue;
    }
    // Keeps the socket alive through the callback and the cleanup after its entry is erased.
    const RefCount<ICoreSocket> socket = std::move(it->second);
    it = m_garbagedSockets.erase(it);
    OnSocketGarbageCollected(socket);
    // Repeated because the socket may have been listed or mapped again while its stop was pending.
    if (list) list->Remove(socket);
    RemoveSocketRecords_NOLOCK(*socket);
  }
}

// Counts only sockets that no collection has picked up yet, not those waiting in m_garbagedSockets
// for their I/O to stop.
int CSocketOwner::GetQueuedGarbageSocketCount() {
  CriticalSectionLock lock(m_garbageQueueLock, true);
  return static_cast<int>(m_socketsToGarbage.size());
}

// Walks the map without locking, so the caller must hold the lock that DoGarbageCollect_Socket
// takes first.
void CSocketOwner::DumpGarbagedSockets_NOLOCK() {
  for (auto& [address, socket] : m_garbagedSockets) socket->CanDeleteNow_DumpStatus();
}

}  // namespace Net
