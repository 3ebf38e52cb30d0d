/*
 * Checks a battle tile against a small ground node: which of its images each state shows, where it
 * accepts touches and when its creation fails. The fixture writes the interface art and loads its
 * sprite sheet before any tile is made, because a tile takes its images from the loaded sheet.
 * Each test then creates tiles from the shared ground, which gives them their size and position.
 * The last test swaps the sheet for one that lacks an image and must put the art folder back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "BattleViewFixture.h"
#include "battlescene/view/BattleTile.h"
#include "devserver/BattleArtWriter.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace {

class BattleTileTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  BattleTileTest() : ground(engine::Node::create()) {
    test_support::writeBattleUiArt(writable, {});
    // The art has to be on disk before this call, and the sheet loaded before the first tile is
    // created.
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/image/battle/ui/main.plist", eSheetSource::External, eSheetKeep::Kept);
    // Half of this size gives the centre (50, 30) expected of a new tile.
    ground->setContentSize(engine::Size(100, 60));
    ground->setPosition(200, 300);
  }
  engine::RefPtr<engine::Node> ground;
};

TEST_F(BattleTileTest, StartsWithNoImageAtItsParentsCentre) {
  engine::RefPtr<CBattleTile> tile(CBattleTile::create(ground.get(), 0, 4));
  ASSERT_NE(tile.get(), nullptr);
  EXPECT_EQ(tile->GetState(), eBattleTileState_None);
  EXPECT_EQ(tile->getContentSize().width, 100);
  EXPECT_EQ(tile->getPosition().x, 50);
  EXPECT_EQ(tile->getPosition().y, 30);
  // One child per image, tagged 0 to 5; the tag is the state that shows it.
  ASSERT_EQ(tile->getChildrenCount(), 6u);
  for (engine::Node* child : tile->getChildren()) EXPECT_FALSE(child->isVisible());
}

// Side 1, slot 7: column 2, row 3; the selected state shows image 1 again.
TEST_F(BattleTileTest, EachStateShowsOnlyItsImage) {
  engine::RefPtr<CBattleTile> tile(CBattleTile::create(ground.get(), 1, 7));
  ASSERT_NE(tile.get(), nullptr);
  const char* const images[] = {"image_battle_ui_tile_1_2_3_0.png", "image_battle_ui_tile_1_2_3_1.png",
                                "image_battle_ui_tile_1_2_3_2.png", "image_battle_ui_tile_1_2_3_3.png",
                                "image_battle_ui_tile_1_2_3_4.png", "image_battle_ui_tile_1_2_3_1.png"};
  // State 6 matches no child's tag, so in that round all six images must be hidden.
  for (int state = 0; state <= 6; ++state) {
    tile->SetState(static_cast<eBattleTileState>(state));
    for (engine::Node* child : tile->getChildren())
      EXPECT_EQ(child->isVisible(), child->getTag() == state) << state;
    if (state < 6) {
      auto* sprite = dynamic_cast<engine::Sprite*>(tile->getChildByTag(state));
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->displayFrame()->getName(), images[state]) << state;
    }
  }
  EXPECT_EQ(tile->GetShapeImg(), tile->getChildByTag(5));
}

// The ground sits at (200, 300) with its lower-left corner at (150, 270); the tile's touch
// area leaves out 10 points on either side.
TEST_F(BattleTileTest, OnlyCandidateAndSelectedTilesAreTouchedInsideTheirInset) {
  ground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  engine::RefPtr<CBattleTile> tile(CBattleTile::create(ground.get(), 0, 0));
  ASSERT_NE(tile.get(), nullptr);
  // create only reads the ground's size; the tile must become its child for the ground's position
  // to count in the touch test.
  ground->addChild(tile.get());
  // With the inset the area runs from x 160 to 240, so 165 and 235 are inside, 155 and 245
  // outside. The ground's top edge is at y 330, just below the last point.
  const engine::Vec2 left5(150 + 5, 300), left15(150 + 15, 300), right15(250 - 15, 300),
      right5(250 - 5, 300), above(200, 335);
  for (int state = 0; state <= 6; ++state) {
    tile->SetState(static_cast<eBattleTileState>(state));
    const bool touchable = state == 0 || state == 5;
    EXPECT_EQ(tile->isTouched(left15), touchable) << state;
    EXPECT_EQ(tile->isTouched(right15), touchable) << state;
    EXPECT_FALSE(tile->isTouched(left5)) << state;
    EXPECT_FALSE(tile->isTouched(right5)) << state;
    EXPECT_FALSE(tile->isTouched(above)) << state;
  }
}

TEST_F(BattleTileTest, AMissingImageFailsTheTile) {
  test_support::TempDir other;
  // Slot 2 is column 3, row 1, so the image left out is the one for its state 2.
  test_support::writeBattleUiArt(other, {true, true, {"image_battle_ui_tile_0_3_1_2.png"}});
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  // The complete sheet loaded by the constructor has to go first, or its frames could still supply
  // the missing image.
  sheets.UnLoadSpriteCache("ui/image/battle/ui/main.plist");
  engine::FileUtils::instance().setWritableRoot(other.path());
  sheets.LoadSpriteCache("ui/image/battle/ui/main.plist", eSheetSource::External, eSheetKeep::Kept);
  EXPECT_EQ(CBattleTile::create(ground.get(), 0, 2), nullptr);
  // Slot 3 uses column 1, row 2, whose images are all there: a gap fails only the tile that needs
  // it.
  EXPECT_NE(CBattleTile::create(ground.get(), 0, 3), nullptr);
  EXPECT_EQ(CBattleTile::create(nullptr, 0, 3), nullptr);
  // The other folder is temporary and goes away with this test, so the root must not stay on it.
  engine::FileUtils::instance().setWritableRoot(writable.path());
}

}  // namespace
