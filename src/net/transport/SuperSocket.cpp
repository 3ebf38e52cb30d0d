#include "net/transport/SuperSocket.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/SocketDefaults.h"

namespace Net {

namespace {
// A gathered send offers at least this many bytes, whatever the send buffer reads.
constexpr int kMinTcpGatherBytes = 64 * 1024;
}  // namespace

CSuperSocket::CSuperSocket(CSocketOwner* owner, SocketType type)
    : m_owner(owner),
      m_ownerHeart(owner->GetReferrerHeartWeak()),
      m_lastReceiveTime(GetPreciseCurrentTimeMs()),
      m_type(type) {
  if (type == SocketType::Tcp) {
    m_sendQueue = std::make_unique<CTcpSendQueue>();
    m_receiveStream = std::make_unique<CStreamQueue>(CNetConfig::StreamGrowBy);
  } else if (type == SocketType::Udp) {
    MakeUdpBoards();
    m_random.InitializeSeed();
  }
}

SuperSocketCreateResult CSuperSocket::New(CSocketOwner* owner, SocketType type) {
  SocketCreateResult created = CFastSocket::Create(type);
  if (!created.socket) return {nullptr, created.errorText};
  return New(owner, created.socket, type);
}

SuperSocketCreateResult CSuperSocket::New(CSocketOwner* owner, const RefCount<CFastSocket>& socket,
                                          SocketType type) {
  RefCount<CSuperSocket> object(new CSuperSocket(owner, type));
  object->m_socket = socket;
  socket->SetBlockingMode(false);
  if (type == SocketType::Tcp) {
    SetTcpDefaultBehavior_Server(socket);
    // The kernel takes about its send buffer in one call (Linux reports the doubled size it
    // keeps, segments in flight included); gathering far more only walks the queue and makes
    // the kernel read pieces it refuses.
    int sendBuffer = 0;
    if (socket->GetSendBufferSize(sendBuffer) == 0 && sendBuffer > 0) {
      object->m_tcpGatherBytes = std::max(kMinTcpGatherBytes, sendBuffer + sendBuffer / 2);
    }
  } else if (type == SocketType::Udp && owner->GetLocalHostID() != HostID_Server) {
    SetUdpDefaultBehavior_Client(socket);
  }
  return {std::move(object), {}};
}

CSuperSocket::~CSuperSocket() { RemoveFromAssociatedReactor(); }

SocketErrorCode CSuperSocket::AfterBind(SocketErrorCode code) {
  if (code == 0) RefreshLocalAddr();
  return code;
}

SocketErrorCode CSuperSocket::Bind(const AddrPort& address) {
  return AfterBind(m_socket->Bind(address));
}

SocketErrorCode CSuperSocket::Bind(uint16_t port) { return AfterBind(m_socket->Bind(port)); }

SocketErrorCode CSuperSocket::Bind(const std::string& host, uint16_t port) {
  return AfterBind(m_socket->Bind(host, port));
}

SocketErrorCode CSuperSocket::SetNonBlockingAndConnect(const AddrPort& address) {
  m_socket->SetBlockingMode(false);
  {
    CriticalSectionLock lock(m_ioLock, true);
    m_connecting = true;
  }
  return m_socket->Connect(address);
}

void CSuperSocket::RefreshLocalAddr() {
  const AddrPort local = m_socket->GetSockName();
  CriticalSectionLock lock(m_queueLock, true);
  m_localAddr = local;
}

AddrPort CSuperSocket::GetLocalAddr() {
  {
    CriticalSectionLock lock(m_queueLock, true);
    if (m_localAddr != AddrPort::Unassigned) return m_localAddr;
  }
  RefreshLocalAddr();
  CriticalSectionLock lock(m_queueLock, true);
  return m_localAddr;
}

bool CSuperSocket::IsConnecting() {
  CriticalSectionLock lock(m_ioLock, true);
  return m_connecting;
}

void CSuperSocket::SetAddrAtServer(const AddrPort& address) {
  CriticalSectionLock lock(m_queueLock, true);
  m_addrAtServer = address;
}

AddrPort CSuperSocket::GetAddrAtServer() {
  CriticalSectionLock lock(m_queueLock, true);
  return m_addrAtServer;
}

bool CSuperSocket::RequestStopIo() {
  const int64_t now = GetPreciseCurrentTimeMs();
  int32_t expected = kIoStateRunning;
  if (!m_ioState.compare_exchange_strong(expected, kIoStateStopRequested)) return false;
  m_stopTimeMs.store(now);
  // Ends blocked and later I/O on the descriptor; it stays open until the reactor forgot it.
  m_socket->RequestStopIo_CloseOnWin32();
  RemoveFromAssociatedReactor();
  return true;
}

bool CSuperSocket::StopIoAcked() {
  if (!StopIoRequested()) return false;
  const int64_t stopTimeMs = m_stopTimeMs.load();  // 0 for the moment the stopper takes to set it
  if (stopTimeMs != 0 && GetPreciseCurrentTimeMs() - stopTimeMs > kCloseAfterStopMs) {
    // Not under a receive or a send of this socket, whose descriptor number could be reused.
    CriticalSectionLock lock(m_ioLock, false);
    if (lock.TryLock()) m_socket->CloseSocketOnly();
  }
  return true;
}

void CSuperSocket::BuildDisconnectedErrorInfo(ErrorInfo& info, IoEventType event, int32_t length,
                                              SocketErrorCode code) const {
  info.socketError = code;
  info.detailType = ErrorType::TcpConnectFailure;
  if (m_gracefulDisconnect.load()) {
    info.errorType = ErrorType::DisconnectFromLocal;
    info.comment =
        "TCP graceful disconnect, NetClient.Disconnect() or NetServer.CloseConnection() has been "
        "called.";
  } else if (StopIoRequested()) {
    info.errorType = ErrorType::DisconnectFromLocal;
    info.comment = "We stopped socket I/O already.";
  } else if (event == IoEventType::Receive && length == 0) {
    info.errorType = ErrorType::DisconnectFromRemote;
    info.comment = "TCP graceful disconnect.";
  } else {
    info.errorType = ErrorType::DisconnectFromRemote;
    info.comment = "I/O length=" + std::to_string(length) + ", error code=" + std::to_string(code);
  }
}

void CSuperSocket::StopAndReportDisconnection(IoEventType event, const CIoEventStatus& status,
                                              CriticalSectionLock& lock) {
  // Built before the stop: once this caller has made it, the record would only say that the
  // socket was stopped, hiding whether the peer closed the connection.
  ErrorInfoPtr info = std::make_shared<ErrorInfo>();
  BuildDisconnectedErrorInfo(*info, event, status.m_length, status.m_errorCode);
  ReportDisconnection(info, lock);
}

void CSuperSocket::ReportDisconnection(const ErrorInfoPtr& info, CriticalSectionLock& lock) {
  // Stopped before the I/O lock goes, so that the path that saw the end first (the receive
  // loop or a send, which may consume the socket's error in either order) is the one that
  // reports it.
  const bool stopped = RequestStopIo();
  lock.Unlock();
  if (stopped) m_owner->ProcessDisconnecting(shared_from_this(), info);
}

void CSuperSocket::DoForLongInterval(int64_t nowMs, uint32_t& queueLength) {
  queueLength = 0;
  CriticalSectionLock lock(m_queueLock, true);
  if (m_fragBoard) {
    queueLength = DoForLongIntervalUdp_NOLOCK(nowMs);
    return;
  }
  if (!m_sendQueue) return;
  m_sendQueue->TrimFreeItems(nowMs);
  const int64_t queued =
      static_cast<int64_t>(m_sendQueue->GetReadyBytes()) + m_sendQueue->GetNewBytes();
  queueLength = queued > 0 ? static_cast<uint32_t>(queued) : 0;
}

void CSuperSocket::CanDeleteNow_DumpStatus() {
  std::printf("SS begin\n   T=%d\nSS end\n", static_cast<int>(m_type));
}

}  // namespace Net
