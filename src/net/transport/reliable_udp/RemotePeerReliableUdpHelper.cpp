/*
 * Turns reliable UDP frames into outgoing fragments and joins a relayed payload into a frame. The
 * send builders clear output, write the fields into header in wire order, then add references, so
 * the payload is not copied into the header. Header and frame data must therefore outlive the use
 * of output.
 */
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"

#include <limits>

#include "net/core/CompactScalar.h"
#include "net/core/MessageType.h"

namespace Net {
namespace {

void WriteCompact(CMessage& message, int64_t value) {
  uint8_t compact[kCompactScalarMaxLength];
  message.Write_NoTestSplitter(compact, EncodeCompactScalar(value, compact));
}

void EnsureBuffer(CMessage& header) {
  if (!header.HasBuffer()) header.UseInternalBuffer();
}

// header, then the frame's data bytes when it has some.
void HeaderAndData(const ReliableUdpFrame& frame, CSendFragRefs& output, CMessage& header) {
  output.Add(header);
  if (frame.GetDataLength() > 0) output.Add(frame.data->GetData(), frame.data->GetCount());
}

}  // namespace

int32_t CRemotePeerReliableUdpHelper::GetRandomFrameNumber(Random& random, bool fixed) {
  if (fixed) return 100;
  return FrameNumberFromDraw(random.Next(std::numeric_limits<int32_t>::max()));
}

int32_t CRemotePeerReliableUdpHelper::FrameNumberFromDraw(int32_t draw) {
  // Widening comes before the negation because -2147483648 has no positive int32 counterpart;
  // rounding then gives 2147483600, which fits again. A draw of 257 or -257 gives 200, while 99
  // rounds to 0 and becomes 1.
  const int64_t magnitude = draw < 0 ? -static_cast<int64_t>(draw) : draw;
  const int32_t rounded = static_cast<int32_t>(magnitude / 100 * 100);
  return rounded == 0 ? 1 : rounded;
}

void CRemotePeerReliableUdpHelper::BuildSendDataFromFrame(const ReliableUdpFrame& frame,
                                                          CSendFragRefs& output, CMessage& header) {
  output.Clear();
  // With output cleared first, an unsupported type cannot leave fragments of an earlier frame to
  // be sent.
  if (frame.type != ReliableUdpFrameType_Data && frame.type != ReliableUdpFrameType_Ack) return;
  EnsureBuffer(header);
  header << static_cast<uint8_t>(MessageType::ReliableUdp_Frame)
         << static_cast<uint8_t>(frame.type & 0xFF);
  if (frame.type == ReliableUdpFrameType_Ack) {
    header << frame.ackFrameNumber << frame.maySpuriousRto;
    output.Add(header);
    return;
  }
  header << frame.frameNumber << frame.hasAck;
  // The hasAck flag written just before tells a reader whether these two fields are present.
  if (frame.hasAck) header << frame.ackFrameNumber << frame.maySpuriousRto;
  // Written even when it is 0, in which case no data fragment follows.
  WriteCompact(header, frame.GetDataLength());
  HeaderAndData(frame, output, header);
}

void CRemotePeerReliableUdpHelper::BuildLingerDataFrame1(HostID destination,
                                                         const ReliableUdpFrame& frame,
                                                         CSendFragRefs& output, CMessage& header) {
  output.Clear();
  EnsureBuffer(header);
  // This form has no frame type or acknowledgement fields, so frame.type is not checked and an ack
  // in the frame is not carried.
  header << static_cast<uint8_t>(MessageType::LingerDataFrame1) << static_cast<int32_t>(destination)
         << frame.frameNumber;
  WriteCompact(header, frame.GetDataLength());
  HeaderAndData(frame, output, header);
}

void CRemotePeerReliableUdpHelper::BuildRelayed2LongDataFrame(int32_t frameNumber,
                                                              const CSendFragRefs& payload,
                                                              ReliableUdpFrame& frame) {
  frame.type = ReliableUdpFrameType_Data;
  frame.frameNumber = frameNumber;
  // The buffer is renewed because AddRange appends: joining into a kept one would put the payload
  // behind old bytes.
  frame.data.UninitBuffer();
  frame.data.UseInternalBuffer();
  frame.data->SetMinCapacity(payload.GetTotalLength());
  for (const CSendFragRefs::CFrag& piece : payload) {
    if (piece.data != nullptr && piece.length > 0) frame.data->AddRange(piece.data, piece.length);
  }
}

}  // namespace Net
