/*
 * Covers the helper functions for nodes: choosing a combo item, converting points to inches, hit
 * testing and screen rectangles. Each test builds small nodes or view settings by hand and
 * compares the results with exact values.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/NodeUtils.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

class NodeUtilsTest : public testing::Test, public ui_test::UiFixture {};

TEST_F(NodeUtilsTest, SelectComboItemShowsOnlyTheChildTaggedWithTheIndex) {
  engine::Node* combo = engine::Node::create();
  for (int tag : {0, 1, 2, 1}) {
    engine::Node* child = engine::Node::create();
    child->setTag(tag);
    combo->addChild(child);
  }
  // Tag 1 occurs twice and both children are shown: the match goes by tag, not by position.
  SelectComboItem(combo, 1);
  std::vector<bool> shown;
  for (const engine::Node* child : combo->getChildren()) shown.push_back(child->isVisible());
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
  SelectComboItem(nullptr, 1);
  SelectComboItem(engine::Node::create(), 1);
}

TEST_F(NodeUtilsTest, PointsBecomeInchesThroughTheViewScaleAndDensity) {
  EXPECT_FLOAT_EQ(ConvertDistanceFromPointToInch(15), 0.09375f);  // 160 dpi, scale 1
  director.view().setFrameSize(Size(2560, 1440));                 // scale 2
  director.view().setDpi(320);
  // 15 × 2 / 320 gives the same as 15 / 160 above. Below, -36 × 2 / 480 = -0.15, so the sign is
  // kept.
  EXPECT_FLOAT_EQ(ConvertDistanceFromPointToInch(15), 0.09375f);
  director.view().setDpi(480);
  EXPECT_FLOAT_EQ(ConvertDistanceFromPointToInch(-36), -0.15f);
}

TEST_F(NodeUtilsTest, OnlyTheNodesOwnVisibilityCountsForIntersectPoint) {
  engine::Node* parent = engine::Node::create();
  engine::Node* node = engine::Node::create();
  node->setContentSize(Size(10, 10));
  node->setPosition(5, 5);
  parent->addChild(node);
  scene->addChild(parent);
  parent->setVisible(false);
  // The node spans 5 to 15 on both axes with its borders included; the hidden parent makes no
  // difference.
  EXPECT_TRUE(IntersectPoint(node, Vec2(15, 15)));
  EXPECT_FALSE(IntersectPoint(node, Vec2(15.5f, 15)));
  EXPECT_FALSE(IntersectPoint(nullptr, Vec2(15, 15)));
}

TEST_F(NodeUtilsTest, ScreenRectsFollowTheScalesOfTheNodeAndItsAncestors) {
  engine::Node* parent = engine::Node::create();
  parent->setScale(2);
  parent->setPosition(100, 100);
  engine::Node* node = engine::Node::create();
  node->setPosition(10, 10);
  parent->addChild(node);
  // The corner is 100 + 2 × 10 = 120, and the size doubles.
  EXPECT_EQ(ScreenRectOf(node, Size(50, 20)), Rect(120, 120, 100, 40));
  node->setScaleX(-1);  // mirrored: the corner moves left by the scaled width
  // The width stays positive, so the corner is 120 - 100 = 20.
  EXPECT_EQ(ScreenRectOf(node, Size(50, 20)), Rect(20, 120, 100, 40));
}

}  // namespace
