// setting.xml with 16 servers of 4 accounts each: the manager's load and save beside a bare
// tinyxml2 parse and print of the same bytes.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <string>

#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "state/SettingInfoMgr.h"
#include "devserver/TempDir.h"

namespace {

// Fills a manager with 64 accounts, servers 0 to 15 with types 1 to 4, and returns the manager's
// own output, so the parse and print benchmarks work on text in the real layout. Server 3 with
// type 2, for instance, gets "account-3-2-0123456789abcdef".
std::string SettingsBytes() {
  CSettingInfoMgr manager;
  for (int server = 0; server < 16; ++server) {
    for (int type = 1; type <= 4; ++type) {
      manager.SetAccountID(uint8_t(server), uint8_t(type),
                           "account-" + std::to_string(server) + "-" + std::to_string(type) +
                               "-0123456789abcdef");
    }
  }
  return manager.SerializeSettings();
}

// Loads and saves the file in a temporary writable folder.
class SettingsFolder {
 public:
  // The members are built before this body runs, so the folder exists and the bytes are ready when
  // the path becomes the writable root.
  SettingsFolder() : bytes(SettingsBytes()) {
    engine::FileUtils::instance().setWritableRoot(folder.path());
    folder.write(CSettingInfoMgr::kFileName, bytes);
  }
  test_support::TempDir folder;
  std::string bytes;
  engine::LogCapture quiet;
};

void BM_SettingsReadSettings(benchmark::State& state) {
  const std::string bytes = SettingsBytes();
  CSettingInfoMgr manager;
  for (auto _ : state) benchmark::DoNotOptimize(manager.ReadSettings(bytes));
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_SettingsReadSettings);

void BM_TinyXmlParse(benchmark::State& state) {
  const std::string bytes = SettingsBytes();
  for (auto _ : state) {
    // A new document each time puts building and freeing the tree inside the measured time.
    tinyxml2::XMLDocument document;
    benchmark::DoNotOptimize(document.Parse(bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_TinyXmlParse);

void BM_SettingsSerialize(benchmark::State& state) {
  CSettingInfoMgr manager;
  // Filled once before the loop, so only the serializing is timed.
  manager.ReadSettings(SettingsBytes());
  for (auto _ : state) benchmark::DoNotOptimize(manager.SerializeSettings());
}
BENCHMARK(BM_SettingsSerialize);

void BM_TinyXmlPrint(benchmark::State& state) {
  const std::string bytes = SettingsBytes();
  tinyxml2::XMLDocument document;
  document.Parse(bytes.data(), bytes.size());
  for (auto _ : state) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating null, hence the minus 1. The copy makes the reference also
    // end with a string that owns its text.
    benchmark::DoNotOptimize(std::string(printer.CStr(), size_t(printer.CStrSize() - 1)));
  }
}
BENCHMARK(BM_TinyXmlPrint);

// With the file: a whole Load, and a whole Save (temporary file, sync, rename).
void BM_SettingsLoadFile(benchmark::State& state) {
  SettingsFolder folder;
  CSettingInfoMgr manager;
  for (auto _ : state) benchmark::DoNotOptimize(manager.Load());
}
BENCHMARK(BM_SettingsLoadFile);

void BM_SettingsSaveFile(benchmark::State& state) {
  SettingsFolder folder;
  CSettingInfoMgr manager;
  // Takes in the accounts the folder's constructor wrote; without it the loop would save a manager
  // that was never filled.
  manager.Load();
  for (auto _ : state) benchmark::DoNotOptimize(manager.Save());
}
BENCHMARK(BM_SettingsSaveFile)->Unit(benchmark::kMicrosecond);

}  // namespace
