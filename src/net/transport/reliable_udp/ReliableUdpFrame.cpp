/*
 * Parses reliable-UDP frames and relayed-frame headers from a message whose type byte was already
 * taken. The readers check the data length against the bytes still present before accepting it,
 * and return false for input that is cut short. CloneTo gives a frame bytes of its own, where a
 * plain copy shares them.
 */
#include "net/transport/reliable_udp/ReliableUdpFrame.h"

#include <algorithm>
#include <cstring>

namespace Net {
namespace {

// The next n bytes of the message in a new array (null for none).
bool ReadData(CMessage& message, int64_t n, ByteArrayPtr& data) {
  // Checked before the array is sized and before n is cast to int, because n comes from the wire.
  if (n < 0 || n > message.GetRemainingLength()) return false;
  data.UninitBuffer();
  if (n == 0) return true;
  data.UseInternalBuffer();
  // Room for a full frame whatever this one holds: recycled by the pool, no array grows again.
  data->SetMinCapacity(std::max(static_cast<int>(n), ReliableUdpConfig::GetFrameLength()));
  data->SetCount(static_cast<int>(n));
  return message.Read_NoTestSplitter(data->GetData(), static_cast<int>(n));
}

}  // namespace

void ReliableUdpFrame::CloneTo(ReliableUdpFrame& target) const {
  target.type = type;
  target.frameNumber = frameNumber;
  target.hasAck = hasAck;
  target.ackFrameNumber = ackFrameNumber;
  target.maySpuriousRto = maySpuriousRto;
  target.relayed = relayed;
  target.data.UninitBuffer();
  if (data.IsNull()) return;
  target.data.UseInternalBuffer();
  target.data->AddRange(data->GetData(), data->GetCount());
}

bool ReadReliableUdpFrame(CMessage& message, ReliableUdpFrame& frame) {
  int8_t type = 0;
  if (!message.Read(type)) return false;
  // Also lets go of the former data, so a reused frame object carries no old acknowledgement or
  // bytes over.
  frame = ReliableUdpFrame{};
  frame.type = type;
  uint8_t flag = 0;
  switch (type) {
    case ReliableUdpFrameType_Data: {
      if (!message.Read(frame.frameNumber) || !message.Read(flag)) return false;
      frame.hasAck = flag != 0;
      if (frame.hasAck) {
        if (!message.Read(frame.ackFrameNumber) || !message.Read(flag)) return false;
        frame.maySpuriousRto = flag != 0;
      }
      int64_t n = 0;
      return message.ReadScalar(n) && ReadData(message, n, frame.data);
    }
    case ReliableUdpFrameType_Ack:
      if (!message.Read(frame.ackFrameNumber) || !message.Read(flag)) return false;
      frame.maySpuriousRto = flag != 0;
      return true;
    default:
      // An unknown type succeeds with only type set; ReliableUdpHost::ProcessReceivedFrame then
      // ignores the frame.
      return true;
  }
}

bool ReadRelayedFrameHeader(CMessage& message, int maxLength, RelayedFrameHeader& header) {
  const int start = message.GetReadOffset();
  int32_t sender = 0;
  int64_t n = 0;
  if (message.Read(sender) && message.Read(header.frameNumber) && message.ReadScalar(n) && n >= 0 &&
      n <= maxLength && n <= message.GetRemainingLength()) {
    header.sender = static_cast<HostID>(sender);
    header.length = static_cast<int32_t>(n);
    return true;
  }
  // Only the read position is put back; header.frameNumber may already be overwritten.
  message.SetReadOffset(start);
  return false;
}

}  // namespace Net
