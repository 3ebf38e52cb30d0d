#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "devserver/LoopbackTcpPeer.h"
#include "devserver/ReliableUdpLoopbackPeer.h"
#include "net/core/CompactScalar.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "support/CountingAllocator.h"
#include "support/CountingSocketOwner.h"

// Reliable UDP between two engine UDP sockets on the loopback beside the TCP engine on the
// loopback, in the same run, both on a networker pool of one thread as in the client: one-way
// batches of messages of one size, messages/s and MB/s of payload, their ratio (reliable UDP /
// TCP), and each engine's allocations per message once warm.
namespace {

using test_support::NowUs;

// The TCP engine's socket to a loopback peer that only counts what arrives.
class TcpRig {
 public:
  TcpRig() : m_peer(SinkOptions()), m_pool(Net::CThreadPool::Create(nullptr, 1)) {
    m_pool->RegisterReferrer(&m_owner, true);
    m_socket = Net::CSuperSocket::New(&m_owner, Net::SocketType::Tcp).socket;
    m_socket->SetNonBlockingAndConnect(m_peer.GetAddress());
    m_pool->AssociateSocket(m_socket);
    if (!m_peer.WaitAccepted(1)) throw std::runtime_error("engine connect failed");
    while (!m_owner.connected) std::this_thread::yield();
  }
  ~TcpRig() {
    m_owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&m_owner);
    m_pool.reset();
  }

  void Send(const std::vector<uint8_t>& payload) {
    Net::CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    m_socket->AddToSendQueueWithSplitterAndSignal_Copy(frags, Net::SendOpt(), false);
  }
  bool WaitBytes(int64_t bytes) { return m_peer.WaitReceivedBytes(1, bytes); }

 private:
  static devserver::LoopbackTcpPeer::Options SinkOptions() {
    devserver::LoopbackTcpPeer::Options options;
    options.keepPayloads = false;
    return options;
  }

  devserver::LoopbackTcpPeer m_peer;
  test_support::CountingSocketOwner m_owner;
  std::unique_ptr<Net::CThreadPoolImpl> m_pool;
  Net::RefCount<Net::CSuperSocket> m_socket;
};

// Framed bytes of one message on the TCP stream: 13 57, compact length, payload.
int64_t TcpFramedLength(size_t payload) {
  uint8_t scalar[Net::kCompactScalarMaxLength];
  return 2 + Net::EncodeCompactScalar(static_cast<int64_t>(payload), scalar) +
         static_cast<int64_t>(payload);
}

struct Run {
  double us = 0;
  int64_t allocations = 0;
};

void BM_ReliableUdpBesideTcp(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const int batch = static_cast<int>(std::clamp<size_t>((2u << 20) / size, 64, 4096));
  devserver::ReliableUdpLoopbackPeer::Options options;
  options.keepDelivered = false;
  devserver::ReliableUdpLoopbackPair pair(options);
  if (!pair.IsOpen()) {
    state.SkipWithError("no loopback UDP sockets");
    return;
  }
  TcpRig tcp;
  const std::vector<uint8_t> payload(size, 0x33);
  int64_t udpDelivered = 0, tcpBytes = 0;

  auto udpBatch = [&] {
    for (int i = 0; i < batch; ++i) {
      if (!pair.Peer(0).Send(payload.data(), static_cast<int>(payload.size()))) return false;
    }
    udpDelivered += batch;
    return pair.Peer(1).WaitDelivered(static_cast<size_t>(udpDelivered),
                                      std::chrono::milliseconds(120000));
  };
  auto tcpBatch = [&] {
    for (int i = 0; i < batch; ++i) tcp.Send(payload);
    tcpBytes += batch * TcpFramedLength(size);
    return tcp.WaitBytes(tcpBytes);
  };
  auto timed = [](Run& run, auto& body) {
    const int64_t allocations = test_support::AllocationCount();
    const double start = NowUs();
    const bool done = body();
    run.us += NowUs() - start;
    run.allocations += test_support::AllocationCount() - allocations;
    return done;
  };
  if (!udpBatch() || !tcpBatch()) {  // warm-up: pools, queue items, windows, buffers
    state.SkipWithError("the warm-up did not arrive");
    return;
  }
  Run udp, reference;
  int64_t messages = 0;
  for (auto _ : state) {
    if (!timed(udp, udpBatch) || !timed(reference, tcpBatch)) {
      state.SkipWithError("a batch did not arrive");
      return;
    }
    messages += batch;
  }
  const double bytes = static_cast<double>(messages) * static_cast<double>(size);
  state.counters["rudp_msgps"] = static_cast<double>(messages) / udp.us * 1e6;
  state.counters["tcp_msgps"] = static_cast<double>(messages) / reference.us * 1e6;
  state.counters["rudp_MBps"] = bytes / udp.us;
  state.counters["tcp_MBps"] = bytes / reference.us;
  state.counters["rate_ratio"] = reference.us / udp.us;
  state.counters["rudp_allocs_per_msg"] =
      static_cast<double>(udp.allocations) / static_cast<double>(messages);
  state.counters["tcp_allocs_per_msg"] =
      static_cast<double>(reference.allocations) / static_cast<double>(messages);
}
BENCHMARK(BM_ReliableUdpBesideTcp)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(16384)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
