#include <cerrno>
#include <utility>

#include "net/core/TcpLayer.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ObjectPool.h"
#include "net/transport/SuperSocket.h"

namespace Net {

void CSuperSocket::OnSocketIoAvail(void*, CIoEventStatus& status, FavoriteLV& lv) {
  // Holding the heart keeps the owner from being torn down under this call; once it is gone,
  // events are dropped.
  const CReferrerHeartPtr heart = m_ownerHeart.lock();
  if (!heart) return;
  const bool readable =
      (status.m_eventFlags & (IoEventFlag_Readable | IoEventFlag_Error | IoEventFlag_HangUp)) != 0;
  bool wasConnecting = false;
  {
    CriticalSectionLock lock(m_ioLock, true);
    wasConnecting = m_connecting;
  }
  if (readable && !wasConnecting) NonBlockRecvAndProcessUntilWouldBlock(status, lv);
  if (status.m_eventFlags & IoEventFlag_Writable) {
    for (;;) {
      CriticalSectionLock lock(m_ioLock, true);
      // Cleared under the I/O lock, after any drain that set it, and before this drain takes
      // the queue lock: a sender that finds it clear lists the socket, one that finds it set
      // queued before this drain gathers.
      m_awaitingWritable.store(false, std::memory_order_relaxed);
      if (NonBlockSendAndUnlock(true, lock, status)) break;
    }
  }
  // The far side may have sent already when the connect ends on this event; being
  // edge-triggered, no later event would tell of those bytes.
  if (readable && wasConnecting) NonBlockRecvAndProcessUntilWouldBlock(status, lv);
}

void CSuperSocket::NonBlockRecvAndProcessUntilWouldBlock(CIoEventStatus& status, FavoriteLV& lv) {
  if (m_type == SocketType::Udp) {
    NonBlockRecvUdpUntilWouldBlock(status, lv);
    return;
  }
  const RefCount<CSuperSocket> self = shared_from_this();
  for (;;) {
    CriticalSectionLock lock(m_ioLock, true);
    // A connect under way ends on the writable event.
    if (StopIoRequested() || GetRecycleDeadlineMs() != 0 || m_connecting ||
        m_type != SocketType::Tcp) {
      return;
    }
    const SocketErrorCode code = m_socket->Recv(CNetConfig::TcpIssueRecvLength);
    status.m_errorCode = code;
    if (CFastSocket::IsWouldBlockError(code) || code == ENOTCONN) return;
    // Any other failure ends the connection, so an edge-triggered socket is never left with
    // input nobody will be told about; a reset reads as the end of the stream.
    status.m_length = code == 0 || code == ECONNRESET ? m_socket->GetRecvBufferLength() : -1;

    switch (GetNextProcessType_AfterRecv(status)) {
      case NextProcess_Disconnect:
        // A send from a sender's thread may have met the end first and taken the error.
        if (m_sendFailure) {
          ReportDisconnection(std::exchange(m_sendFailure, nullptr), lock);
        } else {
          StopAndReportDisconnection(IoEventType::Receive, status, lock);
        }
        break;
      case NextProcess_Received: {
        if (m_ignoreReceived.load()) break;
        RefreshLastReceivedTime();
        if (status.m_length > 0) {
          m_bytesReceived.fetch_add(status.m_length);
          m_arrivedSinceSendNow.store(true, std::memory_order_relaxed);
        }
        CPooledObjectAsLocalVar<CReceivedMessageList> messages;
        ErrorInfoPtr error;
        if (ExtractMessage(status, messages.Get(), error) == NextProcess_Received) {
          lock.Unlock();
          m_owner->OnMessageReceived(status.m_length, messages.Get(), self, lv);
        } else {
          ReportDisconnection(error, lock);
        }
        break;
      }
      default:
        break;
    }
  }
}

CSuperSocket::NextProcess CSuperSocket::GetNextProcessType_AfterRecv(
    const CIoEventStatus& status) const {
  if (m_type != SocketType::Tcp) return NextProcess_Received;
  if (status.m_length == 0) return NextProcess_Disconnect;
  if (status.m_length < 0) {
    return status.m_errorCode == EINTR ? NextProcess_Received : NextProcess_Disconnect;
  }
  return NextProcess_Received;
}

CSuperSocket::NextProcess CSuperSocket::ExtractMessage(const CIoEventStatus& status,
                                                       CReceivedMessageList& out,
                                                       ErrorInfoPtr& error) {
  m_receiveStream->PushBack_Copy(m_socket->GetRecvBufferPtr(), status.m_length);
  CTcpLayerMessageExtractor extractor;
  extractor.receivedData = m_receiveStream->GetData();
  extractor.receivedLength = m_receiveStream->GetLength();
  extractor.outputMessages = &out;
  extractor.messageMaxLength = m_owner->GetMessageMaxLength();
  extractor.remoteAddr = status.m_sender;
  ErrorType type = ErrorType::Ok;
  if (extractor.Extract(type, m_owner->IsSimplePacketMode()) < 0) {
    error =
        ErrorInfo::From(type, HostID_None, "Received stream from TCP server became inconsistent!");
    return NextProcess_Disconnect;
  }
  m_receiveStream->PopFront(extractor.consumedLength);
  return NextProcess_Received;
}

void CSuperSocket::RefreshLastReceivedTime() {
  if (!m_turnedOff.load()) m_lastReceiveTime.store(GetPreciseCurrentTimeMs());
}

}  // namespace Net
