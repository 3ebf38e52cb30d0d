#include "FuzzTargets.h"

#include "net/core/TcpLayer.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/transport/ReliableUdpTestOwner.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdp.h"
#include "net/transport/reliable_udp/RemotePeerReliableUdpHelper.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

constexpr int kMessageMaxLength = 4096;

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
  FUZZ_CHECK(stats.receiverWindowLength < Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount());
  FUZZ_CHECK(stats.congestionWindowLength <= Net::ReliableUdpConfig::GetMaxSendSpeedInFrameCount());
  FUZZ_CHECK(stats.receivedStreamLength <= kMessageMaxLength + Net::kTcpFrameHeaderMaxLength);
  for (const Net::CReceivedMessage& received : out) {
    FUZZ_CHECK(received.message.GetLength() <= kMessageMaxLength);
    FUZZ_CHECK(received.remoteHostId == channel.TEST_GetHostID());
  }
}

}  // namespace

void FuzzReliableUdpFrame(const uint8_t* data, size_t size) {
  reliable_udp_test::RecordingOwner owner;
  owner.messageMaxLength = kMessageMaxLength;
  owner.pingMs = 40;
  Net::CRemotePeerReliableUdp channel(owner);
  channel.ResetEngine(100);
  const uint8_t one[] = {1};
  Net::CSendFragRefs outgoing;
  outgoing.Add(one, 1);
  channel.SendWithSplitter_Copy(outgoing);

  Net::CReceivedMessageList out;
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
        owner.nowMs += length;
        channel.Heartbeat();
        out.clear();
        break;
      default:
        owner.relayed = !owner.relayed;
        out.clear();
        break;
    }
    if (error != Net::ErrorType::Ok) FUZZ_CHECK(channel.IsFailed());
    CheckBounds(channel, out);
    owner.udp.clear();
    owner.server.clear();
  }
}

}  // namespace fuzz_targets
