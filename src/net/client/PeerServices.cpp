/*
 * Answers the questions of peer objects from the client's live state and carries out their
 * requests on the client. Getters read the client's members or the built-in configuration at the
 * moment of the call; the server's UDP address and the local TCP address come back as Unassigned
 * while there is no server connection to take them from. Notices leave as proxy calls to the
 * server or a peer, or are queued on the client as events. The longest path makes a peer's UDP
 * socket: create, bind, join the worker pool, then map to the peer.
 */
#include "net/client/PeerServices.h"

#include "net/runtime/NetConfig.h"
#include "net/runtime/ReliableUdpConfig.h"

namespace Net {

HostID CNetClientImpl::CPeerServices::GetVolatileLocalHostID() {
  return m_client.m_localHostId.load();
}

int32_t CNetClientImpl::CPeerServices::RandomNext(int32_t max) {
  return m_client.m_peerRandom.Next(max);
}

int32_t CNetClientImpl::CPeerServices::GetDirectP2PStartCondition() {
  return m_client.m_settings.directP2PStartCondition;
}

FallbackMethod CNetClientImpl::CPeerServices::GetFallbackMethod() {
  return m_client.m_settings.fallbackMethod;
}

int32_t CNetClientImpl::CPeerServices::GetMessageMaxLength() {
  return m_client.GetMessageMaxLength();
}

int64_t CNetClientImpl::CPeerServices::GetReliableUdpHeartbeatIntervalMs() {
  return CNetConfig::ReliableUdpHeartbeatIntervalMs_Real;
}

int64_t CNetClientImpl::CPeerServices::GetStreamToSenderWindowIntervalMs() {
  return ReliableUdpConfig::StreamToSenderWindowCoalesceIntervalMs_Real;
}

int64_t CNetClientImpl::CPeerServices::GetP2PHolepunchIntervalMs() {
  return m_client.m_p2pHolepunchIntervalMs;
}

int64_t CNetClientImpl::CPeerServices::GetP2PHolepunchTrialLengthMs() {
  return m_client.m_p2pTrialLengthMs;
}

Guid CNetClientImpl::CPeerServices::GetServerInstanceGuid() {
  return m_client.m_serverInstanceGuid;
}

AddrPort CNetClientImpl::CPeerServices::GetServerUdpAddr() {
  return m_client.m_remoteServer ? m_client.m_remoteServer->udpLayer.serverUdpAddr
                                 : AddrPort::Unassigned;
}

bool CNetClientImpl::CPeerServices::ServerHasUdpSocket() {
  return m_client.m_remoteServer && m_client.m_remoteServer->toServerUdpSocket;
}

AddrPort CNetClientImpl::CPeerServices::GetServerTcpLocalAddr() {
  CRemoteServer_C* const server = m_client.m_remoteServer.get();
  if (server == nullptr || !server->toServerTcpSocket) return AddrPort::Unassigned;
  return server->toServerTcpSocket->GetLocalAddr();
}

AddrPort CNetClientImpl::CPeerServices::GetToServerUdpAddrAtServer() {
  return m_client.Get_ToServerUdpSocketAddrAtServer();
}

// The cast to signed comes before the subtraction: with fewer than two hosts an unsigned size
// would wrap to a huge number and refuse the peer. The limit is inclusive: were it 10, 12 hosts
// give 10 and pass, 13 give 11 and fail.
bool CNetClientImpl::CPeerServices::MayAddDirectPeer() {
  // The server and the client itself are hosts too.
  return static_cast<int64_t>(m_client.m_authedHosts.size()) - 2 <=
         CNetConfig::DefaultMaxDirectP2PMulticastCount;
}

// Returns null on failure. errorText is set only when the socket cannot be created; a failed bind
// or pool association leaves it as it came, so callers must test the returned pointer and not the
// text.
RefCount<CSuperSocket> CNetClientImpl::CPeerServices::NewPeerUdpSocket(
    const AddrPort& local, const RefCount<CHostBase>& peer, std::string& errorText) {
  const SuperSocketCreateResult made = CSuperSocket::New(&m_client, SocketType::Udp);
  if (!made.socket) {
    errorText = made.errorText;
    return nullptr;
  }
  CThreadPoolImpl* const pool = m_client.m_netWorkerPool.load();
  ErrorInfoPtr refused;
  // The chain stops at the first failure: a socket that did not bind is never offered to the pool,
  // and a null pool is caught before it is used.
  if (m_client.BindUdpSocketToAddrAndAnyUnusedPort(made.socket, local) ==
          UdpBindResult::Failed ||
      pool == nullptr || !pool->AssociateSocket(made.socket, &refused)) {
    // The socket exists but will not be returned, so its I/O is stopped and it is handed to the
    // client's collection path.
    made.socket->RequestStopIo();
    m_client.OnSocketGarbageCollected(made.socket);
    return nullptr;
  }
  // Mapping comes last, so a socket that failed a step above is not entered in the client's
  // socket-to-host map here.
  MapUdpSocketToPeer(made.socket, peer);
  return made.socket;
}

void CNetClientImpl::CPeerServices::MapUdpSocketToPeer(const RefCount<CSuperSocket>& socket,
                                                       const RefCount<CHostBase>& peer) {
  m_client.SocketToHostsMap_SetForAnyAddr(socket, peer);
}

void CNetClientImpl::CPeerServices::SendToServerTcp(const CSendFragRefs& message,
                                                    const SendOpt& options) {
  CRemoteServer_C* const server = m_client.m_remoteServer.get();
  // Without a server or its TCP socket the message is dropped, and the caller gets no sign of it.
  if (server == nullptr || !server->toServerTcpSocket) return;
  server->toServerTcpSocket->AddToSendQueueWithSplitterAndSignal_Copy(
      message, options, m_client.m_simplePacketModeFlag.load());
}

void CNetClientImpl::CPeerServices::NotifyJitDirectP2PTriggered(HostID peer) {
  RmiContext context = g_ReliableSendForPN;
  m_client.m_c2sProxy.NotifyJitDirectP2PTriggered(HostID_Server, context, peer);
}

void CNetClientImpl::CPeerServices::NotifyDirectP2PDisconnected(HostID peer, ErrorType reason) {
  RmiContext context = g_ReliableSendForPN;
  m_client.m_c2sProxy.P2P_NotifyDirectP2PDisconnected(HostID_Server, context, peer, reason);
}

void CNetClientImpl::CPeerServices::NotifyP2PHolepunchSuccess(
    HostID peer, const AddrPort& abSend, const AddrPort& abRecv, const AddrPort& baSend,
    const AddrPort& baRecv, int32_t reliablePingMs, int32_t unreliablePingMs) {
  RmiContext context = g_ReliableSendForPN;
  m_client.m_c2sProxy.NotifyP2PHolepunchSuccess(HostID_Server, context, GetVolatileLocalHostID(),
                                                peer, abSend, abRecv, baSend, baRecv,
                                                reliablePingMs, unreliablePingMs);
}

void CNetClientImpl::CPeerServices::HolsterP2PHolepunchTrial(HostID peer) {
  // Relayed through the server: the direct path is not declared yet.
  RmiContext context = g_ReliableSendForPN;
  // context is a local copy, so the zero holds for this call and g_ReliableSendForPN keeps its
  // value for the other notifications.
  context.directP2PMulticastMax = 0;
  m_client.m_c2cProxy.HolsterP2PHolepunchTrial(peer, context);
}

void CNetClientImpl::CPeerServices::EnqueFallbackP2PToRelayEvent(HostID peer, ErrorType reason) {
  m_client.EnqueFallbackP2PToRelayEvent(peer, reason);
}

void CNetClientImpl::CPeerServices::LogHolepunchFreqFail(int32_t rank, const std::string& text) {
  if (!m_client.IsClientLogEnabled()) return;
  RmiContext context = g_ReliableSendForPN;
  m_client.m_c2sProxy.NotifyLogHolepunchFreqFail(HostID_Server, context, rank, text);
}

PeerFallbackDiagnostics CNetClientImpl::CPeerServices::GetFallbackDiagnostics() {
  PeerFallbackDiagnostics d;
  d.clientInstanceCount = m_client.m_manager->GetLiveWorkerCount();
  d.disconnectionCount = m_client.m_disconnectCount.load();
  d.toServerUdpLocalAddr = m_client.Get_ToServerUdpSocketLocalAddr().ToString();
  // Without a UDP socket to the server, toServerUdpLastReceiveMs keeps its default.
  if (m_client.m_remoteServer && m_client.m_remoteServer->toServerUdpSocket) {
    d.toServerUdpLastReceiveMs = m_client.m_remoteServer->toServerUdpSocket->GetLastReceivedTime();
  }
  d.trafficStatText = m_client.GetTrafficStatText();
  d.hasNatDeviceName = !m_client.GetNatDeviceName().empty();
  return d;
}

}  // namespace Net
