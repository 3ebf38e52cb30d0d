#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/core/CoreSocket.h"
#include "net/core/ReceivedMessage.h"
#include "net/RmiContext.h"
#include "net/core/SendFragRefs.h"
#include "net/core/SocketOwner.h"
#include "net/core/StreamQueue.h"
#include "net/core/TcpLayer.h"
#include "net/core/TcpSendQueue.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/FavoriteLV.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/Random.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadReferrer.h"
#include "net/transport/AcrMessageRecovery.h"
#include "net/transport/FastSocket.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "net/transport/udp/UdpPacketFragBoard.h"
#include "net/transport/udp/UdpWarningLimiter.h"

namespace Net {

class CSuperSocket;

struct SuperSocketCreateResult {
  RefCount<CSuperSocket> socket;  // empty when the system socket could not be made
  std::string errorText;
};

// The engine's socket object: one per TCP connection of the client. It wraps one system socket,
// owns the send queue and the receive stream, is served by the reactor of one networker thread
// and reports to its owning core what it received and sent and when the connection ended.
//
// Senders on any thread hand messages to the send entries, which frame and queue them and list
// the socket as send-ready; the bytes leave in NonBlockSendAndUnlock, called by the core's send
// issuing or the writable event. The one exception: the first TCP message after bytes arrived
// goes to the kernel from the sender's thread when nothing waits before it and the I/O lock is
// free, which spares a short round trip the hand-off to a networker. While a TCP socket's kernel
// buffer is full its writable event drains next, and queued messages do not list it. A gathered
// TCP send offers about what the send buffer takes. A readable event receives
// until the kernel would block and hands every whole message to the core. Whoever first stops the socket's I/O (the receive
// loop, the send path or the owner) makes the one transition 12350 → 12349; the I/O paths
// report the end of the connection to the core only when they made it.
//
// A UDP socket packs messages into datagrams on its fragment board (one queue per destination),
// sends a drain's datagrams in batched calls and reassembles what it receives on its reassembly board; the
// messages reach the core with the sender's address. UDP errors never stop the socket: a
// datagram the kernel refuses for good is dropped and counted. A message whose destination
// queue is due (not held by its coalesce delay or brake) and had been idle for more than a pass
// interval, while the socket is not listed, is drained by its sender's thread when the I/O lock
// is free.
//
// Locks: the I/O lock (receive steps, draining, the connecting flag, the datagram being sent),
// then the queue lock (send queue, UDP boards, the received-address map and local address);
// send entries take only the queue lock. Calls into the core are made with neither held.
// Always held through a shared reference.
class CSuperSocket final : public ICoreSocket, public EnableRefCountFromThis<CSuperSocket> {
 public:
  static constexpr int32_t kIoStateRunning = 12350;
  static constexpr int32_t kIoStateStopRequested = 12349;
  // A stopped socket still waiting for its deletion this long gets its descriptor closed.
  static constexpr int64_t kCloseAfterStopMs = 10000;

  // Next steps after a receive or a send.
  enum NextProcess : int32_t {
    NextProcess_None = 0,
    NextProcess_Received = 1,
    NextProcess_Sent = 2,
    NextProcess_ConnectSucceeded = 3,
    NextProcess_ConnectFailed = 4,
    NextProcess_Disconnect = 5,
  };

  // Makes the system socket and the object around it. Readiness events are served while the
  // referrer heart that the owner holds at this call lives; the owner itself must outlive every
  // other call into the socket.
  static SuperSocketCreateResult New(CSocketOwner* owner, SocketType type);
  // Wraps an existing socket: non-blocking, with the engine's default options for its type.
  static SuperSocketCreateResult New(CSocketOwner* owner, const RefCount<CFastSocket>& socket,
                                     SocketType type);
  ~CSuperSocket() override;

  // Binding and connecting; 0 or the system's error code.
  SocketErrorCode Bind(const AddrPort& address);
  SocketErrorCode Bind(uint16_t port = 0);
  SocketErrorCode Bind(const std::string& host, uint16_t port);
  // Completion comes with the writable event.
  SocketErrorCode SetNonBlockingAndConnect(const AddrPort& address);

  void RefreshLocalAddr();
  // The cached local address; asks the system first while nothing is cached.
  AddrPort GetLocalAddr();
  AddrPort GetSocketName() const { return m_socket->GetSockName(); }
  void SetSocketBlockingMode(bool blocking) { m_socket->SetBlockingMode(blocking); }
  void SetSocketVerboseFlag(bool verbose) { m_socket->SetVerboseFlag(verbose); }
  void SetEnableNagleAlgorithm(bool enable) { m_socket->EnableNagleAlgorithm(enable); }

  // I/O state.
  bool RequestStopIo() override;
  bool StopIoRequested() const { return m_ioState.load() == kIoStateStopRequested; }
  // True once the stop was requested; closes the descriptor when the deletion is overdue.
  bool StopIoAcked() override;
  bool IsLockedByCurrentThread() const { return m_ioLock.IsLockedByCurrentThread(); }
  CriticalSection& GetIoLock() override { return m_ioLock; }

  // The record of a connection that ended, by the first row that holds: the client's own
  // disconnection, a stop requested before, the peer's close, any other failure.
  void BuildDisconnectedErrorInfo(ErrorInfo& info, IoEventType event, int32_t length,
                                  SocketErrorCode code) const;

  // Send entries. The TCP entry frames the message for the stream (simplePacketMode: the
  // client's framing mode); the raw entry takes bytes that are framed already. A turned-off
  // socket drops what it is given. Both throw on a socket that is not TCP.
  void AddToSendQueueWithSplitterAndSignal_Copy(const CSendFragRefs& frags, const SendOpt& opt,
                                                bool simplePacketMode);
  void AddToSendQueueWithoutSplitterAndSignal_Copy(const CSendFragRefs& frags);
  void MustTcpSocket() const;

  // The numbered-message store of connection recovery (TCP), under the queue lock. While it
  // exists the TCP entry numbers each frame (0x5714; the simple-packet form carries no number,
  // so no store is made for such a connection) and keeps a copy until it is acknowledged.
  // Init makes a new store (replacing one); without a store the peek gives 0 and false, the
  // received number is accepted and the others do nothing.
  void AcrMessageRecovery_Init(int32_t firstIdToSend, int32_t firstIdToReceive);
  bool AcrMessageRecovery_PeekMessageIDToAck(int32_t* out);
  void AcrMessageRecovery_RemoveBeforeAckedMessageID(int32_t ackedId);
  bool AcrMessageRecovery_ProcessReceivedMessageID(int32_t id);
  // to takes from's store; from has none afterwards. Both queue locks, lower address first.
  static void AcrMessageRecovery_MoveSocketToSocket(const RefCount<CSuperSocket>& from,
                                                    const RefCount<CSuperSocket>& to);
  // Queues every stored frame again, oldest first, unchanged.
  static void AcrMessageRecovery_ResendUnguarantee(const RefCount<CSuperSocket>& self);
  // The store's frames (tests and diagnostics); empty without a store.
  std::vector<CAcrMessageRecovery::CUnguarantee> AcrMessageRecovery_Snapshot();
  bool HasAcrMessageRecovery();

  // UDP send entries: the message is framed as on the stream and queued for to; dest is the
  // HostID there, filterTag the datagram's (UdpFilterTag). A turned-off or recycled socket
  // drops it, and so does the truncate hook at its rate. Both throw on a socket that is not UDP.
  void AddToSendQueueWithSplitterAndSignal_Copy(HostID dest, uint8_t filterTag, const AddrPort& to,
                                                const CSendFragRefs& frags, int64_t addedTimeMs,
                                                const SendOpt& opt);
  void AddToSendQueueWithSplitterAndSignal_Copy(HostID dest, uint8_t filterTag, const AddrPort& to,
                                                const CMessage& message, int64_t addedTimeMs,
                                                const SendOpt& opt);

  // One kernel send of what is queued; see ICoreSocket. fromWritableEvent: called for the
  // reactor's writable event, which also completes a non-blocking connect.
  bool NonBlockSendAndUnlock(bool fromWritableEvent, CriticalSectionLock& lock,
                             CIoEventStatus& status) override;
  NextProcess GetNextProcessType_AfterSend(CIoEventStatus& status, SocketErrorCode& error);

  // Receive side: the reactor's callback and the loop it runs.
  void OnSocketIoAvail(void* context, CIoEventStatus& status, FavoriteLV& lv) override;
  int GetSocketHandle() const override { return m_socket->GetSocketHandle(); }
  NextProcess GetNextProcessType_AfterRecv(const CIoEventStatus& status) const;
  void RefreshLastReceivedTime();

  // Periodic work of the client's timers. Long interval: trims the send queue's spare items (UDP:
  // ticks both boards) and reports the queued byte count. Short interval (UDP): lists the socket
  // as send-ready again while its board holds datagrams.
  void DoForLongInterval(int64_t nowMs, uint32_t& queueLength);
  void DoForShortInterval(int64_t nowMs);

  // UDP queue queries and settings, under the queue lock.
  int64_t GetUdpSendQueueLength();  // every destination's
  int64_t GetUdpSendQueueLength(const AddrPort& to);
  int64_t GetPacketQueueTotalLengthByAddr(const AddrPort& to) { return GetUdpSendQueueLength(to); }
  int32_t GetUdpSendQueuePacketCount(const AddrPort& to);
  int32_t GetUdpSendQueueDestAddrCount();
  bool IsUdpSendBufferPacketEmpty(const AddrPort& to);
  void SetCoalesceInterval(const AddrPort& to, int32_t ms);
  void SetCoalesceInteraval(const AddrPort& to, int32_t ms) { SetCoalesceInterval(to, ms); }
  void UdpPacketFragBoard_Remove(const AddrPort& to);
  void UdpPacketDefragBoard_Remove(const AddrPort& from);
  int64_t GetRecentReceiveSpeed(const AddrPort& from);  // bytes/ms
  int32_t GetUnreliableMessagingLossRatioPercent(const AddrPort& from);
  void SetReceiveSpeedAtReceiverSide(const AddrPort& to, int64_t speedBytesPerSecond,
                                     int32_t lossPercent, int64_t nowMs);
  void SetTcpUnstable(int64_t nowMs, bool unstable);
  // The destination's coalesce interval (ms) and send-speed limit (bytes/s); -1 without its
  // queue.
  int32_t GetCoalesceInterval(const AddrPort& to);
  int64_t GetSendSpeedLimit(const AddrPort& to);
  // Rebuilds the boards and the datagram being sent: everything queued for UDP is lost.
  void ResetPacketFragState();
  // Test hook: UDP sends are dropped at this rate (0-100).
  void SetPacketTruncatePercent(int32_t percent) { m_truncatePercent.store(percent); }
  // Test hook: the next count UDP sends report code without reaching the kernel.
  void FailNextUdpSends(SocketErrorCode code, int32_t count);
  // Datagrams dropped because the kernel refused them for good.
  int64_t GetUdpDroppedDatagramCount() const { return m_udpDroppedDatagrams.load(); }

  // The HostID associated with a sender address (0: none), which the reassembly checks the
  // sender nibble of datagrams from that address against.
  HostID ReceivedAddrPortToVolatileHostIDMap_Get(const AddrPort& from);
  void ReceivedAddrPortToVolatileHostIDMap_Set(const AddrPort& from, HostID host);
  void ReceivedAddrPortToVolatileHostIDMap_Remove(const AddrPort& from);
  void CanDeleteNow_DumpStatus() override;

  // Flags the client sets.
  void SetTurnedOff(bool turnedOff) { m_turnedOff.store(turnedOff); }
  bool IsTurnedOff() const { return m_turnedOff.load(); }
  void SetGracefulDisconnect(bool graceful) { m_gracefulDisconnect.store(graceful); }
  // Test switch: what arrives is read and dropped, and does not count as received.
  void SetIgnoreReceived(bool ignore) { m_ignoreReceived.store(ignore); }
  bool IsIgnoringReceived() const { return m_ignoreReceived.load(); }
  // A non-blocking connect was issued and has not ended yet.
  bool IsConnecting();

  // The socket's address as the far side reports seeing it; Unassigned until told.
  void SetAddrAtServer(const AddrPort& address);
  AddrPort GetAddrAtServer();

  SocketType GetSocketType() const { return m_type; }
  const RefCount<CFastSocket>& GetFastSocket() const { return m_socket; }
  int64_t GetLastReceivedTime() const { return m_lastReceiveTime.load(); }
  int64_t GetBytesSent() const { return m_bytesSent.load(); }
  // Bytes the receive path handed on (not those dropped by the ignore switch).
  int64_t GetBytesReceived() const { return m_bytesReceived.load(); }

 private:
  // A payload framed for the stream. The header lives with it, on the caller's stack: a pooled
  // buffer would cost a lock shared by every thread.
  struct StackFramedMessage {
    StackFramedMessage(const CSendFragRefs& payload, bool simplePacketMode);
    StackFramedMessage(const StackFramedMessage&) = delete;
    StackFramedMessage& operator=(const StackFramedMessage&) = delete;

    uint8_t header[kTcpFrameHeaderMaxLength];
    CSendFragRefs framed;
  };

  CSuperSocket(CSocketOwner* owner, SocketType type);

  SocketErrorCode AfterBind(SocketErrorCode code);
  // The receive loop: one receive and its extraction per pass, until the kernel would block.
  void NonBlockRecvAndProcessUntilWouldBlock(CIoEventStatus& status, FavoriteLV& lv);
  // Appends what one receive brought to the stream and cuts the whole messages out of it.
  // Received: the messages (maybe none) are in out; Disconnect: the stream is broken (error).
  NextProcess ExtractMessage(const CIoEventStatus& status, CReceivedMessageList& out,
                             ErrorInfoPtr& error);
  // Queue lock held: offers the message (its frame header, then its payload) to the kernel at
  // once when it is the first since bytes arrived, and queues what the kernel did not take (all
  // of it, mostly). Returns the bytes sent at once.
  int SendNowOrQueueTcp(const CSendFragRefs::CFrag& header, const CSendFragRefs& payload,
                        const SendOpt& opt);
  // One kernel send of the message from the caller's own buffers, when nothing waits in the
  // queue and no drain or receive holds the I/O lock; the bytes the kernel took, 0 otherwise.
  int SendNowOnCallerThread(const CSendFragRefs::CFrag& header, const CSendFragRefs& payload);
  // One gathered kernel send. True when the call is over (lock released): nothing to send,
  // would block or failed; false when the kernel took bytes (when only some of them, the drain
  // ends after they are accounted, as the buffer is full).
  bool SendTcp(CriticalSectionLock& lock, CIoEventStatus& status);
  // Queue lock held, a TCP message queued: lists the socket for a drain unless the writable
  // event will drain it.
  void ListForTcpDrain();
  // The due datagrams in as few kernel sends as it can, as SendTcp; a datagram refused for good
  // is dropped and the next one tried. The lengths of those sent are in m_sentDatagramLengths.
  bool SendUdp(bool fromWritableEvent, CriticalSectionLock& lock, CIoEventStatus& status);
  // Tops the pending datagrams up from the board with those due; false when none is pending.
  bool TakeDueDatagrams(bool fromWritableEvent);
  // Gives the first count pending datagrams back to the board; the rest move up.
  void ReleaseSentDatagrams(int count);
  // The networker's drain step for a datagram whose queue was due, made on the sender's thread
  // when the I/O lock is free; lists the socket for whatever it leaves.
  void DrainUdpOnCallerThread();
  // The UDP receive loop: every datagram until the kernel would block.
  void NonBlockRecvUdpUntilWouldBlock(CIoEventStatus& status, FavoriteLV& lv);
  enum class UdpExtract { None, Received, Warning, DefragWarning };
  // Reassembles one datagram and cuts the messages out of a complete packet; the I/O lock is
  // held. Warning: error holds the record; DefragWarning: text holds the reassembly's reason.
  UdpExtract ExtractUdpMessage(const CIoEventStatus& status, CReceivedMessageList& out,
                               ErrorInfoPtr& error, std::string& text);
  // Long-interval work of the boards; the queue lock is held. Returns the queued bytes.
  uint32_t DoForLongIntervalUdp_NOLOCK(int64_t nowMs);
  void MakeUdpBoards();
  // Builds the record while the stop is still the caller's to make; then ReportDisconnection.
  void StopAndReportDisconnection(IoEventType event, const CIoEventStatus& status,
                                  CriticalSectionLock& lock);
  // Stops the I/O, releases lock (one level of the I/O lock) and, when this caller made the
  // stop, reports the record to the core.
  void ReportDisconnection(const ErrorInfoPtr& info, CriticalSectionLock& lock);

  CriticalSection m_ioLock;
  CriticalSection m_queueLock;
  bool m_connecting = false;                    // I/O lock
  AddrPort m_localAddr = AddrPort::Unassigned;  // queue lock
  AddrPort m_addrAtServer = AddrPort::Unassigned;  // queue lock
  CSocketOwner* const m_owner;
  WeakRefCount<CReferrerHeart> m_ownerHeart;
  RefCount<CFastSocket> m_socket;
  std::atomic<bool> m_turnedOff{false};
  std::atomic<int32_t> m_ioState{kIoStateRunning};
  std::atomic<int64_t> m_lastReceiveTime;
  std::atomic<bool> m_gracefulDisconnect{false};
  std::atomic<int64_t> m_bytesSent{0};
  std::atomic<int64_t> m_bytesReceived{0};
  std::atomic<bool> m_ignoreReceived{false};
  // Set by the receive path, taken by the TCP entry that may send at once.
  std::atomic<bool> m_arrivedSinceSendNow{false};
  // TCP: the last drain left bytes the kernel would not take, so the socket's writable event
  // drains next; senders then queue without listing the socket for a drain that could only
  // meet the full buffer again. Set by the I/O lock's holder after such a send, cleared by the
  // writable event's handler under the I/O lock before it drains; read under the queue lock.
  std::atomic<bool> m_awaitingWritable{false};
  // TCP: bytes one gathered send offers at most, about what the kernel's send buffer takes;
  // set when the socket is made.
  int m_tcpGatherBytes = INT_MAX;
  const SocketType m_type;
  std::unique_ptr<CTcpSendQueue> m_sendQueue;     // TCP, queue lock
  std::unique_ptr<CStreamQueue> m_receiveStream;  // TCP, I/O lock
  // UDP. The outputs hold items of the fragment board, so they are declared after it (and go
  // first). Queue lock; the first m_sendPending outputs hold datagrams taken from the board, in
  // their order, which the I/O lock holder sends.
  std::unique_ptr<CUdpPacketFragBoard> m_fragBoard;
  std::array<std::unique_ptr<CUdpPacketFragBoardOutput>, kDatagramBatchCount> m_sendOutputs;
  int m_sendPending = 0;
  int32_t m_sentDatagramLengths[kDatagramBatchCount] = {};  // I/O lock: of the last SendUdp
  int m_sentDatagramCount = 0;                                // I/O lock
  std::unique_ptr<CUdpPacketDefragBoard> m_defragBoard;
  std::unordered_map<AddrPort, HostID> m_receivedAddrToHostID;  // queue lock
  CRandom m_random;                                             // queue lock
  std::atomic<int32_t> m_truncatePercent{0};
  std::atomic<int64_t> m_udpDroppedDatagrams{0};
  // I/O lock: the end a send from a sender's thread met, for the networker to report.
  ErrorInfoPtr m_sendFailure;
  SocketErrorCode m_failedSendCode = 0;  // I/O lock
  int32_t m_failedSendsLeft = 0;         // I/O lock
  CAssembledPacket m_assembled;          // I/O lock
  CUdpWarningLimiter m_warningLimiter;   // I/O lock
  std::atomic<int64_t> m_stopTimeMs{0};
  RefCount<CAcrMessageRecovery> m_acr;  // queue lock; TCP
};

}  // namespace Net
