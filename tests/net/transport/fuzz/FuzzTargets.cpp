#include "FuzzTargets.h"

#include <algorithm>
#include <string>

#include "net/core/ReceivedMessage.h"
#include "net/core/TcpLayer.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/udp/UdpDatagram.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

constexpr int32_t kMaxLengths[8] = {1, 100, 1300, 1301, 2600, 4000, 65536, 1 << 20};

// Small bounds, so that inputs reach them.
Net::UdpDefragLimits Limits() {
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
  FUZZ_CHECK(again.packetLength == header.packetLength && again.packetID == header.packetID &&
             again.fragID == header.fragID &&
             (again.splitter & 0xC0FF) == (header.splitter & 0xC0FF));
}

}  // namespace

void FuzzUdpDatagram(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const int32_t maxLength = kMaxLengths[data[0] & 7];
  const Net::HostID localHostID = (data[0] >> 3) & 0xF;
  const Net::UdpDefragLimits limits = Limits();
  Net::CUdpPacketDefragBoard board(limits);
  Net::CAssembledPacket packet;
  int64_t nowMs = 1;
  for (size_t at = 1; at + 3 <= size;) {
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
      FUZZ_CHECK(count < 0 || count == static_cast<int>(messages.size()));
      FUZZ_CHECK(extractor.consumedLength >= 0 && extractor.consumedLength <= packet.length);
    }
    if ((sourceByte & 0xF0) == 0xF0) board.DoForLongInterval(nowMs);
  }
  board.DoForLongInterval(nowMs + 20000);
  FUZZ_CHECK(board.GetAssemblingBytes() == 0 && board.GetAssemblingPacketCount() == 0);
}

}  // namespace fuzz_targets
