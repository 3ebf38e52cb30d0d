#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "net/runtime/NetConfig.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "support/CountingAllocator.h"
#include "support/CountingSocketOwner.h"

// Reliable UDP between two engine UDP sockets on the loopback beside the TCP engine on the
// loopback, in the same run, both on a networker pool of one thread as in the client: one-way
// batches of messages of one size, messages/s and MB/s of payload, their ratio (reliable UDP /
// TCP), and each engine's allocations per message once warm. A third figure bounds what reliable
// UDP can reach here: plain blocking sockets on one thread send and receive the same number of
// datagrams of a full frame's size (the MTU), with no acknowledgements.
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

// Two plain UDP sockets on 127.0.0.1 with the client's buffer sizes; one thread sends and
// receives, a receive-buffer's worth at a time, so that the loopback drops nothing.
class RawUdpPair {
 public:
  RawUdpPair() {
    for (int& descriptor : m_sockets) {
      descriptor = socket(AF_INET, SOCK_DGRAM, 0);
      setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &Net::CNetConfig::UdpSendBufferLength_Client,
                 sizeof(int));
      setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &Net::CNetConfig::UdpRecvBufferLength_Client,
                 sizeof(int));
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("raw bind failed");
      }
    }
    socklen_t length = sizeof m_to;
    getsockname(m_sockets[1], reinterpret_cast<sockaddr*>(&m_to), &length);
  }
  ~RawUdpPair() {
    for (const int descriptor : m_sockets) close(descriptor);
  }
  // count datagrams of length bytes from one socket to the other; false on a failure.
  bool Transfer(int64_t count, size_t length) {
    std::vector<uint8_t> datagram(length, 0x33);
    const int64_t burst = std::max<int64_t>(
        1, Net::CNetConfig::UdpRecvBufferLength_Client / 4 / static_cast<int64_t>(length));
    for (int64_t done = 0; done < count;) {
      const int64_t now = std::min(burst, count - done);
      for (int64_t i = 0; i < now; ++i) {
        if (sendto(m_sockets[0], datagram.data(), length, 0, reinterpret_cast<sockaddr*>(&m_to),
                   sizeof m_to) != static_cast<ssize_t>(length)) {
          return false;
        }
      }
      for (int64_t i = 0; i < now; ++i) {
        if (recv(m_sockets[1], datagram.data(), length, 0) != static_cast<ssize_t>(length)) {
          return false;
        }
      }
      done += now;
    }
    return true;
  }

 private:
  int m_sockets[2] = {-1, -1};
  sockaddr_in m_to{};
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
  RawUdpPair raw;
  const std::vector<uint8_t> payload(size, 0x33);
  // The data frames a batch fills: its stream bytes (the reliable stream frames messages as
  // TCP does) over a frame's share of them.
  const int64_t frames =
      (batch * TcpFramedLength(size) + Net::ReliableUdpConfig::GetFrameLength() - 1) /
      Net::ReliableUdpConfig::GetFrameLength();
  const auto rawBatch = [&] {
    return raw.Transfer(frames, static_cast<size_t>(Net::CNetConfig::MtuLength));
  };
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
  // Warm-up: pools, queue items, windows, buffers. A few batches, for the window to reach the
  // size it keeps and the pools the number of frames that many in flight take.
  for (int warm = 0; warm < 4; ++warm) {
    if (!udpBatch() || !tcpBatch()) {
      state.SkipWithError("the warm-up did not arrive");
      return;
    }
  }
  Run udp, reference, rawUdp;
  int64_t messages = 0;
  for (auto _ : state) {
    if (!timed(udp, udpBatch) || !timed(reference, tcpBatch) || !timed(rawUdp, rawBatch)) {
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
  state.counters["raw_udp_MBps"] = bytes / rawUdp.us;
  state.counters["rate_ratio_raw_udp"] = rawUdp.us / udp.us;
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
