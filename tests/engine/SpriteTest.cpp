/*
 * Checks how a sprite takes its size, rectangle, offset and name from a sprite frame, and what
 * changes when the frame is replaced or the rectangle is cut. The fixture puts two frames without
 * a texture into the shared frame cache, and the tests fetch them by name. Sprites made from
 * nothing or from null are covered last.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "support/EngineSandbox.h"

namespace {

using namespace engine;

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offset (1, 2) is the same for each frame. The original size is the one before trimming:
    // bar.png has 100x20 left of 104x24, while edge.png lost nothing.
    auto add = [](const char* name, const Rect& rect, const Size& original) {
      SpriteFrame* frame = SpriteFrame::create(nullptr, rect, false, Vec2(1, 2), original);
      SpriteFrameCache::instance().addSpriteFrame(frame, name);
    };
    add("bar.png", Rect(0, 0, 100, 20), Size(104, 24));
    add("edge.png", Rect(0, 20, 8, 30), Size(8, 30));
  }
  // As a member it is built before SetUp fills the cache and outlives the test body.
  test_support::EngineSandbox sandbox;
};

TEST_F(SpriteTest, AFrameGivesItsUntrimmedSizeAndName) {
  Sprite* sprite = Sprite::createWithSpriteFrameName("bar.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(104, 24));
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 100, 20));
  EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 2));
  EXPECT_EQ(sprite->getDisplayFrameName(), "bar.png");
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(
      sprite->isFrameDisplayed(SpriteFrameCache::instance().getSpriteFrameByName("bar.png")));

  sprite->setDisplayFrame(SpriteFrameCache::instance().getSpriteFrameByName("edge.png"));
  EXPECT_EQ(sprite->getContentSize(), Size(8, 30));
  EXPECT_EQ(sprite->getDisplayFrameName(), "edge.png");
  Director::instance().step();
}

TEST_F(SpriteTest, CuttingTheTextureRectangleResizes) {
  // A gauge shows the left part of its bar.
  Sprite* bar = Sprite::createWithSpriteFrameName("bar.png");
  const Rect full = bar->getTextureRect();
  // Keeps the origin and height and cuts the width from 100 to 40. The content size then follows
  // the rectangle, 40x20, and no longer the untrimmed 104x24.
  bar->setTextureRect(Rect(full.origin, Size(40, full.size.height)));
  EXPECT_EQ(bar->getContentSize(), Size(40, 20));
  EXPECT_EQ(bar->getDisplayFrameName(), "bar.png");

  // The frame handed out describes the sprite as it is now, cut but still named, so a copy made
  // from it is cut too.
  SpriteFrame* now = bar->displayFrame();
  EXPECT_EQ(now->getRect(), Rect(0, 0, 40, 20));
  EXPECT_EQ(now->getName(), "bar.png");
  Sprite* copy = Sprite::createWithSpriteFrame(now);
  EXPECT_EQ(copy->getContentSize(), Size(40, 20));
  Director::instance().step();
}

TEST_F(SpriteTest, AnEmptySpriteShowsNothing) {
  Sprite* sprite = Sprite::create();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size());
  sprite->setDisplayFrame(nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  Director::instance().step();
}

}  // namespace
