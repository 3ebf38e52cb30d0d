// The headless client from its launch to the base camp's first UpdateComplete (update, login,
// the load chain), in wall time and frames, beside a reference taken in the same run against
// the same development servers: the files the run downloaded, fetched bare one after another
// with the engine's HTTP client, and the requests the servers received, sent again bare in
// arrival order over the network client (one join per server), each waiting for its first
// reply. The ratio of the two is the shell's overhead: scenes, frames, checks and writes.
// The same run also counts from the login scene's Start (the update done) beside the round
// trips of the requests the servers received from then on. Each case is one line of options:
// from fresh folders, and on folders a first run filled (nothing downloaded, the kept account).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JoinSink.h"
#include "devserver/DevServers.h"
#include "devserver/MockServer.h"
#include "devserver/TempDir.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/Ref.h"
#include "headless/HeadlessRun.h"
#include "net/client/NetClientImpl.h"
#include "protocol/ProtocolVersion.h"
#include "system/PlatformLog.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The bare downloads: each path in turn, in memory only.
class BareFetcher : public engine::Ref {
 public:
  BareFetcher(std::string base, std::vector<std::string> paths)
      : base_(std::move(base)), paths_(std::move(paths)) {}

  // Seconds for all of them; failed counts the answers that were not a success.
  double FetchAll() {
    const Clock::time_point start = Clock::now();
    engine::HttpClient& client = engine::HttpClient::getInstance();
    if (!paths_.empty()) Fetch(paths_[0]);
    while (done_ < paths_.size() && client.pendingRequests() > 0) {
      client.waitForResponse(std::chrono::seconds(10));
      client.dispatchResponses();
    }
    return SecondsSince(start);
  }
  size_t failed = 0;

 private:
  void Fetch(const std::string& path) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(base_ + path);
    request->setResponseCallback(this, engine::httpResponseSelector(&BareFetcher::OnDone));
    engine::HttpClient::getInstance().send(request);
  }
  void OnDone(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response->isSucceed()) ++failed;
    if (++done_ < paths_.size()) Fetch(paths_[done_]);
  }

  const std::string base_;
  const std::vector<std::string> paths_;
  size_t done_ = 0;
};

struct Replayed {
  double seconds = 0;  // the join and the round trips of the answered requests
  size_t answered = 0;
  size_t silent = 0;   // no reply within the wait (the run's one-way requests)
  bool joined = true;
};

// Pumps the client until done holds or the limit passes; whether done held.
template <class Done>
bool PumpUntil(Net::CNetClientImpl& client, const Done& done, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    client.FrameMove(0, nullptr);
  }
  return true;
}

Net::RmiContext ContextOf(const devserver::MockRequest& request) {
  switch (request.arrival.encryption) {
    case Net::EncryptMode::Secure: return Net::RmiContext::SecureReliableSend;
    case Net::EncryptMode::Fast: return Net::RmiContext::FastEncryptedReliableSend;
    default: return Net::RmiContext::ReliableSend;
  }
}

// The requests one server received during the run, sent again bare over one new connection.
Replayed Replay(devserver::MockServer& server, const std::vector<devserver::MockRequest>& requests) {
  Replayed replayed;
  test_support::JoinSink sink;
  Net::CNetClientImpl client;
  client.SetEventSink(&sink);
  Net::CNetConnectionParam param;
  param.serverIP = "127.0.0.1";
  param.serverPort = server.GetPort();
  param.protocolVersion = protocol::kProtocolVersion;
  Clock::time_point start = Clock::now();
  client.Connect(param);
  if (!PumpUntil(client, [&] { return sink.joined != 0; }, std::chrono::seconds(10)) ||
      sink.joined < 0) {
    replayed.joined = false;
    return replayed;
  }
  replayed.seconds += SecondsSince(start);
  const Net::HostID to = Net::HostID_Server;
  for (const devserver::MockRequest& request : requests) {
    if (request.refused || request.bytes.size() < 3) continue;
    const int64_t before = sink.replies;
    start = Clock::now();
    Net::CSendFragRefs fragments;
    fragments.Add(request.bytes.data(), static_cast<int>(request.bytes.size()));
    Net::FavoriteLV lv;
    int compressed = 0;
    Net::SendOpt options(ContextOf(request));
    client.Send(fragments, options, &to, 1, compressed, lv);
    if (PumpUntil(client, [&] { return sink.replies > before; }, std::chrono::milliseconds(300))) {
      replayed.seconds += SecondsSince(start);
      ++replayed.answered;
    } else {
      ++replayed.silent;
    }
    // The rest of a reply of several messages is taken before the next request.
    server.WaitAnswered();
    PumpUntil(client, [] { return false; }, std::chrono::milliseconds(2));
  }
  client.Disconnect();
  return replayed;
}

// The requests each server received from the given counts on, sent again bare; summed.
Replayed ReplayServers(devserver::DevServers& servers, size_t accountFrom, size_t gameFrom) {
  Replayed sum;
  const std::pair<devserver::MockServer*, size_t> from[] = {{&servers.Account(), accountFrom},
                                                             {&servers.Game(), gameFrom}};
  for (const auto& [server, first] : from) {
    std::vector<devserver::MockRequest> requests = server->Requests();
    requests.erase(requests.begin(),
                   requests.begin() + static_cast<std::ptrdiff_t>(std::min(first, requests.size())));
    const Replayed replayed = Replay(*server, requests);
    sum.joined = sum.joined && replayed.joined;
    sum.seconds += replayed.seconds;
    sum.answered += replayed.answered;
    sum.silent += replayed.silent;
  }
  return sum;
}

// The bare round trips, summed over the runs.
struct BareNetTotals {
  double seconds = 0, answered = 0, silent = 0;

  void Add(benchmark::State& state, const Replayed& replayed) {
    if (!replayed.joined) state.SkipWithError("a bare join failed");
    seconds += replayed.seconds;
    answered += static_cast<double>(replayed.answered);
    silent += static_cast<double>(replayed.silent);
  }
  void Report(benchmark::State& state, double runs) const {
    state.counters["ref_net_ms"] = 1e3 * seconds / runs;
    state.counters["requests_answered"] = answered / runs;
    state.counters["requests_silent"] = silent / runs;
  }
};

// A headless run to the base camp's first UpdateComplete; false (the state told) when it failed.
bool RunToBaseCamp(benchmark::State& state, HeadlessOptions options,
                   std::unique_ptr<CHeadlessRun>& run) {
  options.accountPort = 0;
  options.stopAfterBaseCamp = true;
  std::ostringstream out;
  run = std::make_unique<CHeadlessRun>(options, out);
  if (run->Run() == 0) return true;
  state.SkipWithError(("the run failed: " + out.str()).c_str());
  return false;
}

// One launch case: the options of its run, and whether a first run fills its folders.
struct LaunchCase {
  bool keptFolders = false;
  void (*options)(HeadlessOptions&) = [](HeadlessOptions&) {};
};

void BM_LaunchToBaseCamp(benchmark::State& state, LaunchCase launch) {
  const engine::LogCapture quiet;
  double launchSeconds = 0, frames = 0, httpSeconds = 0, files = 0, startSeconds = 0;
  BareNetTotals net, startNet;
  for (auto _ : state) {
    const test_support::TempDir data;
    HeadlessOptions options;
    launch.options(options);
    std::unique_ptr<CHeadlessRun> run;
    if (launch.keptFolders) {
      state.PauseTiming();
      options.dataDir = data.path() + "/kept";
      const bool filled = RunToBaseCamp(state, options, run);
      run.reset();
      state.ResumeTiming();
      if (!filled) break;
    }
    if (!RunToBaseCamp(state, options, run)) break;
    launchSeconds += run->ToBaseCamp().wallSeconds;
    frames += static_cast<double>(run->ToBaseCamp().frames);
    startSeconds += run->FromLogInStart().wallSeconds;

    devserver::DevServers& servers = *run->Servers();
    const std::vector<std::string> paths = servers.Http().requestedPaths();
    auto fetcher = engine::adoptRef(new BareFetcher(servers.UpdateUrl(), paths));
    httpSeconds += fetcher->FetchAll();
    files += static_cast<double>(paths.size());
    if (fetcher->failed) state.SkipWithError("a bare download failed");

    const Replayed all = ReplayServers(servers, 0, 0);
    net.Add(state, all);
    const CHeadlessRun::RequestCounts& before = run->RequestsBeforeStart();
    startNet.Add(state, ReplayServers(servers, before.account, before.game));
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["launch_ms"] = 1e3 * launchSeconds / runs;
  state.counters["frames"] = frames / runs;
  state.counters["ref_http_ms"] = 1e3 * httpSeconds / runs;
  state.counters["ref_ms"] = 1e3 * (httpSeconds + net.seconds) / runs;
  state.counters["overhead_ratio"] = launchSeconds / (httpSeconds + net.seconds);
  state.counters["files"] = files / runs;
  net.Report(state, runs);
  state.counters["start_ms"] = 1e3 * startSeconds / runs;
  state.counters["start_ref_ms"] = 1e3 * startNet.seconds / runs;
  state.counters["start_ratio"] = startSeconds / startNet.seconds;
}
// Each repetition starts the servers afresh on folders of its own; the medians are the figures.
#define LAUNCH_CASE(name, ...)                                                                   \
  BENCHMARK_CAPTURE(BM_LaunchToBaseCamp, name, LaunchCase{__VA_ARGS__})                        \
      ->Iterations(1)                                                                          \
      ->Repetitions(5)                                                                         \
      ->ReportAggregatesOnly(true)                                                             \
      ->UseRealTime()                                                                          \
      ->Unit(benchmark::kMillisecond)
// The first start (choices, terms, world view, new player, basic tutorial); the short road of
// pre-written settings and a veteran player; the second start on the first's folders.
LAUNCH_CASE(from_nothing, false);
LAUNCH_CASE(prewritten_settings, false, [](HeadlessOptions& o) { o.prewrittenSettings = true; });
LAUNCH_CASE(kept_folders, true);

}  // namespace
