/*
 * Carries messages through two in-memory UDP boards, with no clock of its own. Enqueue frames and
 * queues a message, Pump hands out what is ready as contiguous datagrams, and Receive reassembles
 * datagrams and splits a finished packet into messages. Time is the nowMs of the caller, and only
 * Pump and Receive run the timers.
 */
#include "devserver/UdpBoardDatagramPath.h"

#include <string>
#include <utility>
#include <vector>

#include "net/core/TcpLayer.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/udp/UdpDatagram.h"

namespace devserver {
namespace {

constexpr int32_t kMessageMaxLength = 65536;

uint8_t FilterTag(Net::HostID sender, Net::HostID receiver) {
  return Net::UdpFilterTag(static_cast<uint8_t>(sender), static_cast<uint8_t>(receiver));
}

}  // namespace

UdpBoardDatagramPath::UdpBoardDatagramPath(const Endpoints& endpoints) : endpoints_(endpoints) {
  fragBoard_.InitHashTableForClient();
}

void UdpBoardDatagramPath::Enqueue(const Net::CSendFragRefs& message, const Net::SendOpt& options,
                                   int64_t nowMs) {
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(message, framed, header, false);
  fragBoard_.AddNewPacket(endpoints_.remoteHostID,
                          FilterTag(endpoints_.localHostID, endpoints_.remoteHostID),
                          endpoints_.remoteAddr, framed, nowMs, options);
}

void UdpBoardDatagramPath::Pump(int64_t nowMs, const Emit& emit) {
  Tick(nowMs);
  while (fragBoard_.PopAnySendQueueFilledOneWithCoalesce(output_, nowMs, false)) {
    std::vector<uint8_t> datagram;
    datagram.reserve(static_cast<size_t>(output_.sendBuffer.GetTotalLength()));
    // The send buffer is a list of pieces, joined here so that the header can be read and emit
    // receives one block.
    for (const Net::WSABUF& piece : output_.sendBuffer.GetFragments()) {
      datagram.insert(datagram.end(), piece.buf, piece.buf + piece.len);
    }
    Net::FragHeader header;
    // A datagram of kind fragment counts only if its unit is longer than the MTU.
    if (Net::ReadFragHeader(datagram.data(), static_cast<int>(datagram.size()), header) > 0 &&
        Net::UdpKindOf(header.splitter) == Net::UdpDatagramKind_Fragment &&
        header.packetLength > Net::kUdpMtuLength) {
      ++fragmentDatagrams_;
    }
    // The size is read before the move into emit gives the vector away.
    fragBoard_.AccumulateSendBrake(static_cast<int32_t>(datagram.size()));
    output_.ResetForReuse();
    emit(std::move(datagram));
  }
}

void UdpBoardDatagramPath::Receive(const uint8_t* datagram, int length, int64_t nowMs,
                                   Net::CReceivedMessageList& out) {
  Tick(nowMs);
  Net::UdpDatagramIn in;
  in.data = datagram;
  in.length = length;
  in.source = endpoints_.remoteAddr;
  in.sourceHostID = endpoints_.remoteHostID;
  in.localHostID = endpoints_.localHostID;
  // The reassembled unit still has its frame header, so this limit exceeds the extractor's by that
  // header.
  in.messageMaxLength = kMessageMaxLength + Net::kTcpFrameHeaderMaxLength;
  in.nowMs = nowMs;
  std::string errorText;
  const Net::UdpDefragResult result =
      defragBoard_.PushFragmentAndPopAssembledPacket(in, assembled_, errorText);
  if (result == Net::UdpDefrag_Refused) ++refused_;
  if (result != Net::UdpDefrag_Assembled) return;
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = assembled_.data;
  extractor.receivedLength = assembled_.length;
  extractor.outputMessages = &out;
  extractor.messageMaxLength = kMessageMaxLength;
  extractor.remoteAddr = endpoints_.remoteAddr;
  Net::ErrorType error;
  if (extractor.Extract(error, false) < 0) ++refused_;
}

void UdpBoardDatagramPath::Tick(int64_t nowMs) {
  // The socket's timers: the short one lists stranded queues again, the long one ages both boards.
  fragBoard_.DoForShortInterval(nowMs);
  if (nowMs < nextLongIntervalMs_) return;
  // Set from nowMs, not from the old deadline, so a long gap brings one run and not several. The
  // start value 0 makes the first call with a nowMs of 0 or more run it at once.
  nextLongIntervalMs_ = nowMs + Net::CNetConfig::LongIntervalMs;
  fragBoard_.DoForLongInterval(nowMs);
  defragBoard_.DoForLongInterval(nowMs);
}

}  // namespace devserver
