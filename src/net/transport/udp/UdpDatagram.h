#pragma once

#include <cstdint>

// The engine's UDP datagram: a fragment header, then the payload. Little-endian.
//
//   offset  size     field
//   0       1        tag byte      filter tag XOR (packetID & 0xFF)
//   1       1        control byte  bits 7-6 kind: 01 fragment of a unit, 10 whole packet
//                                              (00 and 11 are refused)
//                                  bits 5-4 width code of packetLength
//                                  bits 3-2 width code of packetID
//                                  bits 1-0 width code of fragID
//   2       1/2/4    packetLength  signed: bytes of the unit (kind 01) or of the packet (kind 10)
//   ...     1/2/4    packetID      signed: the sender's number of the packet, per destination
//   ...     1/2/4    fragID        signed: index of the fragment; present only when
//                                  packetLength > kUdpMtuLength, else absent and 0
//   ...     rest     payload       kind 10: one framed message (the packet, packetLength bytes);
//                                  kind 01: unit bytes fragID * kUdpMtuLength up to
//                                  min(packetLength, (fragID + 1) * kUdpMtuLength)
//
// Width codes: 0 one byte (-128..127), 1 two bytes (-32768..32767), 3 four bytes; 2 is refused.
// The writer takes the smallest code that holds the value; fragID's code follows its value even
// when the field is absent. Bytes 0 and 1 read as one 16-bit word are the header's splitter.
//
// The filter tag is (sender HostID & 0xF) << 4 | (receiver HostID & 0xF); a nibble of 0 matches
// every host. A unit is one or more framed messages back to back; a unit of exactly one message
// of at most kUdpMtuLength bytes framed as 0x5713 <compact length> is sent with the length
// removed and the splitter 0x5813 (the message runs to the end of the unit).
//
//   whole packet of 40 bytes, packetID 5, tag 0x21:      24 80 28 05 <40 bytes>
//   fragment 2 of a 3000-byte unit, packetID 300, tag 0x21: 0D 54 B8 0B 2C 01 02 <400 bytes>
namespace Net {

enum UdpDatagramKind : uint8_t {
  UdpDatagramKind_Fragment = 1,
  UdpDatagramKind_WholePacket = 2,
};

// Payload bytes of one fragment; a unit longer than this travels in fragments.
inline constexpr int32_t kUdpMtuLength = 1300;
// Tag byte, control byte and three 4-byte fields.
inline constexpr int kUdpFragHeaderMaxLength = 2 + 4 + 4 + 4;
// A receive of this many bytes never cuts a datagram: UDP carries at most 65527 payload bytes.
inline constexpr int kUdpReceiveLength = 65536;

static_assert(kUdpFragHeaderMaxLength == 14);
// A fragment fits one Ethernet frame over IPv6 (1500 - 40 IPv6 - 8 UDP) with room to spare.
static_assert(kUdpFragHeaderMaxLength + kUdpMtuLength <= 1452);
static_assert(kUdpReceiveLength >= 65535 - 8);

struct FragHeader {
  uint16_t splitter = 0;  // tag byte | control byte << 8
  int32_t packetLength = 0;
  int32_t packetID = 0;
  int32_t fragID = 0;
};

inline constexpr uint16_t UdpSplitter(UdpDatagramKind kind, uint8_t tagByte) {
  return static_cast<uint16_t>(kind << 14 | tagByte);
}
inline constexpr uint8_t UdpKindOf(uint16_t splitter) { return splitter >> 14; }
inline constexpr uint8_t UdpTagByteOf(uint16_t splitter) { return splitter & 0xFF; }
// The tag byte of a packet: the filter tag hidden under the packet number's low byte.
inline constexpr uint8_t UdpTagByte(uint8_t filterTag, int32_t packetID) {
  return static_cast<uint8_t>(filterTag ^ (packetID & 0xFF));
}
inline constexpr uint8_t UdpFilterTag(uint8_t senderNibble, uint8_t receiverNibble) {
  return static_cast<uint8_t>((senderNibble & 0xF) << 4 | (receiverNibble & 0xF));
}

// 0, 1 or 3: the smallest width code whose signed range holds value.
int UdpWidthCode(int32_t value);

// ORs the three width codes into header.splitter (whose kind and tag byte the caller set) and
// writes the header to out, which holds kUdpFragHeaderMaxLength bytes. Returns its length.
int WriteFragHeader(FragHeader& header, uint8_t* out);

// Reads the header at the start of data. Returns its length, or 0 when the bytes end early or a
// width code is 2. fragID is 0 when the field is absent.
int ReadFragHeader(const uint8_t* data, int length, FragHeader& header);

}  // namespace Net
