#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "net/core/HostIdArray.h"
#include "net/core/NetCoreStats.h"
#include "net/runtime/AddrPort.h"
#include "net/transport/remote/NetPeerInfo.h"
#include "net/HostId.h"

// The client's statistics records and their one-line status texts (for logs and diagnostics:
// integers in decimal, booleans as 1 or 0, addresses in their AddrPort text form).
namespace Net {

class CNetClientStats : public CNetCoreStats {
 public:
  // "ServerUdpEnabled=…,RemotePeerCount=…,DirectP2PEnabledPeerCount=…,TotalUdpReceiveBytes=…"
  std::string ToString() const override;

  int32_t remotePeerCount = 0;
  bool serverUdpEnabled = false;
  int32_t directP2PEnabledPeerCount = 0;
  int64_t sendQueueTotalBytes = 0;  // server TCP send queue, from the long-interval pass
  int64_t sendQueueTcpTotalBytes = 0;
  int64_t sendQueueUdpTotalBytes = 0;  // the peers' UDP send queues
};

// A server's view of one client; the client itself fills none of it.
struct CNetClientInfo {
  // serverView: the counters a server keeps; otherwise the relayed flag.
  std::string ToString(bool serverView) const;

  AddrPort tcpAddrFromServer = AddrPort::Unassigned;
  AddrPort udpAddrFromServer = AddrPort::Unassigned;
  AddrPort udpAddrInternal = AddrPort::Unassigned;
  HostID hostId = HostID_None;
  bool relayedP2P = true;
  std::set<HostID> joinedP2PGroups;
  bool isBehindNat = false;
  bool realUdpEnabled = false;
  std::string natDeviceName;
  int32_t hostIdRecycleCount = 0;
  int32_t toServerSendUdpMessageTrialCount = 0;
  int32_t toServerSendUdpMessageSuccessCount = 0;
  int64_t unreliableMessageRecentReceiveSpeed = 0;
};

// "TotalSend=… TotalRecv=… PeerCount=…/… NAT Name=…" of a statistics snapshot.
std::string TrafficStatText(const CNetClientStats& stats, const std::string& natDeviceName);

}  // namespace Net
