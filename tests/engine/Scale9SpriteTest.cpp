/*
 * Checks how Scale9Sprite cuts a frame into nine patches and lays them out at a given size. The
 * fixture supplies a small frame, and the tests check source rectangles in the image and
 * destination rectangles in the sprite. Patches run left to right from the bottom row, so index 0
 * is the bottom left corner, 4 the middle and 8 the top right.
 */
#include <gtest/gtest.h>

#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "support/EngineSandbox.h"

namespace {

using engine::Rect;
using engine::Scale9Sprite;
using engine::Size;

class Scale9SpriteTest : public testing::Test {
 protected:
  // A 30 × 60 frame.
  engine::SpriteFrame* frame() {
    return engine::SpriteFrame::create(texture.get(), Rect(0, 0, 30, 60));
  }
  test_support::EngineSandbox sandbox;
  // adoptRef takes over the reference that new gives instead of adding one. Declared after the
  // sandbox, the texture is let go before the sandbox is torn down.
  engine::RefPtr<engine::Texture2D> texture =
      engine::adoptRef(new engine::Texture2D("panel.png", Size(30, 60), true));
};

// The destination rectangles, bottom row first.
std::vector<Rect> destinations(const Scale9Sprite& sprite) {
  std::vector<Rect> rects;
  for (const Scale9Sprite::Patch& patch : sprite.getPatches()) rects.push_back(patch.destination);
  return rects;
}

TEST_F(Scale9SpriteTest, DefaultInsetsAreTheMiddleThirds) {
  Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame());
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 60));
  // The caps stay a third of the frame, 10 × 20, so the middle gets 100 - 20 = 80 by 200 - 40 =
  // 160.
  sprite->setContentSize(Size(100, 200));
  EXPECT_EQ(
      destinations(*sprite),
      (std::vector<Rect>{Rect(0, 0, 10, 20), Rect(10, 0, 80, 20), Rect(90, 0, 10, 20),
                         Rect(0, 20, 10, 160), Rect(10, 20, 80, 160), Rect(90, 20, 10, 160),
                         Rect(0, 180, 10, 20), Rect(10, 180, 80, 20), Rect(90, 180, 10, 20)}));
  // Sources are measured from the image's top: the bottom row comes from its last third.
  EXPECT_EQ(sprite->getPatches()[0].source, Rect(0, 40, 10, 20));
  EXPECT_EQ(sprite->getPatches()[8].source, Rect(20, 0, 10, 20));
}

TEST_F(Scale9SpriteTest, InsetsKeepTheCornersAndShrinkBelowThem) {
  // Left 5, top 10, right 15, bottom 20.
  Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame(), Rect(5, 10, 10, 30));
  sprite->setPreferredSize(Size(50, 40));
  const Scale9Sprite::Patches& patches = sprite->getPatches();
  EXPECT_EQ(patches[0].destination, Rect(0, 0, 5, 20));
  // The middle takes what the caps leave: 50 - 5 - 15 = 30 wide and 40 - 20 - 10 = 10 high.
  EXPECT_EQ(patches[4].destination, Rect(5, 20, 30, 10));
  EXPECT_EQ(patches[8].destination, Rect(35, 30, 15, 10));
  EXPECT_EQ(patches[4].source, Rect(5, 10, 10, 30));

  // Below the caps' sum the caps shrink in proportion and the middle vanishes.
  sprite->setContentSize(Size(10, 15));
  // Width 10 against caps of 5 + 15 halves them to 2.5 and 7.5; height 15 against 20 + 10 halves
  // those to 10 and 5.
  EXPECT_EQ(sprite->getPatches()[0].destination, Rect(0, 0, 2.5f, 10));
  EXPECT_EQ(sprite->getPatches()[4].destination, Rect(2.5f, 10, 0, 0));
  EXPECT_EQ(sprite->getPatches()[8].destination, Rect(2.5f, 10, 7.5f, 5));

  sprite->setContentSize(Size(0, 0));
  for (const Scale9Sprite::Patch& patch : sprite->getPatches()) {
    EXPECT_EQ(patch.destination.size, Size(0, 0));
  }
}

TEST_F(Scale9SpriteTest, InsetsBeyondTheImageAreCutBack) {
  // This middle would span x from -5 to 95 and y from 50 to 150, past the 30 × 60 image on three
  // sides.
  Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame(), Rect(-5, 50, 100, 100));
  sprite->setContentSize(Size(30, 60));
  for (const Scale9Sprite::Patch& patch : sprite->getPatches()) {
    EXPECT_GE(patch.source.size.width, 0);
    EXPECT_GE(patch.source.size.height, 0);
    EXPECT_LE(patch.source.getMaxX(), 30);
    EXPECT_LE(patch.source.getMaxY(), 60);
  }
}

TEST_F(Scale9SpriteTest, NeedsAFrame) {
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
  engine::SpriteFrameCache::instance().addSpriteFrame(frame(), "panel_bg.png");
  Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("panel_bg.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getOriginalSize(), Size(30, 60));
}

}  // namespace
