#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/WorldViewScenarioLayout.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"
#include "panels/battlesel/story/PanelWorldViewScenario.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "system/FileUtils.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using Panel = CPanelWorldViewScenario;

// The update scene's part: counts the reports.
struct Reports : ICallBackHandler {
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
  std::vector<unsigned long> ids;
};

class WorldViewScenarioTest : public SelectionFixture {
 protected:
  WorldViewScenarioTest() {
    test_support::writeUpdaterSheet(assets);
    test_support::writePackagedStrings(assets, 319);
    engine::FileUtils::instance().setAssetRoot(assets.path());
    EXPECT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile(), 0);
  }
  ~WorldViewScenarioTest() override {
    engine::Director::instance().reset();
    Drop<CSoundManager>();
    engine::FileUtils::instance().setAssetRoot("");
  }

  Panel* Open(bool captions = true) {
    test_support::writeWorldViewScenarioLayout(assets, captions);
    Panel* panel = Panel::create(layer, &reports, CUpdateScene::kPresentationEnded);
    if (panel) layer->addChild(panel, 10, Panel::kTag);
    engine::Director::instance().step(0);
    return panel;
  }
  bool IsOpen() const { return layer->getChildByTag(Panel::kTag) != nullptr; }
  // The virtual clock run on in tenths of a second.
  static void Run(float seconds) {
    for (int tick = 0; tick < static_cast<int>(seconds * 10 + 0.5f); ++tick) engine::Director::instance().step(0.1f);
  }
  static uint8_t Music() { return singleton<CSoundManager>::InstancePtr()->GetCurrentTrack(); }

  test_support::TempDir assets;
  Reports reports;
};

// Nineteen captions from texts 301..319, in scene order.
TEST_F(WorldViewScenarioTest, CaptionsTakeTheLanguageStringsInSceneOrder) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  const std::pair<std::vector<int>, int> checks[] = {
      {{1, 1000, 1100, 1101}, 301}, {{1, 1000, 1100, 1102}, 302}, {{1, 2000, 2100, 2101}, 303},
      {{1, 5000, 5100, 5102}, 307}, {{1, 11000, 11100, 11102}, 315}, {{1, 13000, 13100, 13103}, 319},
  };
  for (const auto& [path, id] : checks) {
    engine::Node* root = panel;
    for (int tag : path) root = root ? root->getChildByTag(tag) : nullptr;
    auto* label = dynamic_cast<engine::LabelProtocol*>(root);
    ASSERT_NE(label, nullptr) << id;
    EXPECT_EQ(label->getString(), "Language 0." + std::to_string(id));
  }
}

// One cycle: 108.5 s with the music from scene 0 to scene 14, then scene 0 again.
TEST_F(WorldViewScenarioTest, ACycleTakes108AndAHalfSecondsAndStartsAgainWithItsMusic) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSceneCounter(), 1);
  EXPECT_EQ(Music(), Panel::kMusicTrack);
  EXPECT_FALSE(FindByTagPath(panel, {1, Panel::kSkipButton})->isVisible());
  Run(3.2f);
  EXPECT_EQ(panel->GetSceneCounter(), 2);
  EXPECT_TRUE(FindByTagPath(panel, {1, 1000})->isVisible());
  EXPECT_FALSE(FindByTagPath(panel, {1, 2000})->isVisible());
  Run(105.1f);  // 108.3 s
  EXPECT_EQ(panel->GetSceneCounter(), 15);
  EXPECT_TRUE(FindByTagPath(panel, {1, 14000})->isVisible());
  Run(0.4f);  // 108.7 s
  EXPECT_EQ(panel->GetSceneCounter(), 1);
  EXPECT_EQ(Music(), Panel::kMusicTrack);
  EXPECT_FALSE(FindByTagPath(panel, {1, 14000})->isVisible());
  EXPECT_TRUE(IsOpen());
  EXPECT_TRUE(reports.ids.empty());
}

// The skip enabled in scene 5: the cycle runs to its end, then one report.
TEST_F(WorldViewScenarioTest, TheSkipEnabledMidCycleFinishesAtTheCyclesEndWithOneReport) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  Run(40);
  EXPECT_EQ(panel->GetSceneCounter(), 6);  // scene 5 playing
  panel->setSkipEnable(true);
  EXPECT_FALSE(singleton<CSettingInfoMgr>::InstancePtr()->settings.playWorldViewScenario);
  EXPECT_TRUE(FindByTagPath(panel, {1, Panel::kSkipButton})->isVisible());
  Run(68.3f);  // 108.3 s
  EXPECT_TRUE(IsOpen());
  Run(0.4f);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(reports.ids, (std::vector<unsigned long>{CUpdateScene::kPresentationEnded}));
  Run(120);
  EXPECT_EQ(reports.ids.size(), 1u);
}

// The skip button finishes at once and once; without captions the scenes still play.
TEST_F(WorldViewScenarioTest, TheSkipButtonFinishesAtOnceAndCaptionlessScenesStillPlay) {
  Panel* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  Run(20);
  EXPECT_EQ(panel->GetSceneCounter(), 3);
  panel->setSkipEnable(true);
  auto* skip = FindAs<engine::MenuItem>(panel, {1, Panel::kSkipButton});
  ASSERT_NE(skip, nullptr);
  skip->activate();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(reports.ids, (std::vector<unsigned long>{CUpdateScene::kPresentationEnded}));
  Run(1);
  EXPECT_EQ(reports.ids.size(), 1u);
}

// A finger reaches the skip where it shows, on the screen: while hidden a touch there does
// nothing, once enabled it ends the presentation. (The development layout once hung the stage
// off the screen with the skip outside any menu, and the first start played the whole cycle.)
TEST_F(WorldViewScenarioTest, AFingerOnTheShownSkipEndsThePresentation) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  engine::Node* skip = FindByTagPath(panel, {1, Panel::kSkipButton});
  ASSERT_NE(skip, nullptr);
  const engine::Size& size = skip->getContentSize();
  const engine::Vec2 at = skip->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  const engine::Size screen = engine::Director::instance().getVisibleSize();
  EXPECT_TRUE(at.x > 0 && at.x < screen.width && at.y > 0 && at.y < screen.height)
      << at.x << ", " << at.y;
  engine::Director::instance().touchDispatcher().tap(at);
  EXPECT_TRUE(IsOpen());
  panel->setSkipEnable(true);
  engine::Director::instance().touchDispatcher().tap(at);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(reports.ids, (std::vector<unsigned long>{CUpdateScene::kPresentationEnded}));
}

}  // namespace
