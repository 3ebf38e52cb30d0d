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

// The TCP engine beside plain sockets, both against the same loopback test peer: round trips of
// one 64-byte message, one-way throughput, and the engine's allocations per message once warm.
// Every figure of the engine comes with the raw one and their ratio (engine / raw for times,
// engine / raw for rates), so one run shows what the engine adds.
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
  void RawSend(const std::vector<uint8_t>& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(m_raw, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("raw send failed");
      sent += static_cast<size_t>(n);
    }
  }
  void RawReceive(size_t length) {
    uint8_t buffer[4096];
    for (size_t got = 0; got < length;) {
      const ssize_t n = recv(m_raw, buffer, std::min(sizeof buffer, length - got), 0);
      if (n <= 0) throw std::runtime_error("raw receive failed");
      got += static_cast<size_t>(n);
    }
  }
  // Waits for the engine's next message beyond count.
  void EngineWaitReceived(int64_t count) {
    while (m_owner.received.load(std::memory_order_acquire) < count) std::this_thread::yield();
  }
  int64_t EngineReceived() const { return m_owner.received.load(); }
  bool PeerWaitBytes(int connection, int64_t bytes) {
    return m_peer.WaitReceivedBytes(connection, bytes);
  }

 private:
  LoopbackTcpPeer m_peer;
  test_support::CountingSocketOwner m_owner;
  std::unique_ptr<Net::CThreadPoolImpl> m_pool;
  Net::RefCount<Net::CSuperSocket> m_engine;
  int m_raw = -1;
};

void BM_RoundTrip64(benchmark::State& state) {
  LoopbackTcpPeer::Options echo;
  echo.echo = true;
  echo.keepPayloads = false;
  Rig rig(echo);
  const std::vector<uint8_t> payload(64, 0x5A);
  const std::vector<uint8_t> frame = Frame(payload);
  std::vector<double> engineUs, rawUs;
  for (int warm = 0; warm < 100; ++warm) {
    rig.EngineSend(payload);
    rig.EngineWaitReceived(warm + 1);
    rig.RawSend(frame);
    rig.RawReceive(frame.size());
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
  }
  test_support::ReportLatencyPercentiles(state, engineUs, rawUs);
}
BENCHMARK(BM_RoundTrip64)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One batch per iteration through the engine, then the same bytes through the plain socket,
// both one way into the peer, which only counts them.
void BM_Throughput(benchmark::State& state) {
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

  int64_t engineBytes = 0, rawBytes = 0;
  double engineUs = 0, rawUs = 0;
  int64_t engineAllocations = 0, rawAllocations = 0, messages = 0;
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
    engineUs += NowUs() - start;
    engineAllocations += test_support::AllocationCount() - allocations;

    allocations = test_support::AllocationCount();
    start = NowUs();
    if (!rawRun()) {
      state.SkipWithError("peer did not receive the raw batch");
      return;
    }
    rawUs += NowUs() - start;
    rawAllocations += test_support::AllocationCount() - allocations;
    messages += batch;
  }
  const double engineMBps = static_cast<double>(messages) * frame.size() / engineUs;
  const double rawMBps = static_cast<double>(messages) * frame.size() / rawUs;
  state.counters["engine_MBps"] = engineMBps;
  state.counters["raw_MBps"] = rawMBps;
  state.counters["engine_msgps"] = static_cast<double>(messages) / engineUs * 1e6;
  state.counters["raw_msgps"] = static_cast<double>(messages) / rawUs * 1e6;
  state.counters["rate_ratio"] = engineMBps / rawMBps;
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

}  // namespace
