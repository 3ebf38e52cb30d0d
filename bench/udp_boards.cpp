#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/core/CompactScalar.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendFragRefs.h"
#include "net/core/TcpLayer.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/udp/UdpPacketDefragBoard.h"
#include "net/transport/udp/UdpPacketFragBoard.h"
#include "support/CountingAllocator.h"

// The UDP boards in memory, board to board: a framed message into the send board, every
// datagram it makes into the reassembly board, the complete packet through the stream framing.
// Reports datagrams/s, MB/s of message payload and allocations per message once warm, beside
// the bare copies of the same bytes.
namespace {

std::vector<uint8_t> Frame(size_t payloadLength) {
  std::vector<uint8_t> frame{0x13, 0x57};
  uint8_t length[Net::kCompactScalarMaxLength];
  frame.insert(frame.end(), length,
               length + Net::EncodeCompactScalar(static_cast<int64_t>(payloadLength), length));
  frame.resize(frame.size() + payloadLength, 0x5A);
  return frame;
}

class BoardToBoard {
 public:
  explicit BoardToBoard(size_t payloadLength) : m_frame(Frame(payloadLength)) {
    m_frags.Add(m_frame.data(), static_cast<int>(m_frame.size()));
    m_in.source = m_dest;
    m_in.messageMaxLength = 1 << 20;
    m_extractor.outputMessages = &m_messages;
    m_extractor.messageMaxLength = 1 << 20;
  }

  // One message across; returns the datagrams it took.
  int64_t Carry(int64_t nowMs) {
    m_sender.AddNewPacket(2, 0x21, m_dest, m_frags, nowMs, m_opt);
    int64_t datagrams = 0;
    while (m_sender.PopAnySendQueueFilledOneWithCoalesce(m_output, nowMs, true)) {
      m_datagram.clear();
      for (const Net::WSABUF& piece : m_output.sendBuffer.GetFragments()) {
        m_datagram.insert(m_datagram.end(), piece.buf, piece.buf + piece.len);
      }
      m_output.ResetForReuse();
      ++datagrams;
      m_in.data = m_datagram.data();
      m_in.length = static_cast<int>(m_datagram.size());
      m_in.nowMs = nowMs;
      if (m_receiver.PushFragmentAndPopAssembledPacket(m_in, m_packet, m_error) !=
          Net::UdpDefrag_Assembled) {
        continue;
      }
      m_messages.clear();
      m_extractor.receivedData = m_packet.data;
      m_extractor.receivedLength = m_packet.length;
      m_extractor.consumedLength = 0;
      Net::ErrorType type = Net::ErrorType::Ok;
      if (m_extractor.Extract(type, false) != 1) throw std::runtime_error("lost a message");
    }
    return datagrams;
  }

 private:
  const Net::AddrPort m_dest = Net::FromIPPortV4("127.0.0.1", 40000);
  std::vector<uint8_t> m_frame;
  Net::CSendFragRefs m_frags;
  Net::SendOpt m_opt;
  Net::CUdpPacketFragBoard m_sender;
  Net::CUdpPacketFragBoardOutput m_output;
  Net::CUdpPacketDefragBoard m_receiver;
  Net::CAssembledPacket m_packet;
  Net::UdpDatagramIn m_in;
  std::vector<uint8_t> m_datagram;
  std::string m_error;
  Net::CReceivedMessageList m_messages;
  Net::CTcpLayerMessageExtractor m_extractor;
};

void BM_BoardToBoard(benchmark::State& state) {
  const size_t payloadLength = static_cast<size_t>(state.range(0));
  BoardToBoard boards(payloadLength);
  int64_t nowMs = 1;
  for (int warm = 0; warm < 1000; ++warm) boards.Carry(nowMs);
  int64_t datagrams = 0;
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) datagrams += boards.Carry(nowMs);
  const double messages = static_cast<double>(state.iterations());
  state.counters["allocs_per_msg"] =
      static_cast<double>(test_support::AllocationCount() - allocationsBefore) / messages;
  state.counters["datagrams/s"] =
      benchmark::Counter(static_cast<double>(datagrams), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(payloadLength) * state.iterations());
}
BENCHMARK(BM_BoardToBoard)->Arg(64)->Arg(1024)->Arg(16384);

// The reference: the three copies a message costs at the least on this road (into the queue,
// into the datagram, into the received message), with nothing else.
void BM_ThreeCopiesReference(benchmark::State& state) {
  const std::vector<uint8_t> message = Frame(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> queued(message.size()), datagram(message.size()), received(message.size());
  for (auto _ : state) {
    std::copy(message.begin(), message.end(), queued.begin());
    std::copy(queued.begin(), queued.end(), datagram.begin());
    std::copy(datagram.begin(), datagram.end(), received.begin());
    benchmark::DoNotOptimize(received.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.range(0) * state.iterations());
}
BENCHMARK(BM_ThreeCopiesReference)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace

BENCHMARK_MAIN();
