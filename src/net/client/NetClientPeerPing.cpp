/*
 * Measures peer latency by sending this side's clock and having the peer echo it, so the two
 * clocks need not agree. P2PPingOnNeed keeps two separate schedules per peer; the ping handlers
 * answer with a pong, and the pong handlers turn the echoed clock into half a round trip and blend
 * it into the recent value. PeerPingValue and ReportP2PPeerPingOnNeed read the stored values later
 * and measure nothing themselves. Hints, server pings, loss and receive speed travel in the same
 * messages, which also refresh the server time estimate.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/client/PeerPingWire.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

// Round trips between peers: the reliable ping on the reliable path (direct or relayed), the
// unreliable one on the direct UDP path only (estimated from the server pings while relayed),
// the loss and speed feedback for the UDP send control, and the reports to the server.
namespace Net {
namespace {

// recent + (value − recent) × 80 / 100 in 64 bits, at least 1; value when there was none.
int32_t Smoothed(int32_t recent, int64_t value) {
  const int64_t clamped = std::clamp<int64_t>(value, 1, INT32_MAX);
  if (recent <= 0) return static_cast<int32_t>(clamped);
  // With the factor at 80, a recent value of 100 and a sample of 50 give 100 + (-50 × 80 / 100) =
  // 60. The division truncates, so a difference of 1 ms moves nothing.
  const int64_t blended =
      recent + (clamped - recent) * CNetConfig::LagLinearProgrammingFactorPercent / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(blended, 1, INT32_MAX));
}

// Half the round trip from an echoed clock, at least 1; a clock from the peer's side is never
// trusted to keep the arithmetic in range.
int32_t HalfRoundTrip(int64_t nowMs, int64_t echoedMs) {
  // Both bounds are tested before the subtraction, so an extreme echo cannot overflow it. An echo
  // from the future or too far back counts as 0 and comes out as 1. With now at 1000 and an echo
  // of 940, elapsed is 60 and the result 30.
  const int64_t elapsed = echoedMs > nowMs || echoedMs < nowMs - INT32_MAX ? 0 : nowMs - echoedMs;
  return static_cast<int32_t>(std::max<int64_t>(1, elapsed / 2));
}

// Copies the first eight raw bytes with memcpy, which avoids an aliasing cast; the hint type must
// be at least that large.
int64_t HintBits(const CApplicationHint& hint) {
  int64_t bits = 0;
  std::memcpy(&bits, &hint, sizeof bits);
  return bits;
}

}  // namespace

// The UDP figures serve once a UDP ping has been measured, the TCP ones until then; last and
// recent come from the same source.
int32_t CNetClientImpl::ServerUnreliablePing(bool recent) {
  const CServerPing& ping = m_serverUdpPing.lastMs > 0 ? m_serverUdpPing : m_serverTcpPing;
  return recent ? ping.recentMs : ping.lastMs;
}

// A peer's id yields its stored value and a group's id the average of ServerPingValue over its
// members; anything else yields -1 with ValueNotExist. No lock is taken here, so the caller must
// hold m_mainLock while the maps are read.
int CNetClientImpl::PeerPingValue(HostID host, ErrorType* error, bool reliable, bool recent) {
  if (const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(host)) {
    if (error) *error = ErrorType::Ok;
    // Asking for a peer's ping also records the wish for a direct path, unless direct paths are
    // disabled for that peer.
    MarkJitDirectP2P(*peer);
    if (reliable) return recent ? peer->recentReliablePingMs : peer->lastReliablePingMs;
    return recent ? peer->recentPingMs : peer->lastUnreliablePingMs;
  }
  const auto group = m_groups.find(host);
  if (group != m_groups.end()) {
    int64_t sum = 0;
    int64_t count = 0;
    for (const auto& [member, weak] : group->second->members) {
      if (member == host || weak.expired()) continue;
      const int value = ServerPingValue(member, nullptr,
                                        recent ? &CServerPing::recentMs : &CServerPing::lastMs,
                                        !reliable);
      // A member without a value is left out of the count as well as the sum: 30, 50 and -1 give
      // 80 / 2 = 40.
      if (value < 0) continue;
      sum += value;
      ++count;
    }
    if (count > 0) {
      if (error) *error = ErrorType::Ok;
      return static_cast<int>(sum / count);
    }
  }
  if (error) *error = ErrorType::ValueNotExist;
  return -1;
}

void CNetClientImpl::SendKitReliable(HostID host, const CMessage& message) {
  CSendFragRefs fragments;
  fragments.Add(message);
  SendOpt options(g_ReliableSendForPN);
  options.engineInternal = true;
  FavoriteLV lv;
  Send_BroadcastLayer(fragments, nullptr, options, &host, 1, lv);
}

void CNetClientImpl::SendKitUnreliable(CRemotePeer_C& peer, const CMessage& message) {
  SendOpt options(g_UnreliableSendForPN);
  options.engineInternal = true;
  CSendFragRefs fragments;
  fragments.Add(message);
  peer.SendUdp(fragments, options);
}

void CNetClientImpl::P2PPingOnNeed(int64_t nowMs) {
  // Gathered as references first, so the sends do not depend on m_authedHosts staying unchanged.
  std::vector<RefCount<CRemotePeer_C>> peers;
  for (const auto& [id, host] : m_authedHosts) {
    if (id != HostID_Server && host->GetLeanType() == LeanType::RemotePeer && !host->garbaged) {
      peers.push_back(std::static_pointer_cast<CRemotePeer_C>(host));
    }
  }
  for (const RefCount<CRemotePeer_C>& peer : peers) {
    if (nowMs >= peer->nextReliablePingTimeMs) {
      const int64_t old = peer->nextReliablePingTimeMs;
      // Counted from now rather than from the old due time, so a late call sends one ping and does
      // not catch up on missed ones.
      peer->nextReliablePingTimeMs = nowMs + CNetConfig::ReliablePingIntervalMs;
      if (IsClientLogEnabled()) {
        Log(0, LogCategory::P2P,
            "P2P reliable ping diff time changed from " + std::to_string(old) + " to " +
                std::to_string(peer->nextReliablePingTimeMs) + ".\n");
      }
      P2PReliablePing ping;
      ping.clockMs = nowMs;
      ping.hint = HintBits(m_applicationHint);
      ping.serverUdpPingMs = ServerUnreliablePing(true);
      SendKitReliable(peer->hostId, Write(ping));
    }
    if (nowMs < peer->nextUnreliablePingTimeMs) continue;
    peer->nextUnreliablePingTimeMs = nowMs + CNetConfig::UnreliablePingIntervalMs;
    if (peer->relayed) {
      peer->EstimateRelayedPing(ServerUnreliablePing(true), nowMs);
      continue;
    }
    SendKitUnreliable(*peer, WriteP2PUnreliablePing(nowMs));
  }
}

void CNetClientImpl::ProcessMessage_P2PReliablePing(CReceivedMessage& received) {
  P2PReliablePing ping;
  if (!Read(received.message, ping)) return;
  if (const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(received.remoteHostId)) {
    peer->applicationHint = ping.hint;
    peer->peerServerPingMs = ping.serverUdpPingMs;
  }
  P2PReliablePong pong;
  pong.echoedClockMs = ping.clockMs;
  pong.hint = HintBits(m_applicationHint);
  pong.serverTimeMs = GetServerTimeMs();
  SendKitReliable(received.remoteHostId, Write(pong));
}

void CNetClientImpl::ProcessMessage_P2PReliablePong(CReceivedMessage& received) {
  P2PReliablePong pong;
  if (!Read(received.message, pong)) return;
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(received.remoteHostId);
  if (!peer) return;
  const int64_t now = GetPreciseCurrentTimeMs();
  peer->lastReliablePingMs = HalfRoundTrip(now, pong.echoedClockMs);
  peer->recentReliablePingMs = Smoothed(peer->recentReliablePingMs, peer->lastReliablePingMs);
  peer->applicationHint = pong.hint;
  // The peer's server time is its word: the difference saturates rather than overflows.
  const int64_t estimate = std::clamp<int64_t>(pong.serverTimeMs, -(INT64_MAX / 4), INT64_MAX / 4) +
                           peer->recentPingMs;
  // With now at 10000, a server time of 7000 and a recent ping of 50, the estimate is 7050 and the
  // difference 2950; GetIndirectServerTimeMs subtracts that from the clock again.
  peer->indirectServerTimeDiffMs = now - estimate;
  peer->lastUdpReceiveTimeMs = now;
  ++peer->udpReceiveCount;
}

void CNetClientImpl::ProcessMessage_P2PUnreliablePing(CReceivedMessage& received) {
  int64_t clock = 0;
  if (!received.message.Read(clock)) return;
  const RefCount<CRemotePeer_C> peer = GetPeerByUdpAddr(received.remoteAddr);
  if (!peer || peer->hostId == HostID_Server) return;
  P2PUnreliablePong pong;
  pong.echoedClockMs = clock;
  GetUnreliableMessagingLossRatioPercent(HostID_Server, &pong.serverLossPercent);
  GetUnreliableMessagingLossRatioPercent(peer->hostId, &pong.peerLossPercent);
  pong.receiveSpeed = peer->udpSocket ? peer->udpSocket->GetRecentReceiveSpeed(received.remoteAddr) : 0;
  SendKitUnreliable(*peer, Write(pong));
}

void CNetClientImpl::ProcessMessage_P2PUnreliablePong(CReceivedMessage& received) {
  P2PUnreliablePong pong;
  if (!Read(received.message, pong)) return;
  const RefCount<CRemotePeer_C> peer = GetPeerByUdpAddr(received.remoteAddr);
  if (!peer || peer->hostId == HostID_Server) return;
  const int64_t now = GetPreciseCurrentTimeMs();
  peer->lastUnreliablePingMs = HalfRoundTrip(now, pong.echoedClockMs);
  peer->recentPingMs = Smoothed(peer->recentPingMs, peer->lastUnreliablePingMs);
  peer->peerServerUdpLossPercent = pong.serverLossPercent;
  if (peer->udpSocket) {
    // The peer measured how fast and with what loss our datagrams arrive, so its figures are filed
    // under the address we send to.
    peer->udpSocket->SetReceiveSpeedAtReceiverSide(peer->sendToAddr, pong.receiveSpeed,
                                                   pong.peerLossPercent, now);
  }
  peer->lastUdpReceiveTimeMs = now;
  ++peer->udpReceiveCount;
}

void CNetClientImpl::ReportP2PPeerPingOnNeed(int64_t nowMs) {
  if (!m_settings.enablePingTest || m_authedHosts.empty() ||
      nowMs - m_lastPeerPingReportTimeMs <= CNetConfig::ReportP2PPeerPingTestIntervalMs) {
    return;
  }
  const HostID local = m_localHostId.load();
  std::vector<std::pair<HostID, int32_t>> reports;
  for (const auto& [id, host] : m_authedHosts) {
    m_lastPeerPingReportTimeMs = nowMs;
    // Each pair is reported by the side with the lower HostID.
    if (id <= local || host->GetLeanType() != LeanType::RemotePeer) continue;
    const auto& peer = static_cast<const CRemotePeer_C&>(*host);
    if (peer.relayed) continue;
    int64_t value = peer.recentPingMs;
    if (value > 0 && peer.peerServerPingMs > 0) {
      // The value is capped by the sum of both sides' server pings: a direct 120 against 30 + 40
      // is reported as 70.
      value = std::min<int64_t>(value, static_cast<int64_t>(ServerUnreliablePing(true)) +
                                           peer.peerServerPingMs);
    }
    reports.emplace_back(id, static_cast<int32_t>(value));
  }
  for (const auto& [id, value] : reports) {
    RmiContext context = g_ReliableSendForPN;
    m_c2sProxy.ReportP2PPeerPing(HostID_Server, context, id, value);
  }
}

bool CNetClientImpl::C2CStub::ReportUdpMessageCount(HostID remote, RmiContext&,
                                                    const int& receivedCount) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  const RefCount<CRemotePeer_C> peer = m_owner.GetPeerByHostID_NOLOCK(remote);
  if (!peer) return true;
  // This is the remote's count of arrivals; it goes on to the server beside this side's own count
  // of sends, so the two can be compared.
  peer->udpSendSuccessCount = receivedCount;
  RmiContext context = g_ReliableSendForPN;
  m_owner.m_c2sProxy.ReportC2CUdpMessageCount(HostID_Server, context, remote,
                                              peer->udpSendTrialCount, receivedCount);
  return true;
}

}  // namespace Net
