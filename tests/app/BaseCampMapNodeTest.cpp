/*
 * Tests the nodes placed on the base camp map: the buildings with their timer, notices and images,
 * and the sweeping search light. A building node reads the player state and the session's clock
 * when it is updated, so the tests change those and then call UpdateBuildingInfo. Building nodes
 * are made on a bare parent with no scene; the light needs a running one, since its rotation moves
 * on with the director's steps.
 */
#include "BaseCampFixture.h"
#include "app/BasecampBuildingNode.h"
#include "app/SearchLightNode.h"
#include "data/DataFileMgr.h"
#include "devserver/TagTableLayout.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"

namespace {

TEST(BaseCampBuildingTimer, HoursStayWhole) {
  EXPECT_EQ(CBasecampBuildingNode::DevelopmentTimerText(0), "00:00:00");
  EXPECT_EQ(CBasecampBuildingNode::DevelopmentTimerText(3 * 3600 + 25 * 60 + 7), "03:25:07");
  // Hours are not folded into days: 300 hours stay 300 and the field grows to three digits.
  EXPECT_EQ(CBasecampBuildingNode::DevelopmentTimerText(300 * 3600 + 59), "300:00:59");
}

class BaseCampMapNodeTest : public BaseCampFixture {
 protected:
  // Gives null when the index has no building. The parent is kept in keep so that it lives as long
  // as the fixture.
  CBasecampBuildingNode* Building(uint8_t index) {
    engine::Node* parent = engine::Node::create();
    keep.emplace_back(parent);
    return CBasecampBuildingNode::create(parent, index);
  }
  std::vector<engine::RefPtr<engine::Node>> keep;
};

TEST_F(BaseCampMapNodeTest, DevelopmentTimerThenCompletion) {
  _sUserBaseCampInfo::DevelopmentSlot& slot = User().baseCamp.Developments[0];
  slot.BuildingIndex = 2;
  // 3661 seconds are one hour, one minute and one second, hence 01:01:01 below.
  slot.CompletionTime = session->serverNow + 3661;
  CBasecampBuildingNode* node = Building(2);
  ASSERT_NE(node, nullptr);
  node->UpdateBuildingInfo(0);
  EXPECT_TRUE(node->IsTimerVisible());
  EXPECT_EQ(node->TimerText(), "01:01:01");
  EXPECT_FALSE(node->IsNoticeVisible());
  // At exactly zero seconds left the timer goes and the completion shows, although the slot itself
  // has not changed.
  session->serverNow += 3661;  // ended, not yet reported by the server
  node->UpdateBuildingInfo(0);
  EXPECT_FALSE(node->IsTimerVisible());
  EXPECT_TRUE(node->IsCompleteVisible());
  EXPECT_TRUE(node->IsNoticeVisible());
  // Another building's development shows nothing here.
  CBasecampBuildingNode* other = Building(3);
  other->UpdateBuildingInfo(0);
  EXPECT_FALSE(other->IsTimerVisible() || other->IsCompleteVisible());
}

// The building sheet comes with the download: a node made before the scene loads it still
// shows the sheet's images, and the sheet is kept from the writable folder.
TEST_F(BaseCampMapNodeTest, StateImagesComeFromTheDownloadedBuildingSheet) {
  const std::string sheet = "ui/image/basecamp/basecamp/ui/building.plist";
  std::vector<std::pair<std::string, engine::Size>> frames;
  test_support::addButtonFrames(frames, "image_basecamp_basecamp_ui_building_4", engine::Size(180, 120));
  // The sheet has to be on disk before the node is made. The size of 180 by 120 then proves that
  // the normal image came from it.
  test_support::writeFrameSheet(dir, sheet, frames);
  CBasecampBuildingNode* node = Building(4);
  ASSERT_NE(node, nullptr);
  EXPECT_FLOAT_EQ(node->NormalImage()->getContentSize().width, 180);
  EXPECT_FLOAT_EQ(node->NormalImage()->getContentSize().height, 120);
  EXPECT_TRUE(singleton<CResourceFileManager>::InstancePtr()->GetKeptSheets().count(
      engine::FileUtils::instance().getWritablePath() + sheet));
}

TEST_F(BaseCampMapNodeTest, NoIndexBeyondTheNineBuildings) {
  // Valid indexes run from 0 to 8, so 9 is the first that must give null.
  EXPECT_EQ(Building(9), nullptr);
}

TEST_F(BaseCampMapNodeTest, LevelFifteenNeverShowsTheExperienceNotice) {
  _sBuildingBasicInfo& building = User().baseCamp.Buildings[5];
  building.Level = 15;
  // The largest uint32_t value: if this much experience raises no notice at level 15, a smaller
  // amount cannot be the reason for one.
  building.Experience = 0xFFFFFFFF;
  CBasecampBuildingNode* node = Building(5);
  node->UpdateBuildingInfo(0);
  EXPECT_FALSE(node->HasLevelUpNotice());
}

TEST_F(BaseCampMapNodeTest, LightZeroSweepsWithItsPauses) {
  engine::Node* back = engine::Node::create();
  keep.emplace_back(back);
  CSearchLightNode* node = CSearchLightNode::CreateBaseCampLight(back, 0);
  ASSERT_NE(node, nullptr);
  engine::Sprite* light = node->Light();
  // The starting angle is set on creation, before any scene runs.
  EXPECT_FLOAT_EQ(light->getRotation(), -34);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(back);
  engine::Director::instance().runWithScene(scene);
  engine::Director::instance().step(0);
  struct Mark {
    float at;  // seconds since the start
    float angle;
  };
  // 0.5 s pause at −34, 2.1 s to 32, 0.6 s pause, 2.8 s back to −34, 0.5 s pause; then again.
  const Mark marks[] = {{0.5f, -34}, {2.75f, 32}, {3.0f, 32}, {6.25f, -34}, {6.5f, -34},
                        {9.25f, 32}};
  float now = 0;
  for (const Mark& mark : marks) {
    // The marks are multiples of the 0.25 second step, so each is reached exactly; the small
    // margin prevents an extra step through rounding.
    while (now < mark.at - 0.01f) {
      engine::Director::instance().step(0.25f);
      now += 0.25f;
    }
    EXPECT_NEAR(light->getRotation(), mark.angle, 0.6f) << mark.at;
  }
}

}  // namespace
