/*
 * Takes in what the network side reports about the client's sockets and hosts: traffic, connects,
 * failures, closes and disposals. The connection callbacks tell the server's TCP socket from a
 * recovery candidate and lead on to the join or the recovery; other sockets are ignored there.
 * Received TCP batches are stamped with the sender's HostID, rid of repeats and handed to
 * ProcessMessage_VuzevOvuLayer. Where both locks are needed, the main lock is taken before the
 * statistics lock.
 */
#include "net/client/HandshakeWire.h"
#include "net/client/NetClientImpl.h"
#include "net/core/MessageType.h"
#include "net/runtime/Clock.h"

namespace Net {

// Copies everything from offset on into a buffer of its own, so the result does not lean on the
// source. The source must hold at least offset bytes; Send_BroadcastLayer checks this before it
// skips one.
CMessage CNetClientImpl::MessageAfterTypeByte(const CMessage& source, int offset) {
  CMessage content;
  content.UseInternalBuffer();
  content.Write_NoTestSplitter(source.GetData() + offset, source.GetLength() - offset);
  return content;
}

bool CNetClientImpl::IsServerTcpSocket(const RefCount<ICoreSocket>& socket) {
  // Without the test of socket, a null argument would match a server that has no TCP socket.
  return m_remoteServer && socket && m_remoteServer->toServerTcpSocket == socket;
}

void CNetClientImpl::OnMessageReceived(int length, CReceivedMessageList& messages,
                                       const RefCount<ICoreSocket>& socket, FavoriteLV& lv) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> host = SocketToHostsMap_Get(socket, AddrPort::Unassigned);
  // Messages on a socket no longer mapped to a host are dropped here, before they are counted.
  if (!host) return;
  const bool udp = IsServerUdpSocket(socket);
  {
    CriticalSectionLock stats(m_statsLock, true);
    if (udp) {
      ++m_stats.totalUdpReceiveCount;
      m_stats.totalUdpReceiveBytes += length;
    } else {
      m_stats.totalTcpReceiveBytes += length;
    }
  }
  if (udp) ProcessServerUdpMessages(messages, socket, lv);
  else ProcessMessageOrMoveToFinalRecvQueue(socket, messages, lv);
}

void CNetClientImpl::ProcessMessageOrMoveToFinalRecvQueue(const RefCount<ICoreSocket>& socket,
                                                          CReceivedMessageList& messages,
                                                          FavoriteLV& lv) {
  for (CReceivedMessage& received : messages) {
    // Looked up again for each message, as the mapping can change between two of them: a
    // successful recovery moves its candidate from the temporary host to the server host. Once the
    // socket has no host, the rest of the batch is dropped.
    const RefCount<CHostBase> host = SocketToHostsMap_Get(socket, AddrPort::Unassigned);
    if (!host) return;
    received.remoteHostId = host->GetHostID();
    // What the server sends again after a recovery and the old connection delivered already.
    if (received.hasMessageId && m_remoteServer && m_remoteServer->toServerTcpSocket &&
        !m_remoteServer->toServerTcpSocket->AcrMessageRecovery_ProcessReceivedMessageID(
            received.messageId)) {
      continue;
    }
    ProcessMessage_VuzevOvuLayer(socket, received, lv);
  }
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
  if (IsServerTcpSocket(socket)) {
    ProcessFirstToServerTcpConnectOk();
  } else if (IsAcrCandidateSocket(socket)) {
    SendReadyList_Add(socket, false);
    auto* const candidate = static_cast<CSuperSocket*>(socket.get());
    // A false return counts as one failed attempt: the candidate is disposed of and a retry time
    // is set.
    if (!AutoConnectionRecovery_OnTcpConnection(candidate->shared_from_this())) {
      ProcessAcrCandidateFailure();
    }
  }
}

void CNetClientImpl::OnConnectFail(const RefCount<ICoreSocket>& socket, SocketErrorCode code) {
  CriticalSectionLock lock(m_mainLock, true);
  if (IsServerTcpSocket(socket)) Heartbeat_ConnectFailCase(code, "OCF");
  else if (IsAcrCandidateSocket(socket)) ProcessAcrCandidateFailure();
}

void CNetClientImpl::ProcessDisconnecting(const RefCount<ICoreSocket>& socket,
                                          const ErrorInfoPtr& info) {
  CriticalSectionLock lock(m_mainLock, true);
  if (IsAcrCandidateSocket(socket)) {
    ProcessAcrCandidateFailure();
    return;
  }
  // While a recovery runs, the close of the stopped server socket still reaches the call below,
  // which then changes nothing; after a success the old socket is no longer the server's and ends
  // here.
  if (!IsServerTcpSocket(socket)) return;
  const ErrorInfo fallback;
  DisconnectOrStartAutoConnectionRecovery(info ? *info : fallback);
}

void CNetClientImpl::OnHostGarbaged(const RefCount<CHostBase>& host, ErrorType, ErrorType,
                                    const ByteArray&, SocketErrorCode) {
  if (!host) return;
  host->garbaged = true;
  // The server host or a temporary one of a connection recovery.
  if (auto* const server = dynamic_cast<CRemoteServer_C*>(host.get())) {
    // With the sockets unmapped, what still arrives on them finds no host and is dropped in
    // OnMessageReceived.
    SocketToHostsMap_RemoveForAnyAddr(server->toServerTcpSocket);
    SocketToHostsMap_RemoveForAnyAddr(server->toServerUdpSocket);
  }
}

void CNetClientImpl::OnHostGarbageCollected(const RefCount<CHostBase>& host) {
  auto* const server = dynamic_cast<CRemoteServer_C*>(host.get());
  if (server == nullptr) return;
  if (server->toServerTcpSocket) GarbageSocket(server->toServerTcpSocket);
  if (server->toServerUdpSocket) GarbageSocket(server->toServerUdpSocket);
  // The main server host keeps its socket references; a temporary one gives them up and leaves the
  // map, which is keyed by its raw pointer.
  if (host == m_remoteServer) return;
  server->toServerTcpSocket.reset();
  server->toServerUdpSocket.reset();
  m_acrTempServers.erase(server);
}

bool CNetClientImpl::Stub_ProcessReceiveMessage(IRmiStub* stub, CReceivedMessage& message,
                                                void* hostTag, CWorkResult* result) {
  // The kit's server calls act on the client itself: only the server may make them, not
  // relayed; the kit's peer calls only a known peer.
  if (stub == &m_s2cStub && (message.remoteHostId != HostID_Server || message.relayed)) {
    return false;
  }
  if (stub == &m_c2cStub) {
    // Held for the lookup only: this method does not keep the lock while the stub below runs.
    CriticalSectionLock lock(m_mainLock, true);
    if (!GetLivePeer_NOLOCK(message.remoteHostId)) return false;
  }
  const bool taken = stub->ProcessReceivedMessage(message, hostTag);
  if (taken && result && stub != &m_s2cStub) ++result->m_processedMessageCount;
  return taken;
}

}  // namespace Net
