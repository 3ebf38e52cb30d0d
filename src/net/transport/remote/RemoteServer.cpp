/*
 * Builds the client's host object for the server, starting its UDP layer at the current time and
 * leaving toServerUdpSocket empty.
 */
#include "net/transport/remote/RemoteServer.h"

#include "net/core/NetCoreImpl.h"
#include "net/runtime/Clock.h"

namespace Net {

CRemoteServer_C::CRemoteServer_C(CNetCoreImpl* owner, RefCount<CSuperSocket> socket)
    : CHostBase(owner), udpLayer(GetPreciseCurrentTimeMs()) {
  hostId = HostID_Server;
  toServerTcpSocket = socket ? std::move(socket) : CSuperSocket::New(owner, SocketType::Tcp).socket;
}

}  // namespace Net
