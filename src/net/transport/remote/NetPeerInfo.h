#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/runtime/AddrPort.h"
#include "net/HostId.h"

namespace Net {

// The application's description of one remote peer, filled by the peer object.
struct CNetPeerInfo {
  // The status text of the client's (ClientStatus.cpp).
  std::string ToString(bool serverView) const;
  int JoinedP2PGroupCount() const { return static_cast<int>(joinedP2PGroups.size()); }

  AddrPort udpAddrFromServer = AddrPort::Unassigned;  // its UDP address as the server sees it
  AddrPort udpAddrInternal = AddrPort::Unassigned;    // its UDP address on its own host
  HostID hostId = HostID_None;
  bool relayedP2P = true;
  std::vector<HostID> joinedP2PGroups;
  bool isBehindNat = false;  // the two addresses differ
  int32_t recentPingMs = 0;
  int32_t peerServerPingMs = 0;
  void* hostTag = nullptr;
  int64_t applicationHint = 0;  // the 8 bytes the peer sends with its reliable pings
  int32_t toRemotePeerSendUdpMessageTrialCount = 0;
  int32_t toRemotePeerSendUdpMessageSuccessCount = 0;
  int64_t udpSendBytes = 0;  // on the peer's UDP socket
  int64_t unreliableMessageReceiveSpeed = 0;
};

// The direct path to a peer.
struct CDirectP2PInfo {
  AddrPort localUdpSocketAddr = AddrPort::Unassigned;
  AddrPort sendToAddr = AddrPort::Unassigned;
  AddrPort receiveFromAddr = AddrPort::Unassigned;

  bool HasBeenHolepunched() const {
    return localUdpSocketAddr.IsUnicastEndpoint() && sendToAddr.IsUnicastEndpoint() &&
           receiveFromAddr.IsUnicastEndpoint();
  }
};

}  // namespace Net
