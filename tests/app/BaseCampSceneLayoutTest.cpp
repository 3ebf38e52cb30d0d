/*
 * Starts the base camp scene on layout files written by the tests and checks the map that results.
 * A complete layout has to give the layers, clouds, lights, buildings, arrows and crates, and
 * further tests step time and scroll to follow the cloud drift and the notice arrows. The rest
 * damage the layout, with clashing tags, dropped nodes or no usable file, and expect a working map
 * and a fixed set of log lines. The layout has to be written before Run, which builds the scene
 * from it.
 */
#include <filesystem>

#include "BaseCampFixture.h"
#include "app/BasecampBuildingNode.h"
#include "app/SearchLightNode.h"
#include "devserver/BaseCampSceneLayout.h"
#include "devserver/LayoutFileWriter.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "platform/popups/PanelPopup.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"

namespace {

using Uids = test_support::BaseCampSceneUids;

// Helpers for finding layers and counting nodes by class; the layout in use is the one under the
// fixture's own directory.
class BaseCampSceneLayoutTest : public BaseCampFixture {
 protected:
  // Gives null both when the map root is missing and when the root has no such layer, so tests
  // that expect damage assert on the result before using it.
  static engine::Node* Map(CBaseCampScene* scene, int layer) {
    engine::Node* root = scene->getChildByTag(CBaseCampScene::kMapRootTag);
    return root ? root->getChildByTag(layer) : nullptr;
  }
  // Counts direct children only, not deeper descendants. The dynamic_cast also accepts classes
  // derived from T.
  template <class T>
  static int CountOf(const engine::Node* parent) {
    int count = 0;
    for (const engine::Node* child : parent->getChildren()) count += dynamic_cast<const T*>(child) != nullptr;
    return count;
  }
  // std::filesystem::remove returns false for a file that is not there, so calling this twice does
  // no harm.
  void RemoveLayout() { std::filesystem::remove(dir.path() + "/" + CBaseCampScene::kLayout); }
};

// Checks the state right after Run, before any time is stepped. ASSERT is used where a later line
// dereferences the node, EXPECT where the test can go on.
TEST_F(BaseCampSceneLayoutTest, TheMapComesFromTheLayoutWithCloudsCratesArrowsAndLights) {
  CBaseCampScene* scene = Run();
  ASSERT_NE(scene, nullptr);
  // The root and its four layers are the layout's own (colour layers), not stand-ins.
  EXPECT_NE(dynamic_cast<engine::LayerColor*>(scene->getChildByTag(CBaseCampScene::kMapRootTag)), nullptr);
  for (int layer : {CBaseCampScene::kBuildingLayerTag, CBaseCampScene::kMiddleBackTag,
                    CBaseCampScene::kBackBackTag, CBaseCampScene::kArrowLayerTag}) {
    SCOPED_TRACE(layer);
    EXPECT_NE(dynamic_cast<engine::LayerColor*>(Map(scene, layer)), nullptr);
  }
  // The arrow test below starts its arithmetic from this 645.
  EXPECT_FLOAT_EQ(Map(scene, CBaseCampScene::kBuildingLayerTag)->getPositionX(), 645);
  engine::Node* back = Map(scene, CBaseCampScene::kBackBackTag);
  ASSERT_NE(back->getChildByTag(Uids::kBackPicture), nullptr);
  ASSERT_NE(Map(scene, CBaseCampScene::kMiddleBackTag)->getChildByTag(Uids::kMiddlePicture), nullptr);
  // Eleven clouds, tags 201 to 211, each at half size and with one action running, the drift that
  // the next test follows.
  for (int cloud = 201; cloud <= 211; ++cloud) {
    SCOPED_TRACE(cloud);
    engine::Node* sprite = back->getChildByTag(cloud);
    ASSERT_NE(dynamic_cast<engine::Sprite*>(sprite), nullptr);
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
  }
  EXPECT_EQ(CountOf<CSearchLightNode>(back), CSearchLightNode::kLights);
  for (const engine::Node* child : back->getChildren()) {
    if (auto* light = dynamic_cast<const CSearchLightNode*>(child)) {
      EXPECT_EQ(light->Light()->getContentSize(), engine::Size(40, 200));  // the written frame
    }
  }
  EXPECT_EQ(CountOf<CBasecampBuildingNode>(Map(scene, CBaseCampScene::kBuildingLayerTag)), 9);
  // Nine arrows, hidden and transparent until a notice shows.
  engine::Node* arrows = Map(scene, CBaseCampScene::kArrowLayerTag);
  ASSERT_EQ(CountOf<engine::Sprite>(arrows), 9);
  for (const engine::Node* arrow : arrows->getChildren()) {
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(arrow->getOpacity(), 0);
  }
  // Six hidden crates on the supply depot.
  const engine::Node* depot = nullptr;
  // The depot is found by its building index, 8, as the building nodes are not looked up by tag
  // here.
  for (const engine::Node* child : Map(scene, CBaseCampScene::kBuildingLayerTag)->getChildren()) {
    auto* node = dynamic_cast<const CBasecampBuildingNode*>(child);
    if (node && node->GetIndex() == 8) depot = node;
  }
  ASSERT_NE(depot, nullptr);
  for (int crate = 100; crate <= 105; ++crate) {
    SCOPED_TRACE(crate);
    ASSERT_NE(depot->getChildByTag(crate), nullptr);
    EXPECT_FALSE(depot->getChildByTag(crate)->isVisible());
  }
  EXPECT_FALSE(scene->getChildByTag(CBaseCampScene::kLoadingImageTag)->isVisible());
  // The map's sheets stay loaded.
  const auto& kept = singleton<CResourceFileManager>::InstancePtr()->GetKeptSheets();
  EXPECT_EQ(kept.count(dir.path() + "/ui/image/basecamp/basecamp/ui/bg.plist"), 1u);
  EXPECT_EQ(kept.count(dir.path() + "/ui/image/common/icon/icon.plist"), 1u);
}

// One drift takes 9 seconds whatever its length: after 4.5 the cloud is halfway from its layout
// position to 3196. At 9 seconds it starts again from -131, and 0.9 seconds later it has covered a
// tenth of 3327, which puts it near 201.7. Its height never changes.
TEST_F(BaseCampSceneLayoutTest, CloudsDriftToTheirEndAndStartAgainAtTheLeft) {
  CBaseCampScene* scene = Run();
  engine::Node* cloud = Map(scene, CBaseCampScene::kBackBackTag)->getChildByTag(201);
  const float startX = cloud->getPositionX();
  const float y = cloud->getPositionY();
  engine::Director::instance().step(4.5f);
  EXPECT_NEAR(cloud->getPositionX(), startX + (3196 - startX) / 2, 0.5);
  engine::Director::instance().step(4.5f);
  engine::Director::instance().step(0.9f);  // a tenth into the next drift from -131
  EXPECT_NEAR(cloud->getPositionX(), -131 + (3196 + 131) * 0.1f, 0.5);
  EXPECT_FLOAT_EQ(cloud->getPositionY(), y);
}

TEST_F(BaseCampSceneLayoutTest, AnArrowPointsAtANoticeOffScreenAndFadesOutOnceItIsInView) {
  // Building 6's development ended: its notice shows; it lies right of the screen (645 − 1100
  // + 1994 = 1539 > 1280).
  _sUserBaseCampInfo::DevelopmentSlot& slot = User().baseCamp.Developments[0];
  slot.BuildingIndex = 6;
  // One second before the server's present time, so the development counts as finished.
  slot.CompletionTime = session->serverNow - 1;
  CBaseCampScene* scene = Run();
  engine::Node* arrows = Map(scene, CBaseCampScene::kArrowLayerTag);
  // The arrows are taken by child order, which follows the building index.
  engine::Node* arrow = arrows->getChildren().at(6);
  scene->update(0);
  // 1 means that the notice lies beyond the right edge, 0 that no arrow is needed, as for building
  // 3, which has no notice.
  EXPECT_EQ(scene->NoticeArrow(6), 1);
  EXPECT_EQ(scene->NoticeArrow(3), 0);
  EXPECT_TRUE(arrow->isVisible());
  EXPECT_FALSE(arrows->getChildren().at(3)->isVisible());
  // The arrow sits at the right edge of the 1280 wide screen and is turned by 180 degrees about
  // the vertical axis. A quarter of a second is enough for the fade in either direction.
  EXPECT_FLOAT_EQ(arrow->getPositionX(), 1280);
  EXPECT_FLOAT_EQ(arrow->getRotationY(), 180);
  engine::Director::instance().step(0.25f);
  EXPECT_EQ(arrow->getOpacity(), 255);
  // Scrolled into view (the building layer to 345: 1239): it fades out and stays shown.
  scene->MovingBG(-200);
  // The drag of -200 moved the layer by -300, one and a half times as far. The arrow reacts in
  // update, not in MovingBG itself, so a frame has to run before it is checked.
  scene->update(0);
  EXPECT_EQ(scene->NoticeArrow(6), 0);
  engine::Director::instance().step(0.25f);
  EXPECT_EQ(arrow->getOpacity(), 0);
  EXPECT_TRUE(arrow->isVisible());
}

// The scene finds its own popups and loading image by tag. A layout node with the same tag would
// be taken for them, so such nodes must not stay in the scene.
TEST_F(BaseCampSceneLayoutTest, LayoutNodesAtTheScenesOwnTagsAreDropped) {
  // A quit popup, the updater's modal layer and a loading image that are no such thing.
  std::vector<test_support::XmlElement> body;
  for (int tag : {CBaseCampScene::kQuitPopupTag, 400067, CBaseCampScene::kLoadingImageTag}) {
    body.push_back(test_support::layoutWidget("layer", {{"uid", std::to_string(tag)}}));
  }
  dir.write(CBaseCampScene::kLayout, test_support::layoutFile(test_support::layoutHead({}, {}), body));
  // Capturing has to begin before Run, since the warnings come while the scene is built.
  const engine::LogCapture logs;
  CBaseCampScene* scene = Run();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getChildByTag(400067), nullptr);
  // The scene puts its own loading image at this tag, so the check is on the class and not on the
  // tag being free.
  EXPECT_EQ(dynamic_cast<engine::LayerColor*>(scene->getChildByTag(CBaseCampScene::kLoadingImageTag)),
            nullptr);
  // The back key still reaches the real quit popup.
  session->locked = false;  // the entry's first request answered
  scene->keyBackClicked();
  EXPECT_NE(dynamic_cast<CPanelPopup*>(scene->getChildByTag(CBaseCampScene::kQuitPopupTag)), nullptr);
  // This layout holds only the three clashing nodes, so the map root and its four layers are
  // missing as well and each logs a line.
  EXPECT_EQ(logs.textsWithTag("CBaseCampScene").size(), 3u + 5u);  // three dropped, five stand-ins
}

// Each case takes one thing away, starts the scene and checks that layers, lights and buildings
// are still there and that the map scrolls.
TEST_F(BaseCampSceneLayoutTest, AMissingFileOrNodeLeavesAWorkingMapAndALogLine) {
  struct Case {
    const char* name;
    int dropped;         // uid left out of the layout; -1: no file, -2: a file that is no layout
    const char* logged;  // part of the warning, null for none
  } const cases[] = {
      {"no file", -1, "not built"},
      {"not a layout", -2, "not built"},
      {"map root", Uids::kMapRoot, "no map root (node 2)"},
      {"building layer", Uids::kBuildingLayer, "no building layer (node 100)"},
      {"middle background", Uids::kMiddleBack, "no middle background (node 101)"},
      {"back background", Uids::kBackBack, "no back background (node 102)"},
      {"arrow layer", Uids::kArrowLayer, "no arrow layer (node 103)"},
      {"one cloud", Uids::kFirstCloud, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The negative cases pass 0, which leaves nothing out; the complete file is then removed or
    // overwritten.
    test_support::writeBaseCampSceneLayout(dir, c.dropped > 0 ? c.dropped : 0);
    if (c.dropped == -1) RemoveLayout();
    if (c.dropped == -2) dir.write(CBaseCampScene::kLayout, "<xml_root><head/>");
    const engine::LogCapture logs;
    CBaseCampScene* scene = Run();
    ASSERT_NE(scene, nullptr);
    for (int layer : {CBaseCampScene::kBuildingLayerTag, CBaseCampScene::kMiddleBackTag,
                      CBaseCampScene::kBackBackTag, CBaseCampScene::kArrowLayerTag}) {
      ASSERT_NE(Map(scene, layer), nullptr);
    }
    const std::vector<std::string> warnings = logs.textsWithTag("CBaseCampScene");
    // A case without a text finds nothing, so found stays false and equals the expectation below.
    const bool found = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& line) {
      return c.logged && line.find(c.logged) != std::string::npos;
    });
    EXPECT_EQ(found, c.logged != nullptr);
    if (c.logged == nullptr) {
      EXPECT_TRUE(warnings.empty());
    }
    engine::Node* back = Map(scene, CBaseCampScene::kBackBackTag);
    // The first cloud exists only if the file could be read and neither the cloud itself nor the
    // root or back background above it was dropped.
    EXPECT_EQ(back->getChildByTag(201) != nullptr, c.dropped > 0 && c.dropped != Uids::kMapRoot &&
                                                       c.dropped != Uids::kBackBack &&
                                                       c.dropped != Uids::kFirstCloud);
    // These counts are the same in each case, even without a file, so lights and buildings do not
    // depend on the layout.
    EXPECT_EQ(CountOf<CSearchLightNode>(back), CSearchLightNode::kLights);
    EXPECT_EQ(CountOf<CBasecampBuildingNode>(Map(scene, CBaseCampScene::kBuildingLayerTag)), 9);
    // The map still scrolls between its limits.
    engine::Node* buildings = Map(scene, CBaseCampScene::kBuildingLayerTag);
    const float start = buildings->getPositionX();
    scene->MovingBG(100);
    EXPECT_FLOAT_EQ(buildings->getPositionX(), start + 150);
    // At the same rate 1000 would add another 1500; the layer has to stay where it is.
    scene->MovingBG(1000);
    EXPECT_FLOAT_EQ(buildings->getPositionX(), start + 150);
    // Frames run over whatever stands in.
    engine::Director::instance().step(0.5f);
    // Resets the director so that the next case does not start on top of this scene.
    engine::Director::instance().reset();
  }
}

}  // namespace
