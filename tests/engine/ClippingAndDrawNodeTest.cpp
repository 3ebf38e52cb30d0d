/*
 * Checks hit testing on drawn shapes and the life of a clipping node's stencil. Shapes are added
 * to a draw node, and containsPoint is asked about points just inside and just outside, with
 * borders and radii counted as part of the shape. The stencil is not a child of the clipping node,
 * yet it enters and leaves the scene with it and runs its actions only in between.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/ActionMove.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"

namespace {

using engine::Color4F;
using engine::Vec2;

class ClippingAndDrawNodeTest : public testing::Test, public engine_test::WidgetFixture {};

constexpr Color4F kWhite{1, 1, 1, 1};

TEST_F(ClippingAndDrawNodeTest, PolygonsKeepTheirParametersAndAreHitInside) {
  engine::DrawNode* shape = engine::DrawNode::create();
  // A hole over (100, 50) to (300, 150), listed from the top-left corner clockwise.
  shape->drawPolygon({Vec2(100, 150), Vec2(300, 150), Vec2(300, 50), Vec2(100, 50)}, kWhite, 0,
                     Color4F{});
  // Two points make no area, so this call must add nothing and the count stays at 1.
  shape->drawPolygon({Vec2(0, 0), Vec2(1, 1)}, kWhite, 0, Color4F{});
  ASSERT_EQ(shape->getPolygons().size(), 1u);
  EXPECT_EQ(shape->getPolygons()[0].vertices[1], Vec2(300, 150));
  EXPECT_EQ(shape->getPolygons()[0].fill, kWhite);
  // Drawing leaves the content size at zero, so the hits below come from the vertices and not from
  // the node's bounds.
  EXPECT_EQ(shape->getContentSize(), engine::Size(0, 0));

  // Points on the outline count as inside: the corner (100, 50) and the right edge at x = 300.
  const std::pair<Vec2, bool> points[] = {
      {Vec2(200, 100), true}, {Vec2(100, 50), true},   {Vec2(300, 100), true},
      {Vec2(99, 100), false}, {Vec2(200, 151), false}, {Vec2(400, 100), false},
  };
  for (const auto& [point, inside] : points) {
    EXPECT_EQ(shape->containsPoint(point), inside) << point.x << "," << point.y;
  }
}

TEST_F(ClippingAndDrawNodeTest, BordersDotsAndSegmentsWidenTheHitArea) {
  engine::DrawNode* shape = engine::DrawNode::create();
  // A concave outline: the notch between x 4 and 6 is outside.
  shape->drawPolygon({Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(6, 10), Vec2(6, 4), Vec2(4, 4),
                      Vec2(4, 10), Vec2(0, 10)},
                     kWhite, 0.5f, kWhite);
  EXPECT_FALSE(shape->containsPoint(Vec2(5, 8)));
  // The floor of the notch lies at y = 4 and the border reaches 0.5 from the outline, so 4.4 is
  // hit.
  EXPECT_TRUE(shape->containsPoint(Vec2(5, 4.4f)));
  EXPECT_TRUE(shape->containsPoint(Vec2(-0.4f, 5)));
  EXPECT_FALSE(shape->containsPoint(Vec2(-0.6f, 5)));

  shape->drawDot(Vec2(50, 50), 5, kWhite);
  shape->drawSegment(Vec2(100, 0), Vec2(200, 0), 2, kWhite);
  // The offset (3, 4) is exactly 5 long, equal to the radius; (4, 4) is about 5.66 long and
  // misses.
  EXPECT_TRUE(shape->containsPoint(Vec2(53, 54)));
  EXPECT_FALSE(shape->containsPoint(Vec2(54, 54)));
  EXPECT_TRUE(shape->containsPoint(Vec2(150, -2)));
  EXPECT_FALSE(shape->containsPoint(Vec2(203, 0)));
  shape->clear();
  EXPECT_FALSE(shape->containsPoint(Vec2(50, 50)));
}

TEST_F(ClippingAndDrawNodeTest, StencilRunsWithTheClippingNode) {
  engine::RefPtr<engine::Node> holes = engine_test::box(1280, 720);
  engine::RefPtr<engine::ClippingNode> clip = engine::ClippingNode::create(holes.get());
  clip->setInverted(true);
  clip->setAlphaThreshold(0);
  EXPECT_EQ(clip->getStencil(), holes.get());
  EXPECT_TRUE(clip->isInverted());
  EXPECT_EQ(clip->getAlphaThreshold(), 0);
  EXPECT_EQ(holes->getParent(), nullptr);

  holes->runAction(engine::MoveBy::create(1, Vec2(60, 0)));
  director.runFrames(30);
  EXPECT_EQ(holes->getPosition(), Vec2(0, 0));  // not running yet
  scene->addChild(clip.get());
  EXPECT_TRUE(holes->isRunning());
  director.runFrames(30);
  // The 30 frames before entering did not count: 30 of the 60 frames after it give half of 60.
  EXPECT_NEAR(holes->getPositionX(), 30, 1e-3f);

  // A stencil set while running enters at once; the old one leaves.
  engine::Node* other = engine::Node::create();
  clip->setStencil(other);
  EXPECT_FALSE(holes->isRunning());
  EXPECT_TRUE(other->isRunning());
  clip->removeFromParent();
  EXPECT_FALSE(other->isRunning());
}

}  // namespace
