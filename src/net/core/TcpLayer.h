#pragma once

#include <cstdint>

#include "net/core/CompactScalar.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/AddrPort.h"
#include "net/runtime/ErrorType.h"
#include "net/HostId.h"

// Framing of messages on a byte stream: a two-byte splitter that opens a frame and tells its
// form, then the payload length, then the payload (one engine message, MessageType.h). Every
// integer is little-endian; "compact" is the compact scalar of CompactScalar.h (1 to 10 bytes).
//
//   Normal          | 13 57 | length: compact | payload: length bytes |
//   WithMessageId   | 14 57 | message number: int32 | length: compact | payload: length bytes |
//   RestOfPacket    | 13 58 | payload: every remaining byte of the input |
//   SimplePacket    | 09 09 | length: int32 | payload: length bytes |
//
// A simple-packet connection (a non-engine peer) uses only the last form, every other
// connection only the others.
namespace Net {

enum TcpSplitter : uint16_t {
  TcpSplitter_Normal = 0x5713,         // compact length, payload
  TcpSplitter_WithMessageId = 0x5714,  // int32 message number, compact length, payload
  TcpSplitter_RestOfPacket = 0x5813,   // the payload is every remaining byte of the input
  TcpSplitter_SimplePacket = 0x0909,   // int32 length, payload; the only simple-packet form
};

// Longest header a frame can have: splitter, message number, and the longest compact length
// the extractor waits for.
inline constexpr int kTcpFrameHeaderMaxLength = 2 + 4 + kCompactScalarMaxLength;
static_assert(sizeof(TcpSplitter) == 2 && kTcpFrameHeaderMaxLength == 16);

class CTcpLayer_Common {
 public:
  // Writes the frame header for a payload of payloadLength bytes (Normal, or SimplePacket on a
  // simple-packet connection) and returns its length.
  static int WriteFrameHeader(int payloadLength, bool simplePacketMode,
                              uint8_t (&out)[kTcpFrameHeaderMaxLength]);
  // The same for a WithMessageId frame carrying messageId.
  static int WriteNumberedFrameHeader(int32_t messageId, int payloadLength,
                                      uint8_t (&out)[kTcpFrameHeaderMaxLength]);
  // Appends the ordinary frame header for the payload's total length to header (which must
  // hold a buffer) and refills output with the header followed by every payload piece. No
  // payload byte is copied; header and the payload's owners must outlive output.
  static void AddSplitterButShareBuffer(const CSendFragRefs& payload, CSendFragRefs& output,
                                        CMessage& header, bool simplePacketMode);
};

// Cuts complete frames out of received bytes. The caller sets the fields, calls Extract, keeps
// the bytes after consumedLength for the next receive and starts consumedLength at 0 again.
class CTcpLayerMessageExtractor {
 public:
  const uint8_t* receivedData = nullptr;
  int receivedLength = 0;
  CReceivedMessageList* outputMessages = nullptr;  // appended to, not emptied first
  HostID remoteHostId = HostID_None;
  int messageMaxLength = 0;  // largest payload accepted
  AddrPort remoteAddr;
  int consumedLength = 0;

  // Returns the number of messages appended, or -1 after an error, which it stores in error
  // (else ErrorType::Ok) after consuming every received byte: InvalidPacketFormat for a
  // negative length or for more unconsumed bytes than one frame of the largest payload could
  // hold (a peer that never lets the stream resynchronise); TooLargeMessage for a
  // length above messageMaxLength, as soon as the header is complete. Messages appended before
  // an error stay in the list.
  int Extract(ErrorType& error, bool simplePacketMode);
};

}  // namespace Net
