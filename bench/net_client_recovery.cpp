#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "JoinSink.h"
#include "devserver/LoopbackServer.h"
#include "net/client/LocalAddressCache.h"
#include "net/client/NetClientImpl.h"
#include "net/runtime/NetConfig.h"
#include "support/CountingAllocator.h"

// Connection recovery and server UDP against the test server on 127.0.0.1, each beside its
// reference in the same run: a cut of the link to OnServerOnline beside a fresh Connect to
// OnJoinServerComplete; reliable echo throughput and allocations with the numbered store beside
// a client without it; and the one-way time of a 64-byte unreliable message by UDP beside the
// same message by TCP.
namespace {

using devserver::Bytes;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;
using test_support::NowUs;

constexpr uint16_t kEchoId = 30001;

// The join sink, with the recovery's and server UDP's events.
class Sink : public test_support::JoinSink {
 public:
  void OnServerOnline(Net::CRemoteOnlineEventArgs&) override { ++online; }
  void OnChangeServerUdpState(Net::ErrorType reason) override {
    if (reason == Net::ErrorType::Ok) matched = true;
  }
  bool matched = false;
  int online = 0;
};

// Echoes every echo call; records when each user message arrived and by which road.
struct Server {
  explicit Server(bool keys) : server(Options(keys)) {}
  LoopbackServerOptions Options(bool keys) {
    LoopbackServerOptions options;
    options.settings.enableEncryptedMessaging = keys;
    options.settings.fastEncryptedMessageKeyLength = 0;
    options.serverUdp = true;
    options.onOtherArrival = [this](int, const Bytes& m, const devserver::MessageArrival& a,
                                    std::vector<Bytes>& out) {
      if (m.size() >= 3 && m[0] == 1 && (m[1] | m[2] << 8) == kEchoId) out.push_back(m);
      if (!m.empty() && m[0] == 2) {
        arrivalUs.store(NowUs());
        arrivedByUdp.store(a.udp);
        arrivals.fetch_add(1);
      }
    };
    return options;
  }
  std::atomic<double> arrivalUs{0};
  std::atomic<bool> arrivedByUdp{false};
  std::atomic<int64_t> arrivals{0};
  LoopbackServer server;
};

template <class Done>
void Pump(Net::CNetClientImpl& client, Done done) {
  const double deadline = NowUs() + 10e6;
  while (!done()) {
    client.FrameMove(0, nullptr);
    if (NowUs() > deadline) throw std::runtime_error("the benchmark's wait ran out");
  }
}

struct Client {
  Client() { client.SetEventSink(&sink); }
  void Join(uint16_t port, bool recovery) {
    Net::CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = port;
    param.enableAutoConnectionRecovery = recovery;
    sink.joined = 0;
    client.Connect(param);
    Pump(client, [&] { return sink.joined != 0; });
    if (sink.joined < 0) throw std::runtime_error("join failed");
  }
  void Echo(int count) {
    std::vector<uint8_t> call{1, static_cast<uint8_t>(kEchoId & 0xFF),
                              static_cast<uint8_t>(kEchoId >> 8)};
    call.resize(64, 0x5A);
    const Net::HostID to = Net::HostID_Server;
    const int64_t before = sink.replies;
    for (int i = 0; i < count; ++i) {
      Net::CSendFragRefs fragments;
      fragments.Add(call.data(), static_cast<int>(call.size()));
      Net::FavoriteLV lv;
      int compressed = 0;
      Net::SendOpt options(Net::RmiContext::ReliableSend);
      client.Send(fragments, options, &to, 1, compressed, lv);
    }
    Pump(client, [&] { return sink.replies >= before + count; });
  }
  Sink sink;
  Net::CNetClientImpl client;
};

void BM_CutToServerOnline(benchmark::State& state) {
  Net::CLocalAddressCache::SetSource([] { return std::vector<std::string>{"10.20.30.40"}; });
  const int64_t networkWait = Net::CNetConfig::AutoConnectionRecoveryNetworkWaitMs;
  Net::CNetConfig::AutoConnectionRecoveryNetworkWaitMs = 0;
  Server server(true);
  Client recovering;
  recovering.Join(server.server.GetPort(), true);
  Client fresh;
  std::vector<double> cutUs, connectUs;
  for (auto _ : state) {
    const int online = recovering.sink.online;
    const int connection = server.server.SessionConnection(recovering.client.GetLocalHostID());
    double start = NowUs();
    server.server.CutLink(connection, true, false);
    Pump(recovering.client, [&] { return recovering.sink.online > online; });
    cutUs.push_back(NowUs() - start);
    if (recovering.sink.left) throw std::runtime_error("the recovery failed");

    start = NowUs();
    fresh.Join(server.server.GetPort(), false);
    connectUs.push_back(NowUs() - start);
    fresh.client.Disconnect();
  }
  test_support::ReportLatencyPercentiles(state, cutUs, connectUs);
  Net::CNetConfig::AutoConnectionRecoveryNetworkWaitMs = networkWait;
  Net::CLocalAddressCache::SetSource(nullptr);
}
BENCHMARK(BM_CutToServerOnline)->Iterations(60)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Batches of reliable echoes; Arg 1 with the numbered store, Arg 0 without.
void BM_ReliableEchoes(benchmark::State& state) {
  const bool store = state.range(0) != 0;
  constexpr int kBatch = 100;
  Server server(true);
  Client client;
  client.Join(server.server.GetPort(), store);
  for (int warm = 0; warm < 20; ++warm) client.Echo(kBatch);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    client.Echo(kBatch);
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["allocs/message"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kBatch);
}
BENCHMARK(BM_ReliableEchoes)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A 64-byte user message to the server, one way: unreliable by UDP once matched, beside the
// same bytes reliable, which always take TCP.
void BM_UnreliableOneWay64(benchmark::State& state) {
  Server server(false);
  Client client;
  client.Join(server.server.GetPort(), false);
  const uint8_t bytes[64] = {};
  const Net::HostID to = Net::HostID_Server;
  const auto send = [&](bool reliable) {
    const int64_t before = server.arrivals.load();
    const double start = NowUs();
    client.client.SendUserMessage(&to, 1,
                                  reliable ? Net::RmiContext::ReliableSend
                                           : Net::RmiContext::UnreliableSend,
                                  bytes, static_cast<int>(sizeof bytes));
    Pump(client.client, [&] { return server.arrivals.load() > before; });
    return server.arrivalUs.load() - start;
  };
  send(false);  // asks for the socket; the punch follows
  Pump(client.client, [&] { return client.sink.matched; });
  std::vector<double> udpUs, tcpUs;
  for (auto _ : state) {
    udpUs.push_back(send(false));
    if (!server.arrivedByUdp.load()) throw std::runtime_error("the unreliable message took TCP");
    tcpUs.push_back(send(true));
  }
  test_support::ReportLatencyPercentiles(state, udpUs, tcpUs);
}
BENCHMARK(BM_UnreliableOneWay64)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
