// The unit list's arrival: SetUnitList of 500 units, each card worked out from the unit tables.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "system/FileUtils.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "devserver/GameDataSet.h"

namespace {

constexpr int kUnits = 500;

void BM_SetUnitList(benchmark::State& state) {
  test_support::TempDir writable;
  test_support::writeGameDataSet(writable, {.unitSpecs = 60});
  engine::FileUtils::instance().setWritableRoot(writable.path());
  singleton<CDataFileMgr>::InstancePtr()->LoadDataFile();
  CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
  player.gsSetting.UnitLevelCap = 200;
  std::vector<_sDBUnitInfo> units(kUnits);
  // The map holds pointers into units, which is sized up front and must not grow or go away while
  // the list is in use.
  std::map<unsigned long long, _sDBUnitInfo*> list;
  for (int i = 0; i < kUnits; ++i) {
    units[i].UnitDBID = 1000 + i;
    // SpecID cycles through 1 to 60 to match the 60 unit specs written above: i = 59 gives 60 and
    // i = 60 gives 1 again.
    units[i].SpecID = uint16_t(1 + i % 60);
    units[i].Level = uint8_t(1 + i % 100);
    units[i].ReservedUpgradeSlot = 9;
    list[units[i].UnitDBID] = &units[i];
  }
  player.SetUnitList(list);  // warm
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    player.SetUnitList(list);
    // Only the SetUnitList call lies between the two counts, so the card count read below adds
    // nothing to the figure.
    allocations += test_support::AllocationCount() - before;
    benchmark::DoNotOptimize(player.GetUnitCardCount());
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
  state.counters["allocs/card"] =
      benchmark::Counter(double(allocations) / double(state.iterations() * kUnits));
  // Both singletons outlive this function, which the library may call several times while it
  // settles the iteration count, so each run ends by clearing up after itself.
  player.Init();
  singleton<CDataFileMgr>::DestroyInstance();
}
BENCHMARK(BM_SetUnitList)->Unit(benchmark::kMicrosecond);

}  // namespace
