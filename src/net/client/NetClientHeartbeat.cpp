/*
 * Drives the connection as a state machine, one step per heartbeat and under the main lock. The
 * path runs from issuing the connect, after an optional background address probe, through waiting
 * for it and one short settling state to Connected, where silence, network changes and periodic
 * sends are looked after. Failures and shutdowns lead to Disconnecting, which clears up hosts and
 * sockets. The worker's connectIssueTimeMs is shared by the probe and the connect, so one time-out
 * covers both.
 */
#include <cerrno>
#include <new>

#include "net/client/BackgroundResolution.h"
#include "net/client/LocalAddressCache.h"
#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/FastSocket.h"

namespace Net {
namespace {

constexpr int64_t kFrameMoveWatchMs = 30000;
constexpr int64_t kTcpUnstableCheckIntervalMs = 700;
constexpr int64_t kNetworkTransitionCheckIntervalMs = 2000;

// A non-blocking connect seldom finishes at once, so the codes for still in progress and already
// connected count as success too. EINTR is absent because the caller repeats the call on it.
bool IsConnectIssued(SocketErrorCode code) {
  return code == 0 || code == EISCONN || code == EALREADY || code == EINPROGRESS ||
         code == EAGAIN;
}

}  // namespace

void CNetClientImpl::ProcessHeartbeat(FavoriteLV&) { Heartbeat(); }

void CNetClientImpl::OnCustomValueEvent(const ThreadPoolProcessParam& param, CWorkResult* result,
                                        CustomValueEvent value) {
  ProcessCustomValueEvent(param, result, value);
}

// Runs one beat. The main lock is held from start to end, so the state handlers can touch shared
// members without locking again, and they must not block for long.
void CNetClientImpl::Heartbeat() {
  CriticalSectionLock lock(m_mainLock, true);
  const int64_t now = GetPreciseCurrentTimeMs();
  const int64_t elapsed = now - m_lastHeartbeatTimeMs;
  // Moves the average three tenths of the way to the newest interval: from 100, a beat of 200
  // gives 130. One late beat therefore shifts it only in part.
  m_smoothedHeartbeatIntervalMs += (elapsed - m_smoothedHeartbeatIntervalMs) * 3 / 10;
  m_lastHeartbeatTimeMs = now;
  // The local reference keeps the worker alive for this beat even if m_worker is replaced
  // meanwhile.
  const RefCount<CNetClientWorker> worker = m_worker.load();
  try {
    if (worker) {
      switch (worker->GetState()) {
        case CNetClientWorker::IssueConnect:
          Heartbeat_IssueConnect(now);
          break;
        case CNetClientWorker::Connecting:
          Heartbeat_Connecting(now);
          break;
        case CNetClientWorker::JustConnected:
          Heartbeat_JustConnected();
          break;
        case CNetClientWorker::Connected:
          Heartbeat_Connected(now);
          break;
        case CNetClientWorker::Disconnecting:
          Heartbeat_Disconnecting();
          break;
        case CNetClientWorker::Disconnected:
          break;
      }
    }
  } catch (const std::bad_alloc& caught) {
    // Running out of memory in one state handler is reported, not allowed to escape into the
    // thread pool, and the long-interval work below still runs.
    Exception exception(caught);
    BadAllocException(exception);
  }
  TcpAndUdp_DoForLongInterval(now);
}

// Returns true once the connect may be issued. The first call starts the probe, and later beats
// poll it, so the heartbeat does not wait under the main lock for a name lookup.
bool CNetClientImpl::Heartbeat_TranslatorProbe(int64_t nowMs) {
  if (!m_translatorProbeDue) return true;
  CNetClientWorker& worker = *m_worker.load();
  if (!m_translatorProbe) {
    worker.connectIssueTimeMs = nowMs;
    // The captures are copies, so the background job reads no member of the client while other
    // threads change them.
    m_translatorProbe = CBackgroundResolution::Start(
        [resolver = m_resolver, server = m_serverAddr, public1 = m_param.publicDomainName1,
         public2 = m_param.publicDomainName2] {
          return ProbeTranslator(resolver, server, public1, public2);
        });
    return false;
  }
  if (const std::optional<ServerAddressResolution> answer = m_translatorProbe->Answer()) {
    // Clearing the flag lets later calls pass straight through. The answer's address replaces
    // m_serverAddr, which is what the connect then uses.
    m_translatorProbeDue = false;
    m_translatorProbe.reset();
    m_serverAddr = answer->address;
    if (answer->useIPv4AddressWarning) EnqueueUseIPv4AddressWarning();
    return true;
  }
  // Dropping the probe and failing the connect moves the worker out of IssueConnect, so no later
  // beat starts the probe again.
  if (nowMs - worker.connectIssueTimeMs > CNetConfig::TcpSocketConnectTimeoutMs) {
    m_translatorProbe.reset();
    Heartbeat_ConnectFailCase(ETIMEDOUT, "HC: CFC");
  }
  return false;
}

// Stays in this state while the probe is pending, and the rest runs once it has an answer. Each
// failure below ends the attempt through Heartbeat_ConnectFailCase.
void CNetClientImpl::Heartbeat_IssueConnect(int64_t now) {
  if (!Heartbeat_TranslatorProbe(now)) return;
  if (IsClientLogEnabled()) Log(0, LogCategory::System, "Client NetWorker thread start");
  const RefCount<CSuperSocket>& socket = m_remoteServer->toServerTcpSocket;
  // Port 0 lets the system pick a free local port.
  const SocketErrorCode bound = socket->Bind(static_cast<uint16_t>(0));
  if (bound != 0) {
    EnqueError(ErrorInfo::From(ErrorType::TcpConnectFailure, HostID_None,
                               "Cannot bind TCP socket to a local address!"));
    Heartbeat_ConnectFailCase(bound, "Bind at IC");
    return;
  }
  socket->RefreshLocalAddr();
  // After a probe the time-out counts from the probe's start.
  CNetClientWorker& worker = *m_worker.load();
  if (worker.connectIssueTimeMs == 0) worker.connectIssueTimeMs = now;
  socket->SetSocketVerboseFlag(false);
  SocketErrorCode code;
  // A signal may interrupt the call before it has an outcome, so it is simply repeated.
  do {
    code = socket->SetNonBlockingAndConnect(m_serverAddr);
  } while (code == EINTR);
  if (!IsConnectIssued(code)) {
    Heartbeat_ConnectFailCase(code, "IC: MI");
    return;
  }
  CThreadPoolImpl* const pool = m_netWorkerPool.load();
  ErrorInfoPtr refused;
  // Without a pool nobody would see the socket become writable, and the connect could not
  // complete. The refusal's own socket error is passed on if there is one, else 0.
  if (pool == nullptr || !pool->AssociateSocket(socket, &refused)) {
    Heartbeat_ConnectFailCase(refused ? refused->socketError : 0, "IC: MI");
    return;
  }
  SetWorkerState(CNetClientWorker::Connecting);
}

// Only the time-out is checked here; success comes through ProcessFirstToServerTcpConnectOk. If
// the limit were 10000 and a probe began at 1000, the attempt would fail at the first beat after
// 11000, even if the connect itself was issued at 4000.
void CNetClientImpl::Heartbeat_Connecting(int64_t nowMs) {
  if (nowMs - m_worker.load()->connectIssueTimeMs > CNetConfig::TcpSocketConnectTimeoutMs) {
    Heartbeat_ConnectFailCase(ETIMEDOUT, "HC: CFC");
  }
}

// Ends an attempt that has not connected yet. A failure that arrives once the worker is past
// Connecting is stale and is ignored, so it cannot tear down a working connection.
void CNetClientImpl::Heartbeat_ConnectFailCase(SocketErrorCode code, const std::string& comment) {
  const RefCount<CNetClientWorker> worker = m_worker.load();
  if (!worker || worker->GetState() > CNetClientWorker::Connecting) return;
  EnqueueConnectFailEvent(ErrorType::TcpConnectFailure, comment, code, ByteArrayPtr());
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::ProcessFirstToServerTcpConnectOk() {
  const RefCount<CSuperSocket>& socket = m_remoteServer->toServerTcpSocket;
  // The server's first message may have been read, and answered, before the writable event
  // that ends the connect: that answer waited while the socket was connecting, so its send is
  // issued again now.
  SendReadyList_Add(socket, false);
  socket->RefreshLocalAddr();
  // A missing local address is reported, but the connect still goes on.
  if (!socket->GetLocalAddr().IsUnicastEndpoint()) {
    EnqueError(ErrorInfo::From(ErrorType::UnknownAddress, HostID_Server,
                               "Unexpected: TCP-connected socket has no local address!"));
  }
  SetWorkerState(CNetClientWorker::JustConnected);
}

// Lasts a single beat. Real UDP starts switched off, so a new connection does not inherit an
// enabled state.
void CNetClientImpl::Heartbeat_JustConnected() {
  m_remoteServer->udpLayer.Set_RealUdpEnabled(false, GetPreciseCurrentTimeMs());
  SetWorkerState(CNetClientWorker::Connected);
  GarbageTooOldRecyclableUdpSockets();
}

// The checks run from the most decisive to the routine ones, and each that ends or recovers the
// connection returns at once. The periodic sends at the bottom thus run only while the connection
// still stands.
void CNetClientImpl::Heartbeat_Connected(int64_t nowMs) {
  GarbageTooOldRecyclableUdpSockets();
  if (m_acrEnabled) CLocalAddressCache::Refresh(nowMs);
  // While the connection is being recovered the old socket's silence means nothing; a
  // disconnection the game asked for ends the recovery.
  if (m_acrContext) {
    if (m_remoteServer->shutdownIssuedTimeMs > 0) SetWorkerState(CNetClientWorker::Disconnecting);
    else Heartbeat_AutoConnectionRecovery(nowMs);
    return;
  }

  const int64_t lastFrameMove = m_lastFrameMoveTimeMs.load();
  // Both 0 and the marker -1 keep the watch quiet. With a last call at 10000, the warning comes at
  // the first beat after 40000.
  if (lastFrameMove > 0 && nowMs - lastFrameMove > kFrameMoveWatchMs) {
    if (IsClientLogEnabled()) {
      Log(0, LogCategory::System,
          "**WARNING** CNetClient.FrameMove is not called in thirty seconds. Is this your "
          "intention?");
    }
    // Once per connection: FrameMove leaves the marker as it is.
    m_lastFrameMoveTimeMs.store(-1);
  }

  // Before the first byte arrives the silence counts from the connect, not from time 0.
  const int64_t received = m_remoteServer->toServerTcpSocket->GetLastReceivedTime();
  const int64_t lastReceived = received != 0 ? received : m_worker.load()->stateChangeTimeMs;
  if (nowMs > m_nextTcpUnstableCheckTimeMs) {
    m_nextTcpUnstableCheckTimeMs = nowMs + kTcpUnstableCheckIntervalMs;
    // A silent TCP connection brakes the UDP road to the server too.
    if (m_remoteServer->toServerUdpSocket) {
      m_remoteServer->toServerUdpSocket->SetTcpUnstable(nowMs, IsTcpUnstable(nowMs - lastReceived));
    }
  }

  // Simple-packet connections are exempt from this limit. For the others, silence that reaches the
  // limit exactly already counts as a loss.
  if (!m_simplePacketModeFlag.load() && nowMs - lastReceived >= m_settings.defaultTimeoutTimeMs) {
    // Puts off the network check as well, so that it does not report a second loss right behind
    // this one.
    m_nextNetworkTransitionCheckTimeMs = nowMs + kNetworkTransitionCheckIntervalMs;
    if (IsClientLogEnabled()) {
      Log(0, LogCategory::System,
          "TCP ping-pong time out: default timeout:" +
              std::to_string(static_cast<double>(m_settings.defaultTimeoutTimeMs)) +
              ", current time:" + std::to_string(static_cast<double>(nowMs)) +
              ", client:" + std::to_string(m_localHostId.load()));
    }
    const ErrorInfoPtr loss = ErrorInfo::From(ErrorType::ConnectServerTimeout, HostID_None,
                                              "Local detected no receive.");
    DisconnectOrStartAutoConnectionRecovery(*loss);
    return;
  }

  if (m_acrEnabled && nowMs >= m_nextNetworkTransitionCheckTimeMs) {
    m_nextNetworkTransitionCheckTimeMs = nowMs + kNetworkTransitionCheckIntervalMs;
    // A change of network is treated as a time-out straight away, so recovery can begin without
    // waiting for the whole silence limit to pass.
    if (IsNetworkTransiting()) {
      DisconnectOrStartAutoConnectionRecovery(
          *ErrorInfo::From(ErrorType::ConnectServerTimeout, HostID_Server));
      return;
    }
  }

  const int64_t shutdownTime = m_remoteServer->shutdownIssuedTimeMs;
  // An issued shutdown gets a limited time to finish gracefully. Issued at 20000 with a limit of
  // 1000, it is forced at the first beat after 21000. A time of 0 means that none was asked for.
  if (shutdownTime > 0 && nowMs - shutdownTime > m_worker.load()->gracefulDisconnectTimeoutMs) {
    SetWorkerState(CNetClientWorker::Disconnecting);
    return;
  }
  if (!m_simplePacketModeFlag.load()) {
    RequestServerTimeOnNeed(nowMs);
    SpeedHackPingOnNeed(nowMs);
  }
  SendServerHolePunchOnNeed(nowMs);
  if (!m_simplePacketModeFlag.load()) FallbackServerUdpToTcpOnNeed(nowMs);
  Heartbeat_EveryRemotePeer(nowMs);
  if (!m_simplePacketModeFlag.load()) {
    P2PPingOnNeed(nowMs);
    ReportP2PPeerPingOnNeed(nowMs);
    ReportRealUdpCount(nowMs);
  }
  if (m_remoteServer->toServerUdpSocket) m_remoteServer->toServerUdpSocket->DoForShortInterval(nowMs);
  CheckSendQueue();
}

// Runs on each beat while the worker is in this state, so its steps must bear repeating. The
// counter marks the first beat, when the recovery leftovers are cleared in full and the log line
// is written.
void CNetClientImpl::Heartbeat_Disconnecting() {
  const RefCount<CNetClientWorker> worker = m_worker.load();
  // From now on nothing new can be queued for the user, and the pools stop calling in.
  ReleaseReferrerHeart();
  ++worker->disconnectingHeartbeatCount;
  // Recovery is switched off before its sockets are discarded, so that no new attempt is made from
  // them.
  m_acrEnabled = false;
  if (worker->disconnectingHeartbeatCount == 1) AutoConnectionRecovery_GarbageEveryTempRemoteServerAndSocket();
  AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(nullptr);
  m_acrContext.reset();
  if (worker->disconnectingHeartbeatCount == 1 && IsClientLogEnabled()) {
    Log(0, LogCategory::Tcp, "Heartbeat_Disconnecting, CloseSocketOnly called.");
  }
  GarbageAllHosts();
  AllClearRecycleToGarbage();
}

// Upkeep that the alarm allows only now and then. It runs in whichever state the worker is, so the
// server and its sockets may be missing; old recycled peers are cleared even then.
void CNetClientImpl::TcpAndUdp_DoForLongInterval(int64_t nowMs) {
  if (!m_longIntervalAlarm.IsTimeToDo(nowMs)) return;
  RemotePeerRecycles_GarbageTooOld(nowMs);
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket) return;
  uint32_t queued = 0;
  m_remoteServer->toServerTcpSocket->DoForLongInterval(nowMs, queued);
  if (m_remoteServer->toServerUdpSocket) {
    uint32_t udpQueued = 0;
    m_remoteServer->toServerUdpSocket->DoForLongInterval(nowMs, udpQueued);
    // The destination queue may be newer than the interval set for the server.
    ApplyServerCoalesceInterval();
  }
  for (const auto& [id, host] : m_authedHosts) {
    // The map also holds hosts that are not remote peers, and the cast below is valid only after
    // this test. Peers already marked as garbage are passed over.
    if (host->GetLeanType() != LeanType::RemotePeer || host->garbaged) continue;
    auto& peer = static_cast<CRemotePeer_C&>(*host);
    if (!peer.udpSocket) continue;
    uint32_t peerQueued = 0;
    peer.udpSocket->DoForLongInterval(nowMs, peerQueued);
    ApplyPeerCoalesceInterval(peer);
  }
  // Taken only for the two writes, after the socket work is done, so readers of the statistics
  // wait only briefly. When both locks are needed, the main lock comes first.
  CriticalSectionLock stats(m_statsLock, true);
  m_stats.sendQueueTcpTotalBytes = queued;
  m_stats.sendQueueTotalBytes = queued;
}

}  // namespace Net
