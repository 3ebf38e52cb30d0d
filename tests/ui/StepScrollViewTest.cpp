#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/StepScrollView.h"

namespace {

using engine::Size;
using engine::Vec2;
using ui_test::Log;

// A carousel of 320 × 200 with its lower-left corner at (100, 100) and pages of 300 × 150 (a
// vertical one: 200 × 320 with pages of 150 × 100), page sound 6. Touch points are given in
// the view's space.
class StepScrollViewTest : public testing::Test, public ui_test::UiFixture {
 protected:
  CStepScrollView* carousel(int pages,
                            eScrollViewDirection direction = eScrollViewDirection_Horizontal) {
    handler = ui_test::HandlerTarget::create([this](engine::Ref*) { log.push_back("snap"); });
    scene->addChild(handler);
    CStepScrollView* view = CStepScrollView::create(direction);
    const bool vertical = direction == eScrollViewDirection_Vertical;
    view->setContentSize(vertical ? Size(200, 320) : Size(320, 200));
    view->setPosition(100, 100);
    view->setPageSoundID(6);
    view->setTarget(handler, ui_test::HandlerTarget::handler());
    for (int i = 0; i < pages; ++i) {
      engine::Node* page = engine::Node::create();
      page->setContentSize(vertical ? Size(150, 100) : Size(300, 150));
      page->setTag(i + 1);
      view->addChild(page);
    }
    scene->addChild(view);
    return view;
  }
  void begin(Vec2 p) { touches().touchBegan(0, p + Vec2(100, 100)); }
  void move(Vec2 p) {
    director.step();
    touches().touchMoved(0, p + Vec2(100, 100));
  }
  void end(Vec2 p) { touches().touchEnded(0, p + Vec2(100, 100)); }
  static std::vector<float> xs(const CStepScrollView* view) {
    std::vector<float> out;
    for (const engine::Node* page : view->getPages()) out.push_back(page->getPositionX());
    return out;
  }
  static std::vector<int> order(const CStepScrollView* view) {
    std::vector<int> out;
    for (const engine::Node* page : view->getPages()) out.push_back(page->getTag());
    return out;
  }

  ui_test::HandlerTarget* handler = nullptr;
};

TEST_F(StepScrollViewTest, DraggingPastAMiddleChangesPageAndTheReleaseGlidesIn20PointSteps) {
  CStepScrollView* view = carousel(3);
  EXPECT_EQ(xs(view), (std::vector<float>{5, 310, 615}));
  begin(Vec2(310, 50));
  EXPECT_EQ(log, (Log{"snap"}));  // every claimed touch ends a glide and reports
  move(Vec2(290, 50));            // the threshold move
  EXPECT_EQ(xs(view), (std::vector<float>{5, 310, 615}));
  move(Vec2(130, 50));  // the first page's middle reaches x -5
  EXPECT_EQ(view->getCurrentPage()->getTag(), 2);
  EXPECT_EQ(log, (Log{"snap", "ui:6"}));
  end(Vec2(130, 50));

  log.clear();
  EXPECT_EQ(view->getCurrentPage()->getPositionX(), 150);
  director.runFrames(2);  // one tick of 0.03 s
  EXPECT_EQ(view->getCurrentPage()->getPositionX(), 130);
  director.runFrames(12);  // seven ticks: at 10, within 20 of the resting place
  EXPECT_EQ(view->getCurrentPage()->getPositionX(), 10);
  EXPECT_TRUE(log.empty());
  director.runFrames(2);
  EXPECT_EQ(xs(view), (std::vector<float>{-300, 5, 310}));
  EXPECT_EQ(log, (Log{"snap"}));
  director.runFrames(10);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(StepScrollViewTest, TheEndsWrapAround) {
  // Dragging right on the first page: once its right edge passes the view's, the last page
  // comes in front.
  CStepScrollView* view = carousel(3);
  begin(Vec2(10, 50));
  move(Vec2(30, 50));
  move(Vec2(40, 50));
  EXPECT_EQ(order(view), (std::vector<int>{1, 2, 3}));
  move(Vec2(60, 50));  // right edge at 335
  EXPECT_EQ(order(view), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(xs(view), (std::vector<float>{-270, 35, 340}));
  end(Vec2(60, 50));
  view->removeFromParent();

  // Dragging left on the last page: once its left edge passes 0, the first page goes behind.
  view = carousel(2);
  begin(Vec2(310, 50));
  move(Vec2(290, 50));
  move(Vec2(130, 50));
  ASSERT_EQ(view->getCurrentPage()->getTag(), 2);
  end(Vec2(130, 50));
  director.runFor(1);
  EXPECT_EQ(xs(view), (std::vector<float>{-300, 5}));
  begin(Vec2(310, 50));
  move(Vec2(290, 50));
  move(Vec2(280, 50));
  EXPECT_EQ(order(view), (std::vector<int>{2, 1}));
  EXPECT_EQ(xs(view), (std::vector<float>{-5, 300}));
  end(Vec2(280, 50));
}

TEST_F(StepScrollViewTest, ShortDragsAndSinglePagesNeverChangeThePage) {
  CStepScrollView* view = carousel(1);
  begin(Vec2(200, 50));
  move(Vec2(50, 50));
  move(Vec2(0, 50));  // 50 points further: the page follows, alone
  EXPECT_EQ(view->getCurrentPage()->getPositionX(), -45);
  end(Vec2(0, 50));
  director.runFor(1);
  EXPECT_EQ(view->getCurrentPage()->getPositionX(), 5);
  EXPECT_EQ(log, (Log{"snap", "snap"}));
  view->removeFromParent();

  log.clear();
  view = carousel(3);
  begin(Vec2(200, 50));
  move(Vec2(190, 50));  // under 15 points
  end(Vec2(190, 50));
  director.runFor(1);
  EXPECT_EQ(xs(view), (std::vector<float>{5, 310, 615}));
  EXPECT_EQ(log, (Log{"snap"}));  // only the touch-began's snap
}

TEST_F(StepScrollViewTest, RemovingTheCurrentPageHandsOverToTheNextElseThePrevious) {
  CStepScrollView* view = carousel(3);
  view->removeChild(view->getCurrentPage());
  EXPECT_EQ(view->getCurrentPage()->getTag(), 2);
  view->removeChild(view->getChildByTag(3));
  EXPECT_EQ(view->getCurrentPage()->getTag(), 2);
  view->addChild(engine::Node::create(), 0, 4);
  view->removeChild(view->getCurrentPage());
  EXPECT_EQ(view->getCurrentPage()->getTag(), 4);
  view->removeChild(view->getCurrentPage());
  EXPECT_EQ(view->getCurrentPage(), nullptr);
  view->relocateContents(false);
  begin(Vec2(100, 50));
  move(Vec2(50, 50));
  move(Vec2(0, 50));
  end(Vec2(0, 50));
  director.runFor(1);
  EXPECT_TRUE(view->getPages().empty());
}

TEST_F(StepScrollViewTest, TheHandlerMayRemoveTheView) {
  CStepScrollView* view = carousel(2);
  auto* remover = ui_test::HandlerTarget::create([&](engine::Ref*) {
    view->removeFromParent();  // the tree held it alone
    log.push_back("removed");
  });
  scene->addChild(remover);
  view->setTarget(remover, ui_test::HandlerTarget::handler());
  director.step();
  begin(Vec2(100, 50));
  end(Vec2(100, 50));
  EXPECT_EQ(log, (Log{"removed"}));
}

TEST_F(StepScrollViewTest, AVerticalCarouselMirrorsTheHorizontalOneFromTheTop) {
  CStepScrollView* view = carousel(3, eScrollViewDirection_Vertical);
  std::vector<float> ys;
  for (const engine::Node* page : view->getPages()) ys.push_back(page->getPositionY());
  EXPECT_EQ(ys, (std::vector<float>{215, 110, 5}));
  // Dragging up until the first page's middle passes the top edge.
  begin(Vec2(100, 10));
  move(Vec2(100, 30));
  move(Vec2(100, 90));  // its middle at 325
  EXPECT_EQ(view->getCurrentPage()->getTag(), 2);
  end(Vec2(100, 90));
  director.runFor(1);
  EXPECT_EQ(view->getCurrentPage()->getPositionY(), 215);
  EXPECT_EQ(view->getPages().front()->getPositionY(), 320);
}

}  // namespace
