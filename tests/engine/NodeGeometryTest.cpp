/*
 * Checks how a node maps points between its own space and the world, and how opacity and colour
 * pass from parent to child. The nested cases describe two nodes as Placement values, apply them
 * with place() and compare through expectNear(), to the world and back again, so one row covers
 * both directions. Root nodes are held by RefPtr, while the children are left to their parent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "support/EngineSandbox.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

// The cases fill this by position, so the member order matters: swapping two of the floats would
// still compile and would change what the rows mean. Members left out at the end stand for no
// scaling, no turn and an anchor that counts.
struct Placement {
  Vec2 position;
  Vec2 anchor;
  Size size;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  float rotationY = 0;
  bool ignoreAnchor = false;
};

void place(Node& node, const Placement& p) {
  node.setContentSize(p.size);
  node.setAnchorPoint(p.anchor);
  node.setPosition(p.position);
  node.setScaleX(p.scaleX);
  node.setScaleY(p.scaleY);
  node.setRotation(p.rotation);
  if (p.rotationY != 0) node.setRotationY(p.rotationY);
  node.ignoreAnchorPointForPosition(p.ignoreAnchor);
}

// Sines and cosines of a quarter turn leave tiny remainders in floating point, hence a tolerance
// instead of equality.
void expectNear(const Vec2& actual, const Vec2& expected, const char* name) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << name;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << name;
}

class NodeGeometryTest : public ::testing::Test {
 protected:
  test_support::EngineSandbox sandbox;
};

TEST_F(NodeGeometryTest, WorldAndNodeSpaceThroughNestedScaleAndRotation) {
  struct Case {
    const char* name;
    Placement parent;
    Placement child;
    Vec2 local;  // a point in the child's space
    Vec2 world;
  };
  // A row gives parent, child, local point and world point. For the scaled parent turned a
  // quarter, (4,0) times 0.5 is (2,0), plus the child's (10,0) is (12,0), times 2 is (24,0),
  // turned clockwise is (0,-24), plus (100,0) is (100,-24). In the two mirrored rows the anchor
  // lies at x 10 inside the child, so local x 0 is 10 to its left and lands 10 to the right of
  // 100, at 110.
  const Case cases[] = {
      {"plain offsets add",
       {{100, 50}, {0, 0}, {200, 200}},
       {{10, 20}, {0, 0}, {10, 10}},
       {1, 2},
       {111, 72}},
      {"anchor places its point on the position",
       {{0, 0}, {0, 0}, {0, 0}},
       {{100, 100}, {0.5f, 0.5f}, {40, 20}},
       {0, 0},
       {80, 90}},
      {"ignored anchor places the corner",
       {{0, 0}, {0, 0}, {0, 0}},
       {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, 0, true},
       {0, 0},
       {100, 100}},
      {"parent scale stretches child offsets",
       {{10, 10}, {0, 0}, {100, 100}, 2, 3},
       {{5, 5}, {0, 0}, {10, 10}},
       {1, 1},
       {22, 28}},
      {"rotation is clockwise about the anchor",
       {{0, 0}, {0, 0}, {0, 0}},
       {{50, 50}, {0, 0}, {10, 10}, 1, 1, 90},
       {10, 0},
       {50, 40}},
      {"scaled parent turned a quarter",
       {{100, 0}, {0, 0}, {0, 0}, 2, 2, 90},
       {{10, 0}, {0, 0}, {4, 4}, 0.5f, 0.5f},
       {4, 0},
       {100, -24}},
      {"rotation Y of 180 mirrors",
       {{0, 0}, {0, 0}, {0, 0}},
       {{100, 0}, {0.5f, 0}, {20, 10}, 1, 1, 0, 180},
       {0, 5},
       {110, 5}},
      {"negative scale mirrors too",
       {{0, 0}, {0, 0}, {0, 0}},
       {{100, 0}, {0.5f, 0}, {20, 10}, -1, 1},
       {0, 5},
       {110, 5}},
  };
  for (const Case& c : cases) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    place(*parent, c.parent);
    place(*child, c.child);
    parent->addChild(child);
    expectNear(child->convertToWorldSpace(c.local), c.world, c.name);
    expectNear(child->convertToNodeSpace(c.world), c.local, c.name);
  }
}

TEST_F(NodeGeometryTest, AnchorRelativeConversions) {
  RefPtr<Node> node = Node::create();
  node->setContentSize(Size(40, 20));
  node->setAnchorPoint(Vec2(0.5f, 0.5f));
  node->setPosition(Vec2(100, 100));
  // The AR calls measure from the anchor, which is (20,10) in this node, so their zero point is
  // the node's position.
  expectNear(node->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 100), "anchor to world");
  expectNear(node->convertToNodeSpaceAR(Vec2(110, 100)), Vec2(10, 0), "world to anchor");
}

TEST_F(NodeGeometryTest, BoundingBoxCoversTheTurnedAndScaledContent) {
  RefPtr<Node> node = Node::create();
  node->setContentSize(Size(40, 20));
  node->setAnchorPoint(Vec2(0.5f, 0.5f));
  node->setPosition(Vec2(100, 100));
  node->setScale(2);
  node->setRotation(90);
  // 40 by 20 doubled is 80 by 40, and the quarter turn swaps the sides to 40 by 80. Centred on
  // (100,100), that puts the corner at (80,60).
  const engine::Rect box = node->boundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 80);
  EXPECT_FLOAT_EQ(box.origin.y, 60);
  EXPECT_FLOAT_EQ(box.size.width, 40);
  EXPECT_FLOAT_EQ(box.size.height, 80);
}

TEST_F(NodeGeometryTest, AZeroScaleStillConvertsToFinitePoints) {
  RefPtr<Node> node = Node::create();
  node->setScale(0);
  // A scale of zero has no inverse, so the test asks for no particular point, just for one that is
  // neither infinite nor NaN.
  const Vec2 p = node->convertToNodeSpace(Vec2(5, 5));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeGeometryTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  RefPtr<Node> parent = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  child->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);

  parent->setCascadeOpacityEnabled(true);
  // 128 * 128 / 255 is about 64.25, shown as 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
  child->setCascadeOpacityEnabled(true);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  parent->setOpacity(255);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

  parent->setCascadeColorEnabled(true);
  parent->setColor(engine::Color3B{255, 0, 128});
  child->setColor(engine::Color3B{128, 255, 255});
  // The channels multiply separately: red 255 * 128 / 255, green 0 * 255 / 255, blue 128 * 255 /
  // 255. The child's own colour stays as it was set.
  EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{128, 0, 128}));
  EXPECT_EQ(child->getColor(), (engine::Color3B{128, 255, 255}));

  Node* late = Node::create();
  late->setOpacity(200);
  parent->setOpacity(51);
  // Joining a cascading parent has to apply its opacity at once: 200 * 51 / 255 is 40.
  parent->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 40);
  parent->removeChild(late);
}

}  // namespace
