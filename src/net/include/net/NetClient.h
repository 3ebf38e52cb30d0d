#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/client/ClientStatus.h"
#include "net/NetClientEvent.h"
#include "net/NetConnectionParam.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/ByteArray.h"
#include "net/RmiContext.h"
#include "net/runtime/ConnectionState.h"
#include "net/runtime/ErrorInfo.h"
#include "net/HostId.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/core/HostIdArray.h"
#include "net/core/NetSettings.h"
#include "net/core/RmiHost.h"
#include "net/transport/remote/NetPeerInfo.h"

namespace Net {

// Whether UDP to the server works; left untouched without a server host.
struct CServerConnectionState {
  bool realUdpEnabled = false;
};

// What GetWorkerState reports.
struct CClientWorkerInfo {
  bool isWorkerNull = true;
  int32_t connectCallCount = 0;
  int32_t disconnectCallCount = 0;
  ConnectionState connectionState = ConnectionState::Disconnected;
  int32_t finalWorkItemCount = 0;  // user work waiting in the core
  int64_t currentTimeMs = 0;
  int32_t peerCount = 0;  // 0 before the local HostID is assigned
  int32_t reserved = 0;
};

// What one FrameMove delivered: received remote calls taken by stubs, then local events.
struct CFrameMoveResult {
  int32_t processedMessageCount = 0;
  int32_t processedEventCount = 0;
};

// The handles of the sockets that serve one host; -1 for none.
struct CSocketInfo {
  int tcpSocket = -1;
  int udpSocket = -1;
};

// How a graceful disconnection runs.
struct CDisconnectArgs {
  int64_t gracefulDisconnectTimeoutMs = 2000;  // waiting for the server's ShutdownTcpAck
  int32_t disconnectSleepIntervalMs = 5;       // between the blocking Disconnect's checks
  ByteArray comment;                           // sent to the server with ShutdownTcp
};

// An opaque 8-byte value the application attaches to its pings.
struct CApplicationHint {
  double recentFrameRate = 0;
};

// A peer group as the application sees it.
struct CP2PGroup {
  HostID groupHostId = HostID_None;
  HostIDArray members;
};

// The network client: the one object the game holds of the network engine. Every operation is
// called on the game's thread; the events come back through the sink (and the function objects
// of GetEventFunctions) on the thread that runs user callbacks, inside FrameMove by default.
// The halves of remote-call interfaces attach through its IRmiHost (net/core/RmiHost.h), shared
// with the core it is built on; attaching a proxy is refused once a connection was started.
class CNetClient : public virtual IRmiHost {
 public:
  // A new client; the caller owns it.
  static CNetClient* Create();
  virtual ~CNetClient() = default;

  // A raw user message (OnReceiveUserMessage at the receivers).
  virtual bool SendUserMessage(const HostID* receivers, int count, const RmiContext& context,
                               const uint8_t* data, int length) = 0;
  // The threads of the pools that run user callbacks and network work (none for a pool run by
  // FrameMove, or without a connection).
  virtual void GetUserWorkerThreadInfo(std::vector<CThreadInfo>& out) = 0;
  virtual void GetNetWorkerThreadInfo(std::vector<CThreadInfo>& out) = 0;

  // Starts a connection: checks and copies param, resolves the server's address, chooses the
  // pools by the thread models and returns at once; OnJoinServerComplete tells the outcome.
  // A refusal throws Net::Exception and leaves the client as it was.
  virtual bool Connect(const CNetConnectionParam& param) = 0;
  // The same; a refusal returns false with the error in errorInfo.
  bool Connect(const CNetConnectionParam& param, ErrorInfoPtr& errorInfo);
  // Starts a graceful disconnection and returns at once; any thread, any callback.
  virtual void DisconnectAsync(const CDisconnectArgs& args) = 0;
  // Disconnects and waits until the client is clean and may connect again. Inside a user
  // callback it only starts the disconnection. Without a connection it does nothing.
  virtual void Disconnect(const CDisconnectArgs& args) = 0;
  void Disconnect() { Disconnect(CDisconnectArgs()); }
  void Disconnect(ErrorInfoPtr& errorInfo) { Disconnect(CDisconnectArgs(), errorInfo); }
  void Disconnect(const CDisconnectArgs& args, ErrorInfoPtr& errorInfo);

  // Runs the queued user work (and, with the single-threaded net-worker model, the network
  // work) on the calling thread, waiting at most maxWaitMs for work. result may be null.
  virtual void FrameMove(int maxWaitMs, CFrameMoveResult* result) = 0;
  // The same; an engine exception or running out of memory is reported in errorInfo.
  void FrameMove(int maxWaitMs, CFrameMoveResult* result, ErrorInfoPtr& errorInfo);

  // The sink may change only while no callback may occur (no connection); otherwise it throws
  // "Already async callback may occur! …". Null means none.
  virtual void SetEventSink(INetClientEvent* sink) = 0;
  void SetEventSink(INetClientEvent* sink, ErrorInfoPtr& errorInfo);
  virtual INetClientEvent* GetEventSink() = 0;
  virtual CNetClientEventFunctions& GetEventFunctions() = 0;

  // The connection state the game sees; fills state when a server host exists.
  virtual ConnectionState GetServerConnectionState(CServerConnectionState& state) = 0;
  bool HasServerConnection() {
    CServerConnectionState state;
    return GetServerConnectionState(state) == ConnectionState::Connected;
  }
  virtual void GetWorkerState(CClientWorkerInfo& info) = 0;

  virtual HostID GetLocalHostID() = 0;
  virtual std::string GetNatDeviceName() = 0;  // always empty
  virtual AddrPort GetServerAddrPort() = 0;    // local address of the TCP socket to the server
  virtual AddrPort GetPublicAddress() = 0;     // that socket's address as the server saw it
  virtual AddrPort GetTcpLocalAddr() = 0;
  virtual int64_t GetServerTimeMs() = 0;
  virtual int64_t GetServerTimeDiffMs() = 0;
  virtual int32_t GetInternalVersion() = 0;
  virtual int32_t GetMessageMaxLength() = 0;
  virtual bool IsLocalHostBehindNat(bool& behindNat) = 0;
  virtual void GetStats(CNetClientStats& out) = 0;
  // Ping values (ms) of HostID 1; any other host gives -1 and ErrorType 35 (peers come later).
  virtual int GetLastReliablePingMs(HostID host, ErrorType* error = nullptr) = 0;
  virtual int GetRecentReliablePingMs(HostID host, ErrorType* error = nullptr) = 0;
  virtual int GetLastUnreliablePingMs(HostID host, ErrorType* error = nullptr) = 0;
  virtual int GetRecentUnreliablePingMs(HostID host, ErrorType* error = nullptr) = 0;
  // 0 to 100; ErrorType 44 for a host that is neither 1 nor the client itself.
  virtual ErrorType GetUnreliableMessagingLossRatioPercent(HostID host, int* percent) = 0;
  virtual std::string GetTrafficStatText() = 0;

  // Host values: 0 fails; 1 is the server; the local HostID the client itself.
  virtual bool SetHostTag(HostID host, void* tag) = 0;
  virtual void* GetHostTag(HostID host) = 0;
  virtual bool GetSocketInfo(HostID host, CSocketInfo& info) = 0;
  // 0 to 1000 ms, else it throws; ErrorType 44 for a host that is neither 1 nor a peer.
  virtual ErrorType SetCoalesceIntervalMs(HostID host, int intervalMs) = 0;
  virtual ErrorType SetCoalesceIntervalToAuto(HostID host) = 0;

  virtual void SetApplicationHint(const CApplicationHint& hint) = 0;
  // Deprecated: only reports its misuse.
  virtual void SetDefaultTimeoutTimeMs(int timeoutMs) = 0;

  // Peers and groups the server formed. Asking for a peer's pings, direct path or server time
  // asks for a direct path to it (unless it is forced to relay).
  virtual bool GetPeerInfo(HostID peer, CNetPeerInfo& info) = 0;
  // True when the three addresses of the direct path are unicast endpoints.
  virtual bool GetDirectP2PInfo(HostID peer, CDirectP2PInfo& info) = 0;
  virtual bool GetP2PGroupByHostID(HostID group, CP2PGroup& info) = 0;
  virtual void GetGroupMembers(HostID group, HostIDArray& members) = 0;
  virtual void GetLocalJoinedP2PGroups(HostIDArray& groups) = 0;
  // The server's clock as estimated through the group's members, or through one peer.
  virtual int64_t GetP2PServerTimeMs(HostID group) = 0;
  virtual int64_t GetIndirectServerTimeMs(HostID peer) = 0;
  // ErrorType 44 for HostID 1 or an unknown peer.
  virtual ErrorType ForceP2PRelay(HostID peer, bool enable) = 0;

  // Test hooks.
  // Turns the peer's UDP socket off and falls back to relay (reason 31); info as
  // GetDirectP2PInfo.
  virtual bool InvalidateUdpSocket(HostID peer, CDirectP2PInfo& info) = 0;
  virtual bool RestoreUdpSocket(HostID peer) = 0;
  // 1: every peer to relay; 2: server UDP to TCP; 3: every UDP socket stops. Connected only.
  virtual void TEST_FallbackUdpToTcp(FallbackMethod method) = 0;
  // Drops that share of what the host's UDP socket sends (1: the server's).
  virtual void TEST_SetPacketTruncatePercent(HostID host, int percent) = 0;
  virtual void TEST_EnableVirtualSpeedHack(int64_t multiplier) = 0;  // below 1 throws
  virtual void TEST_FakeTurnOffTcpReceive() = 0;
  virtual std::string TEST_GetDebugText() = 0;  // always empty
};

}  // namespace Net
