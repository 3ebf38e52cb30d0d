// Per-message cost of the core's send layers (compress, then encrypt) and of the matching
// unwrapping (decrypt, then inflate), beside zlib alone: a fresh deflate or inflate stream per
// message as the layers make it, and one stream kept and reset between messages.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "net/core/Zlib.h"
#include "support/FakeCoreOwner.h"

namespace {

// One id plays three parts: destination of the sends, index of the session key and sender of the
// received message. The receiving side therefore finds the key that the sending side used.
constexpr Net::HostID kPeer = 7;

// A remote call's worth of small numbers and repeated fields: zlib roughly halves it.
std::vector<uint8_t> CallLikePayload(size_t length) {
  // The fixed seed gives the same bytes for a given length in every run, so the fresh and kept
  // variants work on identical input.
  std::mt19937 random(11);
  std::vector<uint8_t> bytes(length);
  // Written without a check, so length must be at least 1.
  bytes[0] = 1;
  for (size_t i = 1; i < length; ++i) {
    // Offsets 1, 5, 9 and so on get a random value below 64; the rest follow i % 3, so offsets 2,
    // 3, 4 hold 2, 0, 1.
    bytes[i] = (i % 4 == 1) ? static_cast<uint8_t>(random() % 64) : static_cast<uint8_t>(i % 3);
  }
  return bytes;
}

// Keeps only the last encrypted form that reaches the broadcast layer, in a reused buffer.
class BenchOwner : public test_support::FakeCoreOwner {
 public:
  // The options used below ask for secure mode, so encryption is switched on and a key stored for
  // kPeer before any message is sent.
  BenchOwner() {
    Settings().enableEncryptedMessaging = true;
    keys[kPeer] = test_support::MakeSessionKey(1);
  }
  // Ends the send path in memory: the wrapped pieces are joined into wire, which the benchmarks
  // measure or feed back into decryption. Without a wrapped form wire stays empty, and the call
  // still reports success.
  bool Send_BroadcastLayer(const Net::CSendFragRefs&, const Net::CSendFragRefs* wrapped,
                           const Net::SendOpt&, const Net::HostID*, int,
                           Net::FavoriteLV&) override {
    // Clearing keeps the vector's capacity, so repeated messages of one size reuse the same
    // storage.
    wire.clear();
    if (wrapped) {
      for (const auto& piece : *wrapped)
        wire.insert(wire.end(), piece.data, piece.data + piece.length);
    }
    return true;
  }
  std::vector<uint8_t> wire;
};

Net::SendOpt SecureCompressedReliable() {
  Net::SendOpt options;
  options.reliability = Net::MessageReliability::Reliable;
  options.encryptMode = Net::EncryptMode::Secure;
  options.compressMode = Net::CompressMode::Compress;
  return options;
}

// The message is built once outside the loop; each iteration times both layers plus the copy into
// wire.
void BM_CompressAndEncrypt(benchmark::State& state) {
  BenchOwner owner;
  Net::CMessage message;
  message.UseInternalBuffer();
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  message.Write_NoTestSplitter(payload.data(), static_cast<int>(payload.size()));
  const Net::CSendFragRefs fragments(message);
  const Net::SendOpt options = SecureCompressedReliable();
  Net::FavoriteLV lv;
  int compressedLength = 0;
  for (auto _ : state) {
    owner.Send_CompressLayer(fragments, options, &kPeer, 1, compressedLength, lv);
    benchmark::DoNotOptimize(owner.wire.data());
  }
  state.counters["wire_bytes"] = static_cast<double>(owner.wire.size());
  // Counts payload bytes, not the smaller or larger wire size, so the throughput can be set beside
  // the zlib benchmarks.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Runs the send path once as setup to obtain real encrypted bytes, then unwraps those same bytes
// in every iteration.
void BM_DecryptAndInflate(benchmark::State& state) {
  BenchOwner owner;
  Net::CMessage message;
  message.UseInternalBuffer();
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  message.Write_NoTestSplitter(payload.data(), static_cast<int>(payload.size()));
  Net::FavoriteLV lv;
  int compressedLength = 0;
  owner.Send_CompressLayer(Net::CSendFragRefs(message), SecureCompressedReliable(), &kPeer, 1,
                           compressedLength, lv);
  Net::CReceivedMessage outer;
  outer.message.UseInternalBuffer();
  outer.message.Write_NoTestSplitter(owner.wire.data(), static_cast<int>(owner.wire.size()));
  outer.remoteHostId = kPeer;
  Net::CMessage decrypted;
  Net::CReceivedMessage compressed;
  Net::CMessage plain;
  // A message too short to gain from zlib travels uncompressed: then only decryption counts.
  const bool inflates = compressedLength > 0;
  for (auto _ : state) {
    // Every pass must start from the same place, wherever the last decryption left the offset.
    // Byte 0 is skipped because the message type is passed as an argument.
    outer.message.SetReadOffset(1);
    if (!owner.ProcessMessage_Encrypted(Net::MessageType::Encrypted_Reliable_EM_Secure, outer,
                                        decrypted)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError("decryption failed");
      break;
    }
    if (!inflates) continue;
    compressed.message = decrypted;
    // The inner message starts at the decrypted message's read offset, which need not be 0, so the
    // skip is added to that offset.
    compressed.message.SetReadOffset(decrypted.GetReadOffset() + 1);  // after the type byte
    if (!owner.ProcessMessage_Compressed(compressed, plain)) {
      state.SkipWithError("inflate failed");
      break;
    }
    benchmark::DoNotOptimize(plain.GetData());
  }
  // A 0 marks a size whose time holds decryption alone and should not be compared with the inflate
  // benchmarks.
  state.counters["inflated"] = inflates ? 1 : 0;
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// zlib as the layer uses it: a fresh deflate stream per message.
void BM_ZlibCompressFreshStream(benchmark::State& state) {
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  // compressBound is zlib's worst case for this input size, so even incompressible data fits.
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(payload.size())));
  for (auto _ : state) {
    // The length is capacity on the way in and compressed size on the way out, so it is set again
    // for every call; otherwise the next call would see the last result as its capacity.
    unsigned long length = out.size();
    Net::ZlibCompress(out.data(), &length, payload.data(), payload.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The same output from the core's kept deflate stream, reset between messages.
void BM_ZlibCompressKeptStream(benchmark::State& state) {
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(payload.size())));
  // Lives outside the loop so that its stream survives from one message to the next, which is the
  // difference being measured.
  Net::CZlibStreams streams;
  for (auto _ : state) {
    unsigned long length = out.size();
    streams.Compress(out.data(), &length, payload.data(), payload.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Prepares input for the inflate benchmarks outside their timed loops. The buffer starts at the
// worst-case size and is cut to the length actually written.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(payload.size())));
  unsigned long length = out.size();
  Net::ZlibCompress(out.data(), &length, payload.data(), payload.size());
  out.resize(length);
  return out;
}

void BM_ZlibUncompressFreshStream(benchmark::State& state) {
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> compressed = Compressed(payload);
  // Inflating restores exactly the payload's size, so a 1024-byte payload needs 1024 bytes here
  // and no margin.
  std::vector<uint8_t> out(payload.size());
  for (auto _ : state) {
    unsigned long length = out.size();
    Net::ZlibUncompress(out.data(), &length, compressed.data(), compressed.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ZlibUncompressKeptStream(benchmark::State& state) {
  const std::vector<uint8_t> payload = CallLikePayload(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> compressed = Compressed(payload);
  std::vector<uint8_t> out(payload.size());
  // Kept across iterations, as in the compressing counterpart, so stream setup is not paid per
  // message.
  Net::CZlibStreams streams;
  for (auto _ : state) {
    unsigned long length = out.size();
    streams.Uncompress(out.data(), &length, compressed.data(), compressed.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Each length becomes state.range(0) of a separate run; sharing the list lets the benchmarks be
// compared size by size.
void MessageSizes(benchmark::internal::Benchmark* benchmark) {
  for (int length : {64, 1024, 16384}) benchmark->Arg(length);
}

}  // namespace

// Six benchmarks with three sizes each give 18 runs.
BENCHMARK(BM_CompressAndEncrypt)->Apply(MessageSizes);
BENCHMARK(BM_DecryptAndInflate)->Apply(MessageSizes);
BENCHMARK(BM_ZlibCompressFreshStream)->Apply(MessageSizes);
BENCHMARK(BM_ZlibCompressKeptStream)->Apply(MessageSizes);
BENCHMARK(BM_ZlibUncompressFreshStream)->Apply(MessageSizes);
BENCHMARK(BM_ZlibUncompressKeptStream)->Apply(MessageSizes);
