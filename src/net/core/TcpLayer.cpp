/*
 * Frames outgoing payloads and cuts whole messages out of received stream bytes. A frame is a
 * two-byte splitter, a message id in the numbered form, a length and the payload; simple packet
 * mode uses its own splitter and a fixed four-byte length. The extractor reports how many bytes it
 * consumed, so that an incomplete frame can be offered again with more data behind it.
 */
#include "net/core/TcpLayer.h"

#include <cstring>

namespace Net {
namespace {

// Copied because p may be unaligned; the value is read in host order, which matches
// StoreLittleEndian on a little-endian machine.
uint16_t LoadUint16(const uint8_t* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

int32_t LoadInt32(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Each mode refuses the other's splitters, so both ends must use the same mode.
bool IsAccepted(uint16_t splitter, bool simplePacketMode) {
  if (simplePacketMode) return splitter == TcpSplitter_SimplePacket;
  return splitter == TcpSplitter_Normal || splitter == TcpSplitter_WithMessageId ||
         splitter == TcpSplitter_RestOfPacket;
}

void StoreLittleEndian(uint32_t value, int bytes, uint8_t* out) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

int StoreCompactLength(int payloadLength, uint8_t* out) {
  uint8_t compact[kCompactScalarMaxLength];
  const int length = EncodeCompactScalar(payloadLength, compact);
  std::memcpy(out, compact, static_cast<size_t>(length));
  return length;
}

}  // namespace

// Returns the header's length. In simple mode a payload of 300 bytes gives the splitter, then 2C
// 01 00 00, six bytes in all.
int CTcpLayer_Common::WriteFrameHeader(int payloadLength, bool simplePacketMode,
                                       uint8_t (&out)[kTcpFrameHeaderMaxLength]) {
  if (simplePacketMode) {
    StoreLittleEndian(TcpSplitter_SimplePacket, 2, out);
    StoreLittleEndian(static_cast<uint32_t>(payloadLength), 4, out + 2);
    return 6;
  }
  StoreLittleEndian(TcpSplitter_Normal, 2, out);
  return 2 + StoreCompactLength(payloadLength, out + 2);
}

int CTcpLayer_Common::WriteNumberedFrameHeader(int32_t messageId, int payloadLength,
                                               uint8_t (&out)[kTcpFrameHeaderMaxLength]) {
  StoreLittleEndian(TcpSplitter_WithMessageId, 2, out);
  StoreLittleEndian(static_cast<uint32_t>(messageId), 4, out + 2);
  return 6 + StoreCompactLength(payloadLength, out + 6);
}

// The output is cleared before the payload is added, so the two must be different objects.
void CTcpLayer_Common::AddSplitterButShareBuffer(const CSendFragRefs& payload,
                                                 CSendFragRefs& output, CMessage& header,
                                                 bool simplePacketMode) {
  uint8_t bytes[kTcpFrameHeaderMaxLength];
  header.Write_NoTestSplitter(bytes,
                              WriteFrameHeader(payload.GetTotalLength(), simplePacketMode, bytes));
  output.Clear();
  output.Add(header);
  output.Add(payload);
}

int CTcpLayerMessageExtractor::Extract(ErrorType& error, bool simplePacketMode) {
  error = ErrorType::Ok;
  if (receivedLength == 0) return 0;

  const uint8_t* const data = receivedData;
  const int total = receivedLength;
  // Gives up the whole input, as the next frame's start is no longer known. Messages extracted
  // earlier in the call stay in the output list despite the -1.
  auto fail = [&](ErrorType type) {
    error = type;
    consumedLength = total;
    return -1;
  };

  int cursor = 0;
  int count = 0;
  for (;;) {
    int at = cursor;
    if (total - at < 2) break;
    const uint16_t splitter = LoadUint16(data + at);
    if (!IsAccepted(splitter, simplePacketMode)) {
      // Resynchronises just behind the next zero byte: if the first zero is at offset 2, parsing
      // resumes at 3. Without a zero the cursor stays and the bytes wait for more input.
      const void* zero = std::memchr(data + cursor, 0, static_cast<size_t>(total - cursor));
      if (zero == nullptr) break;
      cursor = static_cast<int>(static_cast<const uint8_t*>(zero) - data) + 1;
      continue;
    }
    at += 2;

    int32_t messageId = 0;
    if (splitter == TcpSplitter_WithMessageId) {
      if (total - at < 4) break;
      messageId = LoadInt32(data + at);
      at += 4;
    }

    int64_t length;
    if (simplePacketMode) {
      if (total - at < 4) break;
      length = LoadInt32(data + at);
      at += 4;
    } else if (splitter == TcpSplitter_RestOfPacket) {
      // This form carries no length: everything after the splitter is the payload, so it ends the
      // extraction.
      length = total - at;
    } else {
      const int taken = DecodeCompactScalar(data + at, total - at, length);
      if (taken == 0) break;
      // A decoded 0x80000000 turns negative here and is refused below.
      length = static_cast<int32_t>(length);  // the 32-bit reader's low half
      at += taken;
    }

    if (length < 0) return fail(ErrorType::InvalidPacketFormat);
    if (length > messageMaxLength) return fail(ErrorType::TooLargeMessage);
    // The cursor still points at the splitter, so the frame is parsed again from its start: with 4
    // of 8 payload bytes present, nothing of it is consumed.
    if (total - at < length) break;

    CReceivedMessage& received = outputMessages->emplace_back();
    received.message.UseInternalBuffer();
    received.message.Write_NoTestSplitter(data + at, static_cast<int>(length));
    received.remoteHostId = remoteHostId;
    received.remoteAddr = remoteAddr;
    if (splitter == TcpSplitter_WithMessageId) {
      received.hasMessageId = true;
      received.messageId = messageId;
    }
    ++count;

    if (splitter == TcpSplitter_RestOfPacket) {
      consumedLength = total;
      return count;
    }
    cursor = at + static_cast<int>(length);
  }

  // An unfinished frame is shorter than the largest message plus the longest header. A longer
  // remainder can never complete, and refusing it bounds what the caller has to buffer.
  if (static_cast<int64_t>(total) - cursor >
      static_cast<int64_t>(messageMaxLength) + kTcpFrameHeaderMaxLength) {
    return fail(ErrorType::InvalidPacketFormat);
  }
  consumedLength = cursor;
  return count;
}

}  // namespace Net
