#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "devserver/TrainingPanelLayouts.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"

namespace {

constexpr unsigned kUnits = 510;  // every unit slot filled
constexpr uint8_t kUnitSpecs = 1, kCentreTable = 14, kCentre = 6;

// 510 units of type 1 (specs 1 to 4, levels 1 to 20 of 30), the training centre at level 5 (three
// positions), the layouts and a running scene.
struct TrainingWorld {
  TrainingWorld() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::RecordEdits edits;
    for (size_t record = 0; record < 4; ++record) {
      edits.set(kUnitSpecs, record, 4, uint8_t{1}).set(kUnitSpecs, record, 17, uint8_t{30});
    }
    for (size_t level = 1; level <= 15; ++level) edits.set(kCentreTable, 0, 752 + 8 * level, uint8_t{3});
    test_support::writeGameDataSet(dir, {}, edits);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeUnitRowArt(dir);
    test_support::writeTrainingUnitDeployLayout(dir);
    test_support::writeUnitPickLayout(dir, CPanelTrainingUnitSelect::kLayout);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.baseCamp.Buildings[1].Level = 1;
    user.baseCamp.Buildings[kCentre].Level = 5;
    user.vip.UnitSlotPurchases = kUnits / 5;
    user.gsSetting.UnitLevelCap = 200;
    for (unsigned id = 1; id <= kUnits; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = static_cast<uint16_t>(1 + id % 4);
      unit.Level = static_cast<uint8_t>(1 + id % 20);
      user.AddUnitCard(&unit);
    }
    layer = panel_bench::RunLayer();
    singleton<CSoundManager>::InstancePtr();
  }
  ~TrainingWorld() {
    panel_bench::StopLayer();
    singleton<CSoundManager>::DestroyInstance();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  CSceneBase* layer = nullptr;
};

// The deployment of a 12-hour training with three of the 510 units placed (their unit cards
// drawn, the gauges and credit figured), made and removed: time and allocations per opening.
void BM_DeployThreeUnitCards510Units(benchmark::State& state) {
  TrainingWorld world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) -> engine::Node* {
    CTrainingUnitDeploy* deploy = CTrainingUnitDeploy::create(layer, 0);
    if (deploy == nullptr) return nullptr;
    deploy->SelectType(1);
    deploy->SelectTime(2);
    std::vector<uint64_t> units{17, 251, 509};
    deploy->CallbackMethod(CTrainingUnitDeploy::eChosen, &units);
    return deploy;
  });
}
BENCHMARK(BM_DeployThreeUnitCards510Units)->Unit(benchmark::kMillisecond);

void BM_BareDeployLayout(benchmark::State& state) {
  TrainingWorld world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CTrainingUnitDeploy::kLayout);
  });
}
BENCHMARK(BM_BareDeployLayout)->Unit(benchmark::kMillisecond);

// The training's unit selection over the 510 units of its type (made, its rows filled, and
// removed): time and allocations per opening.
void BM_OpenTrainingSelection510Units(benchmark::State& state) {
  TrainingWorld world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) -> engine::Node* {
    CPanelTrainingUnitSelect* select = CPanelTrainingUnitSelect::create(layer, 1);
    if (select) select->SetMaxUnits(3);
    return select;
  });
}
BENCHMARK(BM_OpenTrainingSelection510Units)->Unit(benchmark::kMillisecond);

// The reference: the same layout built into a panel with nothing of its own.
void BM_BareTrainingSelectionLayout(benchmark::State& state) {
  TrainingWorld world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelTrainingUnitSelect::kLayout);
  });
}
BENCHMARK(BM_BareTrainingSelectionLayout)->Unit(benchmark::kMillisecond);

}  // namespace
