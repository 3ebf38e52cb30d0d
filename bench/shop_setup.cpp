#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "battle/RandomGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "devserver/GameDataSet.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/RecruitSlots.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr unsigned kPackages = 300;

// The data set with 300 packages on sale (all on the gold page), the shop's layouts and a
// running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::GameDataSetShape shape;
    shape.items = kPackages;
    test_support::writeGameDataSet(dir, shape);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    Enter();
  }
};

// Runs `open` 10 times per iteration: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, 10, open);
}

void BM_ShopSetUpWith300Packages(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelShop* shop = CPanelShop::create(layer);
    return shop && shop->CellsOfPage(0).size() == kPackages ? shop : nullptr;
  });
}
BENCHMARK(BM_ShopSetUpWith300Packages)->Unit(benchmark::kMillisecond);

void BM_BareShopLayout(benchmark::State& state) {
  PerPanel(state,
           [](CSceneBase* layer) { return panel_bench::BareLayout(layer, CPanelShop::kLayout); });
}
BENCHMARK(BM_BareShopLayout)->Unit(benchmark::kMillisecond);

// A benefit row whose groups ask for four slots (one of kind 7, two of kind 6, one of kind 5):
// six weighted draws, eight fills and 24 slot draws, 38 in all.
_sVIPBenefits FourSlotRow() {
  _sVIPBenefits row{};
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&row);
  for (size_t at : {16u, 32u, 46u, 62u, 92u, 100u}) {
    bytes[at] = 10000 & 0xFF;
    bytes[at + 1] = 10000 >> 8;
  }
  return row;
}

void BM_RecruitSlotList(benchmark::State& state) {
  const _sVIPBenefits row = FourSlotRow();
  CRandomGenerator generator;
  uint32_t seed = 1;
  for (auto _ : state) {
    generator.SetRandSeed(seed++);
    benchmark::DoNotOptimize(RecruitSlots(generator, row));
  }
}
BENCHMARK(BM_RecruitSlotList);

// The reference: the seeding and 36 draws alone.
void BM_ThirtySixBareDraws(benchmark::State& state) {
  CRandomGenerator generator;
  uint32_t seed = 1;
  for (auto _ : state) {
    generator.SetRandSeed(seed++);
    uint32_t sum = 0;
    for (int n = 0; n < 36; ++n) sum += generator.GetValue(10000);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ThirtySixBareDraws);

}  // namespace
