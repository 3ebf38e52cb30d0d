/*
 * Turns an arbitrary byte string into a run of operations on a receiver and checks its limits
 * after each step. One entry function feeds frames, clock steps and relay flips to a single
 * reliable channel; the other feeds datagrams to a single reassembly board and passes completed
 * packets on to the message extractor. The channel or board, its clock and its output live outside
 * the record loop, so what early records leave behind meets the later ones. Lengths taken from the
 * input are clipped to the bytes that remain, so a short last record still runs.
 */
#include "FuzzTargets.h"

#include <algorithm>
#include <string>

#include "net/core/ReceivedMessage.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/ReliableUdpTestOwner.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"
#include "net/transport/udp/UdpDatagram.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

constexpr int kMessageMaxLength = 4096;

// A fresh message per record starts at read offset 0, which lets the callers test that a refused
// read consumed nothing.
Net::CMessage MessageOver(const uint8_t* data, int size) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(data, size);
  return message;
}

// What the host may hold whatever it is fed.
void CheckBounds(const Net::CRemotePeerReliableUdp& channel, const Net::CReceivedMessageList& out) {
  Net::ReliableUdpHostStats stats;
  channel.GetHost()->GetStats(stats);
  // The receiver window must stay strictly below the frame count, while the congestion window may
  // reach it.
  FUZZ_CHECK(stats.receiverWindowLength < Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount());
  FUZZ_CHECK(stats.congestionWindowLength <= Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount());
  // The unparsed stream may hold at most one message of the largest size together with its frame
  // header.
  FUZZ_CHECK(stats.receivedStreamLength <= kMessageMaxLength + Net::kTcpFrameHeaderMaxLength);
  for (const Net::CReceivedMessage& received : out) {
    FUZZ_CHECK(received.message.GetLength() <= kMessageMaxLength);
    FUZZ_CHECK(received.remoteHostId == channel.TEST_GetHostID());
  }
}

constexpr int32_t kMaxLengths[8] = {1, 100, 1300, 1301, 2600, 4000, 65536, 1 << 20};

// Small bounds, so that inputs reach them.
Net::UdpDefragLimits Limits() {
  // Three full sources would need 60000 bytes, so the total of 50000 can be hit before each source
  // reaches its own limit. FuzzUdpDatagram sends from four ports, one more than maxSources.
  Net::UdpDefragLimits limits;
  limits.sourceAssemblyBytes = 20000;
  limits.totalAssemblyBytes = 50000;
  limits.maxSources = 3;
  return limits;
}

void CheckHeader(const uint8_t* data, int length) {
  Net::FragHeader header;
  const int read = Net::ReadFragHeader(data, length, header);
  FUZZ_CHECK(read >= 0 && read <= std::min(length, Net::kUdpFragHeaderMaxLength));
  if (read == 0) return;
  // What was read writes back in at most as many bytes and reads back the same.
  Net::FragHeader copy = header;
  uint8_t written[Net::kUdpFragHeaderMaxLength];
  const int writtenLength = Net::WriteFragHeader(copy, written);
  FUZZ_CHECK(writtenLength <= read);
  Net::FragHeader again;
  FUZZ_CHECK(Net::ReadFragHeader(written, writtenLength, again) == writtenLength);
  // The mask leaves bits 8 to 13 of the splitter out of the comparison, so those may differ after
  // the round trip.
  FUZZ_CHECK(again.packetLength == header.packetLength && again.packetID == header.packetID &&
             again.fragID == header.fragID &&
             (again.splitter & 0xC0FF) == (header.splitter & 0xC0FF));
}

}  // namespace

void FuzzReliableUdpFrame(const uint8_t* data, size_t size) {
  reliable_udp_test::RecordingOwner owner;
  owner.messageMaxLength = kMessageMaxLength;
  owner.pingMs = 40;
  Net::CRemotePeerReliableUdp channel(owner);
  channel.ResetEngine(100);
  // One byte is queued before the first record, so the channel has something outgoing when frames
  // and heartbeats arrive.
  const uint8_t one[] = {1};
  Net::CSendFragRefs outgoing;
  outgoing.Add(one, 1);
  channel.SendWithSplitter_Copy(outgoing);

  Net::CReceivedMessageList out;
  // The condition guarantees two bytes, so size - at - 2 below cannot wrap. With 3 bytes left
  // after a length byte of 9, the record is 3 long; a single trailing byte is ignored.
  for (size_t at = 0; at + 2 <= size;) {
    const uint8_t control = data[at];
    const int length = static_cast<int>(std::min<size_t>(data[at + 1], size - at - 2));
    const uint8_t* record = data + at + 2;
    at += 2 + static_cast<size_t>(length);
    Net::ErrorType error = Net::ErrorType::Ok;
    switch (control & 3) {
      case 0: {
        Net::CMessage message = MessageOver(record, length);
        const bool read = channel.EnqueReceivedFrameAndGetFlushedMessages(message, out, error);
        // A refused frame must leave the list empty, even if an earlier record had put messages
        // there, and the message unread.
        FUZZ_CHECK(read || (out.empty() && message.GetReadOffset() == 0));
        break;
      }
      case 1: {
        Net::CMessage message = MessageOver(record, length);
        Net::RelayedFrameHeader header;
        if (!Net::ReadRelayedFrameHeader(message, kMessageMaxLength + Net::kTcpFrameHeaderMaxLength,
                                         header)) {
          FUZZ_CHECK(message.GetReadOffset() == 0);
          break;
        }
        // The payload is cut from the message by this length, so a longer one would read past the
        // received bytes.
        FUZZ_CHECK(header.length <= message.GetRemainingLength());
        Net::CSendFragRefs payload;
        payload.Add(message.GetData() + message.GetReadOffset(), header.length);
        Net::ReliableUdpFrame frame;
        Net::CRemotePeerReliableUdpHelper::BuildRelayed2LongDataFrame(header.frameNumber, payload,
                                                                      frame);
        FUZZ_CHECK(frame.GetDataLength() == header.length);
        channel.EnqueReceivedFrameAndGetFlushedMessages(frame, out, error);
        break;
      }
      case 2:
        // The clipped length is what moves the clock: at most 255 ms, and nothing when the input
        // ends after the length byte. The record's own bytes are skipped.
        owner.nowMs += length;
        channel.Heartbeat();
        out.clear();
        break;
      default:
        owner.relayed = !owner.relayed;
        out.clear();
        break;
    }
    // A reported error must have failed the channel. The loop goes on regardless, so later records
    // also exercise a failed channel.
    if (error != Net::ErrorType::Ok) FUZZ_CHECK(channel.IsFailed());
    CheckBounds(channel, out);
    owner.udp.clear();
    owner.server.clear();
  }
}

void FuzzUdpDatagram(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const int32_t maxLength = kMaxLengths[data[0] & 7];
  // A first byte of 0x2A gives index 2, a limit of 1300, and HostID 5; bit 7 is not used.
  const Net::HostID localHostID = (data[0] >> 3) & 0xF;
  const Net::UdpDefragLimits limits = Limits();
  Net::CUdpPacketDefragBoard board(limits);
  Net::CAssembledPacket packet;
  int64_t nowMs = 1;
  for (size_t at = 1; at + 3 <= size;) {
    // Low byte first: 0x10 then 0x05 ask for 1296 bytes.
    const size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 3);
    const uint8_t sourceByte = data[at + 2];
    const uint8_t* datagram = data + at + 3;
    at += 3 + length;
    CheckHeader(datagram, static_cast<int>(length));

    Net::UdpDatagramIn in;
    in.data = datagram;
    in.length = static_cast<int>(length);
    in.source = Net::FromIPPortV4("127.0.0.1", static_cast<uint16_t>(40000 + (sourceByte & 3)));
    in.sourceHostID = (sourceByte & 4) ? 0x12 : 0;
    in.localHostID = localHostID;
    in.messageMaxLength = maxLength;
    in.nowMs = nowMs;
    nowMs += sourceByte >> 3;  // time moves by up to 31 ms a datagram
    // Declared per datagram, so a refusal has to supply its own text and cannot pass on an older
    // one.
    std::string error;
    const Net::UdpDefragResult result = board.PushFragmentAndPopAssembledPacket(in, packet, error);
    FUZZ_CHECK(result == Net::UdpDefrag_Assembled || result == Net::UdpDefrag_Nothing ||
               result == Net::UdpDefrag_Refused);
    FUZZ_CHECK(result != Net::UdpDefrag_Refused || !error.empty());
    FUZZ_CHECK(board.GetAssemblingBytes() >= 0 &&
               board.GetAssemblingBytes() <= limits.totalAssemblyBytes);
    FUZZ_CHECK(board.GetSourceCount() <= limits.maxSources);
    if (result == Net::UdpDefrag_Assembled) {
      FUZZ_CHECK(packet.length > 0 && packet.length <= maxLength);
      FUZZ_CHECK(packet.source == in.source);
      Net::CReceivedMessageList messages;
      Net::CTcpLayerMessageExtractor extractor;
      extractor.receivedData = packet.data;
      extractor.receivedLength = packet.length;
      extractor.outputMessages = &messages;
      extractor.messageMaxLength = maxLength;
      Net::ErrorType type = Net::ErrorType::Ok;
      const int count = extractor.Extract(type, false);
      // A negative count is accepted as a failed extraction; otherwise it must match the list,
      // which starts empty for each packet.
      FUZZ_CHECK(count < 0 || count == static_cast<int>(messages.size()));
      FUZZ_CHECK(extractor.consumedLength >= 0 && extractor.consumedLength <= packet.length);
    }
    // Source bytes from 0xF0 up run the periodic cleanup in mid-stream, just after moving the
    // clock by 30 or 31 ms.
    if ((sourceByte & 0xF0) == 0xF0) board.DoForLongInterval(nowMs);
  }
  // After 20 more seconds without a datagram each unfinished packet must have expired, and its
  // bytes must be returned to the count.
  board.DoForLongInterval(nowMs + 20000);
  FUZZ_CHECK(board.GetAssemblingBytes() == 0 && board.GetAssemblingPacketCount() == 0);
}

}  // namespace fuzz_targets
