#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devserver/LoopbackServer.h"
#include "net/client/NetClientImpl.h"
#include "net/runtime/NetConfig.h"
#include "support/CountingAllocator.h"

// Two clients that the test server groups, on 127.0.0.1, the game's thread model (the
// manager's net-worker thread, callbacks in FrameMove): a 64-byte user message to the peer and
// back, reliable and unreliable, relayed through the server beside direct after the punch; and
// the broadcast layer's cost per send to 1, 8 and 64 copies of the peer, with the allocations
// per send once warm.
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

constexpr Net::HostID kGroup = 100;

// Counts what arrives; the peer side sends each message back.
class EchoSink : public Net::INetClientEvent {
 public:
  void OnError(Net::ErrorInfo*) override {}
  void OnWarning(Net::ErrorInfo*) override {}
  void OnInformation(Net::ErrorInfo*) override {}
  void OnException(const Net::Exception&) override {}
  void OnNoRmiProcessed(Net::RmiID) override {}
  void OnJoinServerComplete(Net::ErrorInfo* e, const Net::ByteArray&) override {
    joined = e->errorType == Net::ErrorType::Ok;
  }
  void OnLeaveServer(Net::ErrorInfo*) override {}
  void OnP2PMemberJoin(Net::HostID member, Net::HostID, int, const Net::ByteArray&) override {
    if (member != self->GetLocalHostID()) peer = member;
  }
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType reason) override {
    direct = reason == Net::ErrorType::Ok;
  }
  void OnSynchronizeServerTime() override {}
  void OnReceiveUserMessage(Net::HostID sender, const Net::RmiContext& context, uint8_t* data,
                            int length) override {
    ++received;
    if (echo) {
      self->SendUserMessage(&sender, 1,
                            context.reliability == Net::MessageReliability::Reliable
                                ? Net::RmiContext::ReliableSend
                                : Net::RmiContext::UnreliableSend,
                            data, length);
    }
  }

  Net::CNetClientImpl* self = nullptr;
  bool echo = false;
  bool joined = false;
  bool direct = false;
  Net::HostID peer = Net::HostID_None;
  int64_t received = 0;
};

struct Pair {
  Pair(bool direct) {
    Net::CNetConfig::P2PHolepunchIntervalMs = 20;
    Net::CNetConfig::ServerHolepunchIntervalMs = 20;
    LoopbackServerOptions options;
    options.serverUdp = true;
    server = std::make_unique<LoopbackServer>(options);
    if (!direct) server->Withhold(devserver::PeerStep::NewDirectConnection, true);
    for (int i = 0; i < 2; ++i) {
      clients[i] = std::make_unique<Net::CNetClientImpl>();
      sinks[i].self = clients[i].get();
      clients[i]->SetEventSink(&sinks[i]);
      Net::CNetConnectionParam param;
      param.serverIP = "127.0.0.1";
      param.serverPort = server->GetPort();
      clients[i]->Connect(param);
      Pump([&] { return sinks[i].joined; });
    }
    sinks[1].echo = true;
    server->OfferUdpSocket(1);
    server->OfferUdpSocket(2);
    server->MakeGroup(kGroup, {1, 2});
    Pump([&] { return sinks[0].peer != Net::HostID_None && sinks[1].peer != Net::HostID_None; });
    if (direct) {
      Send(Net::RmiContext::ReliableSend);  // interest in the peer starts the punch
      Pump([&] { return sinks[0].direct && sinks[1].direct; });
    }
  }
  ~Pair() {
    for (auto& client : clients) client.reset();
    server.reset();
  }
  template <class Done>
  void Pump(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("peers timed out");
      for (auto& client : clients) {
        if (client) client->FrameMove(0, nullptr);
      }
    }
  }
  void Send(const Net::RmiContext& context) {
    uint8_t bytes[64] = {};
    clients[0]->SendUserMessage(&sinks[0].peer, 1, context, bytes, sizeof bytes);
  }
  // One message to the peer and its echo back; false when an unreliable one was lost.
  bool RoundTrip(const Net::RmiContext& context) {
    const int64_t before = sinks[0].received;
    Send(context);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (sinks[0].received == before) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      clients[0]->FrameMove(0, nullptr);
      clients[1]->FrameMove(0, nullptr);
    }
    return true;
  }

  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<Net::CNetClientImpl> clients[2];
  EchoSink sinks[2];
};

void BM_PeerRoundTrip(benchmark::State& state) {
  const bool direct = state.range(0) != 0;
  const bool reliable = state.range(1) != 0;
  Pair pair(direct);
  const Net::RmiContext& context =
      reliable ? Net::RmiContext::ReliableSend : Net::RmiContext::UnreliableSend;
  int64_t lost = 0;
  for (auto _ : state) {
    if (!pair.RoundTrip(context)) ++lost;
  }
  state.counters["lost"] = static_cast<double>(lost);
  state.SetLabel(std::string(direct ? "direct " : "relayed ") + (reliable ? "reliable" : "unreliable"));
}
BENCHMARK(BM_PeerRoundTrip)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})
    ->UseRealTime()->Unit(benchmark::kMicrosecond);

// Reliable bytes one way, 1 KiB messages, until the peer has them all.
void BM_PeerReliableThroughput(benchmark::State& state) {
  const bool direct = state.range(0) != 0;
  Pair pair(direct);
  pair.sinks[1].echo = false;
  constexpr int kMessages = 512;
  uint8_t bytes[1024] = {};
  for (auto _ : state) {
    const int64_t target = pair.sinks[1].received + kMessages;
    for (int i = 0; i < kMessages; ++i) {
      pair.clients[0]->SendUserMessage(&pair.sinks[0].peer, 1, Net::RmiContext::ReliableSend,
                                       bytes, sizeof bytes);
    }
    pair.Pump([&] { return pair.sinks[1].received >= target; });
  }
  state.SetBytesProcessed(state.iterations() * kMessages * static_cast<int64_t>(sizeof bytes));
  state.SetLabel(direct ? "direct" : "relayed");
}
BENCHMARK(BM_PeerReliableThroughput)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The broadcast layer alone: one unreliable send naming the peer n times (one copy goes out),
// beside the same send to the server (the game's road).
void BM_BroadcastLayerSend(benchmark::State& state) {
  const bool direct = state.range(0) != 0;
  const int copies = static_cast<int>(state.range(1));
  Pair pair(direct);
  pair.sinks[1].echo = false;
  std::vector<Net::HostID> receivers(static_cast<size_t>(copies), pair.sinks[0].peer);
  if (state.range(2) != 0) receivers.assign(static_cast<size_t>(copies), Net::HostID_Server);
  uint8_t bytes[64] = {};
  for (int i = 0; i < 100; ++i) {
    pair.clients[0]->SendUserMessage(receivers.data(), copies, Net::RmiContext::UnreliableSend,
                                     bytes, sizeof bytes);
  }
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) {
    pair.clients[0]->SendUserMessage(receivers.data(), copies, Net::RmiContext::UnreliableSend,
                                     bytes, sizeof bytes);
  }
  state.counters["allocs/send"] = static_cast<double>(test_support::AllocationCount() -
                                                      allocationsBefore) /
                                  static_cast<double>(state.iterations());
  state.SetLabel(std::string(state.range(2) ? "server" : direct ? "direct" : "relayed"));
}
BENCHMARK(BM_BroadcastLayerSend)
    ->Args({0, 1, 0})->Args({0, 8, 0})->Args({0, 64, 0})
    ->Args({1, 1, 0})->Args({1, 8, 0})->Args({1, 64, 0})
    ->Args({0, 1, 1})
    ->Iterations(20000)  // the peer is not pumped meanwhile: a bound on what waits for it
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
