// Load time of a complete synthetic data set and of its string tables (the downloaded ones from
// their parsed copies after the first load), the UI texts from memory and from their file beside
// TinyXML-2's bare parse of them, and lookups by key and by position.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/StringDeposit.h"
#include "data/StringTableCache.h"
#include "devserver/GameDataSet.h"
#include "devserver/TableFileWriter.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"

namespace {

// Realistic sizes: 1000 unit specifications (9000 upgrades), 200 campaigns of 10 missions,
// 500 goods per shop table, 5000 UI and 5000 system texts.
const test_support::GameDataSetShape kShape{
    .unitSpecs = 1000, .campaigns = 200, .missionsPerCampaign = 10, .items = 500, .texts = 5000};

const test_support::TempDir& DataSet() {
  static const test_support::TempDir* folder = [] {
    auto* dir = new test_support::TempDir;
    test_support::writeGameDataSet(*dir, kShape);
    engine::FileUtils::instance().setWritableRoot(dir->path());
    return dir;
  }();
  return *folder;
}

// Loads with a fresh manager on every iteration.
template <int (CDataFileMgr::*Load)()>
void BM_Load(benchmark::State& state) {
  DataSet();
  engine::LogCapture quiet;
  for (auto _ : state) {
    CDataFileMgr manager;
    if (!(manager.*Load)()) state.SkipWithError("the data set did not load");
    quiet.clear();
  }
}
BENCHMARK(BM_Load<&CDataFileMgr::InitExternalFiles>)
    ->Name("BM_LoadCompleteDataSet")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<&CDataFileMgr::LoadDataFile>)
    ->Name("BM_LoadTables")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<&CDataFileMgr::LoadExternalStringFile>)
    ->Name("BM_LoadStringTables")
    ->Unit(benchmark::kMillisecond);

// The UI texts (5000) read from bytes in memory with white space condensed, beside TinyXML-2's
// bare parse of the same bytes into its document (built and torn down, nothing read from it).
const std::string& UiTextBytes() {
  static const std::string bytes = [] {
    std::ifstream in(DataSet().path() + "/string/ui.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void BM_UiTextsFromBytes(benchmark::State& state) {
  const std::string& bytes = UiTextBytes();
  for (auto _ : state) {
    CStringDeposit deposit;
    benchmark::DoNotOptimize(deposit.LoadFromBuffer(bytes.data(), unsigned(bytes.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UiTextsFromBytes)->Unit(benchmark::kMicrosecond);

// The downloaded UI texts read from their file: from the parsed copy next to it (the XML's
// bytes still read and checked), and from the XML with the copy made anew each time (a start
// after a download).
void BM_UiTextsFromFile(benchmark::State& state, bool keepItsCache) {
  const std::string path = DataSet().path() + "/string/ui.xml";
  for (auto _ : state) {
    if (!keepItsCache) std::remove(StringTableCachePath(path).c_str());
    CStringDeposit deposit;
    benchmark::DoNotOptimize(deposit.LoadFromfile(path));
  }
}
BENCHMARK_CAPTURE(BM_UiTextsFromFile, its_cache, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UiTextsFromFile, xml_and_new_cache, false)->Unit(benchmark::kMicrosecond);

void BM_UiTextsTinyXmlParseOnly(benchmark::State& state) {
  const std::string& bytes = UiTextBytes();
  for (auto _ : state) {
    tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
    benchmark::DoNotOptimize(document.Parse(bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UiTextsTinyXmlParseOnly)->Unit(benchmark::kMicrosecond);

// A unit table of n records, loaded straight from memory.
CDataDeposit& UnitTable(unsigned n) {
  static std::map<unsigned, std::unique_ptr<CDataDeposit>> deposits;
  auto& deposit = deposits[n];
  if (!deposit) {
    std::vector<test_support::RecordBytes> units;
    for (unsigned id = 1; id <= n; ++id)
      units.push_back(test_support::tableRecord(1).u16(0, uint16_t(id)));
    const std::string bytes = test_support::recordTable(1, units).bytes();
    deposit = std::make_unique<CDataDeposit>();
    deposit->DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                unsigned(bytes.size()));
  }
  return *deposit;
}

void BM_GetDataByKey(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  const CDataDeposit& deposit = UnitTable(n);
  unsigned key = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(deposit.GetData(key % n + 1, eDataType_UnitSpec));
    key += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetDataByKey)->Arg(1000)->Arg(60000);

// Visits every record by position, as the shop and list panels do; linear in the table size.
void BM_IterateByPosition(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  const CDataDeposit& deposit = UnitTable(n);
  for (auto _ : state) {
    const unsigned short size = deposit.GetSize(eDataType_UnitSpec);
    for (unsigned short position = 1; position <= size; ++position) {
      benchmark::DoNotOptimize(deposit.GetDataByLoc(position, eDataType_UnitSpec));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_IterateByPosition)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity();

}  // namespace
