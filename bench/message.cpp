/*
 * Measures the message layer on memory buffers alone, with no socket involved: compact integers
 * written and read, framed messages cut out of a received byte stream, and strings written. Each
 * benchmark prepares its input and warms its buffers before the timed loop, then reuses the same
 * message or queue in every iteration. The extraction and string cases also read the allocation
 * counter around the loop, so the warm-up's allocations stay out of their per-item figures.
 */
#include "net/Message.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/StreamQueue.h"
#include "net/core/TcpLayer.h"
#include "support/CountingAllocator.h"

namespace {

// Both signs, the two ends of int64_t and neighbours such as 63/64 and 8191/8192, so that one pass
// mixes small and large magnitudes.
const int64_t kScalarValues[] = {0,
                                 1,
                                 63,
                                 64,
                                 300,
                                 -1,
                                 -65,
                                 1048576,
                                 2147483647,
                                 -2147483648LL,
                                 4294967296LL,
                                 INT64_MAX,
                                 INT64_MIN,
                                 8191,
                                 8192,
                                 -128};
constexpr int kScalarCount = sizeof kScalarValues / sizeof kScalarValues[0];

void BM_CompactScalarWrite(benchmark::State& state) {
  Net::CMessage message;
  message.UseInternalBuffer();
  for (auto _ : state) {
    // Starts over in the same buffer; otherwise the message would grow by sixteen scalars per
    // iteration.
    message.SetLength(0);
    for (int64_t value : kScalarValues) Net::Message_WriteScalar(message, (long long)value);
    benchmark::DoNotOptimize(message.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kScalarCount);
}
BENCHMARK(BM_CompactScalarWrite);

void BM_CompactScalarRead(benchmark::State& state) {
  Net::CMessage message;
  message.UseInternalBuffer();
  for (int64_t value : kScalarValues) Net::Message_WriteScalar(message, (long long)value);
  for (auto _ : state) {
    // Each read moves the offset on, so without this the second pass would start behind the last
    // scalar.
    message.SetReadOffset(0);
    long long value = 0;
    for (int i = 0; i < kScalarCount; ++i) Net::Message_ReadScalar(message, value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * kScalarCount);
}
BENCHMARK(BM_CompactScalarRead);

// A stream of ordinary frames of the given payload size, about 1 MiB long.
std::vector<uint8_t> FrameStream(int payloadSize, int& frames) {
  std::vector<uint8_t> payload(static_cast<size_t>(payloadSize), 0xA5);
  Net::CMessage body;
  body.UseInternalBuffer();
  body.Write_NoTestSplitter(payload.data(), payloadSize);
  std::vector<uint8_t> stream;
  // Rounds down, allowing 4 bytes a frame beside the payload: 8 bytes give 1048576 / 12 = 87381
  // frames, 65536 bytes give 15. The max keeps one frame for a payload over 1 MiB.
  frames = std::max(1, (1 << 20) / (payloadSize + 4));
  for (int i = 0; i < frames; ++i) {
    Net::CSmallStackAllocMessage header;
    Net::CSendFragRefs framed;
    Net::CTcpLayer_Common::AddSplitterButShareBuffer(Net::CSendFragRefs(body), framed, header,
                                                     false);
    // A frame comes as separate pieces; they are joined here so that the stream is contiguous and
    // can be cut at any byte.
    for (const Net::CSendFragRefs::CFrag& piece : framed) {
      stream.insert(stream.end(), piece.data, piece.data + piece.length);
    }
  }
  return stream;
}

// Receives the stream in chunks of state.range(1) bytes (0: all at once) through a stream
// queue, extracting after every chunk as a socket does.
void BM_Extract(benchmark::State& state) {
  const int payloadSize = static_cast<int>(state.range(0));
  const int chunk = static_cast<int>(state.range(1));
  int frames = 0;
  const std::vector<uint8_t> stream = FrameStream(payloadSize, frames);
  const int total = static_cast<int>(stream.size());
  Net::CStreamQueue queue(1024);
  Net::CReceivedMessageList list;
  // Room for every frame at once, so that the list's own growth doesn't count as allocations.
  list.reserve(static_cast<size_t>(frames));

  auto receiveAll = [&] {
    for (int at = 0; at < total;) {
      // With chunk 0 the loop runs once; otherwise the last chunk is what remains, as 2500 bytes
      // in chunks of 1000 go in as 1000, 1000 and 500.
      const int n = chunk == 0 ? total : std::min(chunk, total - at);
      queue.PushBack_Copy(stream.data() + at, n);
      at += n;
      Net::CTcpLayerMessageExtractor extractor;
      // Asked for after each push, since pushing changes the queue's length and may move its data.
      extractor.receivedData = queue.GetData();
      extractor.receivedLength = queue.GetLength();
      extractor.outputMessages = &list;
      extractor.messageMaxLength = 1 << 20;
      Net::ErrorType error;
      extractor.Extract(error, false);
      // Only the consumed bytes leave the queue; a frame cut off by the chunk's end stays and is
      // completed by later pushes. This must follow Extract, which reads from the queue's memory.
      queue.PopFront(extractor.consumedLength);
    }
    const size_t delivered = list.size();
    list.clear();
    return delivered;
  };
  receiveAll();  // warm the array pool and the queue

  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(receiveAll());
  const int64_t allocations = test_support::AllocationCount() - allocationsBefore;

  state.SetBytesProcessed(state.iterations() * total);
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["allocs/msg"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * frames);
}
// In the last case a frame is longer than two chunks (61440 bytes), so it is complete with the
// third at the earliest.
BENCHMARK(BM_Extract)
    ->ArgNames({"payload", "chunk"})
    ->Args({8, 0})
    ->Args({8, 1000})
    ->Args({65536, 0})
    ->Args({65536, 30720});

void BM_WriteStringA(benchmark::State& state) {
  // Case 0 is 15 ASCII characters; case 1 is 222 bytes of UTF-8 with two- and three-byte
  // characters among them.
  const std::string text =
      state.range(0) == 0 ? std::string("PlayerName_1234")
                          : std::string("\xE6\x88\xA6\xE4\xBA\x89 strategy \xC3\xA9t\xC3\xA9 ") +
                                std::string(200, 'x');
  Net::CMessage message;
  message.UseInternalBuffer();
  message.WriteStringA(text);  // warm the encoder and its scratch room
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) {
    message.SetLength(0);
    message.WriteStringA(text);
    benchmark::DoNotOptimize(message.GetData());
  }
  state.SetItemsProcessed(state.iterations());
  // Counts the bytes of the source text, not those the message holds after encoding.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["allocs/write"] =
      static_cast<double>(test_support::AllocationCount() - allocationsBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_WriteStringA)->ArgName("mixed")->Arg(0)->Arg(1);

}  // namespace
