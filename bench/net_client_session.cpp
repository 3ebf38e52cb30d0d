#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "JoinSink.h"
#include "devserver/LoopbackServer.h"
#include "devserver/LoopbackTcpPeer.h"
#include "net/client/NetClientImpl.h"
#include "net/core/CompactScalar.h"
#include "net/runtime/CryptoRsa.h"
#include "support/CountingAllocator.h"

// The client session as the game runs it (net-worker thread of the manager, user callbacks in
// FrameMove) against the test server on 127.0.0.1: Connect to OnJoinServerComplete beside a
// raw TCP connect and three small frames there and back; and a 64-byte request and its reply
// through the whole client (proxy, layers, TCP, the test server, dispatch, FrameMove, stub)
// beside a raw TCP echo, plain and AES, with the allocations per round trip once warm.
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using devserver::LoopbackTcpPeer;
using test_support::JoinSink;
using test_support::NowUs;

constexpr uint16_t kEchoId = 30001;

// The echo server: every call of the echo id goes back as it came.
LoopbackServerOptions EchoOptions(bool keys) {
  LoopbackServerOptions options;
  options.settings.enableEncryptedMessaging = keys;
  options.settings.fastEncryptedMessageKeyLength = keys ? 512 : 0;
  options.onOtherMessage = [](int, const devserver::Bytes& m, std::vector<devserver::Bytes>& out) {
    if (m.size() >= 3 && m[0] == 1 && (m[1] | m[2] << 8) == kEchoId) out.push_back(m);
  };
  return options;
}

// A plain blocking socket to a peer, for the references.
class RawSocket {
 public:
  explicit RawSocket(uint16_t port) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("raw connect failed");
    }
  }
  ~RawSocket() { close(m_fd); }
  void RoundTrip(const std::vector<uint8_t>& bytes) {
    if (send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("raw send failed");
    }
    uint8_t buffer[4096];
    for (size_t got = 0; got < bytes.size();) {
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) throw std::runtime_error("raw receive failed");
      got += static_cast<size_t>(n);
    }
  }

 private:
  int m_fd = -1;
};

std::vector<uint8_t> Frame(size_t payloadLength) {
  std::vector<uint8_t> frame{0x13, 0x57};
  uint8_t length[Net::kCompactScalarMaxLength];
  frame.insert(frame.end(), length, length + Net::EncodeCompactScalar(payloadLength, length));
  frame.insert(frame.end(), payloadLength, 0x5A);
  return frame;
}

Net::CNetConnectionParam Param(uint16_t port) {
  Net::CNetConnectionParam param;
  param.serverIP = "127.0.0.1";
  param.serverPort = port;
  return param;
}

LoopbackTcpPeer::Options EchoPeer() {
  LoopbackTcpPeer::Options echo;
  echo.echo = true;
  echo.keepPayloads = false;
  return echo;
}

// The test server, a raw echo peer for the reference, and a client with its sink.
struct Rig {
  explicit Rig(bool keys) : server(EchoOptions(keys)), peer(EchoPeer()) {
    client.SetEventSink(&sink);
  }
  LoopbackServer server;
  LoopbackTcpPeer peer;
  JoinSink sink;
  Net::CNetClientImpl client;
};

void BM_ConnectToJoined(benchmark::State& state) {
  const bool keys = state.range(0) != 0;
  Rig rig(keys);
  LoopbackServer& server = rig.server;
  LoopbackTcpPeer& peer = rig.peer;
  JoinSink& sink = rig.sink;
  Net::CNetClientImpl& client = rig.client;
  const std::vector<uint8_t> small = Frame(40);
  std::vector<double> engineUs, rawUs;
  for (auto _ : state) {
    sink.joined = 0;
    double start = NowUs();
    client.Connect(Param(server.GetPort()));
    while (sink.joined == 0) client.FrameMove(0, nullptr);
    engineUs.push_back(NowUs() - start);
    if (sink.joined < 0) throw std::runtime_error("join failed: " + sink.lastError);
    client.Disconnect();

    start = NowUs();
    {
      RawSocket raw(peer.GetPort());
      for (int i = 0; i < 3; ++i) raw.RoundTrip(small);
      rawUs.push_back(NowUs() - start);
    }
  }
  test_support::ReportLatencyPercentiles(state, engineUs, rawUs);
  if (keys) {
    // The client's share of the RSA work: wrapping the key and the credential.
    Net::ByteArray block, wrapped;
    Net::CCryptoRsa::CreateRandomBlock(block, 128);
    const Net::ByteArray blob(server.PublicKeyBlob().data(),
                              static_cast<int>(server.PublicKeyBlob().size()));
    const double start = NowUs();
    for (int i = 0; i < 20; ++i) Net::CCryptoRsa::EncryptSessionKeyByPublicKey(wrapped, block, blob);
    state.counters["client_rsa_us"] = (NowUs() - start) / 10;
  }
}
BENCHMARK(BM_ConnectToJoined)->Arg(0)->Arg(1)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EchoRoundTrip64(benchmark::State& state) {
  const bool keys = state.range(0) != 0;
  Rig rig(keys);
  LoopbackServer& server = rig.server;
  JoinSink& sink = rig.sink;
  Net::CNetClientImpl& client = rig.client;
  client.Connect(Param(server.GetPort()));
  while (sink.joined == 0) client.FrameMove(0, nullptr);
  RawSocket raw(rig.peer.GetPort());

  // The echo call by hand: type 1, the id, a 64-byte payload (the proxies' wire form).
  std::vector<uint8_t> call{1, static_cast<uint8_t>(kEchoId & 0xFF), static_cast<uint8_t>(kEchoId >> 8)};
  call.resize(64, 0x5A);
  const Net::HostID to = Net::HostID_Server;
  const Net::RmiContext context = keys ? Net::RmiContext::SecureReliableSend : Net::RmiContext::ReliableSend;
  const std::vector<uint8_t> frame = Frame(64);
  // Kept from call to call, as the proxies keep theirs per thread: a fresh one would make the
  // send's pooled lists anew on every round trip.
  Net::FavoriteLV lv;
  const auto engineRoundTrip = [&] {
    const int64_t before = sink.replies;
    Net::CSendFragRefs fragments;
    fragments.Add(call.data(), static_cast<int>(call.size()));
    int compressed = 0;
    Net::SendOpt options(context);
    client.Send(fragments, options, &to, 1, compressed, lv);
    while (sink.replies == before) client.FrameMove(0, nullptr);
  };
  for (int warm = 0; warm < 200; ++warm) {
    engineRoundTrip();
    raw.RoundTrip(frame);
  }
  std::vector<double> engineUs, rawUs;
  int64_t allocations = 0, userThreadAllocations = 0;
  for (auto _ : state) {
    const int64_t allocationsBefore = test_support::AllocationCount();
    const int64_t userThreadBefore = test_support::ThreadAllocationCount();
    double start = NowUs();
    engineRoundTrip();
    engineUs.push_back(NowUs() - start);
    allocations += test_support::AllocationCount() - allocationsBefore;
    userThreadAllocations += test_support::ThreadAllocationCount() - userThreadBefore;
    start = NowUs();
    raw.RoundTrip(frame);
    rawUs.push_back(NowUs() - start);
  }
  test_support::ReportLatencyPercentiles(state, engineUs, rawUs);
  // All threads, the test server's included; and the user's thread alone (send, FrameMove).
  state.counters["allocs/roundtrip"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["user_allocs/roundtrip"] =
      static_cast<double>(userThreadAllocations) / static_cast<double>(state.iterations());
  client.Disconnect();
}
BENCHMARK(BM_EchoRoundTrip64)->Arg(0)->Arg(1)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

