/*
 * Drives the recovery as a state machine whose state is m_acrContext, which exists from
 * StartAutoConnectionRecovery until success or release. The heartbeat moves it on, from waiting
 * for a network to resolving the address in the background to connecting a candidate socket. A
 * connected candidate gets a temporary server host and sends the recovery request; the success
 * notice then swaps the candidate into the real server host. A failed attempt drops the candidate
 * and sets a retry time, while a timeout, a refusal or a failed encryption sends the worker to
 * Disconnecting.
 */
#include <algorithm>
#include <cerrno>

#include "net/client/BackgroundResolution.h"
#include "net/client/HandshakeWire.h"
#include "net/client/LocalAddressCache.h"
#include "net/client/NetClientImpl.h"
#include "net/core/MessageByteArray.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoRsa.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/NetUtil.h"

// Automatic connection recovery: a joined client whose server connection broke connects again
// to the same server, proves with the handshake's credential that it is the same client and,
// once the server agrees, carries on over the new connection with its HostID, keys and every
// message the server had not acknowledged.
namespace Net {

// One recovery: waiting for a network, then attempts until one succeeds or time runs out.
struct CNetClientImpl::CAutoConnectionRecoveryContext {
  // Turns false once a heartbeat sees a network address and stays so: retries do not check the
  // network again.
  bool waitingForNetwork = true;
  // Set while an attempt is under way; the heartbeat starts no other until it is cleared.
  RefCount<CSuperSocket> candidateSocket;
  std::shared_ptr<CBackgroundResolution> lookup;  // while the candidate's address is resolved
  int64_t nextAttemptTimeMs = 0;
  // The timeout counts from here; a simulated delay can put it in the future.
  int64_t startTimeMs = 0;
};

namespace {

// Byte i of the credential grows by i, once for every recovery request.
void AdvanceCredential(ByteArray& credential) {
  uint8_t* const bytes = credential.GetData();
  for (int i = 0; i < credential.GetCount(); ++i) {
    // The sum wraps at 256: 250 at index 10 becomes 260 and is stored as 4. Index 0 keeps its
    // value.
    bytes[i] = static_cast<uint8_t>(bytes[i] + i);
  }
}

bool IsConnectUnderWay(SocketErrorCode code) {
  return code == 0 || code == EINPROGRESS || code == EALREADY || code == EAGAIN;
}

}  // namespace

bool CNetClientImpl::IsAutoConnectionRecoveryRunning() {
  CriticalSectionLock lock(m_mainLock, true);
  return m_acrContext != nullptr;
}

bool CNetClientImpl::IsAcrCandidateSocket(const RefCount<ICoreSocket>& socket) {
  return m_acrContext && socket && m_acrContext->candidateSocket == socket;
}

void CNetClientImpl::DisconnectOrStartAutoConnectionRecovery(const ErrorInfo& loss) {
  CriticalSectionLock lock(m_mainLock, true);
  if (m_acrEnabled && m_remoteServer && m_remoteServer->shutdownIssuedTimeMs == 0) {
    StartAutoConnectionRecovery();
  }
  // A context here means a recovery has just begun or was already running; the loss is then
  // absorbed and no disconnection is reported.
  if (m_acrContext) return;
  EnqueueDisconnectionEvent(loss.errorType, loss.detailType, loss.comment);
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::StartAutoConnectionRecovery() {
  CriticalSectionLock lock(m_mainLock, true);
  // The recovery request needs the HostID and the session key of an earlier join. A context
  // already there keeps a second loss from restarting the clock.
  if (!m_acrEnabled || m_simplePacketModeFlag.load() || m_acrContext || !m_remoteServer ||
      m_localHostId.load() == HostID_None || !m_serverSessionKey->aesKey.KeyExists()) {
    return;
  }
  FallbackParam param;
  param.reason = ErrorType::ServerUdpBlocked;
  param.resetRepunchCount = true;
  FirstChanceFallbackServerUdpToTcp(param);
  FirstChanceFallbackEveryPeerUdpToTcp(param);
  // The old socket keeps its store until the recovery ends; what is sent meanwhile is numbered
  // and stored there, and resent by the new connection.
  m_remoteServer->toServerTcpSocket->RequestStopIo();
  AutoConnectionRecovery_CleanupUdpSocket();
  LocalEvent event;
  event.kind = LocalEventKind::ServerOffline;
  event.remoteHostId = HostID_Server;
  EnqueLocalEvent(event, m_remoteServer);
  m_acrContext = std::make_shared<CAutoConnectionRecoveryContext>();
  // The delay shifts both times, so it is not charged to the timeout: with 3000, the first network
  // check comes 3000 ms from now and the timeout runs from that point.
  const int64_t start = GetPreciseCurrentTimeMs() + m_acrSimulatedDelayMs.load();
  m_acrContext->startTimeMs = start;
  m_acrContext->nextAttemptTimeMs = start;
}

void CNetClientImpl::AutoConnectionRecovery_CleanupUdpSocket() {
  CRemoteServer_C& server = *m_remoteServer;
  server.udpLayer.udpSocketRequested = false;
  if (!server.toServerUdpSocket) return;
  SocketToHostsMap_RemoveForAnyAddr(server.toServerUdpSocket);
  GarbageSocket(server.toServerUdpSocket);
  server.toServerUdpSocket.reset();
}

void CNetClientImpl::Heartbeat_AutoConnectionRecovery(int64_t nowMs) {
  if (!m_remoteServer || !m_acrContext) return;
  CLocalAddressCache::Refresh(nowMs);
  CAutoConnectionRecoveryContext& context = *m_acrContext;
  // A candidate without a lookup is connecting or waiting for the server's answer, so only the
  // timeout below concerns it.
  if (context.candidateSocket) {
    if (context.lookup) {
      if (const std::optional<ServerAddressResolution> answer = context.lookup->Answer()) {
        context.lookup.reset();
        ConnectCandidate(*answer);
      }
    }
  } else if (nowMs >= context.nextAttemptTimeMs) {
    if (!context.waitingForNetwork) {
      IssueTcpConnectOrProcessAcrFailure_(nowMs);
    } else if (CLocalAddressCache::IsNetworkAddressAvailable()) {
      // Seeing an address does not start an attempt yet; that waits for
      // AutoConnectionRecoveryNetworkWaitMs more.
      context.waitingForNetwork = false;
      context.nextAttemptTimeMs = nowMs + CNetConfig::AutoConnectionRecoveryNetworkWaitMs;
    }
  }
  if (m_acrContext && nowMs - m_acrContext->startTimeMs > CNetConfig::AutoConnectionRecoveryTimeoutMs) {
    FailAutoConnectionRecovery();
  }
}

void CNetClientImpl::FailAutoConnectionRecovery() {
  // The context stays in place here, so a close of the old socket reported afterwards adds no
  // second disconnection event.
  EnqueueDisconnectionEvent(ErrorType::ConnectionRecoveryFailed, ErrorType::Ok, std::string());
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::IssueTcpConnectOrProcessAcrFailure_(int64_t) {
  const SuperSocketCreateResult made = CSuperSocket::New(this, SocketType::Tcp);
  if (!made.socket) return;  // no candidate: the next heartbeat tries again
  // Stored before the bind, because ProcessAcrCandidateFailure does nothing without a candidate
  // and would set no retry time.
  m_acrContext->candidateSocket = made.socket;
  if (made.socket->Bind(static_cast<uint16_t>(0)) != 0) {
    ProcessAcrCandidateFailure();
    return;
  }
  // Off the networker thread: no lookup blocks it.
  m_acrContext->lookup = CBackgroundResolution::Start(
      [resolver = m_resolver, name = m_param.serverIP, port = m_param.serverPort,
       public1 = m_param.publicDomainName1, public2 = m_param.publicDomainName2] {
        return ResolveServerAddress(resolver, name, port, public1, public2);
      });
}

void CNetClientImpl::ConnectCandidate(const ServerAddressResolution& resolution) {
  // A failed lookup is one failed attempt: the next one comes after the retry delay.
  if (!resolution.resolved) {
    ProcessAcrCandidateFailure();
    return;
  }
  m_serverAddr = resolution.address;
  if (resolution.useIPv4AddressWarning) EnqueueUseIPv4AddressWarning();
  const RefCount<CSuperSocket> socket = m_acrContext->candidateSocket;
  SocketErrorCode code;
  do {
    // After a signal the connect goes on by itself, and the repeated call can report EALREADY,
    // which counts as under way.
    code = socket->SetNonBlockingAndConnect(m_serverAddr);
  } while (code == EINTR);
  CThreadPoolImpl* const pool = m_netWorkerPool.load();
  if (!IsConnectUnderWay(code) || pool == nullptr || !pool->AssociateSocket(socket)) {
    ProcessAcrCandidateFailure();
  }
}

void CNetClientImpl::ProcessAcrCandidateFailure() {
  CriticalSectionLock lock(m_mainLock, true);
  // One broken attempt may be reported twice, as a failed connect and as a close; the second
  // report finds no candidate and does not push the retry time back.
  if (!m_acrContext || !m_acrContext->candidateSocket) return;
  m_acrContext->nextAttemptTimeMs =
      GetPreciseCurrentTimeMs() + CNetConfig::AutoConnectionRecoveryRetryDelayMs;
  // An answer still on its way belongs to the old candidate and must not connect the next one.
  m_acrContext->lookup.reset();
  AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(nullptr);
}

bool CNetClientImpl::AutoConnectionRecovery_OnTcpConnection(const RefCount<CSuperSocket>& socket) {
  CriticalSectionLock lock(m_mainLock, true);
  if (!IsAcrCandidateSocket(socket) ||
      GetWorkerStateValue() != CNetClientWorker::Connected ||
      !m_serverSessionKey->aesKey.KeyExists()) {
    return false;
  }
  socket->RefreshLocalAddr();
  // Until the server agrees, m_remoteServer keeps the old socket with its store, so the candidate
  // is mapped to a host of its own.
  auto temporary = std::make_shared<CRemoteServer_C>(this, socket);
  SocketToHostsMap_SetForAnyAddr(socket, temporary);
  m_acrTempServers[temporary.get()] = temporary;

  // Changed in place: each attempt that gets this far advances the credential again, even if the
  // one before it failed.
  AdvanceCredential(m_credential);
  ByteArray wrapped;
  // A failed encryption ends the whole recovery rather than costing one attempt.
  if (!CCryptoRsa::EncryptSessionKeyByPublicKey(wrapped, m_credential, m_serverPublicKeyBlob)) {
    FailAutoConnectionRecovery();
    return false;
  }
  CMessage request;
  request.UseInternalBuffer();
  request.Write_POD(static_cast<uint8_t>(ClientMessageType::AutoConnectionRecoveryRequest));
  request.Write_POD(static_cast<int32_t>(m_localHostId.load()));
  request << wrapped;
  CSendFragRefs fragments;
  fragments.Add(request.GetData(), request.GetLength());
  socket->AddToSendQueueWithSplitterAndSignal_Copy(fragments, EngineRawOptions(MessagePriority::RawItem),
                                                   false);
  return true;
}

void CNetClientImpl::ProcessMessage_NotifyAutoConnectionRecoverySuccess() {
  if (!m_acrContext || !m_acrContext->candidateSocket) return;
  const RefCount<CSuperSocket> candidate = m_acrContext->candidateSocket;
  const RefCount<CHostBase> host = SocketToHostsMap_Get(candidate, AddrPort::Unassigned);
  const RefCount<CRemoteServer_C> temporary = std::dynamic_pointer_cast<CRemoteServer_C>(host);
  if (!temporary || temporary == m_remoteServer) {
    FailAutoConnectionRecovery();
    return;
  }
  const RefCount<CSuperSocket> old = m_remoteServer->toServerTcpSocket;
  // The order matters from here. The message store moves to the candidate before the candidate
  // becomes the server's socket, so what is sent next finds the store already there.
  CSuperSocket::AcrMessageRecovery_MoveSocketToSocket(old, candidate);
  m_remoteServer->toServerTcpSocket = candidate;
  SocketToHostsMap_SetForAnyAddr(candidate, m_remoteServer);
  // Cleared before the helper below runs, which would otherwise dispose of the connection just
  // adopted.
  m_acrContext->candidateSocket.reset();
  SocketToHostsMap_RemoveForAnyAddr(old);
  GarbageSocket(old);
  // Likewise taken from the temporary host, whose disposal unmaps and garbages the sockets it
  // still holds.
  temporary->toServerTcpSocket.reset();
  AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(temporary);
  CSuperSocket::AcrMessageRecovery_ResendUnguarantee(candidate);
  LocalEvent event;
  event.kind = LocalEventKind::ServerOnline;
  event.remoteHostId = HostID_Server;
  EnqueLocalEvent(event, m_remoteServer);
  m_acrContext.reset();
}

void CNetClientImpl::ProcessMessage_NotifyAutoConnectionRecoveryFailed(CMessage& m) {
  int32_t reason = 0;
  if (!m.Read(reason)) m.SetReadOffset(m.GetLength());
  if (m_acrContext) FailAutoConnectionRecovery();
}

void CNetClientImpl::AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(
    const RefCount<CRemoteServer_C>& server) {
  // Guards the real server host: a call that names it does nothing and leaves the candidate alone
  // too.
  if (server && server == m_remoteServer) return;
  // The collector disposes of a temporary host and its socket once no work of it is queued.
  if (server) GarbageHost(server, ErrorType::Ok, ErrorType::Ok, ByteArray(), 0);
  if (m_acrContext && m_acrContext->candidateSocket) {
    const RefCount<CSuperSocket> candidate = m_acrContext->candidateSocket;
    m_acrContext->candidateSocket.reset();
    // The candidate stops at once; the temporary host made for it, if it connected, follows.
    GarbageSocket(candidate);
    for (const auto& [address, temporary] : m_acrTempServers) {
      if (temporary->toServerTcpSocket != candidate) continue;
      // The candidate was disposed of above; without this, the collection of the host would
      // garbage it a second time.
      temporary->toServerTcpSocket.reset();
      GarbageHost(temporary, ErrorType::Ok, ErrorType::Ok, ByteArray(), 0);
    }
  }
}

// The call counts as taken even when the member is unknown; EnqueMemberEvent then adds no event.
bool CNetClientImpl::S2CStub::P2P_NotifyP2PMemberOffline(HostID, RmiContext&,
                                                         const HostID& member) {
  m_owner.EnqueMemberEvent(LocalEventKind::MemberOffline, member);
  return true;
}

bool CNetClientImpl::S2CStub::P2P_NotifyP2PMemberOnline(HostID, RmiContext&,
                                                        const HostID& member) {
  m_owner.EnqueMemberEvent(LocalEventKind::MemberOnline, member);
  return true;
}

void CNetClientImpl::EnqueMemberEvent(LocalEventKind kind, HostID member) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> peer = GetLivePeer_NOLOCK(member);
  if (!peer) return;
  LocalEvent event;
  event.kind = kind;
  event.remoteHostId = member;
  EnqueLocalEvent(event, peer);
}

// Reports a change of network once and remembers the new address. With A remembered, a snapshot of
// A and B gives false; B alone gives true, and false on the next call, since B is then the
// remembered one. Having no physical address is not a change, and A stays remembered.
bool CNetClientImpl::IsNetworkTransiting() {
  std::vector<std::string> physical;
  for (const std::string& address : CLocalAddressCache::Snapshot()) {
    if (CNetUtil::IsAddressPhysical(address)) physical.push_back(address);
  }
  if (physical.empty()) return false;
  if (m_rememberedLocalAddress.empty()) {
    m_rememberedLocalAddress = physical.back();
    return false;
  }
  // A machine with several addresses keeps its connection while the remembered one stays.
  if (std::find(physical.begin(), physical.end(), m_rememberedLocalAddress) != physical.end()) {
    return false;
  }
  m_rememberedLocalAddress = physical.back();
  return true;
}

// Ends the recovery without the collector: I/O is stopped directly and the sockets are unmapped,
// so later messages on them find no host. A connected candidate also sits in its temporary host,
// so both steps may meet the same socket.
void CNetClientImpl::ReleaseAutoConnectionRecovery() {
  if (m_acrContext && m_acrContext->candidateSocket) {
    m_acrContext->candidateSocket->RequestStopIo();
    SocketToHostsMap_RemoveForAnyAddr(m_acrContext->candidateSocket);
  }
  for (const auto& entry : m_acrTempServers) {
    if (!entry.second->toServerTcpSocket) continue;
    entry.second->toServerTcpSocket->RequestStopIo();
    SocketToHostsMap_RemoveForAnyAddr(entry.second->toServerTcpSocket);
  }
  m_acrContext.reset();
  m_acrTempServers.clear();
  // Keeps a later loss from starting another recovery.
  m_acrEnabled = false;
}

void CNetClientImpl::AutoConnectionRecovery_GarbageEveryTempRemoteServerAndSocket() {
  for (const auto& entry : m_acrTempServers) AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(entry.second);
  // Covers a candidate that has not connected and so has no temporary host.
  AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(nullptr);
}

size_t CNetClientImpl::GetTemporaryServerCount() {
  CriticalSectionLock lock(m_mainLock, true);
  return m_acrTempServers.size();
}

}  // namespace Net
