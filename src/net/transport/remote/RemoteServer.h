#pragma once

#include "net/core/HostBase.h"
#include "net/runtime/RefCount.h"
#include "net/transport/SuperSocket.h"
#include "net/transport/remote/FallbackableUdpLayer.h"

namespace Net {

class CNetCoreImpl;

// The server as a host of the client: HostID 1, with the TCP connection to it and, once the
// server agreed, the UDP socket to it, whose use the fall-back-able layer decides.
class CRemoteServer_C : public CHostBase {
 public:
  // Takes the given TCP socket, or makes one; toServerTcpSocket stays empty when that fails.
  explicit CRemoteServer_C(CNetCoreImpl* owner, RefCount<CSuperSocket> socket = nullptr);

  HostID GetHostID() override { return HostID_Server; }
  LeanType GetLeanType() override { return LeanType::RemoteServer; }

  RefCount<CSuperSocket> toServerTcpSocket;
  RefCount<CSuperSocket> toServerUdpSocket;  // empty until the server's answer made it
  bool udpSocketCreationFailed = false;      // no further socket for this connection
  CFallbackableUdpLayer_C udpLayer;
  int64_t shutdownIssuedTimeMs = 0;  // 0: no graceful shutdown requested
  void* tag = nullptr;
};

}  // namespace Net
