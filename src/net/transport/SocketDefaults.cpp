/*
 * Applies the configured buffer sizes, and for TCP the keep-alive option, by passing each role's
 * pair of lengths to one shared setter.
 */
#include "net/transport/SocketDefaults.h"

#include "net/runtime/NetConfig.h"
#include "net/transport/FastSocket.h"

namespace Net {

void SetSocketSendAndRecvBufferLength(const RefCount<CFastSocket>& socket, int sendLength,
                                      int recvLength) {
  socket->SetSendBufferSize(sendLength);
  socket->SetRecvBufferSize(recvLength);
  // Follows the requested length, not the size the system grants: 8192 gives 8092. A sendLength of
  // 100 or less would make it zero or negative.
  socket->SetSendLowWatermark(sendLength - 100);
}

void SetTcpDefaultBehavior_Client(const RefCount<CFastSocket>& socket) {
  SetSocketSendAndRecvBufferLength(socket, CNetConfig::TcpSendBufferLength,
                                   CNetConfig::TcpRecvBufferLength);
  // With the option off, the socket keeps whatever keep-alive setting it already had.
  if (CNetConfig::EnableSocketTcpKeepAliveOption) socket->EnableKeepAlive();
}

void SetTcpDefaultBehavior_Server(const RefCount<CFastSocket>& socket) {
  // CSuperSocket::New calls this for every TCP socket it wraps, so a change here also reaches
  // client connections.
  SetTcpDefaultBehavior_Client(socket);
}

void SetUdpDefaultBehavior_Client(const RefCount<CFastSocket>& socket) {
  SetSocketSendAndRecvBufferLength(socket, CNetConfig::UdpSendBufferLength_Client,
                                   CNetConfig::UdpRecvBufferLength_Client);
}

void SetUdpDefaultBehavior_Server(const RefCount<CFastSocket>& socket) {
  SetSocketSendAndRecvBufferLength(socket, CNetConfig::UdpSendBufferLength_Server,
                                   CNetConfig::UdpRecvBufferLength_Server);
}

void SetUdpDefaultBehavior_ServerStaticAssigned(const RefCount<CFastSocket>& socket) {
  SetSocketSendAndRecvBufferLength(socket, CNetConfig::UdpSendBufferLength_ServerStaticAssigned,
                                   CNetConfig::UdpRecvBufferLength_ServerStaticAssigned);
}

}  // namespace Net
