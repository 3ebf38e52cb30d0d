#pragma once

#include <cstdint>
#include <cstring>

#include "net/client/HandshakeWire.h"
#include "net/Message.h"

// The pings between peers. Engine messages, type byte first; integers raw little-endian but the
// scalar (the compact length of CompactScalar.h); the hint is the sender's 8 bytes as they are.
//
//  55 P2PReliablePing    reliable path  [int64 clock][hint 8][int32 recent UDP ping to server]
//  56 P2PReliablePong    reliable path  [int64 echoed clock][hint 8][int64 server time ms]
//  39 P2PUnreliablePing  direct UDP     [int64 clock]
//  40 P2PUnreliablePong  direct UDP     [int64 echoed clock][int32 loss % from server]
//                                       [int32 loss % from the pinging peer]
//                                       [scalar int64 receive speed from the pinging peer]
namespace Net {

inline constexpr int kP2PReliablePingLength = 1 + 8 + 8 + 4;
inline constexpr int kP2PReliablePongLength = 1 + 8 + 8 + 8;
inline constexpr int kP2PUnreliablePingLength = 1 + 8;
inline constexpr int kP2PUnreliablePongFixedLength = 1 + 8 + 4 + 4;  // without the scalar
static_assert(kP2PReliablePingLength == 21);
static_assert(kP2PReliablePongLength == 25);
static_assert(kP2PUnreliablePingLength == 9);
static_assert(kP2PUnreliablePongFixedLength == 17);

struct P2PReliablePing {
  int64_t clockMs = 0;
  int64_t hint = 0;
  int32_t serverUdpPingMs = 0;
};

struct P2PReliablePong {
  int64_t echoedClockMs = 0;
  int64_t hint = 0;
  int64_t serverTimeMs = 0;
};

struct P2PUnreliablePong {
  int64_t echoedClockMs = 0;
  int32_t serverLossPercent = 0;
  int32_t peerLossPercent = 0;
  int64_t receiveSpeed = 0;
};

inline CMessage NewPingMessage(ClientMessageType type) {
  CMessage message;
  message.UseInternalBuffer();
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

inline CMessage Write(const P2PReliablePing& m) {
  CMessage message = NewPingMessage(ClientMessageType::P2PReliablePing);
  message.Write_POD(m.clockMs);
  message.Write_POD(m.hint);
  message.Write_POD(m.serverUdpPingMs);
  return message;
}

inline CMessage Write(const P2PReliablePong& m) {
  CMessage message = NewPingMessage(ClientMessageType::P2PReliablePong);
  message.Write_POD(m.echoedClockMs);
  message.Write_POD(m.hint);
  message.Write_POD(m.serverTimeMs);
  return message;
}

inline CMessage WriteP2PUnreliablePing(int64_t clockMs) {
  CMessage message = NewPingMessage(ClientMessageType::P2PUnreliablePing);
  message.Write_POD(clockMs);
  return message;
}

inline CMessage Write(const P2PUnreliablePong& m) {
  CMessage message = NewPingMessage(ClientMessageType::P2PUnreliablePong);
  message.Write_POD(m.echoedClockMs);
  message.Write_POD(m.serverLossPercent);
  message.Write_POD(m.peerLossPercent);
  message.WriteScalar(m.receiveSpeed);
  return message;
}

// The readers start after the type byte; false when a field is missing.
inline bool Read(CMessage& message, P2PReliablePing& out) {
  return message.Read(out.clockMs) && message.Read(out.hint) && message.Read(out.serverUdpPingMs);
}

inline bool Read(CMessage& message, P2PReliablePong& out) {
  return message.Read(out.echoedClockMs) && message.Read(out.hint) &&
         message.Read(out.serverTimeMs);
}

inline bool Read(CMessage& message, P2PUnreliablePong& out) {
  return message.Read(out.echoedClockMs) && message.Read(out.serverLossPercent) &&
         message.Read(out.peerLossPercent) && message.ReadScalar(out.receiveSpeed);
}

}  // namespace Net
