#pragma once

#include <cstdint>

#include "net/client/HandshakeWire.h"
#include "net/Message.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageGuid.h"
#include "net/runtime/AddrPort.h"
#include "net/Guid.h"

// The hole punch that proves the UDP road to the server. Engine messages, type byte first, every
// field raw little-endian; an address is its 16 bytes (IPv4 mapped) and then its uint16 port.
//
//  17 RequestStartServerHolepunch  server → client, TCP  [Guid magic 16]
//  18 ServerHolepunch              client → server, UDP  [Guid magic 16][int32 sendTime]
//                                                        [int32 lastUdpPingMs]
//  19 ServerHolepunchAck           server → client, UDP  [Guid magic 16][addr 16][port 2]
//                                                        [int32 echoed sendTime]
//  20 ServerHolepunchResult        client → server, TCP  [Guid magic 16][local addr 16][port 2]
//                                                        [addr at server 16][port 2]
//  21 NotifyClientServerUdpMatched server → client, TCP  [Guid magic 16]
//
// sendTime is the low 32 bits of the sender's clock in ms.
namespace Net {

inline constexpr int kAddrPortWireLength = 16 + 2;
inline constexpr int kHolepunchMagicMessageLength = 1 + kGuidWireLength;
inline constexpr int kServerHolepunchLength = 1 + kGuidWireLength + 4 + 4;
inline constexpr int kServerHolepunchAckLength = 1 + kGuidWireLength + kAddrPortWireLength + 4;
inline constexpr int kServerHolepunchResultLength =
    1 + kGuidWireLength + 2 * kAddrPortWireLength;
static_assert(kHolepunchMagicMessageLength == 17);
static_assert(kServerHolepunchLength == 25);
static_assert(kServerHolepunchAckLength == 39);
static_assert(kServerHolepunchResultLength == 53);

struct ServerHolepunchMessage {
  Guid magic;
  int32_t sendTime = 0;
  int32_t lastUdpPingMs = 0;
};

struct ServerHolepunchAckMessage {
  Guid magic;
  AddrPort addrAtServer = AddrPort::Unassigned;
  int32_t echoedSendTime = 0;
};

struct ServerHolepunchResultMessage {
  Guid magic;
  AddrPort localAddr = AddrPort::Unassigned;
  AddrPort addrAtServer = AddrPort::Unassigned;
};

inline CMessage NewEngineMessage(ClientMessageType type) {
  CMessage message;
  message.UseInternalBuffer();
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

// 17 and 21.
inline CMessage WriteHolepunchMagic(ClientMessageType type, const Guid& magic) {
  CMessage message = NewEngineMessage(type);
  message << magic;
  return message;
}

inline CMessage Write(const ServerHolepunchMessage& m) {
  CMessage message = NewEngineMessage(ClientMessageType::ServerHolepunch);
  message << m.magic;
  message.Write_POD(m.sendTime);
  message.Write_POD(m.lastUdpPingMs);
  return message;
}

inline CMessage Write(const ServerHolepunchAckMessage& m) {
  CMessage message = NewEngineMessage(ClientMessageType::ServerHolepunchAck);
  message << m.magic << m.addrAtServer;
  message.Write_POD(m.echoedSendTime);
  return message;
}

inline CMessage Write(const ServerHolepunchResultMessage& m) {
  CMessage message = NewEngineMessage(ClientMessageType::ServerHolepunchResult);
  message << m.magic << m.localAddr << m.addrAtServer;
  return message;
}

// The readers start after the type byte; false when a field is missing.
inline bool Read(CMessage& message, ServerHolepunchMessage& out) {
  return Read(message, out.magic) && message.Read(out.sendTime) && message.Read(out.lastUdpPingMs);
}

inline bool Read(CMessage& message, ServerHolepunchAckMessage& out) {
  return Read(message, out.magic) && Read(message, out.addrAtServer) &&
         message.Read(out.echoedSendTime);
}

inline bool Read(CMessage& message, ServerHolepunchResultMessage& out) {
  return Read(message, out.magic) && Read(message, out.localAddr) &&
         Read(message, out.addrAtServer);
}

}  // namespace Net
