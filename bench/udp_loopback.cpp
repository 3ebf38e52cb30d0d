#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/epoll.h>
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

#include "net/core/CompactScalar.h"
#include "net/core/SendFragRefs.h"
#include "net/core/SocketOwner.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "net/transport/udp/UdpDatagram.h"
#include "BenchTiming.h"
#include "support/CountingSocketOwner.h"

// Two engine UDP sockets on the loopback, served by one networker as in the client, beside two
// plain sockets that send and receive the same datagrams with sendto and recvfrom: one-way
// latency of a 64-byte message (p50, p99; with the default coalesce interval and none) and the
// throughput of 1 KiB messages, each with the raw figure and the ratio in the same run. The
// latency has a second reference, "hop": plain sockets whose datagram is received by another
// thread asleep in epoll_wait, as the engine's networker is, which the raw figure (sender and
// receiver on one thread) never pays.
namespace {

using test_support::NowUs;

// The datagram the engine sends for a lone message: a whole unit, 13 57 <length> payload.
std::vector<uint8_t> EngineDatagram(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> unit{0x13, 0x57};
  uint8_t length[Net::kCompactScalarMaxLength];
  unit.insert(unit.end(), length,
              length + Net::EncodeCompactScalar(static_cast<int64_t>(payload.size()), length));
  unit.insert(unit.end(), payload.begin(), payload.end());
  Net::FragHeader header;
  header.splitter = Net::UdpSplitter(Net::UdpDatagramKind_Fragment, 1);
  header.packetLength = static_cast<int32_t>(unit.size());
  header.packetID = 1;
  std::vector<uint8_t> datagram(Net::kUdpFragHeaderMaxLength);
  datagram.resize(static_cast<size_t>(Net::WriteFragHeader(header, datagram.data())));
  datagram.insert(datagram.end(), unit.begin(), unit.end());
  return datagram;
}

int RawSocket() {
  const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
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
  return descriptor;
}

// A plain socket received by a thread of its own that sleeps in epoll_wait between datagrams,
// waking at least every millisecond as a networker does, and counts them.
class HopReceiver {
 public:
  HopReceiver() : m_socket(RawSocket()), m_epoll(epoll_create1(0)) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLET;
    if (m_epoll < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_socket, &event) != 0) {
      throw std::runtime_error("epoll failed");
    }
    socklen_t length = sizeof m_address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&m_address), &length);
    m_thread = std::thread([this] { Run(); });
  }
  ~HopReceiver() {
    m_stop.store(true);
    m_thread.join();
    close(m_epoll);
    close(m_socket);
  }
  const sockaddr_in& Address() const { return m_address; }
  std::atomic<int64_t> received{0};

 private:
  void Run() {
    uint8_t buffer[Net::kUdpReceiveLength];
    while (!m_stop.load()) {
      epoll_event events[4];
      if (epoll_wait(m_epoll, events, 4, 1) <= 0) continue;
      while (recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        received.fetch_add(1, std::memory_order_release);
      }
    }
  }

  const int m_socket;
  const int m_epoll;
  sockaddr_in m_address{};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class Rig {
 public:
  Rig() : m_pool(Net::CThreadPool::Create(nullptr, 1)) {
    m_pool->RegisterReferrer(&m_owner, true);
    for (auto* socket : {&m_a, &m_b}) {
      *socket = Net::CSuperSocket::New(&m_owner, Net::SocketType::Udp).socket;
      if ((*socket)->Bind("127.0.0.1", 0) != 0) throw std::runtime_error("bind failed");
      m_pool->AssociateSocket(*socket);
    }
    m_to = m_b->GetLocalAddr();
    m_rawFrom = RawSocket();
    m_rawTo = RawSocket();
    socklen_t length = sizeof m_rawAddress;
    getsockname(m_rawTo, reinterpret_cast<sockaddr*>(&m_rawAddress), &length);
  }
  ~Rig() {
    m_owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&m_owner);
    m_pool.reset();
    close(m_rawFrom);
    close(m_rawTo);
  }

  void EngineSend(const std::vector<uint8_t>& payload) {
    Net::CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    m_a->AddToSendQueueWithSplitterAndSignal_Copy(2, 0, m_to, frags, Net::GetPreciseCurrentTimeMs(),
                                                  Net::SendOpt());
  }
  void EngineWaitReceived(int64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_owner.received.load(std::memory_order_acquire) < count) {
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("engine lost a datagram");
      std::this_thread::yield();
    }
  }
  // Of the queue toward the receiver, which the first message makes.
  void SetCoalesceInterval(int32_t ms) { m_a->SetCoalesceInterval(m_to, ms); }
  void RawSend(const std::vector<uint8_t>& datagram) {
    if (sendto(m_rawFrom, datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&m_rawAddress),
               sizeof m_rawAddress) != static_cast<ssize_t>(datagram.size())) {
      throw std::runtime_error("raw send failed");
    }
  }
  void HopSendAndWait(const std::vector<uint8_t>& datagram) {
    const int64_t count = m_hop.received.load() + 1;
    if (sendto(m_rawFrom, datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&m_hop.Address()),
               sizeof m_hop.Address()) != static_cast<ssize_t>(datagram.size())) {
      throw std::runtime_error("hop send failed");
    }
    // The same wait as the engine's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_hop.received.load(std::memory_order_acquire) < count) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("hop lost one");
      std::this_thread::yield();
    }
  }
  void RawReceive() {
    uint8_t buffer[Net::kUdpReceiveLength];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    if (recvfrom(m_rawTo, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) <=
        0) {
      throw std::runtime_error("raw receive failed");
    }
  }

 private:
  test_support::CountingSocketOwner m_owner;
  std::unique_ptr<Net::CThreadPoolImpl> m_pool;
  Net::RefCount<Net::CSuperSocket> m_a, m_b;
  Net::AddrPort m_to;
  int m_rawFrom = -1, m_rawTo = -1;
  sockaddr_in m_rawAddress{};
  HopReceiver m_hop;
};

// Arguments: the coalesce interval in ms (1 the default), and a pause in ms before each
// message and each raw datagram. Back to back (pause 0), every message finds the queue that
// the last one left empty and waits out the interval; after a pause longer than the interval
// the queue is due and the message should leave at once.
void BM_OneWayLatency64(benchmark::State& state) {
  Rig rig;
  const std::vector<uint8_t> payload(64, 0x5A);
  const std::vector<uint8_t> datagram = EngineDatagram(payload);
  const auto pause = std::chrono::milliseconds(state.range(1));
  std::vector<double> engineUs, rawUs, hopUs;
  int64_t received = 0;
  rig.EngineSend(payload);
  rig.EngineWaitReceived(++received);
  rig.SetCoalesceInterval(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    double start = NowUs();
    rig.EngineSend(payload);
    rig.EngineWaitReceived(++received);
    engineUs.push_back(NowUs() - start);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    start = NowUs();
    rig.RawSend(datagram);
    rig.RawReceive();
    rawUs.push_back(NowUs() - start);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    start = NowUs();
    rig.HopSendAndWait(datagram);
    hopUs.push_back(NowUs() - start);
  }
  test_support::ReportLatencyPercentiles(state, engineUs, rawUs);
  test_support::ReportReferencePercentiles(state, engineUs, hopUs, "hop");
}
BENCHMARK(BM_OneWayLatency64)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 3})
    ->Iterations(1500)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Batches small enough for the receive buffers: loopback drops nothing then.
void BM_Throughput1K(benchmark::State& state) {
  constexpr int kBatch = 128;
  Rig rig;
  const std::vector<uint8_t> payload(1024, 0x5A);
  const std::vector<uint8_t> datagram = EngineDatagram(payload);
  double engineUs = 0, rawUs = 0;
  int64_t received = 0, messages = 0;
  for (auto _ : state) {
    double start = NowUs();
    for (int i = 0; i < kBatch; ++i) rig.EngineSend(payload);
    received += kBatch;
    rig.EngineWaitReceived(received);
    engineUs += NowUs() - start;
    start = NowUs();
    for (int i = 0; i < kBatch; ++i) rig.RawSend(datagram);
    for (int i = 0; i < kBatch; ++i) rig.RawReceive();
    rawUs += NowUs() - start;
    messages += kBatch;
  }
  const double engineRate = static_cast<double>(messages) / engineUs * 1e6;
  const double rawRate = static_cast<double>(messages) / rawUs * 1e6;
  state.counters["engine_msgs/s"] = engineRate;
  state.counters["raw_msgs/s"] = rawRate;
  state.counters["engine_MB/s"] = engineRate * 1024 / 1e6;
  state.counters["raw_MB/s"] = rawRate * 1024 / 1e6;
  state.counters["rate_ratio"] = engineRate / rawRate;
}
BENCHMARK(BM_Throughput1K)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
