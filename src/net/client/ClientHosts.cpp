#include "net/client/ClientHosts.h"

#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"

namespace Net {

CRemoteServer_C::CRemoteServer_C(CNetClientImpl* owner_)
    : CHostBase(owner_), owner(owner_), udpLayer(GetPreciseCurrentTimeMs()) {
  hostId = HostID_Server;
  toServerTcpSocket = CSuperSocket::New(owner_, SocketType::Tcp).socket;
}

CLoopbackHost_C::CLoopbackHost_C(CNetClientImpl* owner_) : CHostBase(owner_), owner(owner_) {}

}  // namespace Net
