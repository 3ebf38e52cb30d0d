#pragma once

#include <cstdint>

#include "net/Message.h"
#include "net/runtime/ByteArray.h"
#include "net/HostId.h"
#include "net/runtime/ReliableUdpConfig.h"

// Reliable-UDP frames: a numbered slice of one direction's byte stream, or an acknowledgement.
// Integers little-endian; "scalar" is the message's length encoding (compact, or 8 raw bytes in
// simple-packet mode); every writer here writes the compact form.
//
// ReliableUdp_Frame (25), peer to peer by UDP. Data frame:
//   offset  size    field
//   0       1       message type 25
//   1       1       frame type 1 (low byte)
//   2       4       frameNumber
//   6       1       hasAck 0 or 1
//   7       4       ackFrameNumber   } only when hasAck is not 0
//   11      1       maySpuriousRto   }
//   12 (7)  scalar  n
//   ...     n       stream bytes
// Acknowledgement frame, always 7 bytes:
//   0       1       message type 25
//   1       1       frame type 2
//   2       4       ackFrameNumber: the next frame expected; all before it have arrived
//   6       1       maySpuriousRto 0 or 1
//
// LingerDataFrame1 (29), client to server over TCP: a data frame of a relayed peer.
//   0       1       message type 29
//   1       4       HostID of the destination peer
//   5       4       frameNumber
//   9       compact n
//   ...     n       stream bytes
//
// LingerDataFrame2 (32) and ReliableRelay2 (30), server to client over TCP:
//   0       1       message type 32 or 30
//   1       4       HostID of the sending peer
//   5       4       frameNumber
//   9       scalar  n
//   ...     n       32: the stream bytes of a LingerDataFrame1;
//                   30: one whole stream-framed message relayed under a reserved frame number
//
// Frame numbers of one direction are consecutive int32 that wrap around; a is before b when
// the 32-bit difference a - b is negative.
namespace Net {

enum ReliableUdpFrameType : int32_t {
  ReliableUdpFrameType_Data = 1,
  ReliableUdpFrameType_Ack = 2,
};

// Message type, frame type, frameNumber, hasAck.
inline constexpr int kReliableUdpDataFrameHeaderLength = 1 + 1 + 4 + 1;
// ackFrameNumber and maySpuriousRto after hasAck.
inline constexpr int kReliableUdpPiggybackAckLength = 4 + 1;
inline constexpr int kReliableUdpAckFrameLength = 1 + 1 + 4 + 1;
// Message type, HostID, frameNumber: the fixed part of forms 29, 30 and 32.
inline constexpr int kReliableUdpRelayedFrameHeaderLength = 1 + 4 + 4;

static_assert(kReliableUdpDataFrameHeaderLength == 7);
static_assert(kReliableUdpAckFrameLength == 7);
static_assert(kReliableUdpRelayedFrameHeaderLength == 9);
// The frame length is derived from this layout (ReliableUdpConfig::GetFrameLength).
static_assert(kReliableUdpDataFrameHeaderLength + kReliableUdpPiggybackAckLength ==
              ReliableUdpConfig::kDataFrameFixedHeaderLength);

// One frame as a value. Copies share the data bytes.
struct ReliableUdpFrame {
  int32_t type = 0;  // ReliableUdpFrameType; other values are carried and ignored
  int32_t frameNumber = 0;
  bool hasAck = false;
  int32_t ackFrameNumber = 0;   // with hasAck, and in acknowledgement frames
  bool maySpuriousRto = false;  // travels with ackFrameNumber
  ByteArrayPtr data;            // data frames: the stream bytes; null when there are none
  bool relayed = false;         // received through the server relay; not on the wire

  int GetDataLength() const { return data.IsNull() ? 0 : data->GetCount(); }
  // Copies the fields into target and gives it its own copy of the data bytes.
  void CloneTo(ReliableUdpFrame& target) const;
};

// 32-bit signed distance from b to a: negative when a is before b.
inline int32_t FrameNumberDiff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t NextFrameNumber(int32_t number) {
  return static_cast<int32_t>(static_cast<uint32_t>(number) + 1);
}

// Reads a frame of the direct form from the message, whose message type byte was read. Returns
// false, with frame unspecified, when a field runs past the end or n is negative or too large.
bool ReadReliableUdpFrame(CMessage& message, ReliableUdpFrame& frame);

// The fields of a LingerDataFrame2 or ReliableRelay2 after its type byte.
struct RelayedFrameHeader {
  HostID sender = HostID_None;
  int32_t frameNumber = 0;
  int32_t length = 0;  // n; the bytes follow at the message's read position
};

// Reads those fields from the message, whose type byte was read, and checks that n is at least 0,
// at most maxLength and present in full. Returns false otherwise.
bool ReadRelayedFrameHeader(CMessage& message, int maxLength, RelayedFrameHeader& header);

}  // namespace Net
