/*
 * Tests a ticker layer that lines up its children and shifts them by a fixed step at each tick.
 * Start alone moves nothing; Resume sets the row going, with an optional distance and callback,
 * and Pause stops it. Child positions are compared after exact numbers of frames, two frames
 * making one tick. ticker() sets size, direction, step 3 and gap 5 before a child is added, since
 * the placement depends on them.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/LabelTTF.h"
#include "ui/MovingLayer.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using ui_test::Log;

engine::Node* box(float width, float height) {
  engine::Node* node = engine::Node::create();
  node->setContentSize(Size(width, height));
  return node;
}

// A 300 × 40 ticker at (100, 100). Ticks come every 0.03 s, so every second frame of 1/60 s.
class MovingLayerTest : public testing::Test, public ui_test::UiFixture {
 protected:
  CMovingLayer* ticker(eMoveDirection direction, engine::Node* parent = nullptr) {
    CMovingLayer* layer = CMovingLayer::create();
    layer->setContentSize(Size(300, 40));
    layer->setPosition(100, 100);
    layer->InitMove(direction, 3, 5);
    (parent ? parent : scene)->addChild(layer);
    return layer;
  }
  static std::vector<float> xs(const CMovingLayer* layer) {
    std::vector<float> out;
    for (const engine::Node* child : layer->getChildren()) out.push_back(child->getPositionX());
    return out;
  }
};

TEST_F(MovingLayerTest, ChildrenLineUpAndTheFrontOneIsRequeuedOnceItHasLeft) {
  CMovingLayer* layer = ticker(eMoveDirection_Left);
  // The offsets are 100 + 5 = 105 and 105 + 60 + 5 = 170; a height of 20 centred in 40 gives y =
  // 10.
  for (float width : {100.0f, 60.0f, 80.0f}) layer->addChild(box(width, 20));
  EXPECT_EQ(xs(layer), (std::vector<float>{0, 105, 170}));
  EXPECT_EQ(layer->getChildren()[1]->getPositionY(), 10);
  layer->Start();
  director.runFrames(10);
  EXPECT_EQ(xs(layer), (std::vector<float>{0, 105, 170}));  // nothing moves until resumed
  // Distance 0 means no limit, so there is no callback to give.
  layer->Resume(0, nullptr, nullptr);
  director.runFrames(66);  // 33 ticks
  EXPECT_EQ(xs(layer), (std::vector<float>{-99, 6, 71}));
  // At tick 33 the first box still reaches x = 1. Now it goes behind the last one, at 68 + 80 + 5
  // = 153, and the child list is reordered too: entry 0 is the 60-wide box.
  director.runFrames(2);  // 34: the first is at -102, its right edge past 0
  EXPECT_EQ(xs(layer), (std::vector<float>{3, 68, 153}));
  layer->Pause();
  director.runFrames(10);
  EXPECT_EQ(xs(layer), (std::vector<float>{3, 68, 153}));
}

TEST_F(MovingLayerTest, ALimitedRunCallsBackAfterItsDistanceAndStays) {
  auto* target = ui_test::HandlerTarget::create([this](engine::Ref*) { log.push_back("done"); });
  scene->addChild(target);
  CMovingLayer* layer = ticker(eMoveDirection_Left);
  layer->addChild(box(50, 20));
  layer->Start();
  // 300 at 3 per tick takes 100 ticks, or 200 frames.
  layer->Resume(300, target, ui_test::HandlerTarget::handler());
  director.runFrames(199);
  EXPECT_TRUE(log.empty());
  director.step();  // tick 100
  EXPECT_EQ(log, (Log{"done"}));
  EXPECT_FALSE(layer->isMoving());
  const float x = layer->getChildren()[0]->getPositionX();
  director.runFrames(10);
  EXPECT_EQ(layer->getChildren()[0]->getPositionX(), x);
}

TEST_F(MovingLayerTest, TheCallbackMayRemoveTheLayer) {
  CMovingLayer* layer = ticker(eMoveDirection_Down);
  auto* target = ui_test::HandlerTarget::create([&](engine::Ref*) {
    layer->removeFromParent();  // the tree held it alone
    log.push_back("removed");
  });
  // The target hangs on the scene and not on the layer, so that it outlives the layer it removes.
  scene->addChild(target);
  layer->Start();
  // A distance of 3 is a single tick; the rest of the 0.5 s shows that no second call comes.
  layer->Resume(3, target, ui_test::HandlerTarget::handler());
  director.runFor(0.5f);
  EXPECT_EQ(log, (Log{"removed"}));
}

TEST_F(MovingLayerTest, PlacementFollowsTheDirection) {
  struct Case {
    eMoveDirection direction;
    Vec2 first;
    Vec2 second;
    Vec2 step;
  };
  // Boxes of 100 × 20 then 60 × 30.
  const Case cases[] = {
      {eMoveDirection_Left, Vec2(0, 10), Vec2(105, 5), Vec2(-3, 0)},
      {eMoveDirection_Right, Vec2(200, 10), Vec2(135, 5), Vec2(3, 0)},
      {eMoveDirection_Up, Vec2(100, 20), Vec2(120, -15), Vec2(0, 3)},
      {eMoveDirection_Down, Vec2(100, 0), Vec2(120, 25), Vec2(0, -3)},
  };
  // Left starts at x = 0 and goes on at 100 + 5. Right starts at 300 - 100 = 200, then 200 - 5 -
  // 60 = 135. Up starts at 40 - 20 = 20, then 20 - 5 - 30 = -15. Down starts at 0, then 20 + 5 =
  // 25. Across the direction each box is centred, as in (300 - 60) / 2 = 120.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    CMovingLayer* layer = ticker(c.direction);
    layer->addChild(box(100, 20));
    layer->addChild(box(60, 30));
    EXPECT_EQ(layer->getChildren()[0]->getPosition(), c.first);
    EXPECT_EQ(layer->getChildren()[1]->getPosition(), c.second);
    EXPECT_EQ(layer->getStep(), c.step);
    layer->SetMoveDirection(c.direction);  // the same: nothing changes
    EXPECT_EQ(layer->getStep(), c.step);
    layer->removeFromParent();
  }
}

TEST_F(MovingLayerTest, SetLabelKeepsOnlyTheLabelsWithTheNewText) {
  CMovingLayer* layer = ticker(eMoveDirection_Left);
  layer->addChild(engine::LabelTTF::create("old", "Droid sans", 20));
  layer->addChild(box(30, 10));
  layer->addChild(engine::LabelTTF::create("older", "Droid sans", 20));
  // The plain box is dropped, and the two labels take the new text and line up from 0 again.
  layer->SetLabel("news");
  ASSERT_EQ(layer->getChildrenCount(), 2u);
  for (engine::Node* child : layer->getChildren()) {
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(child)->getString(), "news");
  }
  EXPECT_EQ(layer->getChildren()[0]->boundingBox().getMinX(), 0);
}

TEST_F(MovingLayerTest, ClippingNestsInAnOuterClipRectangle) {
  struct Case {
    const char* name;
    Rect outer;
    Rect seen;
  };
  // The ticker's rectangle on screen is (100, 100, 300, 40).
  const Case cases[] = {{"overlapping", Rect(0, 0, 200, 720), Rect(100, 100, 100, 40)},
                        {"wholly outside", Rect(600, 600, 50, 50), Rect(600, 600, 50, 50)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RefPtr<ui_test::OuterClip> clip(new ui_test::OuterClip);
    // A new object starts with one reference and the RefPtr adds its own, so the first is given
    // back; the probe below is handed to its parent in the same way.
    clip->release();
    clip->rect = c.outer;
    scene->addChild(clip.get());
    CMovingLayer* layer = ticker(eMoveDirection_Left, clip.get());
    auto* probe = new ui_test::ClipProbe<engine::Node>;
    probe->setContentSize(Size(10, 10));
    layer->addChild(probe);
    probe->release();
    director.step();
    // x 100 to 400 cut by 0 to 200 leaves a width of 100. Without an overlap the outer rectangle
    // stays in force, and it must be back in place after the ticker is drawn.
    EXPECT_EQ(probe->seen, c.seen);
    EXPECT_EQ(clip->after, c.outer);
    clip->removeFromParent();
  }
}

}  // namespace
