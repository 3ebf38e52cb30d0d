#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devserver/LoopbackTcpPeer.h"
#include "net/core/CompactScalar.h"
#include "net/core/SendFragRefs.h"
#include "net/core/SocketOwner.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "BenchTiming.h"
#include "support/CountingAllocator.h"
#include "support/CountingSocketOwner.h"
#include "devserver/LoopbackTcpPeer.h"

// The TCP engine beside plain sockets: round trips of one 64-byte message, one-way throughput,
// and the engine's allocations per message once warm. Two references run in the same run: a raw
// blocking socket to the same loopback test peer (which polls and cuts frames), and a bare one
// to a blocking echo thread without either. Every figure of the engine comes with both and the
// ratios (engine / reference for times and for rates), so one run shows what the engine adds.
namespace {

using devserver::LoopbackTcpPeer;
using test_support::NowUs;

std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame{0x13, 0x57};
  uint8_t length[Net::kCompactScalarMaxLength];
  frame.insert(frame.end(), length, length + Net::EncodeCompactScalar(payload.size(), length));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// The bare reference: a plain blocking TCP connection on 127.0.0.1 whose far end is served by a
// thread of its own that only reads (and echoes when asked), with no poll loop and no framing.
class BareServer {
 public:
  explicit BareServer(bool echo) : m_echo(echo) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 1) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("bare listen failed");
    }
    m_thread = std::thread([this] { Serve(); });
    m_client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("bare connect failed");
    }
  }
  ~BareServer() {
    shutdown(m_client, SHUT_RDWR);
    close(m_client);
    m_thread.join();
    close(m_listen);
  }

  int Client() const { return m_client; }
  // Waits until the server has read bytes in all.
  void WaitReceived(int64_t bytes) const {
    while (m_received.load(std::memory_order_acquire) < bytes) std::this_thread::yield();
  }

 private:
  void Serve() {
    const int fd = accept(m_listen, nullptr, nullptr);
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      if (m_echo && send(fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
      m_received.fetch_add(n, std::memory_order_release);
    }
    close(fd);
  }

  const bool m_echo;
  int m_listen = -1;
  int m_client = -1;
  std::atomic<int64_t> m_received{0};
  std::thread m_thread;
};

void SendAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<size_t>(n);
  }
}

void ReceiveAll(int fd, size_t length) {
  uint8_t buffer[4096];
  for (size_t got = 0; got < length;) {
    const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, length - got), 0);
    if (n <= 0) throw std::runtime_error("receive failed");
    got += static_cast<size_t>(n);
  }
}

// An engine socket served by a two-thread networker pool (connection 1 of the peer) and a plain
// blocking socket with the engine's buffer sizes (connection 2).
class Rig {
 public:
  static constexpr int kEngine = 1;
  static constexpr int kRaw = 2;

  explicit Rig(LoopbackTcpPeer::Options options)
      : m_peer(options), m_pool(Net::CThreadPool::Create(nullptr, 2)) {
    m_pool->RegisterReferrer(&m_owner, true);
    m_engine = Net::CSuperSocket::New(&m_owner, Net::SocketType::Tcp).socket;
    m_engine->SetNonBlockingAndConnect(m_peer.GetAddress());
    m_pool->AssociateSocket(m_engine);
    if (!m_peer.WaitAccepted(kEngine)) throw std::runtime_error("engine connect failed");
    while (!m_owner.connected) std::this_thread::yield();

    m_raw = socket(AF_INET, SOCK_STREAM, 0);
    setsockopt(m_raw, SOL_SOCKET, SO_SNDBUF, &Net::CNetConfig::TcpSendBufferLength, sizeof(int));
    setsockopt(m_raw, SOL_SOCKET, SO_RCVBUF, &Net::CNetConfig::TcpRecvBufferLength, sizeof(int));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_peer.GetPort());
    if (connect(m_raw, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !m_peer.WaitAccepted(kRaw)) {
      throw std::runtime_error("raw connect failed");
    }
    // The two run against the same kernel buffers, or the comparison means nothing.
    int engineBuffer = 0, rawBuffer = 0;
    socklen_t length = sizeof rawBuffer;
    if (m_engine->GetFastSocket()->GetSendBufferSize(engineBuffer) != 0 ||
        getsockopt(m_raw, SOL_SOCKET, SO_SNDBUF, &rawBuffer, &length) != 0 ||
        engineBuffer != rawBuffer) {
      throw std::runtime_error("the engine's and the raw socket's send buffers differ");
    }
    m_sendBufferBytes = rawBuffer;
  }
  ~Rig() {
    m_owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&m_owner);
    m_pool.reset();
    close(m_raw);
  }

  void EngineSend(const std::vector<uint8_t>& payload) {
    Net::CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    m_engine->AddToSendQueueWithSplitterAndSignal_Copy(frags, Net::SendOpt(), false);
  }
  void RawSend(const std::vector<uint8_t>& bytes) { SendAll(m_raw, bytes); }
  void RawReceive(size_t length) { ReceiveAll(m_raw, length); }
  // Waits for the engine's next message beyond count.
  void EngineWaitReceived(int64_t count) {
    while (m_owner.received.load(std::memory_order_acquire) < count) std::this_thread::yield();
  }
  int64_t EngineReceived() const { return m_owner.received.load(); }
  // The send buffer both sockets got from the kernel (Linux doubles the asked size).
  int SendBufferBytes() const { return m_sendBufferBytes; }
  bool PeerWaitBytes(int connection, int64_t bytes) {
    return m_peer.WaitReceivedBytes(connection, bytes);
  }

 private:
  LoopbackTcpPeer m_peer;
  test_support::CountingSocketOwner m_owner;
  std::unique_ptr<Net::CThreadPoolImpl> m_pool;
  Net::RefCount<Net::CSuperSocket> m_engine;
  int m_raw = -1;
  int m_sendBufferBytes = 0;
};

void BM_RoundTrip64(benchmark::State& state) {
  LoopbackTcpPeer::Options echo;
  echo.echo = true;
  echo.keepPayloads = false;
  Rig rig(echo);
  BareServer bare(true);
  const std::vector<uint8_t> payload(64, 0x5A);
  const std::vector<uint8_t> frame = Frame(payload);
  std::vector<double> engineUs, rawUs, bareUs;
  for (int warm = 0; warm < 100; ++warm) {
    rig.EngineSend(payload);
    rig.EngineWaitReceived(warm + 1);
    rig.RawSend(frame);
    rig.RawReceive(frame.size());
    SendAll(bare.Client(), frame);
    ReceiveAll(bare.Client(), frame.size());
  }
  for (auto _ : state) {
    const int64_t before = rig.EngineReceived();
    double start = NowUs();
    rig.EngineSend(payload);
    rig.EngineWaitReceived(before + 1);
    engineUs.push_back(NowUs() - start);

    start = NowUs();
    rig.RawSend(frame);
    rig.RawReceive(frame.size());
    rawUs.push_back(NowUs() - start);

    start = NowUs();
    SendAll(bare.Client(), frame);
    ReceiveAll(bare.Client(), frame.size());
    bareUs.push_back(NowUs() - start);
  }
  test_support::ReportLatencyPercentiles(state, engineUs, rawUs);
  test_support::ReportReferencePercentiles(state, engineUs, bareUs, "bare");
}
BENCHMARK(BM_RoundTrip64)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One batch per iteration through the engine, then the same bytes through the plain socket,
// both one way into the peer, which only counts them. Beside the ratio of the summed times, the
// median of each iteration's own ratio: the two batches of one iteration run back to back, so a
// slow stretch of a loaded machine mostly falls on both.
void BM_Throughput(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const int batch = static_cast<int>(std::max<size_t>(16, (8u << 20) / size));
  LoopbackTcpPeer::Options sink;
  sink.keepPayloads = false;
  Rig rig(sink);
  BareServer bare(false);
  const std::vector<uint8_t> payload(size, 0x33);
  const std::vector<uint8_t> frame = Frame(payload);
  std::vector<uint8_t> rawBatch;
  for (int i = 0; i < batch; ++i) rawBatch.insert(rawBatch.end(), frame.begin(), frame.end());
  const int64_t batchBytes = static_cast<int64_t>(rawBatch.size());

  int64_t engineBytes = 0, rawBytes = 0, bareBytes = 0;
  double engineUs = 0, rawUs = 0, bareUs = 0;
  int64_t engineAllocations = 0, rawAllocations = 0, messages = 0;
  std::vector<double> pairedRatios;
  auto engineBatch = [&] {
    for (int i = 0; i < batch; ++i) rig.EngineSend(payload);
    engineBytes += batchBytes;
    return rig.PeerWaitBytes(Rig::kEngine, engineBytes);
  };
  auto rawRun = [&] {
    rig.RawSend(rawBatch);
    rawBytes += batchBytes;
    return rig.PeerWaitBytes(Rig::kRaw, rawBytes);
  };
  auto bareRun = [&] {
    SendAll(bare.Client(), rawBatch);
    bareBytes += batchBytes;
    bare.WaitReceived(bareBytes);
  };
  bareRun();
  if (!engineBatch() || !rawRun()) {  // warm-up: pools, queue items, buffers
    state.SkipWithError("peer did not receive the warm-up");
    return;
  }
  for (auto _ : state) {
    int64_t allocations = test_support::AllocationCount();
    double start = NowUs();
    if (!engineBatch()) {
      state.SkipWithError("peer did not receive the engine's batch");
      return;
    }
    const double engineBatchUs = NowUs() - start;
    engineUs += engineBatchUs;
    engineAllocations += test_support::AllocationCount() - allocations;

    allocations = test_support::AllocationCount();
    start = NowUs();
    if (!rawRun()) {
      state.SkipWithError("peer did not receive the raw batch");
      return;
    }
    const double rawBatchUs = NowUs() - start;
    rawUs += rawBatchUs;
    pairedRatios.push_back(rawBatchUs / engineBatchUs);
    rawAllocations += test_support::AllocationCount() - allocations;

    start = NowUs();
    bareRun();
    bareUs += NowUs() - start;
    messages += batch;
  }
  const double engineMBps = static_cast<double>(messages) * frame.size() / engineUs;
  const double rawMBps = static_cast<double>(messages) * frame.size() / rawUs;
  state.counters["engine_MBps"] = engineMBps;
  state.counters["raw_MBps"] = rawMBps;
  state.counters["engine_msgps"] = static_cast<double>(messages) / engineUs * 1e6;
  state.counters["raw_msgps"] = static_cast<double>(messages) / rawUs * 1e6;
  const double bareMBps = static_cast<double>(messages) * frame.size() / bareUs;
  state.counters["bare_MBps"] = bareMBps;
  state.counters["rate_ratio"] = engineMBps / rawMBps;
  state.counters["rate_ratio_paired_median"] = test_support::Percentile(pairedRatios, 0.5);
  state.counters["rate_ratio_bare"] = engineMBps / bareMBps;
  state.counters["send_buffer_bytes"] = rig.SendBufferBytes();
  // The peer's own allocations are the same for both; what is left is the engine's.
  state.counters["engine_allocs_per_msg"] =
      static_cast<double>(engineAllocations - rawAllocations) / static_cast<double>(messages);
}
BENCHMARK(BM_Throughput)
    ->Arg(64)
    ->Arg(16384)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same batches in two runs of their own: every engine batch back to back, then every raw
// one. Neither follows the other's batch, so this shows the pipelines' own rates, apart from
// what interleaving them costs (cold item buffers, threads woken after a long idle).
void BM_ThroughputBackToBack(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const int batch = static_cast<int>(std::max<size_t>(16, (8u << 20) / size));
  LoopbackTcpPeer::Options sink;
  sink.keepPayloads = false;
  Rig rig(sink);
  const std::vector<uint8_t> payload(size, 0x33);
  const std::vector<uint8_t> frame = Frame(payload);
  std::vector<uint8_t> rawBatch;
  for (int i = 0; i < batch; ++i) rawBatch.insert(rawBatch.end(), frame.begin(), frame.end());
  const int64_t batchBytes = static_cast<int64_t>(rawBatch.size());
  constexpr int kBatches = 40;
  int64_t engineBytes = 0, rawBytes = 0;
  double engineUs = 0, rawUs = 0;
  for (auto _ : state) {
    double start = NowUs();
    for (int b = 0; b < kBatches; ++b) {
      for (int i = 0; i < batch; ++i) rig.EngineSend(payload);
      engineBytes += batchBytes;
      if (!rig.PeerWaitBytes(Rig::kEngine, engineBytes)) {
        state.SkipWithError("peer did not receive the engine's batch");
        return;
      }
    }
    engineUs += NowUs() - start;
    start = NowUs();
    for (int b = 0; b < kBatches; ++b) {
      rig.RawSend(rawBatch);
      rawBytes += batchBytes;
      if (!rig.PeerWaitBytes(Rig::kRaw, rawBytes)) {
        state.SkipWithError("peer did not receive the raw batch");
        return;
      }
    }
    rawUs += NowUs() - start;
  }
  state.counters["engine_MBps"] = static_cast<double>(engineBytes) / engineUs;
  state.counters["raw_MBps"] = static_cast<double>(rawBytes) / rawUs;
  state.counters["rate_ratio"] = rawUs / engineUs;
}
BENCHMARK(BM_ThroughputBackToBack)
    ->Arg(16384)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
