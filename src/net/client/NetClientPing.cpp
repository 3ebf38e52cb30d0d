/*
 * Keeps the latency to the server by two roads and estimates the server's clock.
 * RequestServerTimeOnNeed and SpeedHackPingOnNeed take the current time, decide whether a ping is
 * due and send it. The unreliable ping carries the local send time; ProcessMessage_UnreliablePong
 * gets it back and turns it into a latency sample and a clock difference, which GetServerTimeMs
 * subtracts from the local clock. The getters at the end read latency and loss, for the server or
 * a peer, under the main lock.
 */
#include <cstdint>
#include <limits>

#include "net/client/HandshakeWire.h"
#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

// 64-bit arithmetic held at the ends of the range: times a server sends may be anything.
int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  // Subtracting a negative number can overflow only upwards and a positive one only downwards, so
  // the sign of b picks the end: 5 minus the lowest int64 gives the highest.
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace

int64_t CNetClientImpl::GetServerTimeMs() {
  return SaturatingSub(GetPreciseCurrentTimeMs(), m_serverTimeDiffMs.load());
}

void CNetClientImpl::RequestServerTimeOnNeed(int64_t now) {
  // Server UDP, whose receive time this would refresh before the join, comes with its path.
  if (m_localHostId.load() == HostID_None || !m_loopbackHost) return;
  const int64_t interval = CNetConfig::UnreliablePingIntervalMs;
  // The first call only sets a start, at or after now, so no ping leaves in it. With an interval
  // of 1000 and now at 10300, half is 500, the remainder 300 and the start 10600; at speed factor
  // 1 the first ping goes after 11600.
  if (m_lastUnreliablePingTimeMs == 0) {
    // Spreads the clients' first pings over half an interval; never before one interval.
    const int64_t half = std::max<int64_t>(interval / 2, 1);
    m_lastUnreliablePingTimeMs = now + static_cast<int64_t>(static_cast<uint64_t>(now) %
                                                             static_cast<uint64_t>(half));
  }
  if (now - m_lastUnreliablePingTimeMs > interval / m_virtualSpeedFactor.load()) {
    m_lastUnreliablePingTimeMs = now;
    SendUnreliablePing(now);
  }
  if (m_reliablePingAlarm.IsTimeToDo(now)) {
    // The acknowledgement of what the server's numbered frames brought (0 without a store).
    int32_t ack = 0;
    m_remoteServer->toServerTcpSocket->AcrMessageRecovery_PeekMessageIDToAck(&ack);
    RmiContext context = g_ReliableSendForPN;
    m_c2sProxy.ReliablePing(HostID_Server, context, m_applicationHint.recentFrameRate,
                            static_cast<int32_t>(now), ack, m_serverTcpPing.lastMs);
  }
}

void CNetClientImpl::SendUnreliablePing(int64_t now) {
  CMessage ping;
  ping.UseInternalBuffer();
  ping.Write_POD(static_cast<uint8_t>(ClientMessageType::UnreliablePing));
  // The pong brings this value back as its first field, so the round trip is measured without a
  // table of sent pings.
  ping.Write_POD(now);
  ping.Write_POD(m_serverUdpPing.recentMs);
  const RefCount<CSuperSocket>& udp = m_remoteServer->toServerUdpSocket;
  ping.WriteScalar(udp ? udp->GetRecentReceiveSpeed(m_remoteServer->udpLayer.serverUdpAddr) : 0);
  ping.Write_POD(int32_t{0});
  // The ping takes the unreliable road: by UDP it keeps the server's UDP liveness fed.
  CSendFragRefs fragments;
  fragments.Add(ping.GetData(), ping.GetLength());
  Send_ToServer_Directly_Copy(fragments, EngineRawOptions(MessagePriority::Ring0), false);
}

void CNetClientImpl::SpeedHackPingOnNeed(int64_t now) {
  if (m_localHostId.load() == HostID_None || now <= m_speedHackPingTimeMs) return;
  // The next due time counts from this send, and a larger speed factor shortens the wait.
  m_speedHackPingTimeMs =
      now + CNetConfig::SpeedHackDetectorPingIntervalMs / m_virtualSpeedFactor.load();
  CMessage ping;
  ping.UseInternalBuffer();
  ping.Write_POD(static_cast<uint8_t>(ClientMessageType::SpeedHackDetectorPing));
  SendToServerTcp(ping, MessagePriority::Ring0);
}

void CNetClientImpl::ProcessMessage_UnreliablePong(CMessage& m) {
  int64_t echoed = 0;
  int64_t serverTime = 0;
  int64_t receiveSpeed = 0;
  int32_t counter = 0;
  // A pong that ends early is dropped before anything is stored: ping and clock difference stay as
  // they were.
  if (!m.Read(echoed) || !m.Read(serverTime) || !m.ReadScalar(receiveSpeed) || !m.Read(counter)) {
    return;
  }
  const int64_t now = GetPreciseCurrentTimeMs();
  // Half the round trip stands for one way. This has to come before the clock difference, which
  // uses recentMs.
  m_serverUdpPing.Update(SaturatingSub(now, echoed) / 2);
  // With now 10100, echoed 10000 and serverTime 50000 the sample is 50; if recentMs is then 50,
  // the difference is 10100 - 50050 = -39950, and GetServerTimeMs at that moment returns 50050.
  m_serverTimeDiffMs.store(
      SaturatingSub(now, SaturatingAdd(serverTime, m_serverUdpPing.recentMs)));
  LocalEvent event;
  event.kind = LocalEventKind::ServerTimeSynchronized;
  event.remoteHostId = HostID_Server;
  EnqueLocalEvent(event, m_remoteServer);
}

int CNetClientImpl::ServerPingValue(HostID host, ErrorType* error, int32_t CServerPing::*field,
                                    bool udp) {
  CriticalSectionLock lock(m_mainLock, true);
  // PeerPingValue takes flags instead of a member pointer: the opposite of udp, and whether the
  // recent value rather than the last one is wanted.
  if (host != HostID_Server) return PeerPingValue(host, error, !udp, field == &CServerPing::recentMs);
  if (error) *error = ErrorType::Ok;
  return (udp ? m_serverUdpPing : m_serverTcpPing).*field;
}

int CNetClientImpl::GetLastReliablePingMs(HostID host, ErrorType* error) {
  return ServerPingValue(host, error, &CServerPing::lastMs, false);
}

int CNetClientImpl::GetRecentReliablePingMs(HostID host, ErrorType* error) {
  return ServerPingValue(host, error, &CServerPing::recentMs, false);
}

int CNetClientImpl::GetLastUnreliablePingMs(HostID host, ErrorType* error) {
  return ServerPingValue(host, error, &CServerPing::lastMs, true);
}

int CNetClientImpl::GetRecentUnreliablePingMs(HostID host, ErrorType* error) {
  return ServerPingValue(host, error, &CServerPing::recentMs, true);
}

ErrorType CNetClientImpl::GetUnreliableMessagingLossRatioPercent(HostID host, int* percent) {
  CriticalSectionLock lock(m_mainLock, true);
  const HostID local = m_localHostId.load();
  if (const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(host)) {
    if (percent) {
      *percent = peer->udpSocket ? peer->udpSocket->GetUnreliableMessagingLossRatioPercent(
                                       peer->receiveFromAddr)
                                 : 0;
    }
    return ErrorType::Ok;
  }
  // Unreliable messages to the server go by TCP until its UDP path exists: nothing is lost.
  if (host != HostID_Server && (local == HostID_None || host != local)) {
    // Reached by an id that is neither a known peer, the server nor the client itself. HostID_None
    // before the join ends here too, although it equals local.
    return ErrorType::InvalidHostId;
  }
  if (percent) *percent = 0;
  return ErrorType::Ok;
}

}  // namespace Net
