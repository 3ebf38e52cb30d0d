// A unit list's sort: SortUnitList over 510 rows holding 500 cards (the cards taken out, looked
// up again, ordered and given back), beside SortByOption on the same 500 bare cards in the same
// run. Both alternate two orders, so that neither sorts a list already in its order.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "engine/RefPtr.h"
#include "panels/kit/UnitRows.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "support/EngineSandbox.h"
#include "support/panels/PlainUnitRow.h"
#include "system/FileUtils.h"

namespace {

constexpr int kCards = 500;
constexpr int kRows = 510;
constexpr eSort kOrders[] = {eSort_Level, eSort_Grade};

// The player holding 500 units of 60 specs and levels 1 to 100.
class Units {
 public:
  Units() {
    test_support::writeGameDataSet(writable_, {.unitSpecs = 60});
    engine::FileUtils::instance().setWritableRoot(writable_.path());
    singleton<CDataFileMgr>::InstancePtr()->LoadDataFile();
    CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
    player.gsSetting.UnitLevelCap = 200;
    std::vector<_sDBUnitInfo> units(kCards);
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (int i = 0; i < kCards; ++i) {
      units[i].UnitDBID = 1000 + i;
      units[i].SpecID = uint16_t(1 + i * 7 % 60);
      units[i].Level = uint8_t(1 + i * 13 % 100);
      units[i].ReservedUpgradeSlot = 9;
      list[units[i].UnitDBID] = &units[i];
    }
    player.SetUnitList(list);
    for (int n = 1; n <= kCards; ++n) cards.push_back(player.GetUnitCardByIndex(uint16_t(n)));
  }
  ~Units() {
    singleton<CUserInfoMgr>::InstancePtr()->Init();
    singleton<CDataFileMgr>::DestroyInstance();
  }

  UnitCardList cards;

 private:
  test_support::EngineSandbox sandbox_;
  test_support::TempDir writable_;
};

// Runs `sort` with each order in turn; reports its allocations per sort.
template <class Sort>
void TimeSorts(benchmark::State& state, Sort sort) {
  int64_t allocations = 0;
  size_t turn = 0;
  for (auto _ : state) {
    const int64_t start = test_support::AllocationCount();
    sort(kOrders[turn++ % 2]);
    allocations += test_support::AllocationCount() - start;
  }
  state.counters["allocs/sort"] = benchmark::Counter(double(allocations) / double(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kCards);
}

void BM_SortUnitList(benchmark::State& state) {
  Units units;
  std::vector<engine::RefPtr<test_support::PlainUnitRow>> kept;
  UnitRowList rows;
  for (int i = 0; i < kRows; ++i) {
    kept.emplace_back(test_support::PlainUnitRow::create());
    if (i < kCards) kept.back()->SetCard(units.cards[i]);
    rows.push_back(kept.back().get());
  }
  const UnitRowList before = rows;
  TimeSorts(state, [&](eSort order) {
    SortUnitList(rows, order, eFilter_None);
    benchmark::DoNotOptimize(rows.front()->GetCard());
  });
  state.counters["rows_moved"] = rows == before ? 0 : 1;
}
BENCHMARK(BM_SortUnitList)->Unit(benchmark::kMicrosecond);

void BM_SortByOption(benchmark::State& state) {
  Units units;
  UnitCardList cards = units.cards;
  TimeSorts(state, [&](eSort order) {
    SortByOption(cards, order, eFilter_None);
    benchmark::DoNotOptimize(cards.front());
  });
}
BENCHMARK(BM_SortByOption)->Unit(benchmark::kMicrosecond);

}  // namespace
