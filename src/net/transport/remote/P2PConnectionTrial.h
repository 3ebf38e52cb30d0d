#pragma once

#include <cstdint>
#include <memory>

#include "net/core/ReceivedMessage.h"
#include "net/runtime/AddrPort.h"
#include "net/Guid.h"
#include "net/transport/remote/PeerHolepunchWire.h"

namespace Net {

class CRemotePeer_C;
class IRemotePeerOwner;

// One hole-punch trial toward a peer, owned by the peer object. The server phase punches the
// server from the peer socket until the server learnt the socket's public address; the peer
// phase (after the server's RequestP2PHolepunch) punches the peer's addresses every interval and
// answers every punch it gets. The first answer proves the path. No lock: everything runs under
// the client's main lock.
class CP2PConnectionTrialContext {
 public:
  enum class Phase : int32_t { Server = 0, Peer = 1 };

  CP2PConnectionTrialContext(CRemotePeer_C& owner, int64_t nowMs);

  Phase GetPhase() const { return m_phase; }
  // The peer phase: a fresh state with the external port as the shotgun base. Kept when it runs.
  void EnterPeerPhase(uint16_t externalPort);
  // False once the trial's time is over: the peer then releases it.
  bool Heartbeat(int64_t nowMs);

  // 23 from the server (from its UDP address): the first matching one reports 24.
  void ProcessServerHolepunchAck(const PeerServerHolepunchAckMessage& ack,
                                 const AddrPort& source);

  // 37 and 38 from the peer socket: find the peer by the sender's HostID through the owner.
  static void ProcessPeerHolepunch(IRemotePeerOwner& client, CRemotePeer_C* peer,
                                   const PeerHolepunchMessage& punch, const AddrPort& source);
  // Returns true when the answer proved the path (the trial is then released).
  static bool ProcessPeerHolepunchAck(IRemotePeerOwner& client, CRemotePeer_C* peer,
                                      const PeerHolepunchAckMessage& ack, const AddrPort& source,
                                      int64_t nowMs);

  // 1023 to 65534 as they are, else 1023.
  static uint16_t AdjustUdpPortNumber(uint32_t port);

  // The magic of the server phase's punches (22).
  const Guid& GetServerPhaseMagic() const { return m_serverPhaseMagic; }

 private:
  void SendPeerHolepunch(const AddrPort& destination, bool toInternal, int64_t nowMs);
  static void SendPeerHolepunchAck(CRemotePeer_C& peer, const AddrPort& destination,
                                   const PeerHolepunchMessage& punch, const AddrPort& abRecv);

  CRemotePeer_C& m_owner;
  int64_t m_startTimeMs;
  Phase m_phase = Phase::Server;
  int64_t m_nextHolepunchTimeMs = 0;  // 0: the first datagram at the first heartbeat
  // Server phase.
  int32_t m_ackCount = 0;
  Guid m_serverPhaseMagic = Guid::RandomGuid();
  // Peer phase.
  int32_t m_turnCount = 0;
  int32_t m_shotgunCountdown = 0;
  uint16_t m_shotgunPort = 0;
};

}  // namespace Net
