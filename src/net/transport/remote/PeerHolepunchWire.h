#pragma once

#include <cstdint>

#include "net/Message.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageGuid.h"
#include "net/runtime/AddrPort.h"
#include "net/Guid.h"
#include "net/HostId.h"

// The hole punch between two peers. Engine messages, type byte first, every field raw
// little-endian without alignment; an address is its 16 bytes (IPv4 mapped) then its uint16
// port; a time is the low 32 bits of the sender's clock in ms. A is the punching client, B the
// other: ABS is where A sends, ABR where B sees A's datagram arrive, BAS where B answers to, BAR
// where A sees the answer arrive.
//
//  22 PeerUdp_ServerHolepunch       client → server, UDP from the peer socket
//       [Guid magic 16][HostID peer 4]
//  23 PeerUdp_ServerHolepunchAck    server → client, UDP
//       [Guid magic 16][addr at server 16][port 2][HostID peer 4]
//  24 PeerUdp_ServerHolepunchResult client → server, TCP
//       [local addr 16][port 2][addr at server 16][port 2][HostID peer 4]
//  37 PeerUdp_PeerHolepunch         peer → peer, UDP
//       [HostID sender 4][Guid peer magic 16][Guid server 16][ABS 16][port 2][int32 sendTime]
//       [uint8 toInternal]
//  38 PeerHolepunchAck              peer → peer, UDP
//       [Guid peer magic 16][HostID sender 4][ABS 18][ABR 18][BAS 18][int32 echoed sendTime]
namespace Net {

enum class PeerHolepunchType : uint8_t {
  ServerHolepunch = 22,
  ServerHolepunchAck = 23,
  ServerHolepunchResult = 24,
  PeerHolepunch = 37,
  PeerHolepunchAck = 38,
};

inline constexpr int kPeerAddrPortWireLength = 16 + 2;
inline constexpr int kPeerGuidWireLength = 16;
inline constexpr int kPeerServerHolepunchLength = 1 + kPeerGuidWireLength + 4;
inline constexpr int kPeerServerHolepunchAckLength =
    1 + kPeerGuidWireLength + kPeerAddrPortWireLength + 4;
inline constexpr int kPeerServerHolepunchResultLength = 1 + 2 * kPeerAddrPortWireLength + 4;
inline constexpr int kPeerHolepunchLength =
    1 + 4 + 2 * kPeerGuidWireLength + kPeerAddrPortWireLength + 4 + 1;
inline constexpr int kPeerHolepunchAckLength =
    1 + kPeerGuidWireLength + 4 + 3 * kPeerAddrPortWireLength + 4;
static_assert(kPeerServerHolepunchLength == 21);
static_assert(kPeerServerHolepunchAckLength == 39);
static_assert(kPeerServerHolepunchResultLength == 41);
static_assert(kPeerHolepunchLength == 60);
static_assert(kPeerHolepunchAckLength == 79);

struct PeerServerHolepunchMessage {  // 22
  Guid magic;
  HostID peer = HostID_None;
};

struct PeerServerHolepunchAckMessage {  // 23
  Guid magic;
  AddrPort addrAtServer = AddrPort::Unassigned;
  HostID peer = HostID_None;
};

struct PeerServerHolepunchResultMessage {  // 24
  AddrPort localAddr = AddrPort::Unassigned;
  AddrPort addrAtServer = AddrPort::Unassigned;
  HostID peer = HostID_None;
};

struct PeerHolepunchMessage {  // 37
  HostID sender = HostID_None;
  Guid magic;
  Guid serverGuid;
  AddrPort abSend = AddrPort::Unassigned;
  int32_t sendTime = 0;
  uint8_t toInternal = 0;
};

struct PeerHolepunchAckMessage {  // 38
  Guid magic;
  HostID sender = HostID_None;
  AddrPort abSend = AddrPort::Unassigned;
  AddrPort abRecv = AddrPort::Unassigned;
  AddrPort baSend = AddrPort::Unassigned;
  int32_t echoedSendTime = 0;
};

CMessage Write(const PeerServerHolepunchMessage& m);
CMessage Write(const PeerServerHolepunchAckMessage& m);
CMessage Write(const PeerServerHolepunchResultMessage& m);
CMessage Write(const PeerHolepunchMessage& m);
CMessage Write(const PeerHolepunchAckMessage& m);

// The readers start after the type byte; false when a field is missing.
bool Read(CMessage& message, PeerServerHolepunchMessage& out);
bool Read(CMessage& message, PeerServerHolepunchAckMessage& out);
bool Read(CMessage& message, PeerServerHolepunchResultMessage& out);
bool Read(CMessage& message, PeerHolepunchAckMessage& out);
// 37 field by field: on a missing field, missingField names it (the position the short-message
// log reports: 174 sender, 179 magic, 184 server Guid, 189 ABS, 197 send time, 205 flag).
bool Read(CMessage& message, PeerHolepunchMessage& out, int& missingField);

}  // namespace Net
