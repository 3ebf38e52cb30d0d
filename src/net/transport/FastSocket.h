#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ErrorType.h"
#include "net/runtime/RefCount.h"
#include "net/transport/ExtendSockAddr.h"
#include "net/transport/FragmentedBuffer.h"
#include "net/transport/SocketBuffer.h"

namespace Net {

enum class SocketType : int32_t { Tcp = 0, Udp = 1, Raw = 2 };

class CFastSocket;

// One datagram of a batched send: its pieces and its destination, both the caller's.
struct OutgoingDatagram {
  const CFragmentedBuffer* buffer = nullptr;
  const AddrPort* to = nullptr;
};

// Datagrams (or joined runs of them) one batched system call moves at most, each way.
inline constexpr int kDatagramBatchCount = 16;
// The most bytes a receive of datagrams the kernel joined may bring.
inline constexpr int kUdpCoalescedLength = 65535;

// The new socket, or null; errorText is empty unless the operation gives one.
struct SocketCreateResult {
  RefCount<CFastSocket> socket;
  std::string errorText;
};

// Process-wide counters, for diagnostics.
inline std::atomic<int32_t> g_TotalSocketCount{0};  // live CFastSocket objects
inline std::atomic<int32_t> g_intrErrorCount{0};    // system calls repeated after EINTR
inline std::atomic<int32_t> g_msgSizeErrorCount{0};
inline std::atomic<int32_t> g_netResetErrorCount{0};
inline std::atomic<int32_t> g_connResetErrorCount{0};

// One system socket: dual-stack IPv6 where the system allows it (IPv4 peers appear as
// IPv4-mapped addresses), plain IPv4 otherwise. Results are SocketErrorCode: 0 or an errno
// value. A call interrupted by a signal (EINTR) is repeated, never reported. The wrapper does not
// serialise its calls; its owner does. Only the close is guarded, so it happens exactly once.
class CFastSocket {
 public:
  // Null (with an empty text) when no descriptor could be made. A type outside SocketType is
  // reported through ShowUserMisuseError.
  static SocketCreateResult Create(SocketType type);
  // Wraps an accepted descriptor of the family. A connected socket's family is fixed, so it is
  // not made dual-stack (the system refuses that on a connected socket anyway).
  static SocketCreateResult CreateFromIPv6Socket(int family, int descriptor);

  ~CFastSocket();
  CFastSocket(const CFastSocket&) = delete;
  CFastSocket& operator=(const CFastSocket&) = delete;

  // On a listening socket. On failure errorCode = errno and the text is
  // "Socket accept fail. socket error=<errno>"; errorCode is left alone otherwise.
  SocketCreateResult Accept(SocketErrorCode& errorCode);

  // Remembers addr as the bind address, also when the bind fails. On an IPv4 socket an address
  // without an IPv4 form throws "<addr> is not an IPv4 address!".
  SocketErrorCode Bind(const AddrPort& addr);
  // The any address of the socket's family, with a system-chosen port or the given one.
  SocketErrorCode Bind();
  SocketErrorCode Bind(uint16_t port);
  // Empty host: Bind(port). Otherwise the host's primary address (resolved, blocking).
  SocketErrorCode Bind(const std::string& host, uint16_t port);
  const AddrPort& GetBindAddress() const { return bindAddress_; }
  // Unassigned when the system will not tell.
  AddrPort GetSockName() const;
  AddrPort GetPeerName() const;
  // The socket has a local port.
  bool BindAppliedSocket() const;

  // Non-blocking: EINPROGRESS while the connection is being made (also when a signal cut the
  // call short: the system goes on connecting).
  SocketErrorCode Connect(const AddrPort& addr);
  // After a non-blocking connect reported writable: 0 when connected, else why it failed.
  SocketErrorCode ConnectExComplete() { return Tcp_Send0ByteForConnectivityTest(); }
  // Backlog 64; failure throws "Listen failed! error=<errno>".
  void Listen();

  // Every piece in one sendmsg. EINVAL for an empty buffer; sent = bytes the kernel took.
  SocketErrorCode Send(const CFragmentedBuffer& buffer, int& sent);
  // Datagram sends. EACCES (nothing sent) for a destination that is not a unicast endpoint
  // (the IPv4 broadcast address passes once EnableBroadcastOption(true) succeeded);
  // EAFNOSUPPORT for an IPv6 destination on an IPv4 socket.
  SocketErrorCode SendTo(const uint8_t* data, int length, const AddrPort& to, int& sent);
  // As SendTo over every piece of the buffer (EINVAL when empty). A ttl of 0 or more is used
  // for this datagram only when the current one can be read and changed; it is put back after.
  SocketErrorCode SendTo_TempTtl(const CFragmentedBuffer& buffer, const AddrPort& to, int ttl,
                                 int& sent);
  // The datagrams in order, as many as one system call takes (sendmmsg; consecutive ones to
  // one address, all but the last of one length, go as one segmented send the kernel cuts into
  // the same datagrams). sentCount datagrams of sentBytes in all left; a non-zero code is the
  // first datagram's failure (nothing left), as SendTo_TempTtl gives it. The kernel may take
  // fewer than offered without failing: the rest is the caller's to offer again. Without the
  // batched calls the first goes alone, by SendTo_TempTtl with the socket's TTL.
  SocketErrorCode SendToMany(const OutgoingDatagram* datagrams, int count, int& sentCount,
                             int& sentBytes);
  SocketErrorCode Tcp_Send0ByteForConnectivityTest();

  // At most size bytes into the receive buffer; EINVAL (buffer untouched) when size < 1. On
  // success the buffer holds what came (nothing: the peer closed a TCP connection); on failure
  // it is emptied.
  SocketErrorCode Recv(int size);
  // As Recv; the sender goes to GetLastSender.
  SocketErrorCode RecvFrom(int size);
  // As RecvFrom, one datagram a call, but the system is asked for up to kDatagramBatchCount at
  // once (recvmmsg) and the calls after hand out the rest of them; only once they are used up
  // does the next call go to the system. From the first call with a size of at least
  // kUdpCoalescedLength on, the socket also takes datagrams of one sender the kernel has joined
  // (UDP_GRO), and hands them out one by one as they came. Each datagram is the receive
  // buffer's until the next receive call of any kind; a socket that receives this way receives
  // no other way.
  SocketErrorCode RecvFromBatched(int size);
  // Null when the buffer is empty.
  const uint8_t* GetRecvBufferPtr() const { return received_ > 0 ? receivedData_ : nullptr; }
  int GetRecvBufferLength() const { return received_; }
  // Written by RecvFrom; zero (family 0) before.
  const ExtendSockAddr& GetLastSender() const { return lastSender_; }

  // Options. Failures are posted (PostSocketWarning) and returned as errno.
  void EnableNagleAlgorithm(bool enable);
  SocketErrorCode SetSocketReuseAddress(bool enable);
  SocketErrorCode SetSendBufferSize(int bytes);
  SocketErrorCode SetRecvBufferSize(int bytes);
  SocketErrorCode GetSendBufferSize(int& bytes);
  SocketErrorCode GetRecvBufferSize(int& bytes);
  void SetSendLowWatermark(int bytes);
  SocketErrorCode EnableBroadcastOption(bool enable);
  SocketErrorCode EnableKeepAlive();
  void SetBlockingMode(bool blocking);
  // False when the descriptor cannot be queried.
  bool GetBlockingMode();
  // The IPv4 TTL, which on a dual-stack socket is also the IPv6 hop limit SetTtl sets.
  SocketErrorCode GetTtl(int& ttl);
  // Fails, changing nothing, when the current TTL cannot be read.
  SocketErrorCode SetTtl(int ttl);

  void SetVerboseFlag(bool verbose) { verbose_ = verbose; }
  bool GetVerboseFlag() const { return verbose_; }
  // With the verbose flag on, writes "Fail from <tag>: <code>" to the debug output; never for
  // a would-block code.
  void PostSocketWarning(SocketErrorCode code, const char* tag) const;

  SocketErrorCode Shutdown(int how);
  // Shuts both directions, so that blocked and later I/O ends; the descriptor stays open until
  // CloseSocketOnly.
  void RequestStopIo_CloseOnWin32() { Shutdown(SHUT_RDWR); }
  // Closes the descriptor the first time only. A lingering close option is reported, not changed.
  void CloseSocketOnly();
  bool IsClosed() const;

  int GetSocketHandle() const { return socket_; }
  // AF_INET6 (dual-stack) or AF_INET.
  int GetFamily() const { return family_; }

  // EAGAIN and EINPROGRESS: normal results of a non-blocking socket.
  static bool IsWouldBlockError(SocketErrorCode code);
  // Every code ends a TCP connection.
  static bool IsTcpStopErrorCode(SocketErrorCode code) { return code != 0; }
  // A UDP socket survives everything but ENOTSOCK.
  static bool IsUdpStopErrorCode(SocketErrorCode code) { return code == ENOTSOCK; }
  // Process-wide switches of the batched datagram calls and of the kernel's cutting and joining
  // of datagrams (segmentation offload); off, the calls work as on a system without them, one
  // system call or one kernel datagram each. Each goes off by itself when the system says so
  // (the offload for one socket only).
  static void SetBatchedDatagramCalls(bool enable);
  static bool GetBatchedDatagramCalls();
  static void SetDatagramOffload(bool enable);
  static bool GetDatagramOffload();

 private:
  CFastSocket();

  // 0 with sent = the byte count, or errno (posted with the tag, when there is one).
  SocketErrorCode SendResult(ssize_t result, int& sent, const char* tag) const;
  SocketErrorCode SetIntOption(int level, int name, int value, const char* tag);
  SocketErrorCode GetIntOption(int level, int name, int& value, const char* tag);
  // The destination in the socket's own native form, or why it may not be sent to.
  SocketErrorCode ToDestination(const AddrPort& to, ExtendSockAddr& native,
                                socklen_t& length) const;
  // Where the last receive put its bytes and how many; the counters of a failed receive.
  void SetReceived(const uint8_t* data, int length);
  SocketErrorCode ReceiveFailed(const char* tag);
  // The next datagram of the last batched receive, cut out of a joined run; false when none.
  bool TakeBatchedDatagram(int size);
  // One sendmmsg of the leading datagrams; the first alone (taken < 2) is the caller's.
  SocketErrorCode SendBatch(const OutgoingDatagram* datagrams, int count, int& taken,
                            int& sentCount, int& sentBytes);

  std::atomic<bool> broadcastEnabled_{false};
  std::atomic<bool> verbose_{false};
  mutable std::mutex closeLock_;
  bool closed_ = false;
  AddrPort bindAddress_;
  ExtendSockAddr lastSender_;
  CSocketBuffer recvBuffer_;
  const uint8_t* receivedData_ = nullptr;
  int received_ = 0;
  // The batched receive: kDatagramBatchCount slots of the size asked for, what the last system
  // call brought and how much of it has been handed out. A slot may hold a joined run of
  // datagrams of its segment length (0: one datagram), handed out from batchOffset_ on.
  CSocketBuffer batchBuffer_;
  int batchSlotSize_ = 0;
  int batchCount_ = 0;
  int batchNext_ = 0;
  int batchOffset_ = 0;
  int batchLengths_[kDatagramBatchCount] = {};
  int batchSegments_[kDatagramBatchCount] = {};
  ExtendSockAddr batchSenders_[kDatagramBatchCount];
  bool receiveOffloadTried_ = false;
  bool sendOffloadRefused_ = false;  // a segmented send failed: this socket segments no more
  int family_ = AF_INET6;
  int socket_ = -1;
};

}  // namespace Net
