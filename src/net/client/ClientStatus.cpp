/*
 * Formats statistics records as single lines, each in a fresh string stream, without changing the
 * records. The serverView flag selects which fields appear, so the two views of a record have
 * different layouts. Group sets appear only as their sizes.
 */
#include "net/client/ClientStatus.h"

#include <sstream>

namespace Net {

std::string CNetClientStats::ToString() const {
  std::ostringstream text;
  // The stream keeps its default flags, which is what makes booleans print as 1 or 0.
  text << "ServerUdpEnabled=" << serverUdpEnabled << ",RemotePeerCount=" << remotePeerCount
       << ",DirectP2PEnabledPeerCount=" << directP2PEnabledPeerCount
       << ",TotalUdpReceiveBytes=" << totalUdpReceiveBytes;
  return text.str();
}

std::string CNetClientInfo::ToString(bool serverView) const {
  std::ostringstream text;
  text << "HostID=" << hostId;
  // One field or the other takes this second place, so a reader must go by label, not position.
  if (serverView) text << ",TcpAddrFromServer=" << tcpAddrFromServer.ToString();
  else text << ",RelayedP2P=" << relayedP2P;
  text << ",JoinedP2PGroupCount=" << joinedP2PGroups.size() << ",IsBehindNat=" << isBehindNat
       << ",RealUdpEnabled=" << realUdpEnabled << ",NatDeviceName=" << natDeviceName;
  if (serverView) {
    // These counters put a colon after the label where the earlier fields use an equals sign; code
    // that splits the line must accept both.
    text << ",HostIDRecyclecount:" << hostIdRecycleCount
         << ",toServerSendUdpMessageTrialCount:" << toServerSendUdpMessageTrialCount
         << ",toServerSendUdpMessageSuccessCount:" << toServerSendUdpMessageSuccessCount;
  }
  // Printed in both views, with a space after the comma and another at the end of the line.
  text << ", unreliableMessageRecentReceiveSpeed:" << unreliableMessageRecentReceiveSpeed << " ";
  return text.str();
}

std::string CNetPeerInfo::ToString(bool serverView) const {
  std::ostringstream text;
  text << "HostID=" << hostId;
  // Unlike the client record, the server view puts nothing in place of the relayed flag.
  if (!serverView) text << ",RelayedP2P=" << relayedP2P;
  text << ",JoinedP2PGroupCount=" << joinedP2PGroups.size() << ",IsBehindNat=" << isBehindNat;
  if (serverView) {
    text << ",toRemotePeerSendUdpMessageTrialCount:" << toRemotePeerSendUdpMessageTrialCount
         << ",toRemotePeerSendUdpMessageSuccessCount:" << toRemotePeerSendUdpMessageSuccessCount;
  }
  // The label differs from the client record's, and no space follows the value.
  text << ", unreliableMessageReceiveSpeed:" << unreliableMessageReceiveSpeed;
  return text.str();
}

std::string TrafficStatText(const CNetClientStats& stats, const std::string& natDeviceName) {
  std::ostringstream text;
  // Both totals are UDP bytes. PeerCount is direct peers over all remote peers: 3 direct out of 5
  // reads "3/5". The NAT name comes last, so spaces inside it do not run into another field.
  text << "TotalSend=" << stats.totalUdpSendBytes << " TotalRecv=" << stats.totalUdpReceiveBytes
       << " PeerCount=" << stats.directP2PEnabledPeerCount << "/" << stats.remotePeerCount
       << " NAT Name=" << natDeviceName;
  return text.str();
}

}  // namespace Net
