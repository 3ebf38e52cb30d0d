/*
 * Builds the client's host objects for the server and for loopback, each tied to its owning
 * client.
 */
#include "net/client/ClientHosts.h"

#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"

namespace Net {

CRemoteServer_C::CRemoteServer_C(CNetClientImpl* owner_, RefCount<CSuperSocket> socket)
    : CHostBase(owner_), owner(owner_), udpLayer(GetPreciseCurrentTimeMs()) {
  hostId = HostID_Server;
  // A socket passed in is taken over; only a null one leads to a new TCP socket.
  toServerTcpSocket = socket ? std::move(socket) : CSuperSocket::New(owner_, SocketType::Tcp).socket;
}

CLoopbackHost_C::CLoopbackHost_C(CNetClientImpl* owner_) : CHostBase(owner_), owner(owner_) {}

}  // namespace Net
