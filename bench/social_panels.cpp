// The post box opened over 500 posts (its rows built and sorted by expiry) beside building its
// bare layout, in one run; and the achievements' re-sort of their 105 rows after a reward.
#include <benchmark/benchmark.h>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/Guid.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelPostBox.h"
#include "platform/Macro.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kPosts = 500;
constexpr int64_t kNow = 1'800'000'000;

class Layer : public CSceneBase {
 public:
  static Layer* create() {
    auto* layer = new Layer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The reference: a panel with nothing of its own, its layout built into it.
class BarePanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The data set, the layouts, 500 posts of tab 1 in reverse expiry order and a running scene.
struct World {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeSocialRowArt(dir);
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
    engine::Director::instance().reset();
    engine::Scene* scene = engine::Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
  }
  ~World() {
    engine::Director::instance().reset();
    engine::AudioEngine::instance().reset();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CServerClock>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  Layer* layer = nullptr;
};

void BM_OpenPostBox500Posts(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    CPanelPostBox* box = CPanelPostBox::create(world.layer);
    if (box == nullptr || box->Rows().size() != kPosts) {
      state.SkipWithError("the post box did not list its posts");
      return;
    }
    world.layer->addChild(box);
    box->removeFromParent();
    engine::Director::instance().step();
  }
}
BENCHMARK(BM_OpenPostBox500Posts)->Unit(benchmark::kMillisecond);

void BM_BarePostBoxLayout(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    auto* panel = new BarePanel;
    const bool made = panel->initWithSceneBase(world.layer) &&
                      CUIXmlParser::UIGenerateFromXml(panel, CMacro::GetAppicationFileFullPath(CPanelPostBox::kLayout).c_str());
    engine::Node* bare = engine::finishCreate(panel, made);
    if (bare == nullptr) {
      state.SkipWithError("the bare layout could not be made");
      return;
    }
    world.layer->addChild(bare);
    bare->removeFromParent();
    engine::Director::instance().step();
  }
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
