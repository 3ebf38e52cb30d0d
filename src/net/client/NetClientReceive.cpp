#include "net/client/HandshakeWire.h"
#include "net/client/NetClientImpl.h"
#include "net/core/MessageType.h"
#include "net/runtime/Clock.h"

namespace Net {

CMessage CNetClientImpl::MessageAfterTypeByte(const CMessage& source, int offset) {
  CMessage content;
  content.UseInternalBuffer();
  content.Write_NoTestSplitter(source.GetData() + offset, source.GetLength() - offset);
  return content;
}

bool CNetClientImpl::IsServerTcpSocket(const RefCount<ICoreSocket>& socket) {
  return m_remoteServer && socket && m_remoteServer->toServerTcpSocket == socket;
}

void CNetClientImpl::OnMessageReceived(int length, CReceivedMessageList& messages,
                                       const RefCount<ICoreSocket>& socket, FavoriteLV& lv) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> host = SocketToHostsMap_Get(socket, AddrPort::Unassigned);
  if (!host) return;
  {
    CriticalSectionLock stats(m_statsLock, true);
    m_stats.totalTcpReceiveBytes += length;
  }
  ProcessMessageOrMoveToFinalRecvQueue(socket, messages, lv);
}

void CNetClientImpl::ProcessMessageOrMoveToFinalRecvQueue(const RefCount<ICoreSocket>& socket,
                                                          CReceivedMessageList& messages,
                                                          FavoriteLV& lv) {
  for (CReceivedMessage& received : messages) {
    const RefCount<CHostBase> host = SocketToHostsMap_Get(socket, AddrPort::Unassigned);
    if (!host) return;
    received.remoteHostId = host->GetHostID();
    // Numbered frames belong to connection recovery, which this client does not run: a
    // numbered frame is dispatched like any other.
    ProcessMessage_VuzevOvuLayer(socket, received, lv);
  }
}

bool CNetClientImpl::ProcessMessage_VuzevOvuLayer(const RefCount<ICoreSocket>& socket,
                                                CReceivedMessage& received, FavoriteLV& lv) {
  CMessage& message = received.message;
  const int start = message.GetReadOffset();
  uint8_t type = 0;
  if (!message.Read(type)) return false;
  bool handled = false;
  switch (type) {
    case static_cast<uint8_t>(MessageType::Rmi):
      handled = ProcessMessage_Rmi(received);
      break;
    case static_cast<uint8_t>(MessageType::UserMessage):
      handled = QueueUserWork(FinalUserWorkItemType::UserMessage, received);
      break;
    case static_cast<uint8_t>(MessageType::Hla):
      handled = QueueUserWork(FinalUserWorkItemType::Hla, received);
      break;
    case static_cast<uint8_t>(ClientMessageType::ConnectServerTimedout):
      if (received.remoteHostId == HostID_Server) ProcessMessage_ConnectServerTimedout();
      handled = true;
      break;
    case static_cast<uint8_t>(MessageType::Encrypted_Reliable_EM_Secure):
    case static_cast<uint8_t>(MessageType::Encrypted_Reliable_EM_Fast):
    case static_cast<uint8_t>(MessageType::Encrypted_UnReliable_EM_Secure):
    case static_cast<uint8_t>(MessageType::Encrypted_UnReliable_EM_Fast):
    case static_cast<uint8_t>(MessageType::Compressed): {
      CReceivedMessage inner;
      const bool unwrapped =
          type == static_cast<uint8_t>(MessageType::Compressed)
              ? ProcessMessage_Compressed(received, inner.message)
              : ProcessMessage_Encrypted(static_cast<MessageType>(type), received, inner.message);
      if (!unwrapped) break;
      inner.remoteHostId = received.remoteHostId;
      inner.remoteAddr = received.remoteAddr;
      inner.relayed = received.relayed;
      inner.encryptMode = received.encryptMode;
      inner.compressMode = received.compressMode;
      handled = ProcessMessage_VuzevOvuLayer(socket, inner, lv);
      message.SetReadOffset(message.GetLength());
      break;
    }
    default:
      break;
  }
  if (!handled) message.SetReadOffset(start);
  return handled;
}

bool CNetClientImpl::ProcessMessage_Rmi(CReceivedMessage& received) {
  CMessage& message = received.message;
  message.SetSimplePacketMode(m_simplePacketModeFlag.load());
  const int callStart = message.GetReadOffset();
  void* const hostTag = GetHostTag(received.remoteHostId);
  if (received.remoteHostId == HostID_Server && m_s2cStub.ProcessReceivedMessage(received, hostTag)) {
    return true;
  }
  message.SetReadOffset(callStart);
  return QueueUserWork(FinalUserWorkItemType::Rmi, received);
}

bool CNetClientImpl::QueueUserWork(FinalUserWorkItemType type, CReceivedMessage& received) {
  CReceivedMessage content;
  content.message = MessageAfterTypeByte(received.message, received.message.GetReadOffset());
  content.remoteHostId = received.remoteHostId;
  content.remoteAddr = received.remoteAddr;
  content.relayed = received.relayed;
  content.encryptMode = received.encryptMode;
  content.compressMode = received.compressMode;
  received.message.SetReadOffset(received.message.GetLength());
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> host = GetTaskSubjectByHostID_NOLOCK(received.remoteHostId);
  // Queued work is not "handled" here: the user thread runs it later.
  if (host) EnqueUserWorkItem(host, std::make_shared<CFinalUserWorkItem>(type, content));
  return false;
}

void CNetClientImpl::ProcessMessage_ConnectServerTimedout() {
  CriticalSectionLock lock(m_mainLock, true);
  // After the join this is a leave: a joined client never sees a join failure.
  EnqueueDisconnectionEvent(ErrorType::ConnectServerTimeout, ErrorType::TcpConnectFailure,
                            "Remote detected no receive.");
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::OnMessageSent(int length, SocketType type) {
  CriticalSectionLock stats(m_statsLock, true);
  if (type == SocketType::Udp) {
    ++m_stats.totalUdpSendCount;
    m_stats.totalUdpSendBytes += length;
  } else {
    m_stats.totalTcpSendBytes += length;
  }
}

void CNetClientImpl::OnConnectSuccess(const RefCount<ICoreSocket>& socket) {
  CriticalSectionLock lock(m_mainLock, true);
  if (IsServerTcpSocket(socket)) ProcessFirstToServerTcpConnectOk();
}

void CNetClientImpl::OnConnectFail(const RefCount<ICoreSocket>& socket, SocketErrorCode code) {
  CriticalSectionLock lock(m_mainLock, true);
  if (IsServerTcpSocket(socket)) Heartbeat_ConnectFailCase(code, "OCF");
}

void CNetClientImpl::ProcessDisconnecting(const RefCount<ICoreSocket>& socket,
                                          const ErrorInfoPtr& info) {
  CriticalSectionLock lock(m_mainLock, true);
  if (!IsServerTcpSocket(socket)) return;
  const ErrorInfo fallback;
  const ErrorInfo& record = info ? *info : fallback;
  EnqueueDisconnectionEvent(record.errorType, record.detailType, record.comment);
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::OnHostGarbaged(const RefCount<CHostBase>& host, ErrorType, ErrorType,
                                    const ByteArray&, SocketErrorCode) {
  if (!host) return;
  host->garbaged = true;
  if (host == m_remoteServer && m_remoteServer->toServerTcpSocket) {
    SocketToHostsMap_RemoveForAnyAddr(m_remoteServer->toServerTcpSocket);
  }
}

void CNetClientImpl::OnHostGarbageCollected(const RefCount<CHostBase>& host) {
  if (host && host == m_remoteServer && m_remoteServer->toServerTcpSocket) {
    GarbageSocket(m_remoteServer->toServerTcpSocket);
  }
}

bool CNetClientImpl::Stub_ProcessReceiveMessage(IRmiStub* stub, CReceivedMessage& message,
                                                void* hostTag, CWorkResult* result) {
  // The kit's server calls act on the client itself: only the server may make them.
  if (stub == &m_s2cStub && message.remoteHostId != HostID_Server) return false;
  const bool taken = stub->ProcessReceivedMessage(message, hostTag);
  if (taken && result && stub != &m_s2cStub) ++result->m_processedMessageCount;
  return taken;
}

}  // namespace Net
