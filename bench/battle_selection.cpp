#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"

namespace {

// 18 lists of 32 campaigns (the data set's 576 campaigns, slot by slot), 40 missions each.
constexpr unsigned kCampaigns = 18 * 32;
constexpr unsigned kMissions = 40;

// Every list full, a player of level 60 with the first 20 campaigns cleared (so both camps'
// badges and the walk's every rule are read), the selection layouts and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::GameDataSetShape shape;
    shape.campaigns = kCampaigns;
    shape.missionsPerCampaign = kMissions;
    test_support::writeGameDataSet(dir, shape);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeBattleSelectionLayouts(dir);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.basic.Profile.Level = 60;
    for (unsigned c = 1; c <= 20; ++c) user.battleClear.States[c] = kMissions;
    Enter();
  }
};

// The allies' easy list of 32 campaigns, with both camps' badges.
void BM_OpenCampaignList(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 20, [](CSceneBase* layer) { return CPanelSelectCampaignMission::create(layer, 1, 0); });
}
BENCHMARK(BM_OpenCampaignList)->Unit(benchmark::kMicrosecond);

// The same panel back on a campaign: its 40 missions listed.
void BM_OpenMissionList40(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 20, [](CSceneBase* layer) -> engine::Node* {
    CPanelSelectCampaignMission* panel = CPanelSelectCampaignMission::create(layer, 1, 0);
    if (panel) panel->SetMission(10, 1);
    return panel;
  });
}
BENCHMARK(BM_OpenMissionList40)->Unit(benchmark::kMicrosecond);

void BM_BareCampaignMissionLayout(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 20, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelSelectCampaignMission::kLayout);
  });
}
BENCHMARK(BM_BareCampaignMissionLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
