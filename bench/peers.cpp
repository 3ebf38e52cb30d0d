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

// Clients that the test server groups, on 127.0.0.1, the game's thread model (the manager's
// net-worker thread, callbacks in FrameMove): a 64-byte user message to the peer and back,
// reliable and unreliable, relayed through the server beside direct after the punch; and the
// broadcast layer's cost per send to 1, 8 and 64 peers, with the allocations per send once warm.
namespace {

using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

constexpr Net::HostID kGroup = 100;
constexpr int kWarmUpSends = 5000;
constexpr int kMeasuredSends = 5000;

// Counts what arrives; the peer side sends each message back as it was sent (a received
// message's context does not tell how it travelled).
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
    if (member == self->GetLocalHostID()) return;
    peer = member;
    ++members;
  }
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType reason) override {
    direct = reason == Net::ErrorType::Ok;
    directPeers += direct ? 1 : 0;
  }
  void OnSynchronizeServerTime() override {}
  void OnReceiveUserMessage(Net::HostID sender, const Net::RmiContext&, uint8_t* data,
                            int length) override {
    ++received;
    if (echo) self->SendUserMessage(&sender, 1, *echoContext, data, length);
  }

  Net::CNetClientImpl* self = nullptr;
  bool echo = false;
  const Net::RmiContext* echoContext = &Net::RmiContext::ReliableSend;
  bool joined = false;
  bool direct = false;
  Net::HostID peer = Net::HostID_None;  // the last peer that joined
  int members = 0;                      // peers that joined
  int directPeers = 0;                  // paths that became direct
  int64_t received = 0;
};

// A sender (client 0) and peerCount peers, each grouped with the sender alone, relayed or made
// direct by the punch.
struct Pair {
  explicit Pair(bool direct, int peerCount = 1) : clients(1 + peerCount), sinks(1 + peerCount) {
    Net::CNetConfig::P2PHolepunchIntervalMs = 20;
    Net::CNetConfig::ServerHolepunchIntervalMs = 20;
    LoopbackServerOptions options;
    options.serverUdp = true;
    options.settings.enableEncryptedMessaging = true;  // sends ask for it only where named
    server = std::make_unique<LoopbackServer>(options);
    if (!direct) server->Withhold(devserver::PeerStep::NewDirectConnection, true);
    for (size_t i = 0; i < clients.size(); ++i) {
      clients[i] = std::make_unique<Net::CNetClientImpl>();
      sinks[i].self = clients[i].get();
      clients[i]->SetEventSink(&sinks[i]);
      Net::CNetConnectionParam param;
      param.serverIP = "127.0.0.1";
      param.serverPort = server->GetPort();
      clients[i]->Connect(param);
      Pump([&] { return sinks[i].joined; });
      server->OfferUdpSocket(static_cast<int>(i) + 1);
    }
    for (int i = 1; i <= peerCount; ++i) {
      sinks[static_cast<size_t>(i)].echo = true;
      server->MakeGroup(kGroup + i, {1, i + 1});
      peers.push_back(server->HostOf(i + 1));
    }
    Pump([&] {
      for (size_t i = 1; i < sinks.size(); ++i) {
        if (sinks[i].members == 0) return false;
      }
      return sinks[0].members == peerCount;
    });
    if (direct) {
      // Interest in a peer starts the punch.
      uint8_t byte = 0;
      clients[0]->SendUserMessage(peers.data(), peerCount, Net::RmiContext::ReliableSend, &byte, 1);
      Pump([&] {
        for (size_t i = 1; i < sinks.size(); ++i) {
          if (!sinks[i].direct) return false;
        }
        return sinks[0].directPeers >= peerCount;
      });
    }
  }
  ~Pair() {
    for (auto& client : clients) client.reset();
    server.reset();
  }
  template <class Done>
  void Pump(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
  std::vector<std::unique_ptr<Net::CNetClientImpl>> clients;
  std::vector<EchoSink> sinks;
  std::vector<Net::HostID> peers;  // the sender's, in the order they were grouped
};

void BM_PeerRoundTrip(benchmark::State& state) {
  const bool direct = state.range(0) != 0;
  const bool reliable = state.range(1) != 0;
  Pair pair(direct);
  const Net::RmiContext& context =
      reliable ? Net::RmiContext::ReliableSend : Net::RmiContext::UnreliableSend;
  pair.sinks[1].echoContext = &context;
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

// The broadcast layer's road for one unreliable 64-byte send to 1, 8 and 64 peers, relayed (one
// relay message to the server) or direct (a datagram each), beside the same send to the server
// (the game's road); and the same AES-encrypted, which reaches the layer once per receiver. Allocations are those the sending thread makes inside the send, once warm.
void BM_BroadcastLayerSend(benchmark::State& state) {
  const bool direct = state.range(0) != 0;
  const bool toServer = state.range(2) != 0;
  const int peerCount = static_cast<int>(state.range(1));
  const bool encrypted = state.range(3) != 0;
  const Net::RmiContext& context =
      encrypted ? Net::RmiContext::SecureUnreliableSend : Net::RmiContext::UnreliableSend;
  Pair pair(direct, peerCount);
  for (EchoSink& sink : pair.sinks) sink.echo = false;
  std::vector<Net::HostID> receivers = pair.peers;
  if (toServer) receivers.assign(1, Net::HostID_Server);
  const int count = static_cast<int>(receivers.size());
  Net::CNetClientImpl& sender = *pair.clients[0];
  uint8_t bytes[64] = {};
  const auto send = [&] {
    sender.SendUserMessage(receivers.data(), count, context, bytes, sizeof bytes);
  };
  // Between batches the clients run their frames until the networker thread has emptied the
  // server's and the peers' UDP queues, whose pools then stop growing; the warm-up has the same rhythm.
  constexpr int kBatch = 64;
  const auto queued = [&] {
    Net::CriticalSectionLock lock(sender.GetCriticalSection(), true);
    int32_t packets = 0;
    const auto server = std::static_pointer_cast<Net::CRemoteServer_C>(
        sender.GetTaskSubjectByHostID_NOLOCK(Net::HostID_Server));
    if (server && server->toServerUdpSocket) {
      packets +=
          server->toServerUdpSocket->GetUdpSendQueuePacketCount(server->udpLayer.serverUdpAddr);
    }
    for (const Net::HostID peer : pair.peers) {
      if (const auto p = sender.GetPeerByHostID_NOLOCK(peer)) {
        packets += p->GetUdpSendBufferPacketFilledCount();
      }
    }
    return packets;
  };
  const auto settle = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
      for (auto& client : pair.clients) client->FrameMove(0, nullptr);
      std::this_thread::yield();
    } while (queued() > 0 && std::chrono::steady_clock::now() < deadline);
  };
  for (int i = 1; i <= kWarmUpSends; ++i) {
    send();
    if (i % kBatch == 0) settle();
  }
  settle();
  int64_t allocations = 0;
  int64_t sends = 0;
  for (auto _ : state) {
    const int64_t before = test_support::ThreadAllocationCount();
    send();
    allocations += test_support::ThreadAllocationCount() - before;
    if (++sends % kBatch == 0) {
      state.PauseTiming();
      settle();
      state.ResumeTiming();
    }
  }
  state.counters["allocs/send"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetLabel(std::string(toServer ? "server" : direct ? "direct " : "relayed ") +
                 (toServer ? "" : std::to_string(peerCount) + " peers") +
                 (encrypted ? ", AES" : ""));
}
BENCHMARK(BM_BroadcastLayerSend)
    ->Args({0, 1, 0, 0})->Args({0, 8, 0, 0})->Args({0, 64, 0, 0})
    ->Args({1, 1, 0, 0})->Args({1, 8, 0, 0})->Args({1, 64, 0, 0})
    ->Args({0, 1, 1, 0})
    ->Args({0, 8, 0, 1})->Args({1, 8, 0, 1})->Args({0, 1, 1, 1})
    ->Iterations(kMeasuredSends)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
