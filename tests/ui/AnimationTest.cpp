/*
 * Checks the timing of two kinds of frame animation by stepping a simulated director and then
 * asking the sprite which cached frame it shows. CAnimationNode is started by Play and reports to
 * a handler, while CAnimationSprite starts and stops with its visibility. Frames have to be
 * registered before the create calls, which return null when they find none.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/Sprite.h"
#include "ui/AnimationNode.h"
#include "ui/AnimationSprite.h"

namespace {

using engine::Size;
using ui_test::Log;

class AnimationTest : public testing::Test, public ui_test::UiFixture {
 protected:
  static bool shows(const engine::Sprite* sprite, const std::string& frame) {
    return sprite->isFrameDisplayed(
        engine::SpriteFrameCache::instance().getSpriteFrameByName(frame));
  }
  ui_test::RecordingHandler handler{&log};
};

TEST_F(AnimationTest, AOncePlayReportsOnceAtItsEndAndStaysOnTheLastFrame) {
  for (int i = 0; i < 10; ++i) {
    char name[32];
    // The prefix "anim" and the count 10 select anim_000.png to anim_009.png, so the names need
    // three digits.
    std::snprintf(name, sizeof name, "anim_%03d.png", i);
    ui_test::addFrame(name, Size(16, 24));
  }
  CAnimationNode* node = CAnimationNode::createWithFrame("anim", 10);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getContentSize(), Size(16, 24));
  scene->addChild(node);
  // The handler takes the node out of the tree, its only holder, during the report.
  handler.during = [&] { node->removeFromParent(); };
  node->Play(0.05f, &handler, false);
  // Ten frames of 0.05 s last 0.5 s, which is 30 steps of 1/60 s; after 29 the report is still
  // due.
  director.runFrames(29);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(shows(node->getSprite(), "anim_009.png"));  // shown from 0.45 s
  director.step();
  EXPECT_EQ(log, (Log{"1"}));
  EXPECT_EQ(handler.lastData, node);
  director.runFor(1);
  EXPECT_EQ(log.size(), 1u);

  // A looped play never reports.
  log.clear();
  // The old callback captured node by reference, and that node is gone by now.
  handler.during = nullptr;
  CAnimationNode* looped = CAnimationNode::createWithFrame("anim", 10);
  scene->addChild(looped);
  looped->Play(0.05f, &handler, true);
  director.runFor(2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(looped->isLooping());

  EXPECT_EQ(CAnimationNode::createWithFrame("none", 10), nullptr);
  EXPECT_EQ(CAnimationNode::createWithSprite(nullptr, {}), nullptr);
}

TEST_F(AnimationTest, AnAnimationSpriteCyclesOnlyWhileShown) {
  for (int i = 0; i < 5; ++i) ui_test::addFrame("badge_" + std::to_string(i) + ".png", Size(8, 8));
  CAnimationSprite* badge = CAnimationSprite::createWithFileName("badge");
  ASSERT_NE(badge, nullptr);
  badge->setVisible(false);
  scene->addChild(badge);
  director.runFor(3);
  EXPECT_TRUE(shows(badge->getSprite(), "badge_0.png"));

  badge->setVisible(true);
  // The wait counts from the moment of showing; the 3 s spent hidden do not shorten it.
  director.runFor(1.95f);
  EXPECT_TRUE(shows(badge->getSprite(), "badge_0.png"));
  director.runFor(0.1f);  // 2.05 s: the first frame of the cycle
  EXPECT_TRUE(shows(badge->getSprite(), "badge_1.png"));

  // Hidden and shown again, it waits 2 s afresh.
  badge->setVisible(false);
  // No frame passes between the two calls, so the visibility change itself restarts the wait. The
  // frame on display is kept, hence frame 1 below and then frame 2.
  badge->setVisible(true);
  director.runFor(1.95f);
  EXPECT_TRUE(shows(badge->getSprite(), "badge_1.png"));
  director.runFor(0.2f);
  EXPECT_TRUE(shows(badge->getSprite(), "badge_2.png"));
  director.runFor(0.35f);  // the cycle ends on frame 0
  EXPECT_TRUE(shows(badge->getSprite(), "badge_0.png"));
}

TEST_F(AnimationTest, AnAnimationSpriteWithoutItsLaterFramesShowsFrameZero) {
  ui_test::addFrame("lone_0.png", Size(8, 8));
  CAnimationSprite* badge = CAnimationSprite::createWithFileName("lone");
  ASSERT_NE(badge, nullptr);
  scene->addChild(badge);  // entering visible starts the cycle
  director.runFor(2.05f);
  EXPECT_TRUE(shows(badge->getSprite(), "lone_0.png"));
  EXPECT_EQ(CAnimationSprite::createWithFileName("none"), nullptr);
}

}  // namespace
