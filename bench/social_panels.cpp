// The post box opened over 500 posts (its rows built and sorted by expiry) beside building its
// bare layout, in one run; and the achievements' re-sort of their 105 rows after a reward.
#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "net/Guid.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelPostBox.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kPosts = 500;
constexpr int64_t kNow = 1'800'000'000;

// The data set, the layouts, 500 posts of tab 1 in reverse expiry order and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeMainPanelSheet(dir);
    test_support::writePostBoxLayout(dir);
    test_support::writeAchievementLayout(dir);
    CServerClock& clock = *singleton<CServerClock>::InstancePtr();
    clock.SetDeviceClock([] { return kNow; });
    CUserInfoMgr::PostMap posts;
    for (int n = 0; n < kPosts; ++n) {
      Net::PNGUID id{};
      id.Data1 = uint32_t(n + 1);
      _sPostInfo& post = posts[Net::Guid(id)];
      post.Kind = 1;
      post.ItemID = uint16_t(1 + n % 10);
      post.ExpiryTime = kNow + 86400 + (kPosts - n) * 60;
    }
    singleton<CUserInfoMgr>::InstancePtr()->SetPostInfo(posts);
    Enter();
  }
};

void BM_OpenPostBox500Posts(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) -> engine::Node* {
    CPanelPostBox* box = CPanelPostBox::create(layer);
    return box && box->Rows().size() == kPosts ? box : nullptr;
  });
}
BENCHMARK(BM_OpenPostBox500Posts)->Unit(benchmark::kMillisecond);

void BM_BarePostBoxLayout(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelPostBox::kLayout);
  });
}
BENCHMARK(BM_BarePostBoxLayout)->Unit(benchmark::kMillisecond);

// UpdateSortList over the four tabs' 105 rows, as after each taken reward.
void BM_AchievementResort105Rows(benchmark::State& state) {
  World world;
  CPanelAchievement* panel = CPanelAchievement::create(world.layer);
  if (panel == nullptr) {
    state.SkipWithError("the achievements could not be made");
    return;
  }
  world.layer->addChild(panel);
  for (auto _ : state) panel->UpdateSortList();
  state.SetItemsProcessed(state.iterations() * 105);
}
BENCHMARK(BM_AchievementResort105Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
