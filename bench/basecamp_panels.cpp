/*
 * Times the opening of four base camp panels, each beside the bare build of its own layout, so the
 * gap shows what the panel's code adds. Every benchmark hands PerPanel a lambda that makes one
 * panel on the layer it is given; PerPanel sets up a World and passes the lambda on to the shared
 * helper. World writes the tables and layouts, loads the tables, sets the player's progress and
 * enters the scene last. The farming list has a second reference, with plain buttons in place of
 * its missions.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TableFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/MenuItemSprite.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelPopupBuilding.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/UIXmlParser.h"

namespace {

// Sizes the campaign, the farming lists, the player's progress and the reference's buttons
// together, so the two sides of the comparison stay equal. The benchmark names say 100 and do not
// follow a change here.
constexpr int kFarmingMissions = 100;

// The data set with its building developments, every farming list of kFarmingMissions
// missions of the first campaign, the panels' layouts and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::GameDataSetShape shape;
    shape.buildingDevelopments = true;
    shape.missionsPerCampaign = kFarmingMissions;
    test_support::writeGameDataSet(dir, shape);
    // All 21 lists are the same, (1, 1) to (1, 100), so the panel meets 100 missions whichever
    // list it asks for.
    std::vector<test_support::U16Pairs> lists(21);
    for (test_support::U16Pairs& list : lists) {
      for (uint16_t mission = 1; mission <= kFarmingMissions; ++mission) list.emplace_back(1, mission);
    }
    dir.write("data/resourcefarming.dat", test_support::resourceFarmingTable(lists).bytes());
    // Loads what was written above; a table changed after this call would not reach the
    // benchmarks.
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writePlayerInfoLayout(dir);
    test_support::writeResourceFarmingLayout(dir);
    test_support::writeDevelopmentLayout(dir);
    test_support::writePopupBuildingLayout(dir);
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.basic.Profile.Level = 10;
    // 100 / 2 = 50, so the list holds both playable and greyed entries and the timing covers both
    // kinds.
    user.battleClear.States[1] = kFarmingMissions / 2;  // half of them playable
    for (uint8_t b = 0; b < CUserInfoMgr::kBuildings; ++b) user.baseCamp.Buildings[b].Level = 1;
    Enter();
  }
};

// 100 panels an iteration on the world's layer.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, 100, open);
}

using panel_bench::BareLayout;

void BM_OpenDevelopment(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) {
    // The player's building and its data row share index 0, so they describe the same building.
    // Both are fetched anew for each panel.
    return CPanelDevelopment::create(layer, &singleton<CUserInfoMgr>::InstancePtr()->baseCamp.Buildings[0],
                                     singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(0));
  });
}
BENCHMARK(BM_OpenDevelopment)->Unit(benchmark::kMicrosecond);

void BM_BareDevelopmentLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return BareLayout(layer, CPanelDevelopment::kLayout); });
}
BENCHMARK(BM_BareDevelopmentLayout)->Unit(benchmark::kMicrosecond);

void BM_OpenSpecialEffectPopup(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelPopup_Building* popup = CPanelPopup_Building::create(layer);
    if (popup) popup->OpenPopupSEffect("Effect", "36 hours", 1, 2, 3, 2, nullptr);
    return popup;
  });
}
BENCHMARK(BM_OpenSpecialEffectPopup)->Unit(benchmark::kMicrosecond);

void BM_BarePopupBuildingLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return BareLayout(layer, CPanelPopup_Building::kLayout); });
}
BENCHMARK(BM_BarePopupBuildingLayout)->Unit(benchmark::kMicrosecond);

void BM_OpenPlayerInfo(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return CPanelPlayerInfo::create(layer); });
}
BENCHMARK(BM_OpenPlayerInfo)->Unit(benchmark::kMicrosecond);

void BM_BarePlayerInfoLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return BareLayout(layer, CPanelPlayerInfo::kLayout); });
}
BENCHMARK(BM_BarePlayerInfoLayout)->Unit(benchmark::kMicrosecond);

// The farming panel with its 100 missions, half of them greyed.
void BM_OpenFarming100Missions(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return CPanelResourceFarming::create(layer, 0, 0, 0); });
}
BENCHMARK(BM_OpenFarming100Missions)->Unit(benchmark::kMicrosecond);

void BM_BareFarmingLayout(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) { return BareLayout(layer, CPanelResourceFarming::kLayout); });
}
BENCHMARK(BM_BareFarmingLayout)->Unit(benchmark::kMicrosecond);

// The reference of the list: the bare layout with 100 plain buttons of the same frame in its
// scroll menu.
void BM_BareFarmingLayoutWith100Buttons(benchmark::State& state) {
  // The return type is spelled out because nullptr and panel would otherwise deduce two different
  // types.
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    engine::Node* panel = BareLayout(layer, CPanelResourceFarming::kLayout);
    // Walks down the layout by tag, 1, 2000, then 2100. A missing panel or a last node that is no
    // scroll menu leaves menu null, and the lambda then returns null.
    auto* menu = panel ? dynamic_cast<CCScrollMenu*>(panel->getChildByTag(1)->getChildByTag(2000)->getChildByTag(2100))
                       : nullptr;
    if (menu == nullptr) return nullptr;
    for (int i = 0; i < kFarmingMissions; ++i) {
      const engine::Size size = menu->getContentSize();
      // Every button is created at the menu's centre, with no place, text or callback of its own,
      // so the loop costs the bare making and adding of 100 buttons.
      menu->addChild(CUIGenerator::CreateButton(menu, i, size.width / 2, size.height / 2, 0, 0, 0.5f, 0.5f,
                                                "image_basecamp_ui_battlelist_ui_btn_mission_ready_axis", nullptr,
                                                nullptr, "", 24, _tagRGBA{255, 255, 255, 255}));
    }
    return panel;
  });
}
BENCHMARK(BM_BareFarmingLayoutWith100Buttons)->Unit(benchmark::kMicrosecond);

}  // namespace
