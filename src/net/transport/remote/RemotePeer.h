#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "net/core/HostBase.h"
#include "net/core/SendFragRefs.h"
#include "net/core/SessionKey.h"
#include "net/runtime/AddrPort.h"
#include "net/Guid.h"
#include "net/runtime/RefCount.h"
#include "net/transport/SuperSocket.h"
#include "net/transport/reliable_udp/ReliableUdpOwner.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"
#include "net/transport/remote/FallbackableUdpLayer.h"
#include "net/transport/remote/NetPeerInfo.h"
#include "net/transport/remote/P2PConnectionTrial.h"
#include "net/transport/remote/RemotePeerOwner.h"

namespace Net {

// One remote peer that shares a group with the client: whether traffic to it goes directly by
// UDP or relayed through the server, the UDP socket toward it, its addresses, pings and counters,
// its reliable UDP channel and, while one runs, its hole-punch trial. It starts relayed. Every
// operation runs under the client's main lock; the owner outlives it.
class CRemotePeer_C : public CHostBase,
                      public IReliableUdpOwner,
                      public EnableRefCountFromThis<CRemotePeer_C> {
 public:
  CRemotePeer_C(CNetCoreImpl* core, IRemotePeerOwner& owner);
  ~CRemotePeer_C() override;

  HostID GetHostID() override { return hostId; }
  LeanType GetLeanType() override { return LeanType::RemotePeer; }
  int64_t GetIndirectServerTimeDiff() const { return indirectServerTimeDiffMs; }

  // Every per-connection value to its start (the constructor's last step).
  void UngarbageAndInit();
  // Relayed: the next relayed ping estimate replaces the recent ping. Direct: the UDP silence
  // watch starts over.
  void SetRelayedP2P(bool relayed);
  bool IsRelayedP2P() const override { return relayed; }
  // More than 4 × the unreliable ping interval without a direct datagram.
  bool IsRelayConditionByUdpFailure(int64_t nowMs) const;
  // A reliable frame waited for resend longer than P2PFallbackTcpRelayResendTimeIntervalMs.
  bool IsRelayConditionByReliableUdpFailure() const;
  bool IsRelayMuchFasterThanDirectP2P(int32_t serverPingMs, double ratio) const;
  // Traffic goes through the server from now on; reason 29 goes silently.
  void FallbackP2PToRelay(const FallbackParam& param);
  // One more trial 21.9 s later, at most ServerUdpRepunchMaxTrialCount between resets.
  void ReserveRepunch();
  int64_t GetRenewalSocketCreationTimeMs();
  void Heartbeat(int64_t nowMs);
  void NewUdpSocketAndStartP2PHolepunch_OnNeed();
  void CreateP2PConnectionTrialContext();
  void ReleaseTrial() { trial.reset(); }

  // No direct path to measure: the client's ping to the server plus the peer's stand for it.
  void EstimateRelayedPing(int32_t serverPingMs, int64_t nowMs);

  void GetDirectP2PInfo(CDirectP2PInfo& info);
  void ToNetPeerInfo(CNetPeerInfo& info);
  // The client's UDP address at the server has the peer's external address bytes.
  bool IsSameLanToLocal();

  // The direct UDP sender: nothing without a socket.
  void SendUdp(const CSendFragRefs& fragments, const SendOpt& options);
  void SendUdp(const CMessage& message, const SendOpt& options, const AddrPort& to);
  int32_t GetUdpSendBufferPacketFilledCount();
  // The datagram filter tag toward this peer.
  uint8_t FilterTag();

  // IReliableUdpOwner.
  HostID GetHostID() const override { return hostId; }
  int32_t GetRecentPingMs() const override { return recentPingMs; }
  int64_t GetStreamToSenderWindowIntervalMs() const override;
  int32_t GetMessageMaxLength() const override;
  int64_t GetPreciseCurrentTimeMs() const override;
  void SendByUdp(const CSendFragRefs& message, const SendOpt& options) override;
  void SendToServer(const CSendFragRefs& message, const SendOpt& options) override;
  void EnqueError(const ErrorInfoPtr& error) override;

  IRemotePeerOwner& owner;
  RefCount<CSuperSocket> udpSocket;
  bool directP2PDisabled = false;  // the group option forbids a direct path (forced relay)
  bool jitDirectP2PWanted = false;
  bool jitTriggerSent = false;
  bool newSocketAndPunchRequested = false;  // by the server's NewDirectP2PConnection
  // A trial was made since the path last went direct or fell back: only then may the server's
  // direct-path notice switch it, so that a doubled notice arriving late cannot reopen a path
  // that fell back.
  bool directNoticeAwaited = false;
  std::unique_ptr<CP2PConnectionTrialContext> trial;
  Guid holepunchMagicNumber;
  int32_t udpSendTrialCount = 0;    // user messages sent to the peer directly
  int32_t udpSendSuccessCount = 0;  // how many of them the peer reports received
  int32_t udpReceiveReportCount = 0;  // user messages received from it directly
  int32_t recentReliablePingMs = 0;
  int32_t peerServerPingMs = 0;  // the peer's ping to the server
  int32_t peerServerUdpLossPercent = 0;
  int64_t renewalTimeMs = 0;
  int64_t lastUdpReceiveTimeMs = 0;
  int32_t udpReceiveCount = 0;
  int64_t lastUdpReceiveIntervalMs = -1;
  int64_t nextReliablePingTimeMs = 0;
  int64_t nextUnreliablePingTimeMs = 0;
  int64_t indirectServerTimeDiffMs = 0;
  int32_t lastUnreliablePingMs = 0;
  int32_t lastReliablePingMs = 0;
  int64_t applicationHint = 0;  // the 8 bytes of the peer's pings, as they came
  RefCount<CSessionKey> sessionKey = std::make_shared<CSessionKey>();
  CCryptCounters cryptCounters;
  AddrPort externalAddr = AddrPort::Unassigned;
  AddrPort internalAddr = AddrPort::Unassigned;
  AddrPort sendToAddr = AddrPort::Unassigned;
  AddrPort receiveFromAddr = AddrPort::Unassigned;
  std::map<HostID, bool> joinedGroups;  // group HostIDs
  bool relayed = true;
  int64_t directSinceMs = 0;
  bool firstRelayedPingPending = true;
  int32_t repunchCount = 0;
  int64_t repunchTimeMs = 0;  // 0: none reserved
  int64_t lastSendQueueCheckMs = 0;
  int64_t sendQueueHeavySinceMs = 0;
  int64_t lastReliableUdpHeartbeatMs = 0;
  // Recycling: kept for a join within the deadline after the peer left every group.
  bool recycled = false;
  int64_t recycleDeadlineMs = 0;
  CRemotePeerReliableUdp reliableUdp{*this};
};

}  // namespace Net
