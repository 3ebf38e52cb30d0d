/*
 * Assembles, dismantles and reports on the client's connection to its server. PrepareConnection
 * creates the loopback and server hosts as candidates, publishes the worker and only then
 * registers with the thread pools; EnterJoinedHosts later moves both hosts to the host map, and
 * ReleaseConnection leaves the pools before it forgets the hosts. A non-null m_worker marks an
 * existing connection: it blocks a second PrepareConnection and a change of event sink, and
 * without it the state reads as Disconnected. Shared state is changed under the main lock, taken
 * after the connect lock, while atomics serve readers that skip it. The overloads with an
 * ErrorInfoPtr wrap the throwing ones.
 */
#include "net/client/NetClientImpl.h"
#include "net/client/PeerServices.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"
#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

constexpr char kAsyncCallbackMayOccurErrorText[] =
    "Already async callback may occur! server start or client connection should have not been "
    "done before here!";
constexpr char kDeprecatedTimeoutText[] =
    "This function has been deprecated. please see CNetServer.SetTimeoutTimeMs";

// With the detector off by default this is the largest int64_t, a time no millisecond clock gets
// to; otherwise it is 0, a time already past. The constructor and ResetPerConnectionState both use
// it, so a change made during one connection does not reach the next.
int64_t SpeedHackPingTimeDefault() {
  return CNetConfig::EnableSpeedHackDetectorByDefault ? 0 : std::numeric_limits<int64_t>::max();
}

// The error-returning form of a throwing operation.
template <class Body>
void ReportInErrorInfo(ErrorInfoPtr& errorInfo, Body body) {
  // Cleared first, so a null pointer afterwards means that body finished. Only std::bad_alloc and
  // Exception are turned into an ErrorInfo; an exception of an unrelated type still reaches the
  // caller.
  errorInfo.reset();
  try {
    body();
  } catch (const std::bad_alloc&) {
    constexpr ErrorType kOutOfMemory = static_cast<ErrorType>(47);
    errorInfo = ErrorInfo::From(kOutOfMemory, HostID_None, ErrorInfo::TypeToString(kOutOfMemory));
  } catch (const Exception& exception) {
    errorInfo = ErrorInfo::From(ErrorType::Unexpected, exception.remote, exception.what());
  }
}

}  // namespace

// The caller receives a plain new object and with it the ownership.
CNetClient* CNetClient::Create() { return new CNetClientImpl(); }

void CNetClient::FrameMove(int maxWaitMs, CFrameMoveResult* result, ErrorInfoPtr& errorInfo) {
  ReportInErrorInfo(errorInfo, [&] { FrameMove(maxWaitMs, result); });
}

bool CNetClient::Connect(const CNetConnectionParam& param, ErrorInfoPtr& errorInfo) {
  // Stays false when Connect throws. A false result with a null errorInfo therefore means that
  // Connect itself returned false.
  bool started = false;
  ReportInErrorInfo(errorInfo, [&] { started = Connect(param); });
  return started;
}

void CNetClient::Disconnect(const CDisconnectArgs& args, ErrorInfoPtr& errorInfo) {
  ReportInErrorInfo(errorInfo, [&] { Disconnect(args); });
}

void CNetClient::SetEventSink(INetClientEvent* sink, ErrorInfoPtr& errorInfo) {
  ReportInErrorInfo(errorInfo, [&] { SetEventSink(sink); });
}

CNetClientImpl::CNetClientImpl()
    : m_speedHackPingTimeMs(SpeedHackPingTimeDefault()),
      m_internalVersion(CNetConfig::InternalNetVersion),
      m_longIntervalAlarm(CNetConfig::LongIntervalMs),
      m_nextNetworkTransitionCheckTimeMs(GetPreciseCurrentTimeMs()) {
  m_peerServices = std::make_unique<CPeerServices>(*this);
  for (IRmiProxy* proxy : {static_cast<IRmiProxy*>(&m_c2sProxy), static_cast<IRmiProxy*>(&m_c2cProxy)}) {
    // Set before the proxy is attached, so the core never holds one of the kit's own proxies
    // without the mark. The stubs below follow the same order.
    proxy->engineInternal = true;
    CheckProxySignature(*proxy);
    CNetCoreImpl::AttachProxy(proxy);
  }
  for (IRmiStub* stub : {static_cast<IRmiStub*>(&m_s2cStub), static_cast<IRmiStub*>(&m_c2cStub)}) {
    stub->engineInternal = true;
    CNetCoreImpl::AttachStub(stub);
  }
}

CNetClientImpl::~CNetClientImpl() {
  // Raised before anything is taken down, so code running during the disconnect can already see
  // that the object is going away.
  m_destroying.store(true);
  try {
    // An exception leaving a destructor would end the process, so a failure is only written to the
    // debug output. CleanConnection then runs whether or not the disconnect succeeded.
    Disconnect();
  } catch (const std::exception& caught) {
    CFakeWin32::OutputDebugStringA(caught.what());
  }
  CleanConnection();
  // Has to happen here: the attached proxies and stubs are members of this class, and they are
  // destroyed before the base class destructor runs.
  CleanupEveryProxyAndStub();
}

// Reads the name and port from m_param, so PrepareConnection must have copied the parameters
// first. On failure m_serverAddr keeps its former value; on success errorText is not touched.
bool CNetClientImpl::RefreshServerAddrInfo(std::string& errorText) {
  CriticalSectionLock lock(m_mainLock, true);
  const ServerAddressResolution resolution = ResolveServerAddress(
      m_resolver, m_param.serverIP, m_param.serverPort, m_param.publicDomainName1,
      m_param.publicDomainName2);
  if (!resolution.resolved) {
    errorText = resolution.errorText;
    return false;
  }
  m_serverAddr = resolution.address;
  if (resolution.useIPv4AddressWarning) EnqueueUseIPv4AddressWarning();
  return true;
}

void CNetClientImpl::EnqueueUseIPv4AddressWarning() {
  // The type is Ok and no host is named, so the text alone carries the message.
  EnqueWarning(ErrorInfo::From(ErrorType::Ok, HostID_None, UseIPv4AddressWarningText()));
}

// Both pools must be non-null, as they are used without a check. When the TCP socket is missing,
// the throw leaves the loopback and server hosts behind without a worker; ReleaseConnection tests
// for the hosts too, so it can undo that half-built state.
void CNetClientImpl::PrepareConnection(const CNetConnectionParam& param,
                                       CThreadPoolImpl* netWorkerPool,
                                       CThreadPoolImpl* userWorkerPool,
                                       const AddrPort& serverAddr,
                                       bool translatorProbeDue) {
  CriticalSectionLock connectLock(m_connectLock, true);
  CriticalSectionLock lock(m_mainLock, true);
  // Tested before any member changes, so a refused call leaves the existing connection as it was.
  if (m_worker.load()) {
    ThrowException(
        "Can't do `NetClient Connect`. Please try again later `NetClient disconnect`");
  }
  if (!HasReferrerHeart()) CreateReferrerHeart();
  m_param = param;
  // Without an endpoint, the address of an earlier connection stays until RefreshServerAddrInfo
  // replaces it, since ReleaseConnection does not clear it.
  if (serverAddr.IsUnicastEndpoint()) m_serverAddr = serverAddr;
  m_translatorProbeDue = translatorProbeDue;
  m_translatorProbe.reset();
  // Counts every attempt that got past the worker check, including one that then fails for want of
  // a socket.
  m_connectCount.fetch_add(1);
  SetTimerCallbackParameter(static_cast<uint32_t>(param.timerCallbackIntervalMs),
                            param.timerCallbackParallelMaxCount, param.timerCallbackContext);
  CreateSendReadyList();

  m_loopbackHost = std::make_shared<CLoopbackHost_C>(this);
  m_loopbackHostForEvents.store(m_loopbackHost);
  // Candidates are keyed by object address because neither host is filed under a HostID until
  // EnterJoinedHosts runs.
  m_candidateHosts[m_loopbackHost.get()] = m_loopbackHost;
  m_remoteServer = std::make_shared<CRemoteServer_C>(this);
  if (!m_remoteServer->toServerTcpSocket) {
    ThrowException("TCP socket creation failure. Did you make too many sockets already?");
  }
  m_candidateHosts[m_remoteServer.get()] = m_remoteServer;
  SocketToHostsMap_SetForAnyAddr(m_remoteServer->toServerTcpSocket, m_remoteServer);

  m_freeUdpPorts.clear();
  m_usedUdpPorts.clear();
  // The set drops repeats: a pool of 6000, 6001, 6000 leaves two free ports.
  for (const int port : param.localUdpPortPool) m_freeUdpPorts.insert(static_cast<uint16_t>(port));
  m_toServerUdpSendCount = 0;
  // Simple packet mode wins: with both options requested, recovery stays off.
  m_acrEnabled = param.enableAutoConnectionRecovery && !param.simplePacketMode;
  m_acrContext.reset();
  m_acrTempServers.clear();
  m_acrSimulatedDelayMs.store(0);
  m_rememberedLocalAddress.clear();
  m_simplePacketMode = param.simplePacketMode;
  // The atomic copy lets IsSimplePacketMode answer without the main lock.
  m_simplePacketModeFlag.store(param.simplePacketMode);
  m_catchUserExceptions = param.catchUserExceptions;
  const int64_t now = GetPreciseCurrentTimeMs();
  ResetPerConnectionState(now);

  m_netWorkerPool = netWorkerPool;
  m_userWorkerPool = userWorkerPool;
  // Stored after the hosts, settings and pools are in place. From here on AsyncCallbackMayOccur
  // returns true and the state getters report the worker's state, so nobody sees a worker with a
  // half-reset connection around it.
  m_worker.store(std::make_shared<CNetClientWorker>());
  // Registering after the worker exists: the first heartbeat finds it. The heartbeat's pool
  // last: a connect that fails at once lets the heartbeat release the heart, which a later
  // registration would then refuse.
  lock.Unlock();
  // The main lock is released but the connect lock is still held, so ReleaseConnection on another
  // thread cannot slip in between the two registrations.
  userWorkerPool->RegisterReferrer(this, false);
  netWorkerPool->RegisterReferrer(this, true);
  StartTickPoster();
}

// The caller holds the main lock. Fields that mark the start of an interval get now instead of 0;
// from 0 the elapsed time would be the whole clock reading, and the checks would fire at once.
// Where 0 is stored in a time field, it stands for "not yet".
void CNetClientImpl::ResetPerConnectionState(int64_t now) {
  // Must come before the next line, which publishes the default length limit to senders that read
  // it without the lock.
  m_settings = CNetSettings();
  m_messageMaxLength.store(m_settings.clientMessageMaxLength);
  m_longIntervalAlarm = CTimeAlarm(CNetConfig::LongIntervalMs);
  m_longIntervalAlarm.Reset(now);
  m_reliablePingAlarm = CTimeAlarm(kReliablePingTimerIntervalMs);
  m_reliablePingAlarm.Reset(now);
  {
    // Nested inside the main lock held by the caller, in the same order as GetStats takes them.
    CriticalSectionLock stats(m_statsLock, true);
    m_stats = CNetClientStats();
  }
  m_serverTimeDiffMs.store(0);
  m_selfCryptCounters = CryptCounters();
  m_serverCryptCounters = CryptCounters();
  m_serverTcpPing.Reset();
  m_serverUdpPing.Reset();
  m_localHostId.store(HostID_None);
  m_joinResultQueued = false;
  m_clientLogEnabled = false;
  m_lastUnreliablePingTimeMs = 0;
  m_firstDisconnectRequestTimeMs = 0;
  m_serverInstanceGuid = Guid();
  m_publicAddressText.clear();
  m_groups.clear();
  m_peerRecycles.clear();
  m_p2pHolepunchIntervalMs = CNetConfig::P2PHolepunchIntervalMs;
  m_p2pTrialLengthMs = CNetConfig::GetP2PHolepunchEndTimeMs();
  m_lastPeerPingReportTimeMs = now;
  m_credential = ByteArray();
  m_serverPublicKeyBlob = ByteArray();
  m_replyBuildTimeMs = 0;
  m_speedHackPingTimeMs = SpeedHackPingTimeDefault();
  m_lastHeartbeatTimeMs = now;
  m_smoothedHeartbeatIntervalMs = 0;
  m_nextTcpUnstableCheckTimeMs = now;
  m_lastRealUdpReportTimeMs = now;
  m_sendQueueLastCheckTimeMs = now;
  m_sendQueueHeavySinceMs = 0;
  // Also overwrites the -1 left by a connection that was already warned about, so the watch can
  // warn again.
  m_lastFrameMoveTimeMs.store(now);
}

// Works in phases: it tells the worker, stops the ticks, drops queued work and leaves the pools,
// all without holding the main lock for long, and then dismantles everything under it. A second
// call finds no pool, worker or host and returns at once.
void CNetClientImpl::ReleaseConnection() {
  CriticalSectionLock connectLock(m_connectLock, true);
  CThreadPoolImpl* const netPool = m_netWorkerPool.load();
  CThreadPoolImpl* const userPool = m_userWorkerPool.load();
  if (netPool == nullptr && !m_worker.load() && !m_remoteServer && !m_loopbackHost) return;
  {
    // Held only for the state change. Pool threads may need the main lock to finish their current
    // work, and keeping it while unregistering waits for them would deadlock.
    CriticalSectionLock lock(m_mainLock, true);
    if (RefCount<CNetClientWorker> worker = m_worker.load()) {
      worker->SetState(CNetClientWorker::Disconnecting, GetPreciseCurrentTimeMs());
    }
  }
  // The poster goes before the heart, so no new tick is posted for a client that is letting go of
  // its heart.
  m_tickPoster.reset();
  ReleaseReferrerHeart();
  // Queued items hold the heart: drop them, or the pools would wait for ever.
  ThreadPoolProcessParam dropping;
  // With callbacks disallowed, DoUserTask empties the queue without entering user code.
  dropping.m_allowUserCallback = false;
  DoUserTask(dropping, nullptr);
  if (netPool != nullptr) netPool->UnregisterReferrer(this);
  // One pool may serve both roles, and it must then be left only once.
  if (userPool != nullptr && userPool != netPool) userPool->UnregisterReferrer(this);
  CriticalSectionLock lock(m_mainLock, true);
  m_netWorkerPool = nullptr;
  m_userWorkerPool = nullptr;
  if (m_remoteServer && m_remoteServer->toServerTcpSocket) {
    // I/O is stopped before the socket loses its host mapping; the UDP socket below is handled the
    // same way.
    m_remoteServer->toServerTcpSocket->RequestStopIo();
    SocketToHostsMap_RemoveForAnyAddr(m_remoteServer->toServerTcpSocket);
  }
  if (m_remoteServer && m_remoteServer->toServerUdpSocket) {
    m_remoteServer->toServerUdpSocket->RequestStopIo();
    SocketToHostsMap_RemoveForAnyAddr(m_remoteServer->toServerUdpSocket);
  }
  ReleaseAutoConnectionRecovery();
  for (const auto& [id, host] : m_authedHosts) {
    // The host map also holds the server and the loopback host. This test is what makes the
    // downcast to CRemotePeer_C on the next line valid.
    if (host->GetLeanType() != LeanType::RemotePeer) continue;
    StopPeerUdpSocket(static_cast<CRemotePeer_C&>(*host));
  }
  // Recycled peers are outside the host map but may still own sockets, so the loop above does not
  // reach them.
  for (const auto& [id, peer] : m_peerRecycles) StopPeerUdpSocket(*peer);
  m_groups.clear();
  m_peerRecycles.clear();
  m_authedHosts.clear();
  m_candidateHosts.clear();
  ClearGarbagedHostMap();
  AllClearRecycleToGarbage();
  m_remoteServer.reset();
  m_loopbackHost.reset();
  m_loopbackHostForEvents.store(nullptr);
  m_localHostId.store(HostID_None);
  SetVolatileLocalHostID(HostID_None);
  // Only the contents are cleared; the key objects stay, so both pointers are still usable by the
  // next connection.
  m_selfSessionKey->Clear();
  m_serverSessionKey->Clear();
  DeleteSendReadyList();
  m_param = CNetConnectionParam();
  // Cleared after the hosts are gone: until this point SetEventSink still refuses a new sink.
  m_worker.store(nullptr);
  m_lastFrameMoveTimeMs.store(0);
}

// Does nothing once the connection has been released. Both moves happen under one hold of the
// lock, so no other holder finds a host in neither place. For a client given HostID 12, the map
// then has the loopback host under 12 and the server under 1.
void CNetClientImpl::EnterJoinedHosts(HostID localHostId) {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_loopbackHost) return;
  m_localHostId.store(localHostId);
  // The core keeps its own copy of the id; it is set together with m_localHostId here and reset
  // with it in ReleaseConnection.
  SetVolatileLocalHostID(localHostId);
  m_loopbackHost->hostId = localHostId;
  Candidate_Remove(m_loopbackHost);
  Candidate_Remove(m_remoteServer);
  m_authedHosts[localHostId] = m_loopbackHost;
  m_authedHosts[HostID_Server] = m_remoteServer;
}

void CNetClientImpl::SetWorkerState(CNetClientWorker::State state) {
  CriticalSectionLock lock(m_mainLock, true);
  if (RefCount<CNetClientWorker> worker = m_worker.load()) {
    worker->SetState(state, GetPreciseCurrentTimeMs());
  }
}

CNetClientWorker::State CNetClientImpl::GetWorkerStateValue() {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CNetClientWorker> worker = m_worker.load();
  return worker ? worker->GetState() : CNetClientWorker::Disconnected;
}

int32_t CNetClientImpl::GetDisconnectingHeartbeatCount() {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CNetClientWorker> worker = m_worker.load();
  return worker ? worker->disconnectingHeartbeatCount : 0;
}

// True from PrepareConnection until ReleaseConnection clears the worker, so also while the worker
// is merely connecting or disconnecting.
bool CNetClientImpl::AsyncCallbackMayOccur() { return m_worker.load() != nullptr; }

void CNetClientImpl::SetEventSink(INetClientEvent* sink) {
  // Pool threads load the sink while a connection exists, so it may be swapped only without one.
  // Just the pointer is stored: the sink has to outlive its use.
  if (AsyncCallbackMayOccur()) ThrowException(kAsyncCallbackMayOccurErrorText);
  m_eventSink.store(sink);
}

ConnectionState CNetClientImpl::GetServerConnectionState(CServerConnectionState& state) {
  CriticalSectionLock lock(m_mainLock, true);
  // Without a server host, state is left as the caller passed it, so the caller should initialise
  // it.
  if (m_remoteServer) state.realUdpEnabled = m_remoteServer->udpLayer.IsRealUdpEnabled();
  const RefCount<CNetClientWorker> worker = m_worker.load();
  return worker ? ToConnectionState(worker->GetState()) : ConnectionState::Disconnected;
}

void CNetClientImpl::GetWorkerState(CClientWorkerInfo& info) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CNetClientWorker> worker = m_worker.load();
  info.isWorkerNull = !worker;
  info.connectCallCount = m_connectCount.load();
  info.disconnectCallCount = m_disconnectCount.load();
  CServerConnectionState ignored;
  // Takes the main lock again on the same thread, which relies on the critical section being
  // recursive.
  info.connectionState = GetServerConnectionState(ignored);
  info.finalWorkItemCount = GetFinalUserWotkItemCount();
  info.currentTimeMs = GetPreciseCurrentTimeMs();
  int peers = 0;
  // Before the join assigns a HostID the count is reported as 0 without looking at the host map.
  if (m_localHostId.load() != HostID_None) {
    for (const auto& [id, host] : m_authedHosts) {
      if (host->GetLeanType() == LeanType::RemotePeer) ++peers;
    }
  }
  info.peerCount = peers;
  info.reserved = 0;
}

HostID CNetClientImpl::GetLocalHostID() {
  CriticalSectionLock lock(m_mainLock, true);
  return m_localHostId.load();
}

AddrPort CNetClientImpl::GetTcpLocalAddr() {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket) return AddrPort::Unassigned;
  return m_remoteServer->toServerTcpSocket->GetLocalAddr();
}

AddrPort CNetClientImpl::GetPublicAddress() {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket) return AddrPort::Unassigned;
  // This is the address the server saw, where GetTcpLocalAddr gives the one on this machine.
  return m_remoteServer->toServerTcpSocket->GetAddrAtServer();
}


bool CNetClientImpl::IsLocalHostBehindNat(bool& behindNat) {
  CServerConnectionState state;
  // When not connected, the call returns false and behindNat keeps its old value; check the result
  // before reading it.
  if (GetServerConnectionState(state) != ConnectionState::Connected) return false;
  // The UDP socket to the server tells, by its address here against the one the server saw;
  // until the UDP path exists both are unassigned.
  behindNat = false;
  return true;
}

void CNetClientImpl::GetStats(CNetClientStats& out) {
  CriticalSectionLock lock(m_mainLock, true);
  // Second in the lock order, because the host map read below needs the main lock as well. The
  // peer count is worked out afresh on each call and written into m_stats before the copy.
  CriticalSectionLock stats(m_statsLock, true);
  // Server UDP and direct peers come with their paths: neither is in use yet.
  int peers = 0;
  for (const auto& [id, host] : m_authedHosts) {
    if (host->GetLeanType() == LeanType::RemotePeer) ++peers;
  }
  m_stats.remotePeerCount = peers;
  if (m_remoteServer) m_stats.serverUdpEnabled = m_remoteServer->udpLayer.IsRealUdpEnabled();
  m_stats.directP2PEnabledPeerCount = 0;
  out = m_stats;
}

std::string CNetClientImpl::GetTrafficStatText() {
  CNetClientStats stats;
  GetStats(stats);
  return TrafficStatText(stats, GetNatDeviceName());
}

std::string CNetClientImpl::ServerConnectDebugInfo() {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer) return "no RS\n";
  // A reference is enough, as the main lock keeps ReleaseConnection from resetting the server host
  // meanwhile.
  const RefCount<CSuperSocket>& socket = m_remoteServer->toServerTcpSocket;
  if (!socket) return " no RS.TCP\n";
  std::string text = socket->IsConnecting() ? "No RS.TCP conn. \n" : "";
  text += "RS.TCP addr1=" + socket->GetLocalAddr().ToString() + "\n";
  text += "RS.TCP addr2=" + socket->GetAddrAtServer().ToString() + "\n";
  text += "RS.TCP S count=" + std::to_string(socket->GetBytesSent()) + "\n";
  text += "RS.TCP R count=" + std::to_string(socket->GetBytesReceived()) + "\n";
  return text;
}

void CNetClientImpl::PrintServerConnectDebugInfo() {
  std::fputs(ServerConnectDebugInfo().c_str(), stdout);
}

void CNetClientImpl::GetUserWorkerThreadInfo(std::vector<CThreadInfo>& out) {
  // Cleared first, so a client without a pool yields an empty list and not the caller's old
  // entries. The pool pointer is atomic and read without the main lock.
  out.clear();
  if (CThreadPoolImpl* pool = m_userWorkerPool.load()) pool->GetThreadInfos(out);
}

void CNetClientImpl::GetNetWorkerThreadInfo(std::vector<CThreadInfo>& out) {
  out.clear();
  if (CThreadPoolImpl* pool = m_netWorkerPool.load()) pool->GetThreadInfos(out);
}

void CNetClientImpl::SetApplicationHint(const CApplicationHint& hint) {
  CriticalSectionLock lock(m_mainLock, true);
  m_applicationHint = hint;
}

// The argument is ignored and the call is reported as misuse; the time-out in force comes from the
// settings given to AdoptServerSettings.
void CNetClientImpl::SetDefaultTimeoutTimeMs(int) { ShowUserMisuseError(kDeprecatedTimeoutText); }

void CNetClientImpl::TEST_EnableVirtualSpeedHack(int64_t multiplier) {
  // 1 is the starting value; zero and negative factors are refused by a throw.
  if (multiplier < 1) ThrowException("Invalid parameter!");
  m_virtualSpeedFactor.store(multiplier);
}

void CNetClientImpl::TEST_FakeTurnOffTcpReceive() {
  CriticalSectionLock lock(m_mainLock, true);
  if (m_remoteServer && m_remoteServer->toServerTcpSocket) {
    // The switch sits on the socket, and PrepareConnection makes a new server host, so it does not
    // carry over to the next connection.
    m_remoteServer->toServerTcpSocket->SetIgnoreReceived(true);
  }
}

// Copies everything, then lowers three values to their ceilings. Under a ceiling of 1000, a
// received 5000 becomes 1000 while 200 stays 200. Both message lengths share one ceiling.
void CNetClientImpl::AdoptServerSettings(const CNetSettings& settings) {
  CriticalSectionLock lock(m_mainLock, true);
  m_settings = settings;
  m_settings.serverMessageMaxLength =
      std::min(settings.serverMessageMaxLength, CNetConfig::ServerMessageMaxLengthCeiling);
  m_settings.clientMessageMaxLength =
      std::min(settings.clientMessageMaxLength, CNetConfig::ServerMessageMaxLengthCeiling);
  m_settings.defaultTimeoutTimeMs =
      std::min(settings.defaultTimeoutTimeMs, CNetConfig::ServerNoPingTimeoutCeilingMs);
  // Read without the lock by every send.
  m_messageMaxLength.store(m_settings.clientMessageMaxLength);
}

int32_t CNetClientImpl::GetNoReceiveTimeoutMs() {
  CriticalSectionLock lock(m_mainLock, true);
  return m_settings.defaultTimeoutTimeMs;
}

void CNetClientImpl::ServerTcpPing_UpdateValues(int64_t measuredMs) {
  CriticalSectionLock lock(m_mainLock, true);
  m_serverTcpPing.Update(measuredMs);
}

void CNetClientImpl::ServerUdpPing_UpdateValues(int64_t measuredMs) {
  CriticalSectionLock lock(m_mainLock, true);
  m_serverUdpPing.Update(measuredMs);
}

CServerPing CNetClientImpl::GetServerTcpPing() {
  CriticalSectionLock lock(m_mainLock, true);
  // Returns a copy made under the lock, so its values belong to the same update.
  return m_serverTcpPing;
}

CServerPing CNetClientImpl::GetServerUdpPing() {
  CriticalSectionLock lock(m_mainLock, true);
  return m_serverUdpPing;
}

bool CNetClientImpl::IsTcpUnstable(int64_t elapsedMs) {
  // The bound itself still counts as stable. If the wait time were 2000, the limit would be 3000 +
  // 2000: 5000 ms gives false and 5001 ms gives true.
  return elapsedMs > kReliablePingTimerIntervalMs + CNetConfig::TcpUnstableDetectionWaitTimeMs;
}

bool CNetClientImpl::IsClientLogEnabled() {
  CriticalSectionLock lock(m_mainLock, true);
  // Either source is enough here, while Log below tests m_clientLogEnabled alone.
  return m_clientLogEnabled || m_settings.clientLogLevel > 0;
}

void CNetClientImpl::Log(int level, LogCategory category, const std::string& text) {
  HostID local;
  {
    // The lock covers only the checks and the copy of the id; the remote call is made after it is
    // released.
    CriticalSectionLock lock(m_mainLock, true);
    local = m_localHostId.load();
    if (!m_clientLogEnabled || local == HostID_None) return;
  }
  RmiContext context = g_ReliableSendForPN;
  m_c2sProxy.NotifyLog(HostID_Server, context, level, category, local, text, std::string(), 0);
}

void CNetClientImpl::BadAllocException(Exception& exception) {
  // Comes before the handlers, which may need to allocate memory themselves.
  FreePreventOutOfMemory();
  // The function object and the sink are both told when both are set, and no client lock is taken
  // here around them.
  if (m_functions.OnException) m_functions.OnException(exception);
  if (INetClientEvent* sink = m_eventSink.load()) sink->OnException(exception);
  // Running out of memory ends the connection: the worker is sent to Disconnecting after the
  // handlers return.
  SetWorkerState(CNetClientWorker::Disconnecting);
}

bool CNetClientImpl::CanDeleteNow() {
  CriticalSectionLock lock(m_mainLock, true);
  // Recycled peers live outside the core's own containers, so the core's answer alone would miss
  // them.
  return m_peerRecycles.empty() && CNetCoreImpl::CanDeleteNow();
}

}  // namespace Net
