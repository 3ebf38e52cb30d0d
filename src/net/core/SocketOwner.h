#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/core/CoreSocket.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendReadySockets.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/ErrorType.h"
#include "net/runtime/FavoriteLV.h"
#include "net/HostId.h"
#include "net/runtime/IoFileDescriptor.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadReferrer.h"

namespace Net {

class CHostBase;
enum class SocketType : int32_t;  // the transport's

// The custom value event of the garbage-collection poster.
inline constexpr CustomValueEvent kCustomValueEvent_GarbageCollect = -9;

// The network core's side of its sockets. Sockets report to it what they received, sent and
// suffered (the owner's part below, which the network client supplies); it keeps the list of
// sockets with output queued and issues their sends on every networker pass, maps each socket to
// the hosts it serves, and collects stopped sockets once nothing can reach them any more.
//
// Lock order: the owner's main lock (GetCriticalSection), then the garbage-queue lock, then a
// socket's locks, then the send-ready list's spin lock. The send issuing takes no core lock.
class CSocketOwner : public IThreadReferrer {
 public:
  // The hosts one socket serves: one host for every address, or hosts by remote address.
  struct CAddrPortToHostMap {
    bool hasAnyAddrHost = false;
    RefCount<CHostBase> anyAddrHost;
    std::unordered_map<AddrPort, RefCount<CHostBase>> addrToHost;
  };

  CSocketOwner() = default;
  ~CSocketOwner() override;

  // The owner's part.
  virtual CriticalSection& GetCriticalSection() = 0;  // the main lock, recursive
  virtual bool IsSimplePacketMode() = 0;              // takes no lock
  virtual int GetMessageMaxLength() = 0;              // takes no lock
  virtual HostID GetLocalHostID() = 0;
  // The messages one receive produced (possibly none); called without the socket's locks.
  virtual void OnMessageReceived(int length, CReceivedMessageList& messages,
                                 const RefCount<ICoreSocket>& socket, FavoriteLV& lv) = 0;
  virtual void OnMessageSent(int length, SocketType type) = 0;
  virtual void OnConnectSuccess(const RefCount<ICoreSocket>& socket) = 0;
  virtual void OnConnectFail(const RefCount<ICoreSocket>& socket, SocketErrorCode code) = 0;
  // The connection is over; reported once per socket, by whoever stopped its I/O.
  virtual void ProcessDisconnecting(const RefCount<ICoreSocket>& socket,
                                    const ErrorInfoPtr& info) = 0;
  // Last notice before the collector lets the socket go.
  virtual void OnSocketGarbageCollected(const RefCount<ICoreSocket>& socket) = 0;
  // A warning for the user; called without the socket's locks.
  virtual void EnqueWarning(ErrorInfoPtr errorInfo) = 0;
  // The reassembly refused a datagram from sender (text says why); called without the
  // socket's locks.
  virtual void EnquePacketDefragWarning(const RefCount<ICoreSocket>& socket, const AddrPort& sender,
                                        const std::string& text) = 0;

  // The HostID this side currently uses for itself, 0 before the server assigned one. Read
  // without any lock, so the socket paths may use it under their own locks.
  HostID GetVolatileLocalHostID() const { return m_volatileLocalHostID.load(); }
  void SetVolatileLocalHostID(HostID id) { m_volatileLocalHostID.store(id); }

  // Socket-to-host maps. Each takes the main lock; a null socket or a missing entry changes
  // nothing.
  void SocketToHostsMap_SetForAnyAddr(const RefCount<ICoreSocket>& socket,
                                      const RefCount<CHostBase>& host);
  void SocketToHostsMap_SetForAddr(const RefCount<ICoreSocket>& socket, const AddrPort& address,
                                   const RefCount<CHostBase>& host);
  void SocketToHostsMap_RemoveForAddr(const RefCount<ICoreSocket>& socket, const AddrPort& address);
  void SocketToHostsMap_RemoveForAnyAddr(const RefCount<ICoreSocket>& socket);
  // The host a message from address on socket belongs to, or empty.
  RefCount<CHostBase> SocketToHostsMap_Get(const RefCount<ICoreSocket>& socket,
                                           const AddrPort& address);

  // Send-ready list: created by the owner when it connects, dropped at its clean-up.
  void CreateSendReadyList();
  void DeleteSendReadyList();
  RefCount<CSendReadySockets> GetSendReadyList() const { return m_sendReadyList.load(); }
  // Lists the socket once, waking the send issuing when the list was empty; nothing without a
  // list. A true flag (a UDP destination without
  // coalescing, which the default configuration never makes) throws "Unsupported yet!" after
  // listing it.
  void SendReadyList_Add(const RefCount<ICoreSocket>& socket, bool flag);
  // Lists the socket for the first pass of send issuing at or after dueMs (a clock time), and
  // asks the pool for such a pass, without waking the issuing now: for output that waits out a
  // delay, which would otherwise keep a worker passing until the delay ends.
  void SendReadyList_AddWhenDue(const RefCount<ICoreSocket>& socket, int64_t dueMs);
  // The send entries' test before SendReadyList_Add: true when the socket is listed in the
  // current list already, so that adding it would change nothing. Touches no reference count.
  bool IsSendReadyListed(const ICoreSocket& socket) const {
    return CSendReadySockets::IsListedIn(socket, m_sendReadyListAddress.load());
  }
  // One networker pass of send issuing: drains every listed socket without waiting on a busy
  // one, except the first of each later pass. False when nothing was listed (a socket waiting
  // out a delay counts as listed) or another thread is issuing for this core.
  bool EveryRemote_IssueSendOnNeed() override;

  // Garbage collection of sockets. The caller of the first four holds the main lock.
  // Queues the socket for collection and stops its I/O.
  void GarbageSocket(const RefCount<ICoreSocket>& socket);
  // Rests a UDP socket for host until now + reuseTimeMs, out of the socket-to-host map. The bin
  // keeps the older socket of a host; one it cannot keep is garbaged.
  void UdpSocketToRecycleBin(HostID host, const RefCount<ICoreSocket>& socket, int32_t reuseTimeMs);
  void GarbageTooOldRecyclableUdpSockets();
  void AllClearRecycleToGarbage();
  // One collector pass: takes the main lock, moves the queued sockets to the garbaged ones and
  // lets go of those whose stop is acknowledged.
  void DoGarbageCollect_Socket();

  // Counts for the core's deletion test; the caller holds the main lock.
  int GetGarbagedSocketCount_NOLOCK() const { return static_cast<int>(m_garbagedSockets.size()); }
  // Sockets garbaged since the collector's last pass.
  int GetQueuedGarbageSocketCount();
  int GetRecycleBinCount_NOLOCK() const { return static_cast<int>(m_udpSocketRecycleBin.size()); }
  // Asks every garbaged socket to dump its state; the caller holds the main lock.
  void DumpGarbagedSockets_NOLOCK();

 private:
  using SocketMap = std::unordered_map<SocketPtrAndSerial, CAddrPortToHostMap>;

  void RemoveSocketRecords_NOLOCK(ICoreSocket& socket);
  // Takes every socket out of the list and drains them; the caller holds the issuing turn.
  void IssueSends(CSendReadySockets& list);
  // Lists the delayed sockets again once the earliest delay has ended.
  void ListDelayedSocketsWhenDue(CSendReadySockets& list);

  SocketMap m_socketToHostsMap;  // main lock
  std::atomic<RefCount<CSendReadySockets>> m_sendReadyList;
  std::atomic<const CSendReadySockets*> m_sendReadyListAddress{nullptr};  // the same list's
  std::atomic<int32_t> m_sendIssuing{0};
  std::atomic<HostID> m_volatileLocalHostID{HostID_None};
  std::atomic<bool> m_sendIssuingMissed{false};  // a thread found the issuing turn taken
  // Sockets waiting for the end of a delay, kept out of the send-ready list so that a socket
  // listed meanwhile still wakes the issuing; listed again once the earliest delay has ended.
  std::mutex m_delayedLock;
  std::vector<WeakRefCount<ICoreSocket>> m_delayedSockets;  // delayed lock
  std::vector<WeakRefCount<ICoreSocket>> m_delayedTaken;    // the issuing turn's holder
  std::atomic<int64_t> m_delayedDueMs{INT64_MAX};

  CriticalSection m_garbageQueueLock;
  std::deque<RefCount<ICoreSocket>> m_socketsToGarbage;  // garbage-queue lock
  std::unordered_map<const ICoreSocket*, RefCount<ICoreSocket>> m_garbagedSockets;  // main lock
  std::unordered_map<HostID, RefCount<ICoreSocket>> m_udpSocketRecycleBin;          // main lock
};

}  // namespace Net
