#pragma once

#include "net/runtime/RefCount.h"

// Buffer sizes and keep-alive every new socket gets, from CNetConfig.
namespace Net {

class CFastSocket;

// Send and receive buffer sizes; the send low watermark 100 bytes below the send size.
void SetSocketSendAndRecvBufferLength(const RefCount<CFastSocket>& socket, int sendLength,
                                      int recvLength);
// TcpSendBufferLength / TcpRecvBufferLength, and keep-alive when
// EnableSocketTcpKeepAliveOption is set. Servers and clients get the same.
void SetTcpDefaultBehavior_Client(const RefCount<CFastSocket>& socket);
void SetTcpDefaultBehavior_Server(const RefCount<CFastSocket>& socket);
void SetUdpDefaultBehavior_Client(const RefCount<CFastSocket>& socket);
void SetUdpDefaultBehavior_Server(const RefCount<CFastSocket>& socket);
void SetUdpDefaultBehavior_ServerStaticAssigned(const RefCount<CFastSocket>& socket);

}  // namespace Net
