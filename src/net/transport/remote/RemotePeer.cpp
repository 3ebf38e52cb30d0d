/*
 * Moves one peer's traffic between a direct UDP path and the relay through the server. Heartbeat
 * drives the cycle: it turns a pending request into a socket and a hole-punch trial, falls back to
 * the relay when a direct path goes silent or its reliable frames get stuck, and starts another
 * trial once a reserved re-punch falls due. Going direct takes SetRelayedP2P(false), while
 * FallbackP2PToRelay undoes it and reserves the next attempt. The methods share relayed,
 * lastUdpReceiveTimeMs, repunchTimeMs and trial without locking of their own, so they rely on the
 * caller's main lock.
 */
#include "net/transport/remote/RemotePeer.h"

#include <algorithm>
#include <cstdio>

#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/SystemInfo.h"
#include "net/transport/udp/UdpDatagram.h"

namespace Net {
namespace {

constexpr char kPeerSocketComment[] = "UDP socket for peer connection";

// Ports are left out, so a NAT that changes nothing but the port does not count as a different
// address. Two unassigned addresses compare equal.
bool SameAddressBytes(const AddrPort& a, const AddrPort& b) { return a.address == b.address; }

// now + h + r × (I − h) / 256 with h = I / 2: between half an interval and one interval.
int64_t FirstPingTime(int64_t nowMs, int64_t intervalMs, int32_t draw) {
  const int64_t half = intervalMs / 2;
  // The draw runs from 0 to 256 inclusive, so both ends are reachable: with an interval of 1001,
  // half is 500, draw 0 gives now + 500 and draw 256 gives now + 500 + 501. Multiplying before
  // dividing keeps the fraction.
  return nowMs + half + (static_cast<int64_t>(draw) * (intervalMs - half)) / 256;
}

}  // namespace

CRemotePeer_C::CRemotePeer_C(CNetCoreImpl* core, IRemotePeerOwner& peerOwner)
    : CHostBase(core), owner(peerOwner) {
  // Needs owner already bound, because the reset asks it for the start condition and for random
  // numbers.
  UngarbageAndInit();
}

CRemotePeer_C::~CRemotePeer_C() = default;

// Leaves udpSocket, joinedGroups and recentPingMs as they are.
void CRemotePeer_C::UngarbageAndInit() {
  const int64_t now = Net::GetPreciseCurrentTimeMs();
  jitDirectP2PWanted = owner.GetDirectP2PStartCondition() == 1;
  jitTriggerSent = false;
  directP2PDisabled = false;  // the default group option allows a direct path
  trial.reset();
  newSocketAndPunchRequested = false;
  directNoticeAwaited = false;
  applicationHint = 0;
  lastUnreliablePingMs = 0;
  lastReliablePingMs = 0;
  peerServerPingMs = 0;
  peerServerUdpLossPercent = 0;
  externalAddr = internalAddr = sendToAddr = receiveFromAddr = AddrPort::Unassigned;
  relayed = true;
  directSinceMs = 0;
  nextReliablePingTimeMs =
      FirstPingTime(now, CNetConfig::ReliablePingIntervalMs, owner.RandomNext(256));
  // Starting from now rather than 0 keeps the first silence measurement from spanning the whole
  // clock value.
  lastUdpReceiveTimeMs = now;
  nextUnreliablePingTimeMs =
      FirstPingTime(now, CNetConfig::UnreliablePingIntervalMs, owner.RandomNext(256));
  udpReceiveCount = 0;
  indirectServerTimeDiffMs = 0;
  lastUdpReceiveIntervalMs = -1;
  recentReliablePingMs = 0;
  repunchCount = 0;
  repunchTimeMs = 0;
  udpSendTrialCount = udpSendSuccessCount = udpReceiveReportCount = 0;
  cryptCounters = CCryptCounters();
  lastSendQueueCheckMs = 0;
  sendQueueHeavySinceMs = 0;
  hostTag = nullptr;
  renewalTimeMs = GetRenewalSocketCreationTimeMs();
  lastReliableUdpHeartbeatMs = 0;
  // Makes the first relayed estimate overwrite recentPingMs instead of being blended with a value
  // from before the reset.
  firstRelayedPingPending = true;
}

int64_t CRemotePeer_C::GetRenewalSocketCreationTimeMs() {
  // The result lies 1000 to 3000 ms ahead. The random part spreads out peers that were created at
  // the same moment.
  return Net::GetPreciseCurrentTimeMs() + 1000 + owner.RandomNext(2000);
}

void CRemotePeer_C::SetRelayedP2P(bool toRelayed) {
  if (toRelayed) {
    // Only a real change from direct to relayed discards the old ping. Repeating the call while
    // relayed keeps the smoothed value.
    if (!relayed) firstRelayedPingPending = true;
    relayed = true;
    return;
  }
  const int64_t now = Net::GetPreciseCurrentTimeMs();
  relayed = false;
  directSinceMs = now;
  // Without this, silence gathered before the switch could make the next Heartbeat fall back at
  // once.
  lastUdpReceiveTimeMs = now;
  udpReceiveCount = 0;
  lastUdpReceiveIntervalMs = -1;
}

bool CRemotePeer_C::IsRelayConditionByUdpFailure(int64_t nowMs) const {
  return !relayed && nowMs - lastUdpReceiveTimeMs > 4 * CNetConfig::UnreliablePingIntervalMs;
}

bool CRemotePeer_C::IsRelayConditionByReliableUdpFailure() const {
  if (relayed || !reliableUdp.HasHost()) return false;
  return reliableUdp.GetHost()->GetMaxResendElapsedTimeMs() >
         CNetConfig::P2PFallbackTcpRelayResendTimeIntervalMs;
}

bool CRemotePeer_C::IsRelayMuchFasterThanDirectP2P(int32_t serverPingMs, double ratio) const {
  // An unknown ping (0 or less) or a ratio of 0 or less answers false, and so does a direct ping
  // of up to 20 ms, however fast the relay is. With pings of 30 and 40 to the server and ratio
  // 1.0, a direct ping of 80 exceeds 70 and answers true.
  if (ratio <= 0 || serverPingMs <= 0 || peerServerPingMs <= 0 || recentPingMs <= 20) return false;
  return static_cast<double>(recentPingMs) >
         (static_cast<double>(serverPingMs) + static_cast<double>(peerServerPingMs)) * ratio;
}

void CRemotePeer_C::FallbackP2PToRelay(const FallbackParam& param) {
  // A peer that is already relayed gets no second event or server notice, and uses up no re-punch.
  if (relayed) return;
  const int64_t now = Net::GetPreciseCurrentTimeMs();
  // Silent suppresses the log text and the local event. The server is still told if notifyServer
  // is set, and a re-punch is still reserved.
  const bool silent = param.reason == ErrorType::NoCommonP2PGroup;
  if (!silent && param.notifyServer && owner.IsClientLogEnabled()) {
    const PeerFallbackDiagnostics d = owner.GetFallbackDiagnostics();
    const bool sameAddress = SameAddressBytes(internalAddr, externalAddr);
    char text[1536];
    // Built before the state changes below, so the text reports the re-punch count as it stood
    // when the path was lost. snprintf cuts text that exceeds the buffer and still terminates it.
    std::snprintf(text, sizeof text,
                  "(first chance) to-peer client %d UDP punch lost##Reason:%d##CliInstCount=%d##"
                  "DisconnedCount=%d##recv count=%d##last ok recv interval=%3.3lf##Recurred:%d##"
                  "LocalIP:%s##Remote peer behind NAT:%d##UDP kept time:%3.3lf##"
                  "Time diff since last RecvIssue:%3.3lf##%s##Process=%s",
                  static_cast<int>(hostId), static_cast<int>(param.reason), d.clientInstanceCount,
                  d.disconnectionCount, udpReceiveCount,
                  static_cast<double>(lastUdpReceiveIntervalMs) / 1000.0, repunchCount,
                  d.toServerUdpLocalAddr.c_str(), sameAddress ? 0 : 1,
                  static_cast<double>(now - directSinceMs) / 1000.0,
                  static_cast<double>(now - d.toServerUdpLastReceiveMs) / 1000.0,
                  d.trafficStatText.c_str(), GetProcessName().c_str());
    // The rank is 1 for equal internal and external addresses and 2 for different ones, plus 1
    // when a NAT device name is known, so it runs from 1 to 3.
    owner.LogHolepunchFreqFail((sameAddress ? 1 : 2) + (d.hasNatDeviceName ? 1 : 0), text);
  }
  SetRelayedP2P(true);
  directNoticeAwaited = false;
  // Must come before ReserveRepunch: a count still at its maximum would make that call refuse.
  // After a reset the reservation leaves the count at 1.
  if (param.resetRepunchCount) repunchCount = 0;
  if (param.notifyServer) owner.NotifyDirectP2PDisconnected(hostId, param.reason);
  trial.reset();
  if (!silent) owner.EnqueFallbackP2PToRelayEvent(hostId, param.reason);
  ReserveRepunch();
}

void CRemotePeer_C::ReserveRepunch() {
  // At the limit repunchTimeMs stays untouched, so no new trial gets scheduled and the peer
  // remains relayed until something else starts one.
  if (repunchCount >= CNetConfig::ServerUdpRepunchMaxTrialCount) return;
  ++repunchCount;
  repunchTimeMs = Net::GetPreciseCurrentTimeMs() + CNetConfig::ServerUdpRepunchIntervalMs;
}

void CRemotePeer_C::Heartbeat(int64_t nowMs) {
  if (nowMs - lastReliableUdpHeartbeatMs > owner.GetReliableUdpHeartbeatIntervalMs()) {
    reliableUdp.Heartbeat();
    lastReliableUdpHeartbeatMs = nowMs;
  }
  const FallbackMethod method = owner.GetFallbackMethod();
  if (method == FallbackMethod::None && !directP2PDisabled) {
    // Asks once per reset, and only while no socket exists. Waiting for renewalTimeMs holds the
    // request back for the first seconds of the peer's life.
    if (jitDirectP2PWanted && !jitTriggerSent && !udpSocket && nowMs > renewalTimeMs) {
      jitTriggerSent = true;
      owner.NotifyJitDirectP2PTriggered(hostId);
    }
    NewUdpSocketAndStartP2PHolepunch_OnNeed();
  }
  // A false result means the trial is over, and the peer drops it here.
  if (trial && !trial->Heartbeat(nowMs)) trial.reset();

  FallbackParam param;
  param.notifyServer = true;
  // Both conditions require a direct path, so at most one fallback with one reason happens per
  // call.
  if (IsRelayConditionByUdpFailure(nowMs)) {
    param.reason = ErrorType::P2PUdpBlocked;
    FallbackP2PToRelay(param);
  } else if (IsRelayConditionByReliableUdpFailure()) {
    param.reason = ErrorType::P2PReliableUdpFailed;
    FallbackP2PToRelay(param);
  }

  // A re-punch reserved by the fallback just above lies in the future, so it waits for a later
  // Heartbeat.
  if (relayed && repunchTimeMs > 0 && repunchTimeMs < nowMs) {
    if (!udpSocket) return;
    // A switched-off socket keeps the re-punch for when it is switched on again.
    if (!udpSocket->StopIoRequested() && !udpSocket->IsTurnedOff()) {
      // Zero marks the reservation as used; otherwise each following Heartbeat would replace the
      // trial with a new one.
      repunchTimeMs = 0;
      CreateP2PConnectionTrialContext();
    }
  }

  if (udpSocket && nowMs - lastSendQueueCheckMs > CNetConfig::SendQueueHeavyWarningCheckCoolTimeMs) {
    const int64_t length = udpSocket->GetUdpSendQueueLength(sendToAddr);
    const int64_t capacity = CNetConfig::SendQueueHeavyWarningCapacity;
    // sendQueueHeavySinceMs holds the start of the overload, with 0 for none. A single check at or
    // below capacity clears it, so the warning needs the queue to be over capacity at each check
    // for longer than SendQueueHeavyWarningTimeMs.
    if (sendQueueHeavySinceMs == 0) {
      if (length > capacity) sendQueueHeavySinceMs = nowMs;
    } else if (length <= capacity) {
      sendQueueHeavySinceMs = 0;
    } else if (nowMs - sendQueueHeavySinceMs > CNetConfig::SendQueueHeavyWarningTimeMs) {
      // Restarting the period makes a lasting overload warn again after another full period
      // instead of at every check.
      sendQueueHeavySinceMs = nowMs;
      owner.EnqueWarning(ErrorInfo::From(ErrorType::SendQueueTooLarge, hostId,
                                         "sendQueue " + std::to_string(length) + "Bytes"));
    }
    lastSendQueueCheckMs = nowMs;
  }
}

void CRemotePeer_C::NewUdpSocketAndStartP2PHolepunch_OnNeed() {
  // While the server has no UDP socket the request stays pending and is looked at again on the
  // next Heartbeat.
  if (!owner.ServerHasUdpSocket() || !newSocketAndPunchRequested) return;
  // Cleared before the attempt, so a failure below is not retried, nor its warning repeated, until
  // a new request arrives.
  newSocketAndPunchRequested = false;
  if (udpSocket) {
    // An existing socket is reused, which keeps its local port, but it has to be mapped to this
    // peer again before the trial.
    owner.MapUdpSocketToPeer(udpSocket, shared_from_this());
    CreateP2PConnectionTrialContext();
    return;
  }
  const AddrPort local = owner.GetServerTcpLocalAddr();
  if (!local.IsUnicastEndpoint()) {
    owner.EnqueWarning(ErrorInfo::From(ErrorType::ClientSocketListenFailure,
                                       owner.GetVolatileLocalHostID(), kPeerSocketComment));
    return;
  }
  // At the limit of direct peers the method gives up without a warning, and the peer stays
  // relayed.
  if (!owner.MayAddDirectPeer()) return;
  std::string errorText;
  RefCount<CSuperSocket> made = owner.NewPeerUdpSocket(local, shared_from_this(), errorText);
  // No socket: warning 41 and the peer stays relayed.
  if (!made) {
    owner.EnqueWarning(ErrorInfo::From(ErrorType::ClientSocketListenFailure, hostId,
                                       errorText.empty() ? kPeerSocketComment : errorText));
    return;
  }
  udpSocket = std::move(made);
  CreateP2PConnectionTrialContext();
}

void CRemotePeer_C::CreateP2PConnectionTrialContext() {
  directNoticeAwaited = true;
  // Assigning replaces a trial that is still running, so a peer has at most one.
  trial = std::make_unique<CP2PConnectionTrialContext>(*this, Net::GetPreciseCurrentTimeMs());
}

void CRemotePeer_C::EstimateRelayedPing(int32_t serverPingMs, int64_t nowMs) {
  // A relayed estimate counts as a sign of life too, so these receive fields are not limited to
  // direct datagrams.
  if (nowMs > lastUdpReceiveTimeMs) lastUdpReceiveIntervalMs = nowMs - lastUdpReceiveTimeMs;
  lastUdpReceiveTimeMs = nowMs;
  ++udpReceiveCount;
  const int64_t estimate = static_cast<int64_t>(serverPingMs) + peerServerPingMs;
  // The sum is formed in 64 bits and then clamped. The lower bound of 1 matters because a
  // recentPingMs of 0 or less is read as unknown.
  lastUnreliablePingMs = static_cast<int32_t>(std::clamp<int64_t>(estimate, 1, INT32_MAX));
  indirectServerTimeDiffMs = 0;
  if (firstRelayedPingPending || recentPingMs <= 0) {
    recentPingMs = lastUnreliablePingMs;
    firstRelayedPingPending = false;
    return;
  }
  // Moves the recent ping by a percentage of the difference. With a factor of 50, a recent ping of
  // 100 and an estimate of 200 give 150. The division drops fractions, so a difference of 1 would
  // then change nothing.
  const int64_t blended =
      recentPingMs + (static_cast<int64_t>(lastUnreliablePingMs) - recentPingMs) *
                         CNetConfig::LagLinearProgrammingFactorPercent / 100;
  recentPingMs = static_cast<int32_t>(std::clamp<int64_t>(blended, 1, INT32_MAX));
}

void CRemotePeer_C::GetDirectP2PInfo(CDirectP2PInfo& info) {
  info.localUdpSocketAddr = udpSocket ? udpSocket->GetLocalAddr() : AddrPort::Unassigned;
  info.sendToAddr = sendToAddr;
  info.receiveFromAddr = receiveFromAddr;
}

void CRemotePeer_C::ToNetPeerInfo(CNetPeerInfo& info) {
  info.udpAddrFromServer = externalAddr;
  info.udpAddrInternal = internalAddr;
  info.hostId = hostId;
  info.relayedP2P = relayed;
  info.joinedP2PGroups.clear();
  for (const auto& group : joinedGroups) info.joinedP2PGroups.push_back(group.first);
  info.isBehindNat = !SameAddressBytes(internalAddr, externalAddr);
  info.recentPingMs = recentPingMs;
  info.peerServerPingMs = peerServerPingMs;
  info.hostTag = hostTag;
  info.applicationHint = applicationHint;
  info.toRemotePeerSendUdpMessageTrialCount = udpSendTrialCount;
  info.toRemotePeerSendUdpMessageSuccessCount = udpSendSuccessCount;
  info.udpSendBytes = udpSocket ? udpSocket->GetBytesSent() : 0;
}

bool CRemotePeer_C::IsSameLanToLocal() {
  if (!udpSocket) return false;
  // Equal external addresses are taken as being behind the same router. Without a socket the
  // answer is false whatever the addresses are.
  return SameAddressBytes(owner.GetToServerUdpAddrAtServer(), externalAddr);
}

uint8_t CRemotePeer_C::FilterTag() {
  // Just the low four bits of each ID enter the tag, local host first: IDs 0x12 and 0x23
  // contribute 2 and 3. Different peers can therefore share a tag.
  return UdpFilterTag(static_cast<uint8_t>(owner.GetVolatileLocalHostID() & 0xF),
                      static_cast<uint8_t>(hostId & 0xF));
}

void CRemotePeer_C::SendUdp(const CSendFragRefs& fragments, const SendOpt& options) {
  if (!udpSocket) return;
  udpSocket->AddToSendQueueWithSplitterAndSignal_Copy(hostId, FilterTag(), sendToAddr, fragments,
                                                      Net::GetPreciseCurrentTimeMs(), options);
}

// The target comes from the caller, so sending works independently of what sendToAddr holds.
void CRemotePeer_C::SendUdp(const CMessage& message, const SendOpt& options, const AddrPort& to) {
  if (!udpSocket) return;
  udpSocket->AddToSendQueueWithSplitterAndSignal_Copy(hostId, FilterTag(), to, message,
                                                      Net::GetPreciseCurrentTimeMs(), options);
}

int32_t CRemotePeer_C::GetUdpSendBufferPacketFilledCount() {
  if (!udpSocket) return 0;
  // Counts the queue for the current sendToAddr alone; packets queued to another address through
  // the other SendUdp are not asked for.
  return udpSocket->GetUdpSendQueuePacketCount(sendToAddr);
}

int64_t CRemotePeer_C::GetStreamToSenderWindowIntervalMs() const {
  return owner.GetStreamToSenderWindowIntervalMs();
}

int32_t CRemotePeer_C::GetMessageMaxLength() const { return owner.GetMessageMaxLength(); }

int64_t CRemotePeer_C::GetPreciseCurrentTimeMs() const { return Net::GetPreciseCurrentTimeMs(); }

void CRemotePeer_C::SendByUdp(const CSendFragRefs& message, const SendOpt& options) {
  // Takes the direct socket even while the peer is relayed, and without a socket the frame is
  // dropped without an error.
  SendUdp(message, options);
}

void CRemotePeer_C::SendToServer(const CSendFragRefs& message, const SendOpt& options) {
  owner.SendToServerTcp(message, options);
}

void CRemotePeer_C::EnqueError(const ErrorInfoPtr& error) { owner.EnqueError(error); }

}  // namespace Net
