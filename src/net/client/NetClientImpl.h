#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "net/client/ClientStatus.h"
#include "net/client/LoopbackHost.h"
#include "net/client/NetClientManager.h"
#include "net/NetClient.h"
#include "net/client/NetClientWorker.h"
#include "net/client/ServerAddressResolution.h"
#include "net/client/ServerPing.h"
#include "net/core/DadivA2D.h"
#include "net/core/DorozU2R.h"
#include "net/core/NetCoreImpl.h"
#include "net/core/ZedidE2R.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/LogCategory.h"
#include "net/runtime/Random.h"
#include "net/runtime/TimeAlarm.h"
#include "net/transport/remote/RemotePeer.h"
#include "net/transport/remote/RemoteServer.h"

namespace Net {

class CBackgroundResolution;

// The client object: the network core with the client's hosts (the server, itself), its worker
// state machine and heartbeat, the received-message entry, the frame pump that delivers queued
// work and local events, and the kit's own remote calls with the server.
//
// A connection is assembled by PrepareConnection (which Connect runs after its checks, its name
// resolution and its choice of pools) and taken down by ReleaseConnection. The heartbeat runs on
// the net-worker pool (ProcessHeartbeat), user callbacks where the user-worker pool runs them.
//
// Locks, in order: the connect lock (FrameMove, connecting and taking down), the main lock
// (GetCriticalSection: worker, hosts, settings, every handler that changes the client's state),
// then the statistics lock or a socket's own locks. No lock of the client is held while a user
// callback runs but the connect lock of the FrameMove that runs it.
class CNetClientImpl : public CNetCoreImpl, public CNetClient {
 public:
  CNetClientImpl();
  ~CNetClientImpl() override;

  // --- Assembling a connection -------------------------------------------------------------
  // The name resolution seam (the system resolver by default).
  void SetServerNameResolver(ServerNameResolver resolver) { m_resolver = std::move(resolver); }
  // Resolves the parameter's server name for the connection; false with errorText otherwise.
  // A NAT64 synthesis queues the use-IPv4-address warning.
  bool RefreshServerAddrInfo(std::string& errorText);
  // Everything of a connect after its checks: copies param, makes the hosts and the worker
  // (state IssueConnect), resets the per-connection state and registers with the pools (the
  // net-worker pool runs the heartbeat, the user-worker pool the user work; they may be one).
  // Throws "TCP socket creation failure. Did you make too many sockets already?" when the
  // server host gets no socket, and "Can't do `NetClient Connect`. …" while a worker exists.
  // serverAddr, when assigned, is the address the worker connects to (Connect resolves it
  // first); otherwise RefreshServerAddrInfo gives it. translatorProbeDue: serverAddr is an
  // IPv4 literal's, and the worker runs the NAT64 probe before it connects.
  void PrepareConnection(const CNetConnectionParam& param, CThreadPoolImpl* netWorkerPool,
                         CThreadPoolImpl* userWorkerPool,
                         const AddrPort& serverAddr = AddrPort::Unassigned,
                         bool translatorProbeDue = false);
  // Undoes PrepareConnection: no pool calls the client any more, queued user work is dropped,
  // sockets are stopped and hosts forgotten. The client can then be prepared again. The pools
  // given to PrepareConnection must live until this has run (the destructor runs it too).
  void ReleaseConnection();
  const AddrPort& GetServerAddress() const { return m_serverAddr; }
  // The join's effect on the hosts: the client takes its HostID, and it and the server leave
  // the candidates for the host map.
  void EnterJoinedHosts(HostID localHostId);

  // --- The worker ----------------------------------------------------------------------------
  // Moves the worker forward (never backwards); nothing without one.
  void SetWorkerState(CNetClientWorker::State state);
  // The worker's state; Disconnected without one.
  CNetClientWorker::State GetWorkerStateValue();
  int32_t GetDisconnectingHeartbeatCount();
  // The heartbeat cycle: the step of the worker's state, then the long-interval socket work.
  void Heartbeat();
  // TCP is unstable after more than ReliablePingInterval + TcpUnstableDetectionWaitTime.
  static bool IsTcpUnstable(int64_t elapsedMs);
  static constexpr int64_t kReliablePingTimerIntervalMs = 3000;

  // --- Join results and events ----------------------------------------------------------------
  // At most one join-failed or left-server event per connection (the join-result guard).
  void EnqueueConnectFailEvent(ErrorType type, const std::string& comment,
                               SocketErrorCode socketError, const ByteArrayPtr& reply);
  // Left-server after a join, else a join failure.
  void EnqueueDisconnectionEvent(ErrorType type, ErrorType detail, const std::string& comment);
  void EnqueueUseIPv4AddressWarning();
  // The heavy send queue warning, from the connected heartbeat.
  void CheckSendQueue();

  // --- Ping values ------------------------------------------------------------------------
  void ServerTcpPing_UpdateValues(int64_t measuredMs);
  void ServerUdpPing_UpdateValues(int64_t measuredMs);
  CServerPing GetServerTcpPing();
  CServerPing GetServerUdpPing();

  // --- Received messages --------------------------------------------------------------------
  // The dispatcher of engine-layer messages (NetClientDispatch.cpp); true when the message was
  // handled. An unhandled one keeps its read position.
  bool ProcessMessage_VuzevOvuLayer(const RefCount<ICoreSocket>& socket, CReceivedMessage& received,
                                  FavoriteLV& lv);
  // Wrappers (encryption, compression, relays, routed multicasts) nest at most this deep:
  // relayed, then encrypted, then compressed, with one to spare.
  static constexpr int kMaxWrapperDepth = 4;
  // The peer of that HostID when it is known and not garbaged (none before the peers come).
  RefCount<CHostBase> GetLivePeer_NOLOCK(HostID host);
  // The encryption counters of the client's own pair (its HostID) and the server's (1); any
  // other host makes them fail. Next and Prev count only while the server connection and the
  // HostID exist; the counters wrap at 65536.
  bool NextEncryptCount(HostID host, uint16_t& out);
  void PrevEncryptCount(HostID host);
  bool GetExpectedDecryptCount(HostID host, uint16_t& out);
  bool NextDecryptCount(HostID host);
  bool IsValidHostID_NOLOCK(HostID host);
  RefCount<CHostBase> GetTaskSubjectByHostID_NOLOCK(HostID host);
  CRemoteServer_C* GetServerHost_NOLOCK() { return m_remoteServer.get(); }
  bool IsClientLogEnabled();
  // Sends NotifyLog to the server while the server enabled logging and a HostID is assigned.
  void Log(int level, LogCategory category, const std::string& text);

  // --- Connecting and disconnecting (NetClientConnect.cpp) ---------------------------------
  bool Connect(const CNetConnectionParam& param) override;
  using CNetClient::Connect;
  void DisconnectAsync(const CDisconnectArgs& args) override;
  void Disconnect(const CDisconnectArgs& args) override;
  using CNetClient::Disconnect;

  // --- Server UDP (NetClientServerUdp.cpp) --------------------------------------------------
  // Makes the UDP socket to the server on the TCP connection's local address and a pool port;
  // a failure is warning 41 and no socket for the rest of the connection.
  void New_ToServerUdpSocket();
  // Binds to address with a free port of the connection's pool; failing every pool port, to
  // the system's choice, with warning 42 when a pool exists.
  enum class UdpBindResult { PoolPort, SystemPort, Failed };
  UdpBindResult BindUdpSocketToAddrAndAnyUnusedPort(const RefCount<CSuperSocket>& socket,
                                                    AddrPort address);
  // The first unreliable send to the server asks it once for a UDP socket.
  void RequestServerUdpSocketReady_FirstTimeOnly();
  // Unreliable traffic goes back to TCP; the event carries param.reason.
  void FirstChanceFallbackServerUdpToTcp(const FallbackParam& param);
  // Test switch: the fall-back the server is told of, with reason 31.
  void TEST_FallbackUdpToTcp();
  // Sets the count of unreliable messages sent to the server by UDP.
  void TEST_SetToServerUdpSendCount(int32_t count);
  AddrPort Get_ToServerUdpSocketLocalAddr();
  AddrPort Get_ToServerUdpSocketAddrAtServer();
  // The pool ports not taken by a socket of this client.
  std::set<uint16_t> GetFreeUdpPorts();

  // --- Connection recovery (NetClientRecovery.cpp) -------------------------------------------
  // The server connection broke (the socket's end, the no-receive time-out): a recovery when it
  // may run, else the leave with the loss's error.
  void DisconnectOrStartAutoConnectionRecovery(const ErrorInfo& loss);
  bool IsAutoConnectionRecoveryRunning();
  // Temporary server hosts of recovery candidates not yet disposed of by the collector.
  size_t GetTemporaryServerCount();
  // Added to the start of every recovery; reset by each Connect.
  void TEST_SetAutoConnectionRecoverySimulatedDelay(int delayMs) { m_acrSimulatedDelayMs = delayMs; }

  // --- Pings and server time (NetClientPing.cpp) ---------------------------------------------
  // Each connected heartbeat outside simple packet mode, under the main lock.
  void RequestServerTimeOnNeed(int64_t nowMs);
  void SpeedHackPingOnNeed(int64_t nowMs);
  int GetLastReliablePingMs(HostID host, ErrorType* error) override;
  int GetRecentReliablePingMs(HostID host, ErrorType* error) override;
  int GetLastUnreliablePingMs(HostID host, ErrorType* error) override;
  int GetRecentUnreliablePingMs(HostID host, ErrorType* error) override;
  ErrorType GetUnreliableMessagingLossRatioPercent(HostID host, int* percent) override;

  // --- Peers and groups (NetClientPeers.cpp) -------------------------------------------------
  bool GetPeerInfo(HostID peer, CNetPeerInfo& info) override;
  bool GetDirectP2PInfo(HostID peer, CDirectP2PInfo& info) override;
  bool GetP2PGroupByHostID(HostID group, CP2PGroup& info) override;
  void GetGroupMembers(HostID group, HostIDArray& members) override;
  void GetLocalJoinedP2PGroups(HostIDArray& groups) override;
  int64_t GetP2PServerTimeMs(HostID group) override;
  int64_t GetIndirectServerTimeMs(HostID peer) override;
  ErrorType ForceP2PRelay(HostID peer, bool enable) override;
  bool InvalidateUdpSocket(HostID peer, CDirectP2PInfo& info) override;
  bool RestoreUdpSocket(HostID peer) override;
  void TEST_FallbackUdpToTcp(FallbackMethod method) override;
  void TEST_SetPacketTruncatePercent(HostID host, int percent) override;
  // The live peer of that HostID, or null; the caller holds the main lock.
  RefCount<CRemotePeer_C> GetPeerByHostID_NOLOCK(HostID peer);
  // The first live peer (host map, then recycle map) whose receive-from address is address.
  RefCount<CRemotePeer_C> GetPeerByUdpAddr(const AddrPort& address);
  bool HasRecycledPeer(HostID peer);

  // --- CNetClient -------------------------------------------------------------------------
  bool SendUserMessage(const HostID* receivers, int count, const RmiContext& context,
                       const uint8_t* data, int length) override {
    return CNetCoreImpl::SendUserMessage(receivers, count, context, data, length);
  }
  void GetUserWorkerThreadInfo(std::vector<CThreadInfo>& out) override;
  void GetNetWorkerThreadInfo(std::vector<CThreadInfo>& out) override;
  void FrameMove(int maxWaitMs, CFrameMoveResult* result) override;
  using CNetClient::FrameMove;
  void SetEventSink(INetClientEvent* sink) override;
  using CNetClient::SetEventSink;
  INetClientEvent* GetEventSink() override { return m_eventSink.load(); }
  CNetClientEventFunctions& GetEventFunctions() override { return m_functions; }
  ConnectionState GetServerConnectionState(CServerConnectionState& state) override;
  void GetWorkerState(CClientWorkerInfo& info) override;
  HostID GetLocalHostID() override;
  std::string GetNatDeviceName() override { return {}; }
  AddrPort GetServerAddrPort() override { return GetTcpLocalAddr(); }
  AddrPort GetPublicAddress() override;
  AddrPort GetTcpLocalAddr() override;
  int64_t GetServerTimeMs() override;
  int64_t GetServerTimeDiffMs() override { return m_serverTimeDiffMs.load(); }
  int32_t GetInternalVersion() override { return m_internalVersion; }
  int32_t GetMessageMaxLength() override { return m_messageMaxLength.load(); }
  bool IsLocalHostBehindNat(bool& behindNat) override;
  void GetStats(CNetClientStats& out) override;
  std::string GetTrafficStatText() override;
  bool SetHostTag(HostID host, void* tag) override;
  void* GetHostTag(HostID host) override;
  bool GetSocketInfo(HostID host, CSocketInfo& info) override;
  ErrorType SetCoalesceIntervalMs(HostID host, int intervalMs) override;
  ErrorType SetCoalesceIntervalToAuto(HostID host) override;
  void SetApplicationHint(const CApplicationHint& hint) override;
  void SetDefaultTimeoutTimeMs(int timeoutMs) override;
  void TEST_EnableVirtualSpeedHack(int64_t multiplier) override;
  void TEST_FakeTurnOffTcpReceive() override;
  std::string TEST_GetDebugText() override { return {}; }
  // The server connection's socket state, as PrintServerConnectDebugInfo writes it to the
  // standard output: "no RS" without a server host, " no RS.TCP" without its socket, else its
  // addresses and counts, after "No RS.TCP conn. " while its connect is still under way.
  std::string ServerConnectDebugInfo();
  void PrintServerConnectDebugInfo();
  // The calling thread runs this client's user callbacks: a user-worker pool thread, or the
  // thread inside FrameMove.
  bool CurrentThreadIsRunningUserCallback();
  // The calling thread runs network work: any thread with the single-threaded net-worker
  // model, else a thread of the net-worker pool.
  bool IsCalledByWorkerThread();
  // Takes the settings the server sent as the connection's, its message length limits and
  // no-receive time-out held to CNetConfig's ceilings so that no server makes the client accept
  // giant messages or never notice a dead connection.
  void AdoptServerSettings(const CNetSettings& settings);
  // The tests' view of a setting the server may change.
  int32_t GetNoReceiveTimeoutMs();

  // --- The core's owner part (IRmiHost, CSocketOwner, IThreadReferrer, CNetCoreImpl) ---------
  // Over the message length limit: false, with ErrorType 33 "Too long message cannot be sent.
  // length=N" queued for OnError (a throw here would reach game code through RmiSend).
  bool Send(const CSendFragRefs& payload, const SendOpt& options, const HostID* receivers,
            int count, int& compressedPayloadLength, FavoriteLV& lv) override;
  bool IsSimplePacketMode() override { return m_simplePacketModeFlag.load(); }
  CriticalSection& GetCriticalSection() override { return m_mainLock; }
  void ConvertGroupToIndividualsAndUnion(int count, const HostID* receivers, HostIDArray& output,
                                         FavoriteLV& lv) override;
  void OnMessageReceived(int length, CReceivedMessageList& messages,
                         const RefCount<ICoreSocket>& socket, FavoriteLV& lv) override;
  void OnMessageSent(int length, SocketType type) override;
  void OnConnectSuccess(const RefCount<ICoreSocket>& socket) override;
  void OnConnectFail(const RefCount<ICoreSocket>& socket, SocketErrorCode code) override;
  void ProcessDisconnecting(const RefCount<ICoreSocket>& socket, const ErrorInfoPtr& info) override;
  // Gives a pool port back.
  void OnSocketGarbageCollected(const RefCount<ICoreSocket>& socket) override;
  void ProcessHeartbeat(FavoriteLV& lv) override;
  void OnCustomValueEvent(const ThreadPoolProcessParam& param, CWorkResult* result,
                          CustomValueEvent value) override;
  bool Send_BroadcastLayer(const CSendFragRefs& message, const CSendFragRefs* wrapped,
                           const SendOpt& options, const HostID* receivers, int count,
                           FavoriteLV& lv) override;
  HasCoreEventFunctionObjects& Get_HasCoreEventFunctionObjects() override { return m_functions; }
  bool AsyncCallbackMayOccur() override;
  // Queue on the loopback host; no lock of the client, any thread.
  void EnqueError(ErrorInfoPtr errorInfo) override;
  void EnqueWarning(ErrorInfoPtr errorInfo) override;
  // A warning (when switched on) for a datagram the reassembly refused; peers come later, so the
  // warning names no host yet.
  void EnquePacketDefragWarning(const RefCount<ICoreSocket>& socket, const AddrPort& sender,
                                const std::string& text) override;
  INetCoreEvent* GetEventSink_NOCSLOCK() override { return m_eventSink.load(); }
  void ProcessOneLocalEvent(LocalEvent& event, const RefCount<CHostBase>& host,
                            const char*& eventName, CWorkResult* result) override;
  bool TryGetCryptSessionKey(HostID host, RefCount<CSessionKey>& key, std::string& errorText,
                             bool& error) override;
  void BadAllocException(Exception& exception) override;
  bool Stub_ProcessReceiveMessage(IRmiStub* stub, CReceivedMessage& message, void* hostTag,
                                  CWorkResult* result) override;
  void OnHostGarbaged(const RefCount<CHostBase>& host, ErrorType type, ErrorType detailType,
                      const ByteArray& lastReceived, SocketErrorCode socketError) override;
  void OnHostGarbageCollected(const RefCount<CHostBase>& host) override;
  bool CanDeleteNow() override;
  // The core's hosts and the recycled peers.
  void GarbageAllHosts() override;

  // The kit's remote calls from the server that act on the client object itself.
  class S2CStub final : public ZedidE2R::Stub {
   public:
    explicit S2CStub(CNetClientImpl& owner) : m_owner(owner) {}
    bool ReliablePong(HostID, RmiContext&, const int& echoedLocalTime,
                      const int& ackedMessageId) override;
    bool EnableLog(HostID, RmiContext&) override;
    bool DisableLog(HostID, RmiContext&) override;
    bool NotifySpeedHackDetectorEnabled(HostID, RmiContext&, const bool& enabled) override;
    bool ShutdownTcpAck(HostID, RmiContext&) override;
    bool RequestAutoPrune(HostID, RmiContext&) override;
    bool RequestMeasureSendSpeed(HostID, RmiContext&, const bool&) override { return true; }
    bool NotifyChangedTimeoutTime(HostID, RmiContext&, const int& noReceiveTimeoutMs) override;
    bool NotifyUdpToTcpFallbackByServer(HostID, RmiContext&) override;
    // Another member's connection is being recovered, or is back.
    bool P2P_NotifyP2PMemberOffline(HostID, RmiContext&, const HostID& member) override;
    bool P2P_NotifyP2PMemberOnline(HostID, RmiContext&, const HostID& member) override;
    bool S2C_RequestCreateUdpSocket(HostID, RmiContext&, const NamedAddrPort& serverUdpAddr) override;
    bool S2C_CreateUdpSocketAck(HostID, RmiContext&, const bool& ok,
                                const NamedAddrPort& serverUdpAddr) override;
    // Peer groups and direct paths (NetClientPeers.cpp).
    bool P2PGroup_MemberJoin(HostID, RmiContext&, const HostID& group, const HostID& member,
                             const ByteArray& customField, const int& eventId,
                             const ByteArray& aesKey, const ByteArray& fastKey,
                             const int& firstFrameNumber, const Guid& magic,
                             const bool& allowDirectP2P, const bool& keepDirectPath,
                             const int& memberReliablePingMs,
                             const int& memberUnreliablePingMs) override;
    bool RequestP2PHolepunch(HostID, RmiContext&, const HostID& peer, const AddrPort& internal,
                             const AddrPort& external) override;
    bool P2P_NotifyDirectP2PDisconnected2(HostID, RmiContext&, const HostID& peer,
                                          const ErrorType& reason) override;
    bool P2PGroup_MemberLeave(HostID, RmiContext&, const HostID& member,
                              const HostID& group) override;
    bool NotifyDirectP2PEstablish(HostID, RmiContext&, const HostID& a, const HostID& b,
                                  const AddrPort& p1, const AddrPort& p2, const AddrPort& p3,
                                  const AddrPort& p4, const int& reliablePingMs,
                                  const int& unreliablePingMs) override;
    bool NewDirectP2PConnection(HostID, RmiContext&, const HostID& peer) override;

   private:
    CNetClientImpl& m_owner;
  };

  // The kit's calls between peers.
  class C2CStub final : public DadivA2D::Stub {
   public:
    explicit C2CStub(CNetClientImpl& owner) : m_owner(owner) {}
    bool HolsterP2PHolepunchTrial(HostID remote, RmiContext&) override;
    bool ReportUdpMessageCount(HostID remote, RmiContext&, const int& receivedCount) override;

   private:
    CNetClientImpl& m_owner;
  };

 private:
  // Heartbeat steps, under the main lock.
  void Heartbeat_IssueConnect(int64_t nowMs);
  // True once the NAT64 probe of the connect is over (or none is due): it runs on a thread of
  // its own, and its time counts toward the connect time-out.
  bool Heartbeat_TranslatorProbe(int64_t nowMs);
  void Heartbeat_Connecting(int64_t nowMs);
  void Heartbeat_JustConnected();
  void Heartbeat_Connected(int64_t nowMs);
  void Heartbeat_Disconnecting();
  void Heartbeat_ConnectFailCase(SocketErrorCode code, const std::string& comment);
  void ProcessFirstToServerTcpConnectOk();
  void TcpAndUdp_DoForLongInterval(int64_t nowMs);

  // Connection recovery, under the main lock.
  struct CAutoConnectionRecoveryContext;
  void StartAutoConnectionRecovery();
  void Heartbeat_AutoConnectionRecovery(int64_t nowMs);
  void IssueTcpConnectOrProcessAcrFailure_(int64_t nowMs);
  // The re-resolution's answer, taken by the heartbeat: the connect, or a candidate failure.
  void ConnectCandidate(const ServerAddressResolution& resolution);
  bool AutoConnectionRecovery_OnTcpConnection(const RefCount<CSuperSocket>& socket);
  void ProcessAcrCandidateFailure();
  void ProcessMessage_NotifyAutoConnectionRecoverySuccess();
  void ProcessMessage_NotifyAutoConnectionRecoveryFailed(CMessage& message);
  void AutoConnectionRecovery_GarbageTempRemoteServerAndSocket(
      const RefCount<CRemoteServer_C>& server);
  void AutoConnectionRecovery_GarbageEveryTempRemoteServerAndSocket();
  void AutoConnectionRecovery_CleanupUdpSocket();
  bool IsAcrCandidateSocket(const RefCount<ICoreSocket>& socket);
  void FailAutoConnectionRecovery();
  // A member's offline or online notice, for a known peer only.
  void EnqueMemberEvent(LocalEventKind kind, HostID member);
  // The machine's address changed: the remembered physical address is gone from the cached
  // ones (another takes its place). The first physical address seen is remembered.
  bool IsNetworkTransiting();
  // Stops the recovery's sockets and forgets it (taking the connection down).
  void ReleaseAutoConnectionRecovery();

  // Peers and groups, under the main lock (NetClientPeers.cpp, NetClientRelay.cpp,
  // NetClientPeerPing.cpp).
  class CPeerServices;
  struct CP2PGroup_C {
    HostID groupHostId = HostID_None;
    std::map<HostID, std::weak_ptr<CHostBase>> members;
  };
  void UpdateP2PGroup_MemberJoin(HostID group, HostID member, const ByteArray& customField,
                                 int eventId, const ByteArray& aesKey, const ByteArray& fastKey,
                                 int firstFrameNumber, const Guid& magic, bool allowDirectP2P,
                                 bool keepDirectPath, int memberReliablePingMs,
                                 int memberUnreliablePingMs);
  // The member of the join: the peer in the host map, a recycled one or a new one.
  RefCount<CRemotePeer_C> JoiningPeer(HostID member, bool& created, bool& recycledOut);
  void RemoveRemotePeerIfNoGroupRelationDetected(const RefCount<CRemotePeer_C>& peer);
  void RemotePeerRecycles_Add(const RefCount<CRemotePeer_C>& peer);
  RefCount<CRemotePeer_C> RemotePeerRecycles_Pop(HostID peer);
  void RemotePeerRecycles_GarbageTooOld(int64_t nowMs);
  void EnqueFallbackP2PToRelayEvent(HostID peer, ErrorType reason);
  void EnqueuePeerDirect(const RefCount<CRemotePeer_C>& peer);
  void FirstChanceFallbackEveryPeerUdpToTcp(const FallbackParam& param);
  // Interest in a peer asks for a direct path unless it is forced to relay.
  static void MarkJitDirectP2P(CRemotePeer_C& peer);
  // The peer's socket stops and no longer maps to it.
  void StopPeerUdpSocket(CRemotePeer_C& peer);
  void Heartbeat_EveryRemotePeer(int64_t nowMs);
  // The hosts the ids stand for (groups expanded), sorted by identity, without repeats.
  void ExpandHosts(int count, const HostID* receivers, std::vector<RefCount<CHostBase>>& out);
  // A peer's datagrams: from its receive-from address once direct, hole punches from anywhere.
  void ProcessPeerUdpMessages(CReceivedMessageList& messages, const RefCount<ICoreSocket>& socket,
                              const RefCount<CRemotePeer_C>& peer, FavoriteLV& lv);
  void ProcessMessage_ReliableUdp_Frame(const RefCount<ICoreSocket>& socket,
                                        CReceivedMessage& received, FavoriteLV& lv, int depth);
  // 30 and 32: one relayed frame of a peer's reliable stream.
  void ProcessMessage_RelayedFrame(const RefCount<ICoreSocket>& socket,
                                   CReceivedMessage& received, FavoriteLV& lv, int depth);
  void DispatchReliableStream(const RefCount<ICoreSocket>& socket, CRemotePeer_C& peer,
                              CReceivedMessageList& messages, ErrorType error, FavoriteLV& lv,
                              int depth);
  void ProcessMessage_PeerUdp_ServerHolepunchAck(CReceivedMessage& received);
  void ProcessMessage_PeerUdp_PeerHolepunch(CReceivedMessage& received);
  void ProcessMessage_PeerHolepunchAck(CReceivedMessage& received);
  // Peer pings (NetClientPeerPing.cpp).
  void P2PPingOnNeed(int64_t nowMs);
  void ReportP2PPeerPingOnNeed(int64_t nowMs);
  void ProcessMessage_P2PReliablePing(CReceivedMessage& received);
  void ProcessMessage_P2PReliablePong(CReceivedMessage& received);
  void ProcessMessage_P2PUnreliablePing(CReceivedMessage& received);
  void ProcessMessage_P2PUnreliablePong(CReceivedMessage& received);
  // A kit message to one host through the broadcast layer with the kit's reliable preset.
  void SendKitReliable(HostID host, const CMessage& message);
  // A kit message on the peer's direct UDP path only.
  void SendKitUnreliable(CRemotePeer_C& peer, const CMessage& message);
  // The ping getters' value of a peer or a group; -1 and 35 otherwise.
  int PeerPingValue(HostID host, ErrorType* error, bool reliable, bool recent);
  // The client's own unreliable ping to the server: by UDP when measured, else by TCP.
  int32_t ServerUnreliablePing(bool recent);

  // Server UDP, under the main lock.
  void SendServerHolePunchOnNeed(int64_t nowMs);
  void FallbackServerUdpToTcpOnNeed(int64_t nowMs);
  // The loss report the server gets while it enabled logging (NotifyLogHolepunchFreqFail).
  void ReportServerUdpLoss(const CFallbackableUdpLayer_C& layer, int64_t nowMs);
  // Every CNetConfig::ReportRealUdpCountIntervalMs of a joined connection: the count of
  // unreliable messages sent by UDP (ReportC2SUdpMessageTrialCount).
  void ReportRealUdpCount(int64_t nowMs);
  void ProcessMessage_RequestStartServerHolepunch(CMessage& message);
  void ProcessMessage_ServerHolepunchAck(CReceivedMessage& received);
  void ProcessMessage_NotifyClientServerUdpMatched(CMessage& message);
  // The one road of a message to the server: reliable ones by TCP, the others by UDP while real
  // UDP is on (asking for the socket first when requestSocket).
  void Send_ToServer_Directly_Copy(const CSendFragRefs& fragments, const SendOpt& options,
                                   bool requestSocket);
  // A socket named by the server: the UDP socket and the server's UDP address, when the
  // address is a literal.
  void CreateServerUdpSocketFor(const NamedAddrPort& serverUdpAddr);
  bool IsServerUdpSocket(const RefCount<ICoreSocket>& socket);
  // Datagram messages from the server's UDP address; anything else on that socket is dropped.
  void ProcessServerUdpMessages(CReceivedMessageList& messages, const RefCount<ICoreSocket>& socket,
                                FavoriteLV& lv);
  void EnqueServerUdpChanged(ErrorType reason);
  // The server host (1) or a peer: its automatic flag and effective interval, given to its socket.
  ErrorType SetCoalesceInterval(HostID host, bool automatic, int manualMs);
  // The server host's coalesce interval, given to its UDP socket's queue toward the server.
  void ApplyServerCoalesceInterval();
  // The peer's effective coalesce interval, refreshed, to its socket's queue toward the peer.
  void ApplyPeerCoalesceInterval(CRemotePeer_C& peer);
  // The address of an IPv4 or IPv6 literal; unassigned for anything else (a host name from the
  // server is not looked up on the networker thread).
  static AddrPort FromLiteral(const std::string& host, uint16_t port);

  // Received-message entry and dispatch.
  bool Dispatch(const RefCount<ICoreSocket>& socket, CReceivedMessage& received, FavoriteLV& lv,
                int depth);
  // A message of the same sender made of bytes, dispatched one level deeper.
  bool DispatchInner(const RefCount<ICoreSocket>& socket, const CReceivedMessage& outer,
                     CMessage bytes, HostID sender, bool relayed, FavoriteLV& lv, int depth);
  void ProcessMessage_UnreliableRelay2(const RefCount<ICoreSocket>& socket,
                                       CReceivedMessage& received, FavoriteLV& lv, int depth);
  void ProcessMessage_S2CRoutedMulticast1(const RefCount<ICoreSocket>& socket,
                                          CReceivedMessage& received, FavoriteLV& lv, int depth);
  void ProcessMessage_S2CRoutedMulticast2(const RefCount<ICoreSocket>& socket,
                                          CReceivedMessage& received, FavoriteLV& lv, int depth);
  void ProcessMessage_UnreliablePong(CMessage& message);
  // A handshake message after the join: ignored with an ErrorType 32 report.
  bool IgnoredAfterJoin(int type);

  // Handshake (NetClientHandshake.cpp).
  void ProcessMessage_NotifyStartupEnvironment(CMessage& message);
  void ProcessMessage_NotifyServerConnectSuccess(CMessage& message);
  void ProcessMessage_NotifyServerDeniedConnection(CMessage& message);
  void ProcessMessage_NotifyProtocolVersionMismatch();
  void FailHandshake(ErrorType type, const std::string& comment);
  // The session keys and the credential for the settings; false (after the reports) when a
  // step fails.
  bool CreateSessionKeys(ByteArray& wrappedAes, ByteArray& encryptedFast,
                         ByteArray& wrappedCredential);
  void SendSessionKeyReply(const ByteArray& wrappedAes, const ByteArray& encryptedFast,
                           const ByteArray& wrappedCredential, int32_t echo);
  void SendUnreliablePing(int64_t nowMs);
  void SendToServerTcp(const CMessage& message, MessagePriority priority);
  // The options of the engine's own raw messages: never encrypted, compressed or dropped.
  static SendOpt EngineRawOptions(MessagePriority priority);

  // Connecting (NetClientConnect.cpp).
  void ChoosePools(const CNetConnectionParam& param, CThreadPoolImpl*& netPool,
                   CThreadPoolImpl*& userPool);
  // Takes the connection down and gives back what Connect took: pools, posters, the count.
  void CleanConnection();
  // One pass of the blocking Disconnect under the main lock: collects what the Disconnecting
  // worker let go; true once the client is clean.
  bool CollectForDisconnect();
  // Reads a server's ping getter value.
  int ServerPingValue(HostID host, ErrorType* error, int32_t CServerPing::*field, bool udp);
  void ProcessMessageOrMoveToFinalRecvQueue(const RefCount<ICoreSocket>& socket,
                                            CReceivedMessageList& messages, FavoriteLV& lv);
  bool ProcessMessage_Rmi(CReceivedMessage& received);
  bool QueueUserWork(FinalUserWorkItemType type, CReceivedMessage& received);
  void ProcessMessage_ConnectServerTimedout();

  // A message of its own holding source's bytes from offset on, read position 0.
  static CMessage MessageAfterTypeByte(const CMessage& source, int offset);
  // The encrypt and expected-decrypt counters of the host, or null.
  using CryptCounters = CCryptCounters;
  CryptCounters* CryptCountersOf_NOLOCK(HostID host);
  // The same, only while the server connection and the HostID exist.
  CryptCounters* EncryptCountersOf_NOLOCK(HostID host);
  void EnqueLoopbackEvent(LocalEventKind kind, const ErrorInfoPtr& errorInfo);
  void ResetPerConnectionState(int64_t nowMs);
  bool IsServerTcpSocket(const RefCount<ICoreSocket>& socket);
  // Runs the pass of a pool of the single-threaded model on this thread.
  void RunZeroThreadPool(CThreadPoolImpl* pool, ThreadModel model, int maxWaitMs,
                         CWorkResult* result);

  CriticalSection m_mainLock;
  CriticalSection m_connectLock;
  CriticalSection m_statsLock;

  std::atomic<INetClientEvent*> m_eventSink{nullptr};
  CNetClientEventFunctions m_functions;
  ServerNameResolver m_resolver = SystemResolve;

  // Main lock unless atomic.
  CNetConnectionParam m_param;
  AddrPort m_serverAddr = AddrPort::Unassigned;
  bool m_translatorProbeDue = false;
  std::shared_ptr<CBackgroundResolution> m_translatorProbe;  // while the probe runs
  std::atomic<RefCount<CNetClientWorker>> m_worker;
  RefCount<CRemoteServer_C> m_remoteServer;
  RefCount<CLoopbackHost_C> m_loopbackHost;
  std::atomic<RefCount<CLoopbackHost_C>> m_loopbackHostForEvents;  // read by EnqueError
  std::atomic<HostID> m_localHostId{HostID_None};
  RefCount<CSessionKey> m_selfSessionKey = std::make_shared<CSessionKey>();
  RefCount<CSessionKey> m_serverSessionKey = std::make_shared<CSessionKey>();
  CryptCounters m_selfCryptCounters;
  CryptCounters m_serverCryptCounters;
  std::atomic<bool> m_simplePacketModeFlag{false};
  std::atomic<int32_t> m_messageMaxLength{CNetSettings().clientMessageMaxLength};
  std::atomic<int64_t> m_serverTimeDiffMs{0};
  CServerPing m_serverTcpPing;
  CServerPing m_serverUdpPing;
  bool m_clientLogEnabled = false;
  int64_t m_speedHackPingTimeMs;
  std::atomic<int64_t> m_virtualSpeedFactor{1};
  CApplicationHint m_applicationHint;
  int32_t m_internalVersion;
  bool m_joinResultQueued = false;
  CTimeAlarm m_reliablePingAlarm{kReliablePingTimerIntervalMs};
  CTimeAlarm m_longIntervalAlarm;

  // Heartbeat.
  int64_t m_lastHeartbeatTimeMs = 0;
  int64_t m_smoothedHeartbeatIntervalMs = 0;
  int64_t m_nextTcpUnstableCheckTimeMs = 0;
  int64_t m_nextNetworkTransitionCheckTimeMs;
  int64_t m_sendQueueLastCheckTimeMs = 0;
  int64_t m_sendQueueHeavySinceMs = 0;
  // Written by FrameMove without the main lock; -1 once the watch warned for this connection.
  std::atomic<int64_t> m_lastFrameMoveTimeMs{0};

  // The frame-pump marker: the thread inside FrameMove and the nesting depth (connect lock).
  std::atomic<uint64_t> m_frameMoveThread{0};
  int32_t m_frameMoveDepth = 0;

  // Connect's own: the pools it made, the garbage poster, whether it counts in the manager.
  RefCount<CNetClientManager> m_manager = CNetClientManager::Get();
  std::unique_ptr<CThreadPoolImpl> m_ownedUserWorkerPool;
  std::unique_ptr<CThreadPoolPeriodicPoster> m_garbageCollectPoster;
  bool m_countsAsLiveWorker = false;
  int64_t m_firstDisconnectRequestTimeMs = 0;  // main lock
  std::atomic<bool> m_destroying{false};

  // Handshake state (main lock).
  ByteArray m_serverPublicKeyBlob;
  ByteArray m_credential;
  Guid m_serverInstanceGuid;
  // The client's address as the server's connect success gave it, when that is an address
  // literal (never a name to look up); the peers report it in place of the server's view.
  std::string m_publicAddressText;
  int64_t m_replyBuildTimeMs = 0;
  int64_t m_lastUnreliablePingTimeMs = 0;  // 0: none this connection

  std::atomic<int32_t> m_connectCount{0};
  std::atomic<int32_t> m_disconnectCount{0};

  CNetClientStats m_stats;  // statistics lock

  // Connection recovery (main lock).
  bool m_acrEnabled = false;
  std::shared_ptr<CAutoConnectionRecoveryContext> m_acrContext;
  std::map<const CRemoteServer_C*, RefCount<CRemoteServer_C>> m_acrTempServers;
  std::atomic<int64_t> m_acrSimulatedDelayMs{0};
  std::string m_rememberedLocalAddress;

  // Server UDP (main lock): the connection's pool ports, free and in use by a socket.
  std::set<uint16_t> m_freeUdpPorts;
  std::set<uint16_t> m_usedUdpPorts;
  int32_t m_toServerUdpSendCount = 0;  // unreliable user messages sent by UDP
  int64_t m_lastRealUdpReportTimeMs = 0;  // ms; the connection's start before the first report

  // Peers and groups (main lock).
  std::map<HostID, std::shared_ptr<CP2PGroup_C>> m_groups;
  std::map<HostID, RefCount<CRemotePeer_C>> m_peerRecycles;
  std::unique_ptr<CPeerServices> m_peerServices;
  CRandom m_peerRandom;
  int64_t m_p2pHolepunchIntervalMs = 0;
  int64_t m_p2pTrialLengthMs = 0;
  int64_t m_lastPeerPingReportTimeMs = 0;

  // The kit's halves, attached at construction.
  S2CStub m_s2cStub{*this};
  DorozU2R::Proxy m_c2sProxy;
  DadivA2D::Proxy m_c2cProxy;
  C2CStub m_c2cStub{*this};
};

}  // namespace Net
