#pragma once

#include <cstdint>
#include <string>

#include "net/core/NetSettings.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/ErrorInfo.h"
#include "net/Guid.h"
#include "net/HostId.h"
#include "net/runtime/RefCount.h"

namespace Net {

class CHostBase;
class CSuperSocket;

// The figures of the client that the fall-back text of a peer reports.
struct PeerFallbackDiagnostics {
  int32_t clientInstanceCount = 0;
  int32_t disconnectionCount = 0;
  std::string toServerUdpLocalAddr;
  int64_t toServerUdpLastReceiveMs = 0;
  std::string trafficStatText;
  bool hasNatDeviceName = false;
};

// What a peer object and its hole-punch trial need of the client that owns them. Every call
// is made under the client's main lock, which the implementation holds again where it needs it.
class IRemotePeerOwner {
 public:
  virtual ~IRemotePeerOwner() = default;

  virtual HostID GetVolatileLocalHostID() = 0;
  // 0 to max inclusive, from the client's generator.
  virtual int32_t RandomNext(int32_t max) = 0;
  virtual int32_t GetDirectP2PStartCondition() = 0;
  virtual FallbackMethod GetFallbackMethod() = 0;
  virtual int32_t GetMessageMaxLength() = 0;
  virtual int64_t GetReliableUdpHeartbeatIntervalMs() = 0;
  virtual int64_t GetStreamToSenderWindowIntervalMs() = 0;
  // The spacing of peer punches and the length of a trial, shared by every running trial.
  virtual int64_t GetP2PHolepunchIntervalMs() = 0;
  virtual int64_t GetP2PHolepunchTrialLengthMs() = 0;
  // The server's instance Guid from its connect-success message.
  virtual Guid GetServerInstanceGuid() = 0;
  // The server's UDP address; unassigned without the server's UDP layer.
  virtual AddrPort GetServerUdpAddr() = 0;
  virtual bool ServerHasUdpSocket() = 0;
  virtual AddrPort GetServerTcpLocalAddr() = 0;
  virtual AddrPort GetToServerUdpAddrAtServer() = 0;
  // The address the client reports in place of the server's view; empty: none.
  virtual std::string GetPublicAddressText() = 0;
  // Whether one more peer may have a direct path (the client's limit of direct peers).
  virtual bool MayAddDirectPeer() = 0;

  // A UDP socket bound to local's address with a free port, served by the networker pool and
  // mapped to peer for any address; null with errorText when it cannot be made.
  virtual RefCount<CSuperSocket> NewPeerUdpSocket(const AddrPort& local,
                                                  const RefCount<CHostBase>& peer,
                                                  std::string& errorText) = 0;
  virtual void MapUdpSocketToPeer(const RefCount<CSuperSocket>& socket,
                                  const RefCount<CHostBase>& peer) = 0;
  // An engine message to the server by TCP, reliable and in order.
  virtual void SendToServerTcp(const CSendFragRefs& message, const SendOpt& options) = 0;

  // The kit's calls the peer makes.
  virtual void NotifyJitDirectP2PTriggered(HostID peer) = 0;
  virtual void NotifyDirectP2PDisconnected(HostID peer, ErrorType reason) = 0;
  virtual void NotifyP2PHolepunchSuccess(HostID peer, const AddrPort& abSend,
                                         const AddrPort& abRecv, const AddrPort& baSend,
                                         const AddrPort& baRecv, int32_t reliablePingMs,
                                         int32_t unreliablePingMs) = 0;
  // To the peer, relayed through the server.
  virtual void HolsterP2PHolepunchTrial(HostID peer) = 0;

  virtual void EnqueFallbackP2PToRelayEvent(HostID peer, ErrorType reason) = 0;
  virtual void EnqueError(ErrorInfoPtr error) = 0;
  virtual void EnqueWarning(ErrorInfoPtr warning) = 0;

  virtual bool IsClientLogEnabled() = 0;
  // A level-0 text in the peer-to-peer category.
  virtual void LogP2P(const std::string& text) = 0;
  virtual void LogHolepunchFreqFail(int32_t rank, const std::string& text) = 0;
  virtual PeerFallbackDiagnostics GetFallbackDiagnostics() = 0;
};

}  // namespace Net
