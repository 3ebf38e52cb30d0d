/*
 * Opens, addresses, drives and closes one system socket through the POSIX calls, reporting
 * failures mostly as errno values. Creation settles family_, and from then on addresses for bind,
 * connect and the sends go through ToNative, so that their native form fits that family. Sends end
 * in SendResult, datagram destinations first pass ToDestination, and receives leave a pointer and
 * a length that stand until the next receive. Where a failure is reported, errno is read before
 * anything else runs, because a later call may overwrite it.
 */
#include "net/transport/FastSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "net/runtime/DebugOutput.h"
#include "net/runtime/Exception.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/SystemCall.h"

namespace Net {
namespace {

constexpr int kListenBacklog = 64;

int SystemSocketType(SocketType type) {
  switch (type) {
    case SocketType::Tcp:
      return SOCK_STREAM;
    case SocketType::Udp:
      return SOCK_DGRAM;
    case SocketType::Raw:
      return SOCK_RAW;
  }
  // Reached only by a value outside the enumerators; the caller tests for -1 before it asks the
  // system for a socket.
  return -1;
}

// Reads the option first, so a system that already defaults to dual-stack needs no change. 0 means
// that the socket now carries IPv4 too.
SocketErrorCode EnableDualStack(int socket) {
  int v6only = 0;
  socklen_t length = sizeof v6only;
  if (getsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &length) != 0) return errno;
  if (v6only == 0) return 0;
  // getsockopt has written the current non-zero value here, so it must be cleared again before it
  // serves as the new setting.
  v6only = 0;
  return setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only) == 0 ? 0 : errno;
}

// An IPv6 socket that carries IPv4 too, else a plain IPv4 one; -1 when neither can be made.
int CreateDualStackSocketOrIPv4Socket(SocketType type, int& family) {
  const int systemType = SystemSocketType(type);
  if (systemType < 0) {
    ShowUserMisuseError("CreateDualStackSocketOrIPv4Socket failed. Invalid Parameter!");
    return -1;
  }
  family = AF_INET6;
  const int dualStack = socket(AF_INET6, systemType, 0);
  if (dualStack >= 0) {
    if (EnableDualStack(dualStack) == 0) return dualStack;
    // An IPv6 socket that stays IPv6-only could not reach IPv4 peers, so it is given up for a
    // plain IPv4 one.
    close(dualStack);
  }
  family = AF_INET;
  return socket(AF_INET, systemType, 0);
}

// The address in the native form of the family; returns its length.
socklen_t ToNative(int family, const AddrPort& addr, ExtendSockAddr& native) {
  if (family == AF_INET) {
    ToNativeV4(addr, native);
    return sizeof(sockaddr_in);
  }
  if (family == AF_INET6) {
    ToNativeV6(addr, native);
    return sizeof(sockaddr_in6);
  }
  // A wrapped descriptor carries whatever family its creator passed in, so a family other than the
  // two can get this far.
  ThrowException("Socket is not inet protocol!");
}

// The query is getsockname or getpeername, which share one signature. The family the system wrote
// decides which member of the union is read. A failed query, such as the peer of an unconnected
// socket, gives Unassigned.
AddrPort AddrPortOfSocket(int socket, int (*query)(int, sockaddr*, socklen_t*)) {
  ExtendSockAddr native;
  socklen_t length = sizeof native;
  if (query(socket, native.Get(), &length) != 0) return AddrPort::Unassigned;
  if (native.Family() == AF_INET) return FromNativeV4(native.v4);
  if (native.Family() == AF_INET6) return FromNativeV6(native.v6);
  return AddrPort::Unassigned;
}

// With SO_LINGER on and a time above 0, close() may wait for unsent data; on with a time of 0 it
// does not wait, so that setting is not reported. A failed query is passed over, as this check is
// only diagnostic.
void AssertCloseSocketWillReturnImmediately(int socket) {
  linger option{};
  socklen_t length = sizeof option;
  if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &option, &length) == 0 && option.l_onoff != 0 &&
      option.l_linger != 0) {
    CFakeWin32::OutputDebugStringA(
        "FATAL: Socket which has behavior of some waits in closesocket() has been detected!");
  }
}

}  // namespace

CFastSocket::CFastSocket() { ++g_TotalSocketCount; }

// The count drops here whether or not a descriptor was ever obtained, matching the constructor,
// which counts before there is one.
CFastSocket::~CFastSocket() {
  CloseSocketOnly();
  --g_TotalSocketCount;
}

SocketCreateResult CFastSocket::Create(SocketType type) {
  RefCount<CFastSocket> created(new CFastSocket);
  created->socket_ = CreateDualStackSocketOrIPv4Socket(type, created->family_);
  // The half-made object is released on return; its socket_ is negative, so its destructor closes
  // nothing.
  if (created->socket_ < 0) return {};
  return {std::move(created), {}};
}

SocketCreateResult CFastSocket::CreateFromIPv6Socket(int family, int descriptor) {
  RefCount<CFastSocket> wrapped(new CFastSocket);
  wrapped->family_ = family;
  wrapped->socket_ = descriptor;
  return {std::move(wrapped), {}};
}

SocketCreateResult CFastSocket::Accept(SocketErrorCode& errorCode) {
  ExtendSockAddr peer;
  socklen_t length = sizeof peer;
  const int accepted = RetryOnEintr([&] { return accept(socket_, peer.Get(), &length); });
  if (accepted < 0) {
    errorCode = errno;
    return {nullptr, "Socket accept fail. socket error=" + std::to_string(errorCode)};
  }
  // The family comes from the peer address the system filled in. A dual-stack listener reports an
  // IPv4 peer as AF_INET6 with a mapped address, so the new socket goes on using the IPv6 form.
  return CreateFromIPv6Socket(peer.Family(), accepted);
}

SocketErrorCode CFastSocket::Bind(const AddrPort& addr) {
  // Stored before the conversion, so the address is remembered even when ToNative throws.
  bindAddress_ = addr;
  ExtendSockAddr native;
  const socklen_t length = ToNative(family_, addr, native);
  if (bind(socket_, native.Get(), length) == 0) return 0;
  const SocketErrorCode code = errno;
  PostSocketWarning(code, "BD");
  return code;
}

SocketErrorCode CFastSocket::Bind() { return Bind(uint16_t{0}); }

SocketErrorCode CFastSocket::Bind(uint16_t port) { return Bind(FromAnyIPPort(family_, port)); }

SocketErrorCode CFastSocket::Bind(const std::string& host, uint16_t port) {
  if (host.empty()) return Bind(port);
  return Bind(FromNamedAddrPort(NamedAddrPort::FromAddrPort(host, port)));
}

AddrPort CFastSocket::GetSockName() const { return AddrPortOfSocket(socket_, getsockname); }

AddrPort CFastSocket::GetPeerName() const { return AddrPortOfSocket(socket_, getpeername); }

bool CFastSocket::BindAppliedSocket() const {
  const uint16_t port = GetSockName().port;
  return port != 0 && port != 0xFFFF;
}

SocketErrorCode CFastSocket::Connect(const AddrPort& addr) {
  ExtendSockAddr native;
  const socklen_t length = ToNative(family_, addr, native);
  if (connect(socket_, native.Get(), length) == 0) return 0;
  SocketErrorCode code = errno;
  if (code == EINTR) {
    // Repeating the call would only report EALREADY: the connection goes on being made.
    ++g_intrErrorCount;
    code = EINPROGRESS;
  }
  // EINPROGRESS, including the one made from EINTR above, counts as would-block and is not posted.
  PostSocketWarning(code, "FS.C");
  return code;
}

void CFastSocket::Listen() {
  if (listen(socket_, kListenBacklog) != 0) {
    ThrowException("Listen failed! error=" + std::to_string(errno));
  }
}

// Must directly follow the system call, since it reads errno. On failure sent is left as it was,
// which is why the callers set it to 0 first. A null tag keeps the failure from being posted.
SocketErrorCode CFastSocket::SendResult(ssize_t result, int& sent, const char* tag) const {
  if (result < 0) {
    const SocketErrorCode code = errno;
    if (tag) PostSocketWarning(code, tag);
    return code;
  }
  sent = static_cast<int>(result);
  return 0;
}

SocketErrorCode CFastSocket::Send(const CFragmentedBuffer& buffer, int& sent) {
  sent = 0;
  if (buffer.GetTotalLength() < 1) return EINVAL;
  const ssize_t result = RetryOnEintr([&] { return send_segmented_data(socket_, buffer, 0); });
  return SendResult(result, sent, "FS.S");
}

SocketErrorCode CFastSocket::ToDestination(const AddrPort& to, ExtendSockAddr& native,
                                           socklen_t& length) const {
  constexpr uint32_t kBroadcast = 0xFFFFFFFF;
  uint32_t ipv4 = 0;
  const bool broadcast =
      broadcastEnabled_ && to.port != 0 && to.GetIPv4Address(ipv4) && ipv4 == kBroadcast;
  if (!to.IsUnicastEndpoint() && !broadcast) return EACCES;
  // Without this test ToNativeV4 would throw for an IPv6 destination instead of giving the caller
  // an error code.
  if (family_ == AF_INET && !to.IsIPv4MappedIPv6Addr()) return EAFNOSUPPORT;
  length = ToNative(family_, to, native);
  return 0;
}

SocketErrorCode CFastSocket::SendTo(const uint8_t* data, int length, const AddrPort& to,
                                    int& sent) {
  sent = 0;
  // Unlike the sends from a fragmented buffer, a length of 0 is let through: an empty datagram is
  // valid.
  if (length < 0) return EINVAL;
  ExtendSockAddr native;
  socklen_t nativeLength = 0;
  if (const SocketErrorCode refused = ToDestination(to, native, nativeLength)) return refused;
  const ssize_t result = RetryOnEintr([&] {
    return sendto(socket_, data, static_cast<size_t>(length), MSG_NOSIGNAL, native.Get(),
                  nativeLength);
  });
  return SendResult(result, sent, nullptr);
}

// The TTL belongs to the socket, not to the datagram, so another send running meanwhile would go
// out with the temporary value; the owner has to keep sends apart. With a current TTL of 64 and
// ttl 3, 64 is saved, 3 is set, the datagram is sent and 64 is set again. A negative ttl leaves
// the option alone.
SocketErrorCode CFastSocket::SendTo_TempTtl(const CFragmentedBuffer& buffer, const AddrPort& to,
                                            int ttl, int& sent) {
  sent = 0;
  if (buffer.GetTotalLength() < 1) return EINVAL;
  ExtendSockAddr native;
  socklen_t nativeLength = 0;
  if (const SocketErrorCode refused = ToDestination(to, native, nativeLength)) return refused;

  // Puts the saved TTL back on every way out, the throw of an oversized buffer included.
  struct TtlRestorer {
    CFastSocket& socket;
    int saved = -1;
    bool active = false;
    ~TtlRestorer() {
      if (active) socket.SetTtl(saved);
    }
  } restorer{*this};
  // Once the TTL could be read it is put back, even when only part of the change went through.
  restorer.active = ttl >= 0 && GetTtl(restorer.saved) == 0;
  if (restorer.active) SetTtl(ttl);

  const ssize_t result = RetryOnEintr(
      [&] { return sendto_segmented_data(socket_, buffer, 0, native.Get(), nativeLength); });
  // The result, and with it errno, is taken before the restorer's destructor runs, so the option
  // calls that put the TTL back cannot disturb the reported code.
  return SendResult(result, sent, "FS.ST");
}

// A send of no bytes adds nothing to the TCP stream but still brings back a connection error.
// MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE that could end the
// process.
SocketErrorCode CFastSocket::Tcp_Send0ByteForConnectivityTest() {
  const ssize_t result = RetryOnEintr([&] { return send(socket_, nullptr, 0, MSG_NOSIGNAL); });
  return result < 0 ? errno : 0;
}

// Keeps only the pointer, without copying, so the bytes must stay in their receive buffer until
// the next receive.
void CFastSocket::SetReceived(const uint8_t* data, int length) {
  receivedData_ = data;
  received_ = length;
}

// Shared by the datagram receives and called right after the failed call, while errno still holds
// its code. Emptying the result keeps a caller from reading the previous datagram again.
SocketErrorCode CFastSocket::ReceiveFailed(const char* tag) {
  const SocketErrorCode code = errno;
  SetReceived(nullptr, 0);
  if (code == EMSGSIZE) ++g_msgSizeErrorCount;
  if (code == ENETRESET) ++g_netResetErrorCount;
  if (code == ECONNRESET) ++g_connResetErrorCount;
  PostSocketWarning(code, tag);
  return code;
}

SocketErrorCode CFastSocket::Recv(int size) {
  if (size < 1) return EINVAL;
  uint8_t* into = recvBuffer_.Prepare(size);
  const ssize_t result =
      RetryOnEintr([&] { return recv(socket_, into, static_cast<size_t>(size), 0); });
  if (result < 0) {
    const SocketErrorCode code = errno;
    SetReceived(nullptr, 0);
    PostSocketWarning(code, "FS.R");
    return code;
  }
  // A result of 0 is a success with length 0, for which GetRecvBufferPtr gives null.
  SetReceived(into, static_cast<int>(result));
  return 0;
}

SocketErrorCode CFastSocket::RecvFrom(int size) {
  if (size < 1) return EINVAL;
  uint8_t* into = recvBuffer_.Prepare(size);
  const ssize_t result = RetryOnEintr([&] {
    // Set anew for each attempt, because recvfrom takes the room available from it and overwrites
    // it with the length used.
    socklen_t senderLength = sizeof lastSender_;
    return recvfrom(socket_, into, static_cast<size_t>(size), 0, lastSender_.Get(), &senderLength);
  });
  if (result < 0) return ReceiveFailed("FS.RF");
  SetReceived(into, static_cast<int>(result));
  return 0;
}

SocketErrorCode CFastSocket::SetIntOption(int level, int name, int value, const char* tag) {
  if (setsockopt(socket_, level, name, &value, sizeof value) == 0) return 0;
  const SocketErrorCode code = errno;
  if (tag) PostSocketWarning(code, tag);
  return code;
}

SocketErrorCode CFastSocket::GetIntOption(int level, int name, int& value, const char* tag) {
  int read = 0;
  socklen_t length = sizeof read;
  if (getsockopt(socket_, level, name, &read, &length) == 0) {
    // Written only on success, so a failed query leaves the caller's value as it was.
    value = read;
    return 0;
  }
  const SocketErrorCode code = errno;
  if (tag) PostSocketWarning(code, tag);
  return code;
}

void CFastSocket::EnableNagleAlgorithm(bool enable) {
  // The option means the reverse of the parameter: TCP_NODELAY at 1 switches Nagle's algorithm
  // off.
  SetIntOption(IPPROTO_TCP, TCP_NODELAY, enable ? 0 : 1, nullptr);
}

SocketErrorCode CFastSocket::SetSocketReuseAddress(bool enable) {
  return SetIntOption(SOL_SOCKET, SO_REUSEADDR, enable ? 1 : 0, "FS.SSRA");
}

// Linux doubles the size it is given to cover its own bookkeeping, so setting 65536 can read back
// as 131072. The same holds for the receive buffer.
SocketErrorCode CFastSocket::SetSendBufferSize(int bytes) {
  return SetIntOption(SOL_SOCKET, SO_SNDBUF, bytes, "FS.SSBS");
}

SocketErrorCode CFastSocket::SetRecvBufferSize(int bytes) {
  return SetIntOption(SOL_SOCKET, SO_RCVBUF, bytes, "FS.SRBS");
}

SocketErrorCode CFastSocket::GetSendBufferSize(int& bytes) {
  return GetIntOption(SOL_SOCKET, SO_SNDBUF, bytes, "FS.GSBS");
}

SocketErrorCode CFastSocket::GetRecvBufferSize(int& bytes) {
  return GetIntOption(SOL_SOCKET, SO_RCVBUF, bytes, "FS.GRBS");
}

void CFastSocket::SetSendLowWatermark(int bytes) {
  SetIntOption(SOL_SOCKET, SO_SNDLOWAT, bytes, "FS.SSLWM");
}

SocketErrorCode CFastSocket::EnableBroadcastOption(bool enable) {
  const SocketErrorCode code = SetIntOption(SOL_SOCKET, SO_BROADCAST, enable ? 1 : 0, "FS.EBO");
  // Follows the system's answer, so ToDestination lets broadcasts through only while the option is
  // really on; a failed switch-off leaves it on.
  if (code == 0) broadcastEnabled_ = enable;
  return code;
}

SocketErrorCode CFastSocket::EnableKeepAlive() {
  return SetIntOption(SOL_SOCKET, SO_KEEPALIVE, 1, nullptr);
}

void CFastSocket::SetBlockingMode(bool blocking) {
  int nonBlocking = blocking ? 0 : 1;
  if (ioctl(socket_, FIONBIO, &nonBlocking) != 0) PostSocketWarning(errno, "set blocking mode");
}

bool CFastSocket::GetBlockingMode() {
  const int flags = fcntl(socket_, F_GETFL);
  if (flags < 0) {
    PostSocketWarning(errno, "get blocking mode");
    return false;
  }
  return (flags & O_NONBLOCK) == 0;
}

SocketErrorCode CFastSocket::GetTtl(int& ttl) {
  return GetIntOption(IPPROTO_IP, IP_TTL, ttl, nullptr);
}

// The value read is not used; the read only proves that the TTL is accessible before anything
// changes. The hop limit is set first, so its failure leaves the IPv4 TTL untouched.
SocketErrorCode CFastSocket::SetTtl(int ttl) {
  int current;
  if (const SocketErrorCode code = GetTtl(current)) return code;
  // IPv4 peers of a dual-stack socket go by the IPv4 TTL, IPv6 peers by the hop limit.
  if (family_ == AF_INET6) {
    if (const SocketErrorCode code = SetIntOption(IPPROTO_IPV6, IPV6_UNICAST_HOPS, ttl, nullptr)) {
      return code;
    }
  }
  return SetIntOption(IPPROTO_IP, IP_TTL, ttl, nullptr);
}

// The tag is joined to a string and must not be null; the helpers that allow a null tag test it
// before calling.
void CFastSocket::PostSocketWarning(SocketErrorCode code, const char* tag) const {
  if (!verbose_ || IsWouldBlockError(code)) return;
  CFakeWin32::OutputDebugStringA(std::string("Fail from ") + tag + ": " + std::to_string(code));
}

SocketErrorCode CFastSocket::Shutdown(int how) { return shutdown(socket_, how) == 0 ? 0 : errno; }

// The lock makes test and mark one step, so of two threads closing at once only one reaches
// close(). socket_ keeps its number afterwards, so closed_ alone prevents a second close, which
// could hit a descriptor that has since been given the same number.
void CFastSocket::CloseSocketOnly() {
  std::lock_guard lock(closeLock_);
  if (closed_) return;
  closed_ = true;
  if (socket_ < 0) return;
  AssertCloseSocketWillReturnImmediately(socket_);
  close(socket_);
}

bool CFastSocket::IsClosed() const {
  std::lock_guard lock(closeLock_);
  return closed_;
}

bool CFastSocket::IsWouldBlockError(SocketErrorCode code) {
  return code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS;
}

}  // namespace Net
