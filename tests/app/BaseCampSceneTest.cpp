/*
 * Runs the base camp scene in the test engine and checks how it closes stacked panels, answers the
 * back key, scrolls its map, opens buildings by touch and decides its battle badges. Run gives a
 * scene, Open puts a recording panel on it, and the panels write what they were told into a shared
 * log whose order the tests compare. The touch tests add a sprite frame and a screen density
 * first, because the hit area and the limit between tap and drag depend on them. The fixture's
 * session stands for the server: its lock means a request is outstanding.
 */
#include "BaseCampFixture.h"
#include "app/BaseCampPanels.h"
#include "app/BasecampBuildingNode.h"
#include "devserver/LayoutFileWriter.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "platform/popups/PanelPopup.h"

namespace {

class BaseCampSceneTest : public BaseCampFixture {};

// The middle panel does not close on its back key, so a loop that only waits for the front panel
// to go would never end. The log shows that panel asked once, then removed anyway, with the older
// panel still served after it.
TEST_F(BaseCampSceneTest, CloseAllEndsWithAPanelThatIgnoresItsBackKey) {
  CBaseCampScene* scene = Run();
  Open(scene, 500001);
  Open(scene, 500002)->closesOnBack = false;  // turns a page instead
  Open(scene, 500003);
  ASSERT_EQ(scene->OpenPanelCount(), 3u);
  scene->CloseAllOpenedPanel();
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"500003 back", "500002 back", "500001 back"}));
  EXPECT_EQ(scene->getChildByTag(500002), nullptr);
}

// Four panels are open. The popup leaves, the other three are called newest first, and 500002
// removes itself in the middle of that pass, which leaves 2. The pass must survive its list
// shrinking and still reach 500001.
TEST_F(BaseCampSceneTest, UnitPopupClosingRedrawsNewestFirstWhileOneClosesItself) {
  CBaseCampScene* scene = Run();
  Open(scene, 500001);
  Open(scene, 500002)->closeOnCallback = true;
  Open(scene, 500003);
  RecordingPanel* popup = Open(scene, kRecruitUnitPopupTag);
  popup->Close();
  EXPECT_EQ(log, (std::vector<std::string>{"500003 callback 10000", "500002 callback 10000",
                                           "500001 callback 10000"}));
  EXPECT_EQ(scene->OpenPanelCount(), 2u);
}

TEST_F(BaseCampSceneTest, FrameMenusStayOutOfTheStack) {
  // Registered before Run, since the menu is expected to be a child of the scene as soon as Run
  // returns.
  RegisterRecording(IPanelTopMenu::kTag);
  CBaseCampScene* scene = Run();
  EXPECT_NE(scene->getChildByTag(IPanelTopMenu::kTag), nullptr);
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
  // With an empty stack there is nothing to close, and the answer false tells the caller so. The
  // menu must not be taken as the front panel.
  EXPECT_FALSE(scene->CloseFrontPanel());
}

TEST_F(BaseCampSceneTest, BackKeyRules) {
  CBaseCampScene* scene = Run();
  // A request outstanding (a battle start): nothing closes.
  Open(scene, 500001);
  session->locked = true;
  scene->keyBackClicked();
  EXPECT_EQ(scene->OpenPanelCount(), 1u);
  session->locked = false;
  // The update's modal layer open: nothing.
  engine::Node* modal = engine::Node::create();
  scene->addChild(modal, 0, kUpdaterModalTag);
  scene->keyBackClicked();
  EXPECT_EQ(scene->OpenPanelCount(), 1u);
  modal->removeFromParent();
  // The newest panel closes; then the quit popup opens once.
  scene->keyBackClicked();
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
  // The stack is now empty, so the same key that closed a panel opens the quit popup instead.
  scene->keyBackClicked();
  EXPECT_NE(scene->getChildByTag(CPanelPopup::kTag), nullptr);
}

TEST_F(BaseCampSceneTest, BackgroundAndForegroundOnlyWithoutARequest) {
  CBaseCampScene* scene = Run();
  // While locked, neither notice may reach the session: a disconnect here would cut off the
  // request that is still waiting for its answer.
  session->locked = true;
  scene->CallbackMethod(CB_APP_BACKGROUND, nullptr);
  scene->CallbackMethod(CB_APP_FOREGROUND, nullptr);
  EXPECT_TRUE(session->calls.empty());
  session->locked = false;
  scene->CallbackMethod(CB_APP_BACKGROUND, nullptr);
  scene->CallbackMethod(CB_APP_FOREGROUND, nullptr);
  EXPECT_EQ(session->calls, (std::vector<std::string>{"DisconnectServer", "ReconnectServer"}));
}

TEST_F(BaseCampSceneTest, TheMapStaysBetweenItsLimits) {
  CBaseCampScene* scene = Run();
  engine::Node* buildings = scene->getChildByTag(CBaseCampScene::kMapRootTag)
                                ->getChildByTag(CBaseCampScene::kBuildingLayerTag);
  const float start = buildings->getPositionX();
  scene->MovingBG(100);
  // The map moves 1.5 times the given distance: 100 gives 150.
  EXPECT_FLOAT_EQ(buildings->getPositionX(), start + 150);
  // By the same factor this step would be 1500. It is dropped as a whole rather than cut short at
  // the limit, so the position stays at start + 150.
  scene->MovingBG(1000);  // would pass 970: undone
  EXPECT_FLOAT_EQ(buildings->getPositionX(), start + 150);
  // Each step asks for -60, or -1200 over the loop, and the steps that would pass the lower limit
  // must leave the map above it.
  for (int i = 0; i < 20; ++i) scene->MovingBG(-40);
  EXPECT_GT(buildings->getPositionX(), CBaseCampScene::kMapMinX);
}

// Building 0's normal image is a 200-point square frame.
class BaseCampTapTest : public BaseCampFixture {
 protected:
  void SetUp() override {
    BaseCampFixture::SetUp();
    Prepare();
  }
  // Again after each reset of the engine.
  static void Prepare() {
    // The frame gives the building a touch area of known size, whose centre is the point (100,
    // 100) used by Drag.
    engine::SpriteFrameCache::instance().addSpriteFrame(
        engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 200, 200)),
        "image_basecamp_basecamp_ui_building_0_n.png");
    engine::Director::instance().view().setDpi(160);
  }
  // A touch from building 0's centre moved by dx points.
  void Drag(CBaseCampScene* scene, float dx) {
    CBasecampBuildingNode* building = nullptr;
    engine::Node* layer = scene->getChildByTag(CBaseCampScene::kMapRootTag)
                              ->getChildByTag(CBaseCampScene::kBuildingLayerTag);
    // The layer can hold other nodes as well, so the cast filters them and the index picks the
    // building.
    for (engine::Node* child : layer->getChildren()) {
      auto* node = dynamic_cast<CBasecampBuildingNode*>(child);
      if (node && node->GetIndex() == 0) building = node;
    }
    ASSERT_NE(building, nullptr);
    engine::Node* image = building->NormalImage();
    const engine::Vec2 at = image->convertToWorldSpace(engine::Vec2(100, 100));
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    // The three calls share touch id 1, which makes them one gesture. With dx 0 it is a plain tap.
    touches.touchBegan(1, at);
    touches.touchMoved(1, at + engine::Vec2(dx, 0));
    touches.touchEnded(1, at + engine::Vec2(dx, 0));
  }
};

TEST_F(BaseCampTapTest, ATapOpensTheBuildingADragScrolls) {
  const float scale = engine::Director::instance().view().getScaleX();
  // 0.13125 * 160 is 21 pixels, divided by the view's scale to get points. At scale 1 a move of 20
  // still opens the building and one of 22 scrolls.
  const float threshold = 0.13125f * 160 / scale;  // points
  struct Case {
    float dx;
    bool opens;
  };
  for (const Case c : {Case{threshold - 1, true}, Case{threshold + 1, false}}) {
    // The reset also drops the frame and density set in SetUp, hence Prepare before the next Run.
    engine::Director::instance().reset();
    Prepare();
    CBaseCampScene* scene = Run();
    Drag(scene, c.dx);
    EXPECT_EQ(scene->IsBuildingPanelLocked(), c.opens) << c.dx;
    EXPECT_EQ(scene->getChildByTag(CBaseCampScene::kBlockerTag) != nullptr, c.opens) << c.dx;
  }
}

TEST_F(BaseCampTapTest, AMissingBuildingPanelZoomsOutAndReleases) {
  CBaseCampScene* scene = Run();
  Drag(scene, 0);
  ASSERT_TRUE(scene->IsBuildingPanelLocked());
  scene->keyBackClicked();  // during the zoom: nothing
  EXPECT_EQ(scene->getChildByTag(CPanelPopup::kTag), nullptr);
  // Long enough for the zoom in and, as no panel can be made, the zoom out. Lock, blocker and
  // scale must then be back as they were.
  engine::Director::instance().runFor(1.0f);
  EXPECT_FALSE(scene->IsBuildingPanelLocked());
  EXPECT_EQ(scene->getChildByTag(CBaseCampScene::kBlockerTag), nullptr);
  EXPECT_EQ(scene->getChildByTag(CBaseCampScene::kMapRootTag)->getScale(), 1.0f);
}

TEST_F(BaseCampTapTest, TheZoomOutReturnsTheMapWhereItsLayoutPutIt) {
  // A map root centred on the screen by its own anchor, not lying at the origin.
  dir.write(CBaseCampScene::kLayout,
            test_support::layoutFile(test_support::layoutHead({}, {}),
                                     {test_support::layoutWidget(
                                         "layer", {{"uid", "2"}, {"x", "50"}, {"y", "50"},
                                                   {"width", "1280"}, {"height", "720"}})}));
  CBaseCampScene* scene = Run();
  engine::Node* root = scene->getChildByTag(CBaseCampScene::kMapRootTag);
  const engine::Vec2 rest = root->getPosition();
  // Guards the test itself: with a rest position at the origin, a zoom out that simply went to (0,
  // 0) would pass unnoticed.
  ASSERT_NE(rest, engine::Vec2(0, 0));
  Drag(scene, 0);
  ASSERT_TRUE(scene->IsBuildingPanelLocked());
  engine::Director::instance().runFor(1.0f);  // no panel for it: zoomed in and out again
  EXPECT_FALSE(scene->IsBuildingPanelLocked());
  EXPECT_EQ(root->getPosition(), rest);
  EXPECT_EQ(root->getScale(), 1.0f);
}

TEST_F(BaseCampTapTest, ADisabledBuildingIgnoresTouches) {
  CBaseCampScene* scene = Run();
  CBasecampBuildingNode* node = dynamic_cast<CBasecampBuildingNode*>(scene->FindChild(10)->getParent());
  ASSERT_NE(node, nullptr);
  node->SetBuildingStatus(CBasecampBuildingNode::eStatus_Disabled);
  // A move of 0 would open an enabled building, so only the status can be what keeps the panel
  // lock off.
  Drag(scene, 0);
  EXPECT_FALSE(scene->IsBuildingPanelLocked());
}

}  // namespace

namespace {

TEST_F(BaseCampSceneTest, BattleButtonBadgeTests) {
  CBaseCampScene* scene = Run();
  const int64_t now = session->serverNow;
  // The badge needs more than 3600 seconds left and fewer than 3 entries: 3601 with 2 entries
  // shows it, 3 entries hide it.
  User().jointOperationSeasonEnd = now + 3601;
  User().jointOperationRanking.Seasons[1].EntryCount = 2;
  EXPECT_TRUE(scene->IsJointOperationNotify());
  User().jointOperationRanking.Seasons[1].EntryCount = 3;
  EXPECT_FALSE(scene->IsJointOperationNotify());
  // Entries go back to 0 so that only the time, now exactly 3600 seconds, can hide the badge.
  User().jointOperationRanking.Seasons[1].EntryCount = 0;
  User().jointOperationSeasonEnd = now + 3600;
  EXPECT_FALSE(scene->IsJointOperationNotify());

  _sToolEventInfo event;
  event.EventIndex = 3;
  event.Location = 4;
  event.Kind = 8;
  event.MaxCount = 2;
  event.StartTime = now - 1;
  event.EndTime = now;  // the end second counts
  singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo({{3, event}});
  EXPECT_TRUE(scene->IsEventMissionNotify());
  _sUserEventInfo played;
  // Two plays reach the event's MaxCount of 2, so nothing is left to announce although the event
  // still runs.
  played.Count = 2;
  User().SetMyUserEventInfo({{3, played}});
  EXPECT_FALSE(scene->IsEventMissionNotify());
  // Without campaign tables no campaign is announced.
  EXPECT_FALSE(scene->IsNewCampaignNotify());
}

}  // namespace
