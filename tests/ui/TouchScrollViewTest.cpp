/*
 * Plays touches and stepped frames against a touch scroll view and checks which callbacks reach
 * the canvas set on it. The canvas writes each callback to a log the fixture lends it, and the
 * tests compare that log with an expected list. Touches are given in scene coordinates and arrive
 * in canvas coordinates: with the view at (100, 100) and no content offset, (150, 130) becomes
 * 50,30.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "UiTestSupport.h"
#include "ui/TouchScrollView.h"

namespace {

using engine::Size;
using engine::Vec2;
using ui_test::Log;

class Canvas : public CTouchScrollViewCanvas {
 public:
  static Canvas* create(Log* log) {
    auto* canvas = new Canvas;
    // The log is borrowed and the callbacks use it unchecked, so it is set before the canvas can
    // receive a touch.
    canvas->log_ = log;
    canvas->setContentSize(Size(1000, 1000));
    return engine::finishCreate(canvas, canvas->init());
  }
  void selected(const Vec2& p) override {
    char text[48];
    std::snprintf(text, sizeof text, "selected:%g,%g", p.x, p.y);
    log_->push_back(text);
  }
  void unselected() override { log_->push_back("unselected"); }
  void excuted() override { log_->push_back("excuted"); }

 private:
  Log* log_ = nullptr;
};

// A 400 × 300 view with its lower-left corner at (100, 100) onto a 1000 × 1000 canvas whose
// lower-left corner shows at the view's. The engine's scroll view drags after 0.05 inch (8
// points at 160 dpi).
class TouchScrollViewTest : public testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    canvas = Canvas::create(&log);
    view = CTouchScrollView::create(Size(400, 300), canvas);
    // Being the container passed to create is not enough: without this call the canvas gets no
    // callbacks.
    view->setCanvas(canvas);
    view->setPosition(100, 100);
    scene->addChild(view);
  }
  Canvas* canvas = nullptr;
  CTouchScrollView* view = nullptr;
};

TEST_F(TouchScrollViewTest, AZoomInADurationSkipsItsFirstFrameAndRunsLinearly) {
  view->setMinScale(0.5f);
  view->setMaxScale(2);
  view->setZoomScale(0.5f);
  // 0.5 to 1 in one second at 60 frames is 0.5 / 60 = 0.008333 a frame, hence 0.508333 in the
  // first log line and 0.75 after 30 frames.
  view->SetZoomScaleInDuration(1, 1);
  director.step();  // the frame after the call is not counted
  EXPECT_EQ(view->getZoomScale(), 0.5f);
  director.runFrames(30);
  EXPECT_FLOAT_EQ(view->getZoomScale(), 0.75f);
  director.runFrames(30);
  EXPECT_EQ(view->getZoomScale(), 1.0f);
  director.runFrames(5);
  const auto lines = quiet.textsWithTag("engine");
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines.front(), "m_fPastTime[0.016667],p_Delta[0.016667],scale[0.508333]\n");
  EXPECT_EQ(lines.back(), "m_fPastTime[1.000000],p_Delta[0.016667],scale[1.000000]\n");

  view->SetZoomScaleInDuration(2, 0);
  EXPECT_EQ(view->getZoomScale(), 2.0f);
  view->SetZoomScaleInDuration(2, 1);  // already there: nothing scheduled
  director.runFrames(5);
  EXPECT_EQ(quiet.textsWithTag("engine").size(), 60u);
}

TEST_F(TouchScrollViewTest, TouchesReachTheCanvasInOrder) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;
    Log events;
  };
  // 4 points sideways stays under the 8-point threshold and is still a tap; 20 points up starts a
  // drag, which unselects, yet the release still reports excuted.
  const Case cases[] = {
      {"tap", {Vec2(154, 130)}, {"selected:50,30", "excuted"}},
      {"drag", {Vec2(154, 130), Vec2(150, 150)}, {"selected:50,30", "unselected", "excuted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    drag(0, Vec2(150, 130), c.moves);
    EXPECT_EQ(log, c.events);
    view->setContentOffset(Vec2(0, 0));
  }

  log.clear();
  touches().touchBegan(0, Vec2(150, 130));
  touches().touchBegan(1, Vec2(300, 300));
  touches().touchEnded(1, Vec2(300, 300));
  touches().touchEnded(0, Vec2(150, 130));
  EXPECT_EQ(log, (Log{"selected:50,30", "unselected", "excuted", "excuted"}));
}

TEST_F(TouchScrollViewTest, ARunningTutorialStopsPanning) {
  view->setContentOffset(Vec2(-100, -100));
  struct Running : ITutorialEngine {
    bool IsRunning() const override { return true; }
  } tutorial;
  // Registered by pointer to a local, so it must be unregistered before the test ends.
  RegisterTutorialEngine(&tutorial);
  drag(0, Vec2(300, 300), {Vec2(320, 320), Vec2(380, 380)});
  EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
  EXPECT_EQ(log, (Log{"selected:300,300", "excuted"}));

  RegisterTutorialEngine(nullptr);
  drag(0, Vec2(300, 300), {Vec2(320, 320), Vec2(380, 380)});
  // The move that starts the drag adds nothing: only (320, 320) to (380, 380) counts, so -100 + 60
  // = -40.
  EXPECT_EQ(view->getContentOffset(), Vec2(-40, -40));
}

TEST_F(TouchScrollViewTest, WithoutSetCanvasItIsAPlainScrollView) {
  Canvas* other = Canvas::create(&log);
  CTouchScrollView* plain = CTouchScrollView::create(Size(400, 300), other);
  plain->setPosition(600, 100);
  scene->addChild(plain);
  EXPECT_TRUE(plain->isBounceable());
  EXPECT_EQ(plain->getCanvas(), nullptr);
  drag(0, Vec2(700, 200), {Vec2(720, 220), Vec2(740, 240)});
  EXPECT_TRUE(log.empty());
  EXPECT_NE(plain->getContentOffset(), Vec2(0, 0));
  EXPECT_FALSE(view->isBounceable());
}

TEST_F(TouchScrollViewTest, HidingTheViewDuringATouchStillReleasesIt) {
  touches().touchBegan(0, Vec2(150, 130));
  view->setVisible(false);
  touches().touchEnded(0, Vec2(150, 130));
  EXPECT_EQ(view->getTouchCount(), 0u);
  EXPECT_EQ(log, (Log{"selected:50,30"}));
  view->setVisible(true);
  log.clear();
  // A touch left over from before would make this tap a second finger and add unselected to the
  // log.
  touches().tap(Vec2(150, 130));
  EXPECT_EQ(log, (Log{"selected:50,30", "excuted"}));
}

}  // namespace
