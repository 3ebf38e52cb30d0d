#pragma once

#include <cstdint>
#include <limits>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ErrorType.h"
#include "net/Guid.h"

namespace Net {

// What a switch from server UDP back to TCP does besides switching.
struct FallbackParam {
  ErrorType reason = ErrorType::ServerUdpBlocked;  // carried by the state-change event
  bool notifyServer = false;       // the client tells the server (NotifyUdpToTcpFallbackByClient)
  bool resetRepunchCount = false;  // a connection recovery starts over with its re-punch
};

// The state of the UDP road to the server: whether unreliable traffic may take it, the hole
// punch that proves it (a series of ServerHolepunch datagrams, started by the server's request),
// the silence check that gives it up and the one re-punch that follows a fall-back. Pure state:
// every operation takes the current time (ms of the engine clock) and the client, which holds
// its main lock around every call, does the sending and the events.
class CFallbackableUdpLayer_C {
 public:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  explicit CFallbackableUdpLayer_C(int64_t nowMs) : lastUdpReceiveTime(nowMs) {}

  // The server's request (message 17): a series starts at the next heartbeat; without the
  // magic number (a short message) the old one stays.
  void StartHolepunch(const Guid* magic);
  // True when a ServerHolepunch datagram is due now; counts it. A series sends
  // ServerUdpHolepunchMaxTrialCount + 1 datagrams, ServerHolepunchIntervalMs apart.
  bool MustDoServerHolepunch(int64_t nowMs);
  // The switch to real UDP (message 21) and back; nothing when the flag does not change.
  void Set_RealUdpEnabled(bool enabled, int64_t nowMs);
  // Each datagram from the server's UDP address.
  void UpdateServerUdpReceivedTime(int64_t nowMs);
  // Real UDP is on and nothing came for more than 4 × UnreliablePingIntervalMs.
  bool IsServerUdpSilent(int64_t nowMs) const;
  // Switches to TCP; false, changing nothing, when real UDP is off already. Schedules the re-punch
  // ServerUdpRepunchIntervalMs later while the repunch count is below
  // ServerUdpRepunchMaxTrialCount, else no more punches until the next start.
  bool FirstChanceFallback(const FallbackParam& param, int64_t nowMs);

  bool IsRealUdpEnabled() const { return realUdpEnabled; }

  Guid holepunchMagicNumber;
  bool udpSocketRequested = false;  // a socket request is outstanding
  bool realUdpEnabled = false;
  int64_t realUdpEnabledTime = 0;
  AddrPort serverUdpAddr = AddrPort::Unassigned;
  int64_t nextHolepunchTime = kNever;
  int32_t holepunchTrialCount = 0;  // datagrams of the current series
  int32_t repunchCount = 0;         // re-punches since the last reset
  int64_t lastUdpReceiveTime;
  int32_t udpReceiveCount = 0;              // datagrams since the last switch
  int64_t lastUdpReceiveInterval = -1000;   // ms; -1 after each switch
};

}  // namespace Net
