// Downloads through the patch updater (list comparison, CRC-32 check, write under a temporary
// name and rename, records) from the loopback update server, beside the same bodies fetched
// bare with the engine's HTTP client one after another in the same run: the ratio is the cost
// of the updater's checks and writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/TempDir.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "update/KelmUpdater.h"

namespace {

// The folder name serves three ends: the path under which the files are served, the argument of
// CreateUFL and a part of the bare client's URLs.
struct Shape {
  const char* folder;
  int files;
  size_t bytes;  // per file
};
// 2000 files of 4096 bytes make 8,192,000 bytes per iteration, so the cost per file weighs most
// here.
const Shape kSmall{"small", 2000, 4 * 1024};
// 8 files of 8,388,608 bytes make 67,108,864 bytes per iteration, so the cost per byte weighs most
// here.
const Shape kLarge{"large", 8, 8 * 1024 * 1024};

// The served folder with both shapes, and the loopback server over it.
struct Served {
  // Both members exist before this body runs, so the lists can be written with the server's URL.
  // The folder is complete before the server is told to serve it.
  Served() {
    test_support::UpdateContent content;
    content.folders = {{"small/", "small.clf"}, {"large/", "large.clf"}};
    for (const Shape& shape : {kSmall, kLarge}) {
      for (int i = 0; i < shape.files; ++i) {
        std::string bytes(shape.bytes, '\0');
        // One byte in 64 is set, to the file number plus the block number: f3 holds 3 at offset 0
        // and 4 at offset 64. Neighbouring files therefore differ.
        for (size_t b = 0; b < bytes.size(); b += 64) bytes[b] = static_cast<char>(i + b / 64);
        content.files.emplace_back(std::string(shape.folder) + "/f" + std::to_string(i) + ".dat",
                                   std::move(bytes));
      }
    }
    test_support::writeUpdateServerFolder(folder, CKelmUpdater::kClientVersion,
                                          server.url("/update/"), content);
    server.serveFolder(folder.path());
  }
  test_support::TempDir folder;
  test_support::LoopbackHttpServer server;
};

// Built on the first call and shared by the benchmarks after it, so the files are written once.
// The object is left alive until the process ends.
Served& Server() {
  static Served* served = new Served;
  return *served;
}

// Stands in for the update screens: it only records the two outcomes that Pump polls, and reports
// the presentation as finished at once.
class Shell : public IUpdaterShell {
 public:
  void BeginUpdate(eUpdateMode, ICallBackHandler*) override {}
  void ShowProgress(uint32_t, uint32_t) override {}
  void DownloadsEnded(eUpdateMode) override { ended = true; }
  bool IsPresentationFinished() override { return true; }
  void EndUpdate(eUpdateMode) override {}
  void ShowFailure(eUpdateFailure) override { failed = true; }
  void ExcludeDownloadsFromBackup() override {}
  bool ended = false;
  bool failed = false;
};

// Steps frames, waiting for each response, until done holds.
template <class Done>
void Pump(const Done& done) {
  engine::HttpClient& client = engine::HttpClient::getInstance();
  while (!done()) {
    // With no request pending no response can arrive, so the loop gives up even though done is
    // false. Callers must check the outcome after Pump returns.
    if (client.pendingRequests() == 0) return;
    client.waitForResponse(std::chrono::seconds(60));
    engine::Director::instance().step();
  }
}

struct Engine {
  Engine() {
    engine::Director::instance().runWithScene(engine::Scene::create());
    engine::Director::instance().step();
    singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex = 1;
  }
  // The settings manager goes here, while the sandbox and the log capture, being members, still
  // stand.
  ~Engine() {
    singleton<CSettingInfoMgr>::DestroyInstance();
  }
  engine::LogCapture quiet;
  test_support::EngineSandbox sandbox;
};

void Report(benchmark::State& state, const Shape& shape) {
  // Totals over all iterations, which kIsRate divides by the time: 3 iterations of the small shape
  // give 6000 files and 24.576 MB, a MB being 1,000,000 bytes.
  const double files = static_cast<double>(state.iterations()) * shape.files;
  state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
  state.counters["MB_per_s"] = benchmark::Counter(files * static_cast<double>(shape.bytes) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_Updater(benchmark::State& state, const Shape& shape) {
  Served& served = Server();
  Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    // A new folder for each iteration, so that files of the iteration before cannot count as
    // already downloaded.
    test_support::TempDir writable;
    engine::FileUtils::instance().setWritableRoot(writable.path());
    Shell shell;
    auto updater = std::make_unique<CKelmUpdater>();
    updater->SetConfig({served.server.url("")});
    updater->SetShell(&shell);
    updater->InitUpdater();
    updater->ReadyToUpdater();
    Pump([&] { return updater->GetUpdateStatus() != 0 || shell.failed; });
    // A list of another length would time a different amount of work than Report counts.
    if (updater->CreateUFL(shape.folder, false) != shape.files) {
      state.SkipWithError("the list does not hold the files");
      break;
    }
    state.ResumeTiming();
    updater->StartUpdate(eUpdateMode_Startup, nullptr);
    updater->RunUpdater();
    Pump([&] { return shell.ended || shell.failed; });
    if (!shell.ended) state.SkipWithError("the update did not end");
    state.PauseTiming();
    // Destroyed outside the measured time, and before the shell it was given a pointer to.
    updater.reset();
    // The next iteration's PauseTiming, or the end of the loop, expects a running timer.
    state.ResumeTiming();
  }
  Report(state, shape);
}

// The same bodies, one request after another, kept in memory only.
class BareFetcher : public engine::Ref {
 public:
  void Fetch(const std::string& url) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setResponseCallback(this, engine::httpResponseSelector(&BareFetcher::OnDone));
    engine::HttpClient::getInstance().send(request);
  }
  void OnDone(engine::HttpClient*, engine::HttpResponse* response) {
    bytes += response->getResponseData().size();
    ++done;
    // A failed response is noted but the chain goes on, so done still reaches the number of URLs.
    if (!response->isSucceed()) failed = true;
    // done was raised above, so it is the index of the next URL: after the first response it is 1
    // and urls[1] follows.
    if (done < urls->size()) Fetch((*urls)[done]);
  }
  // Borrowed from the benchmark function; must outlive the fetches.
  const std::vector<std::string>* urls = nullptr;
  size_t done = 0;
  size_t bytes = 0;
  bool failed = false;
};

void BM_BareHttpClient(benchmark::State& state, const Shape& shape) {
  Served& served = Server();
  Engine engine;
  std::vector<std::string> urls;
  for (int i = 0; i < shape.files; ++i) {
    urls.push_back(served.server.url("/update/kor/high/root/" + std::string(shape.folder) + "/f" +
                                     std::to_string(i) + ".dat"));
  }
  for (auto _ : state) {
    auto fetcher = engine::adoptRef(new BareFetcher);
    fetcher->urls = &urls;
    fetcher->Fetch(urls[0]);
    Pump([&] { return fetcher->done == urls.size(); });
    // The byte total also catches short bodies and a Pump that gave up early: the small shape must
    // give exactly 8,192,000.
    if (fetcher->failed || fetcher->bytes != shape.bytes * urls.size())
      state.SkipWithError("a fetch failed");
  }
  Report(state, shape);
}

// A few runs each: the loopback server starts a thread per connection, which makes single
// runs noisy on a shared machine.
#define UPDATE_BENCH(function, name, shape) \
  BENCHMARK_CAPTURE(function, name, shape)  \
      ->Unit(benchmark::kMillisecond)       \
      ->UseRealTime()                       \
      ->Iterations(3)

// Each shape is registered for both functions in turn, so the two lines to compare stand together
// in the results.
UPDATE_BENCH(BM_Updater, Files2000x4KiB, kSmall);
UPDATE_BENCH(BM_BareHttpClient, Files2000x4KiB, kSmall);
UPDATE_BENCH(BM_Updater, Files8x8MiB, kLarge);
UPDATE_BENCH(BM_BareHttpClient, Files8x8MiB, kLarge);

}  // namespace
