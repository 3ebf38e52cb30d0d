/*
 * Finds a direct UDP path between two clients. Heartbeat first punches the server, whose
 * acknowledgement yields the socket's public address, reported over TCP; after EnterPeerPhase it
 * punches the peer's addresses and later also ranges of guessed ports. Incoming punches are
 * answered toward up to three addresses, and the first accepted answer sets the ping values,
 * releases the trial and notifies the client. The socket, addresses and magic used throughout live
 * in the peer object.
 */
#include "net/transport/remote/P2PConnectionTrial.h"

#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/remote/RemotePeer.h"

namespace Net {
namespace {

// Hole-punch datagrams and their TCP report: engine raw messages outside the encryption layer,
// UDP at priority 5, TCP at the raw-item priority.
SendOpt HolepunchOptions(MessagePriority priority) {
  SendOpt options;
  options.reliability = MessageReliability::EngineRaw;
  options.priority = priority;
  options.encryptMode = EncryptMode::EngineRaw;
  options.compressMode = CompressMode::None;
  options.engineInternal = true;
  return options;
}

// Ports are ignored: two hosts behind one NAT share the public address but get different ports.
bool SameAddressBytes(const AddrPort& a, const AddrPort& b) { return a.address == b.address; }

// A live peer with a trial whose magic is the message's.
bool Accepts(const CRemotePeer_C* peer, const Guid& magic) {
  // Once an answer has released the trial, later answers with the same magic fail here, so a
  // duplicate cannot report success twice.
  return peer != nullptr && !peer->garbaged && peer->trial && peer->holepunchMagicNumber == magic;
}

}  // namespace

CP2PConnectionTrialContext::CP2PConnectionTrialContext(CRemotePeer_C& owner, int64_t nowMs)
    : m_owner(owner), m_startTimeMs(nowMs) {}

void CP2PConnectionTrialContext::EnterPeerPhase(uint16_t externalPort) {
  // A repeated request must not restart the turns or the port search. m_startTimeMs is not renewed
  // below, so both phases share one time limit.
  if (m_phase == Phase::Peer) return;
  m_phase = Phase::Peer;
  m_nextHolepunchTimeMs = 0;
  m_turnCount = 0;
  m_shotgunCountdown = CNetConfig::ShotgunTrialCount;
  m_shotgunPort = externalPort;
}

uint16_t CP2PConnectionTrialContext::AdjustUdpPortNumber(uint32_t port) {
  // The wide parameter lets a sum pass 16 bits before it is tested: 65534 + 10 arrives as 65544
  // and becomes 1023, where a uint16_t would have wrapped to 8.
  return port >= 1023 && port <= 65534 ? static_cast<uint16_t>(port) : uint16_t{1023};
}

bool CP2PConnectionTrialContext::Heartbeat(int64_t nowMs) {
  IRemotePeerOwner& client = m_owner.owner;
  if (nowMs - m_startTimeMs > client.GetP2PHolepunchTrialLengthMs()) return false;
  if (m_nextHolepunchTimeMs > nowMs) return true;  // due at its time, also at a clock still at 0
  if (m_phase == Phase::Server) {
    // Moved on before the socket test, so a missing socket also waits a full interval. These
    // punches continue after an acknowledgement, until EnterPeerPhase changes the phase.
    m_nextHolepunchTimeMs = nowMs + CNetConfig::ServerHolepunchIntervalMs;
    if (!m_owner.udpSocket) return true;
    PeerServerHolepunchMessage punch;
    punch.magic = m_serverPhaseMagic;
    punch.peer = m_owner.hostId;
    // Low four bits of the local HostID in the upper half, 1 in the lower: HostID 0x25 gives 0x51.
    const uint8_t tag = static_cast<uint8_t>(((client.GetVolatileLocalHostID() & 0xF) << 4) | 1);
    m_owner.udpSocket->AddToSendQueueWithSplitterAndSignal_Copy(
        HostID_Server, tag, client.GetServerUdpAddr(), Write(punch), nowMs,
        HolepunchOptions(MessagePriority::Lowest));
    return true;
  }
  m_nextHolepunchTimeMs = nowMs + client.GetP2PHolepunchIntervalMs();
  ++m_turnCount;
  SendPeerHolepunch(m_owner.externalAddr, false, nowMs);
  // An equal public address suggests that both hosts sit behind the same NAT, where the internal
  // address may be reachable directly.
  if (m_owner.udpSocket &&
      SameAddressBytes(m_owner.udpSocket->GetAddrAtServer(), m_owner.externalAddr)) {
    SendPeerHolepunch(m_owner.internalAddr, true, nowMs);
  }
  if (m_turnCount > CNetConfig::P2PShotgunStartTurn) {
    // Each turn covers one window of ShotgunRange ports. With a ShotgunTrialCount of 2 the
    // countdown goes 1, 0, -1: the first window serves two turns, and the third turn resets the
    // count and already uses the next window, which serves three.
    if (--m_shotgunCountdown < 0) {
      m_shotgunCountdown = CNetConfig::ShotgunTrialCount;
      m_shotgunPort = AdjustUdpPortNumber(static_cast<uint32_t>(m_shotgunPort) +
                                          static_cast<uint32_t>(CNetConfig::ShotgunRange));
    }
    AddrPort destination = m_owner.externalAddr;
    destination.port = m_shotgunPort;
    for (int32_t i = 0; i < CNetConfig::ShotgunRange; ++i) {
      SendPeerHolepunch(destination, false, nowMs);
      destination.port = AdjustUdpPortNumber(static_cast<uint32_t>(destination.port) + 1);
    }
  }
  return true;
}

void CP2PConnectionTrialContext::ProcessServerHolepunchAck(const PeerServerHolepunchAckMessage& ack,
                                                           const AddrPort& source) {
  IRemotePeerOwner& client = m_owner.owner;
  if (m_phase != Phase::Server || !(ack.magic == m_serverPhaseMagic) || m_ackCount > 0 ||
      source != client.GetServerUdpAddr() || !m_owner.udpSocket) {
    return;
  }
  const AddrPort local = m_owner.udpSocket->GetLocalAddr();
  // Returning before m_ackCount is raised leaves a later acknowledgement usable.
  if (local.port == 0 || local.port == 0xFFFF) return;
  AddrPort reported = ack.addrAtServer;
  const std::string publicText = client.GetPublicAddressText();
  if (!publicText.empty()) {
    // The public address text replaces only the address and keeps the port the server saw; a text
    // that yields no unicast endpoint changes nothing.
    const AddrPort named = FromHostNamePort(publicText, reported.port);
    if (named.IsUnicastEndpoint()) reported = named;
  }
  PeerServerHolepunchResultMessage result;
  result.localAddr = local;
  result.addrAtServer = reported;
  result.peer = m_owner.hostId;
  const CMessage message = Write(result);
  CSendFragRefs fragments;
  fragments.Add(message);
  client.SendToServerTcp(fragments, HolepunchOptions(MessagePriority::RawItem));
  // Heartbeat and ProcessPeerHolepunch compare this address with the peer's external one to decide
  // whether to use the internal address.
  m_owner.udpSocket->SetAddrAtServer(reported);
  if (client.IsClientLogEnabled()) {
    client.LogP2P("Message_PeerUdp_ServerHolepunchAck. AddrOfHereAtServer=" + reported.ToString());
  }
  ++m_ackCount;
}

void CP2PConnectionTrialContext::SendPeerHolepunch(const AddrPort& destination, bool toInternal,
                                                   int64_t nowMs) {
  if (!m_owner.udpSocket) return;
  IRemotePeerOwner& client = m_owner.owner;
  PeerHolepunchMessage punch;
  punch.sender = client.GetVolatileLocalHostID();
  punch.magic = m_owner.holepunchMagicNumber;
  punch.serverGuid = client.GetServerInstanceGuid();
  // Comes back in the answer and so tells which of the punched addresses got through.
  punch.abSend = destination;
  punch.sendTime = static_cast<int32_t>(nowMs);
  punch.toInternal = toInternal ? 1 : 0;
  m_owner.SendUdp(Write(punch), HolepunchOptions(MessagePriority::Lowest), destination);
}

void CP2PConnectionTrialContext::SendPeerHolepunchAck(CRemotePeer_C& peer,
                                                      const AddrPort& destination,
                                                      const PeerHolepunchMessage& punch,
                                                      const AddrPort& abRecv) {
  if (!peer.udpSocket) return;
  IRemotePeerOwner& client = peer.owner;
  PeerHolepunchAckMessage ack;
  ack.magic = punch.magic;
  ack.sender = client.GetVolatileLocalHostID();
  ack.abSend = punch.abSend;
  ack.abRecv = abRecv;
  // Differs between the answers to one punch when their destinations differ, so the puncher learns
  // which return path worked.
  ack.baSend = destination;
  ack.echoedSendTime = punch.sendTime;
  peer.SendUdp(Write(ack), HolepunchOptions(MessagePriority::Lowest), destination);
  if (client.IsClientLogEnabled()) {
    client.LogP2P("Try to PeerHolepunchAck. ABS=" + punch.abSend.ToString() +
                  " ABR=" + abRecv.ToString() + " BAS=" + destination.ToString());
  }
}

void CP2PConnectionTrialContext::ProcessPeerHolepunch(IRemotePeerOwner& client,
                                                      CRemotePeer_C* peer,
                                                      const PeerHolepunchMessage& punch,
                                                      const AddrPort& source) {
  // The phase is not tested: punches are answered even while this side is still in its server
  // phase, whereas ProcessPeerHolepunchAck demands the peer phase.
  if (!(punch.serverGuid == client.GetServerInstanceGuid()) || !Accepts(peer, punch.magic)) return;
  if (client.IsClientLogEnabled()) {
    client.LogP2P("Received P2P Holepunch. ABS=" + punch.abSend.ToString() +
                  " ABR=" + source.ToString());
  }
  const RefCount<CSuperSocket>& socket = peer->udpSocket;
  if (socket && peer->internalAddr.IsUnicastEndpoint() &&
      socket->GetLocalAddr().IsUnicastEndpoint() &&
      SameAddressBytes(socket->GetAddrAtServer(), peer->externalAddr)) {
    SendPeerHolepunchAck(*peer, peer->internalAddr, punch, source);
  }
  if (peer->externalAddr.IsUnicastEndpoint()) {
    SendPeerHolepunchAck(*peer, peer->externalAddr, punch, source);
  }
  // The NAT in between may have chosen a port other than the one in externalAddr, so the observed
  // source is answered too. When both are equal, that address gets two answers.
  SendPeerHolepunchAck(*peer, source, punch, source);
}

bool CP2PConnectionTrialContext::ProcessPeerHolepunchAck(IRemotePeerOwner& client,
                                                         CRemotePeer_C* peer,
                                                         const PeerHolepunchAckMessage& ack,
                                                         const AddrPort& source, int64_t nowMs) {
  if (!Accepts(peer, ack.magic) || peer->trial->GetPhase() != Phase::Peer) return false;
  peer->lastUdpReceiveTimeMs = nowMs;
  // The echoed clock is the peer's word: the difference is taken modulo 2^32.
  const uint32_t elapsed =
      static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(ack.echoedSendTime);
  // Half the round trip. A punch sent at clock 4294967290 and answered at 4294967310 gives 14 -
  // 4294967290 = 20 modulo 2^32, hence 10 ms; halving the unsigned value also makes it fit
  // int32_t.
  int32_t ping = static_cast<int32_t>(elapsed / 2);
  // A 0 would read as "no measurement yet" in the recentPingMs test below.
  if (ping < 1) ping = 1;
  peer->lastUnreliablePingMs = ping;
  peer->lastReliablePingMs = ping;
  if (peer->recentPingMs > 0) {
    const int64_t old = peer->recentPingMs;
    // Moves the average by a percentage of the difference: with a factor of 20, an old value of
    // 100 and a ping of 200 give 120.
    const int64_t blended =
        old + CNetConfig::LagLinearProgrammingFactorPercent * (static_cast<int64_t>(ping) - old) / 100;
    peer->recentPingMs = static_cast<int32_t>(blended < 1 ? 1 : blended);
  } else {
    peer->recentPingMs = ping;
  }
  // The trial object ends here, so nothing below may use it, and the client calls already see a
  // peer without a trial.
  peer->trial.reset();
  client.HolsterP2PHolepunchTrial(peer->hostId);
  client.NotifyP2PHolepunchSuccess(peer->hostId, ack.abSend, ack.abRecv, ack.baSend, source,
                                   peer->lastReliablePingMs, peer->lastUnreliablePingMs);
  if (client.IsClientLogEnabled()) {
    client.LogP2P("HolepunchAck OK. ABS=" + ack.abSend.ToString() + " ABR=" +
                  ack.abRecv.ToString() + " BAS=" + ack.baSend.ToString() +
                  " BAR=" + source.ToString());
  }
  return true;
}

}  // namespace Net
