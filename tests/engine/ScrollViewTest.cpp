/*
 * Drives a ScrollView with simulated fingers and checks where its container ends up. Touches go in
 * through touches(), and director.step() then advances deceleration, the glide back from a limit
 * and animated zoom one frame at a time. The content offset is the container's position in the
 * view, so dragging up raises it. Later tests cover zoom, which finger is claimed, clipping while
 * drawing, and replacing the container.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WidgetTestSupport.h"
#include "engine/ScrollView.h"
#include "engine/View.h"

namespace {

using engine::ScrollView;
using engine::ScrollViewDirection;
using engine::Size;
using engine::Vec2;

// A 300 × 300 view at the window's origin onto a 300 × 1000 container: offsets run from
// (0, -700), the top of the content shown, to (0, 0), its bottom. At 160 dots per inch and one
// pixel per point the drag threshold is 8 points.
class ScrollViewTest : public testing::Test, public engine_test::WidgetFixture {
 protected:
  void SetUp() override {
    director.view().setDpi(160);
    view = ScrollView::create(Size(300, 300));
    view->setPosition(0, 0);
    view->setContentSize(Size(300, 1000));
    view->setDirection(ScrollViewDirection::Vertical);
    scene->addChild(view);
  }

  // One finger from (150, 150) up by `dy` in steps of at most 20 points.
  void drag(float dy, bool lift = true) {
    touches().touchBegan(0, Vec2(150, 150));
    float y = 150;
    const float target = 150 + dy;
    while (y != target) {
      // min and max make the last step land exactly on the target, which is what lets the loop
      // compare floats with !=. A drag of 100 visits 170, 190, 210, 230 and 250.
      y = dy > 0 ? std::min(y + 20, target) : std::max(y - 20, target);
      touches().touchMoved(0, Vec2(150, y));
    }
    if (lift) touches().touchEnded(0, Vec2(150, y));
  }

  ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, LimitsRunFromTheFarCornerToTheOrigin) {
  // The lower limit is the view's size less the content's: 300 - 1000 = -700 in height, and 300 -
  // 300 = 0 in width.
  EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
  EXPECT_EQ(view->getContentSize(), Size(300, 1000));
  EXPECT_EQ(view->getViewSize(), Size(300, 300));

  view->setBounceable(false);
  // With bouncing off, offsets are cut back to the limits at once. The content is as wide as the
  // view, so x has no room and 40 becomes 0.
  const std::pair<Vec2, Vec2> cases[] = {
      {Vec2(0, -350), Vec2(0, -350)},
      {Vec2(0, 50), Vec2(0, 0)},
      {Vec2(0, -900), Vec2(0, -700)},
      {Vec2(40, -10), Vec2(0, -10)},
  };
  for (const auto& [asked, got] : cases) {
    view->setContentOffset(asked);
    EXPECT_EQ(view->getContentOffset(), got);
  }
  // Content smaller than the view: the minimum wins, showing its top at the view's top.
  view->setContentSize(Size(300, 100));
  view->setContentOffset(Vec2(0, 0));
  // The minimum is now 300 - 100 = 200, which lies above the maximum of 0.
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 200));
}

TEST_F(ScrollViewTest, ADragStartsPastTheThresholdWithoutAJump) {
  view->setContentOffset(Vec2(0, -700));
  touches().touchBegan(0, Vec2(150, 150));
  // 7 points is still under the threshold of 8.
  touches().touchMoved(0, Vec2(150, 157));
  EXPECT_FALSE(view->isTouchMoved());
  touches().touchMoved(0, Vec2(150, 160));
  EXPECT_TRUE(view->isTouchMoved());
  // The move that starts the drag, 10 points here, does not shift the content; later moves count
  // from where it ended.
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
  touches().touchMoved(0, Vec2(170, 190));  // sideways movement is ignored
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -670));
  touches().touchCancelled(0, Vec2(170, 190));
  EXPECT_FALSE(view->isTouchMoved());
  // A cancelled touch lets go without the run-on that a lifted finger gives.
  EXPECT_FALSE(view->isDecelerating());
}

TEST_F(ScrollViewTest, ReleasedDragDeceleratesFrameByFrame) {
  view->setContentOffset(Vec2(0, -700));
  drag(100);  // the last step is 20 points
  // The first of the five steps is used up in starting the drag, so 80 of the 100 points move the
  // content.
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -620));
  ASSERT_TRUE(view->isDecelerating());
  director.step();
  // The last step becomes the speed per frame and is cut to 95% before it is applied, so the first
  // frame moves 19 points and the second 18.05.
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -620 + 20 * 0.95f);
  director.step();
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -620 + 20 * 0.95f + 20 * 0.95f * 0.95f);
  // The content comes to rest near -258, short of the limit at 0, so no bounce disturbs the sum
  // checked below.
  ASSERT_TRUE(director.runUntil([&] { return !view->isDecelerating(); }, 200));
  // 20 · 0.95^n falls under one point after 59 steps; the steps sum to about 380.
  EXPECT_NEAR(view->getContentOffset().y, -620 + 20 * 0.95f * (1 - std::pow(0.95f, 59)) / 0.05f,
              0.5f);
}

TEST_F(ScrollViewTest, BounceableContentGlidesBackFromBeyondItsLimit) {
  drag(100, false);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 80));
  touches().touchEnded(0, Vec2(150, 250));
  // The first decelerated step finds it beyond the limit: it glides home in 0.15 s.
  director.step();
  ASSERT_TRUE(view->isAnimating());
  // Read rather than assumed, because the decelerated step has already carried the content beyond
  // 80.
  const float start = view->getContentOffset().y;
  director.step();
  // 0.15 s is 9 frames, and a linear glide leaves 8/9 of the distance after one of them. The other
  // 8 finish it.
  EXPECT_NEAR(view->getContentOffset().y, start * (1 - 1.0f / 9), 0.01f);
  director.runFrames(8);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, ContentThatDoesNotBounceStopsHard) {
  view->setBounceable(false);
  // The content already rests at its upper limit of 0, so an upward drag cannot move it and the
  // release has nothing to run on with.
  drag(100);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  director.runFrames(3);
  EXPECT_FALSE(view->isDecelerating());
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ZoomStaysInItsRangeAndKeepsTheCentre) {
  view->setMinScale(0.5f);
  view->setMaxScale(2);
  view->setContentOffset(Vec2(0, -350));  // container point (150, 500) at the view's centre
  view->setZoomScale(3);
  EXPECT_EQ(view->getZoomScale(), 2);
  // Zooming moves the container so that the point under the view's centre stays there, both when
  // the scale is cut to 2 and when it is raised to 0.5.
  EXPECT_EQ(view->getContainer()->convertToNodeSpace(Vec2(150, 150)), Vec2(150, 500));
  view->setZoomScale(0.1f);
  EXPECT_EQ(view->getZoomScale(), 0.5f);
  EXPECT_EQ(view->getContainer()->convertToNodeSpace(Vec2(150, 150)), Vec2(150, 500));
  // At half scale the content is 150 × 500, so the limit is 300 - 150 = 150 across and 300 - 500 =
  // -200 up.
  EXPECT_EQ(view->minContainerOffset(), Vec2(150, -200));
}

TEST_F(ScrollViewTest, AnimatedZoomIsLinearFrameByFrame) {
  // The minimum has to be lowered first, or the starting scale would be outside the permitted
  // range.
  view->setMinScale(0.5f);
  view->setZoomScale(0.5f);
  view->setZoomScaleInDuration(1, 1);
  // Half of the one-second animation takes the scale halfway from 0.5 to 1. After 59 frames it
  // must still be short of 1, and the 60th must land on it exactly.
  director.runFrames(30);
  EXPECT_NEAR(view->getZoomScale(), 0.75f, 1e-4f);
  director.runFrames(29);
  EXPECT_LT(view->getZoomScale(), 1);
  director.step();
  EXPECT_EQ(view->getZoomScale(), 1);
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, PinchZoomsByTheFingersDistance) {
  view->setMinScale(0.5f);
  view->setMaxScale(2);
  touches().touchBegan(0, Vec2(100, 150));
  touches().touchBegan(1, Vec2(200, 150));
  EXPECT_EQ(view->getTouchCount(), 2u);
  EXPECT_FALSE(view->isDragging());
  touches().touchMoved(1, Vec2(250, 150));
  // The fingers' distance grows from 100 to 150, which multiplies the scale by 1.5.
  EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);
  EXPECT_TRUE(view->isTouchMoved());
  // A third finger is refused.
  touches().touchBegan(2, Vec2(50, 50));
  EXPECT_EQ(view->getTouchCount(), 2u);
  touches().touchEnded(1, Vec2(250, 150));
  // With one finger left the gesture goes back from pinching to dragging.
  EXPECT_TRUE(view->isDragging());
  touches().touchEnded(0, Vec2(100, 150));
  EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotClaimed) {
  view->setPosition(100, 100);
  // This point lay inside the view before it was moved, so the hit test has to use the new
  // position.
  touches().touchBegan(0, Vec2(50, 50));
  EXPECT_EQ(view->getTouchCount(), 0u);
  touches().touchBegan(1, Vec2(150, 150));
  EXPECT_EQ(view->getTouchCount(), 1u);
}

// Notes the clipping rectangle in force while it is drawn.
class ScissorProbe : public engine::Node {
 public:
  static ScissorProbe* create() { return engine::finishCreate(new ScissorProbe, true); }
  void draw() override {
    const engine::View& v = engine::Director::instance().view();
    // The rectangle of -1s stands for drawing without a clip, so it cannot be confused with a real
    // one.
    seen.push_back(v.isScissorEnabled() ? v.getScissorRect() : engine::Rect(-1, -1, -1, -1));
  }
  std::vector<engine::Rect> seen;
};

TEST_F(ScrollViewTest, ClipsItsContentToTheViewAndRestoresTheOuterClip) {
  auto* probe = ScissorProbe::create();
  view->addChild(probe);
  // Children added to the view go into its container, which is what scrolls and is clipped.
  EXPECT_EQ(probe->getParent(), view->getContainer());
  view->setPosition(100, 50);

  director.step();
  // An outer clip is in force before the view draws. The view has to narrow it for its content and
  // put it back afterwards.
  director.view().setScissorInPoints(engine::Rect(0, 0, 200, 200));
  director.step();
  EXPECT_TRUE(director.view().isScissorEnabled());
  EXPECT_EQ(director.view().getScissorRect(), engine::Rect(0, 0, 200, 200));
  director.view().disableScissor();
  view->setClippingToBounds(false);
  director.step();

  ASSERT_EQ(probe->seen.size(), 3u);
  EXPECT_EQ(probe->seen[0], engine::Rect(100, 50, 300, 300));
  // The view covers (100, 50) to (400, 350) and the outer clip ends at (200, 200), so their
  // overlap is 100 × 150.
  EXPECT_EQ(probe->seen[1], engine::Rect(100, 50, 100, 150));
  EXPECT_EQ(probe->seen[2], engine::Rect(-1, -1, -1, -1));
  EXPECT_FALSE(director.view().isScissorEnabled());
}

TEST_F(ScrollViewTest, ContainerReplacementKeepsThePlacement) {
  engine::Node* canvas = engine_test::box(2000, 2000);
  canvas->setPosition(-300, -400);
  view->setContainer(canvas);
  EXPECT_EQ(view->getContainer(), canvas);
  // The offset is read from the new container's own position instead of being reset or carried
  // over.
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, -400));
  // One child means that the old container has been taken out.
  EXPECT_EQ(view->getChildrenCount(), 1u);
}

}  // namespace
