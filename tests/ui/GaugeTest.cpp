/*
 * Drives progress gauges frame by frame and compares the value, the visible bar width, the edge
 * sprite and the reports to the listener. The fixture registers the part images first, then bar()
 * puts a CGaugeBar into the scene. Values are percentages, so on a 200-wide bar one unit is 2
 * points. An animated gauge reports when a run ends; CNumberdGauge adds a label and effects with a
 * timing of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestSupport.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/GaugeBar.h"
#include "ui/NumberdGauge.h"

namespace {

using engine::Size;
using ui_test::Log;

// Gauges of 200 × 20 frames with a 10 × 20 edge; listener id 5.
class GaugeTest : public testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    for (const char* part :
         {"g_bg.png", "g_bar.png", "g_cover.png", "g_ebar.png", "g_ecover.png"}) {
      ui_test::addFrame(part, Size(200, 20));
    }
    ui_test::addFrame("g_edge.png", Size(10, 20));
  }
  CGaugeBar* bar(bool animated, const char* barFrame = "g_bar.png") {
    CGaugeBar* gauge =
        CGaugeBar::create("g_bg.png", barFrame, "g_cover.png", animated, &handler, 5);
    scene->addChild(gauge);
    return gauge;
  }
  static engine::Sprite* sprite(const char* frame) {
    return engine::Sprite::createWithSpriteFrameName(frame);
  }
  // The bar is cropped through its texture rect, so this width is twice the shown value: 40 gives
  // 80.
  static float filled(const CGauge* gauge) { return gauge->getBar()->getTextureRect().size.width; }

  ui_test::RecordingHandler handler{&log};
};

TEST_F(GaugeTest, AnAnimatedBarMovesAFullBarPerSecond) {
  CGaugeBar* gauge = bar(true);
  gauge->initGauage(40);
  EXPECT_EQ(filled(gauge), 80);
  gauge->setCurrent(100);
  // From 40 to 100 is 60 units at 100 per second: 0.6 s or 36 frames, so after 35 the run is still
  // under way.
  director.runFrames(35);
  EXPECT_LT(gauge->getCurrent(), 100);
  EXPECT_TRUE(log.empty());
  director.step();  // 0.6 s
  EXPECT_EQ(gauge->getCurrent(), 100);
  EXPECT_EQ(filled(gauge), 200);
  EXPECT_EQ(log, (Log{"5"}));
  // The listener receives the address of the CGauge base, so the pointer is converted before the
  // comparison.
  EXPECT_EQ(handler.lastData, static_cast<CGauge*>(gauge));

  gauge->setCurrent(40);
  director.runFrames(35);
  EXPECT_EQ(log.size(), 1u);
  director.step();
  EXPECT_EQ(gauge->getCurrent(), 40);
  EXPECT_EQ(log.size(), 2u);

  // A listener may take the gauge, held only by the tree, away in its report.
  handler.during = [&] { gauge->removeFromParent(); };
  gauge->setCurrent(90);
  director.runFor(1);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(GaugeTest, ValuesAbove100WrapInOneRunPerHundredWithAReportAfterEach) {
  CGaugeBar* gauge = bar(true);
  gauge->initGauage(40);
  // The value goes from 40 to 100, then 0 to 100, then 0 to 50, which is 60, 100 and 50 units; 250
  // leaves 50 after two full hundreds.
  gauge->setCurrent(250);
  // Runs of 0.6 s, 1 s and 0.5 s: reports after frames 36, 96 and 126.
  const int reportFrames[] = {36, 96, 126};
  int frame = 0;
  for (size_t reports = 0; reports < 3; ++reports) {
    // Stops one frame before the next report: 35, then 59, then 29 frames, each followed by the
    // single step that must bring it.
    director.runFrames(reportFrames[reports] - 1 - frame);
    EXPECT_EQ(log.size(), reports);
    director.step();
    frame = reportFrames[reports];
    EXPECT_EQ(log.size(), reports + 1);
  }
  EXPECT_FLOAT_EQ(gauge->getCurrent(), 50);
  EXPECT_EQ(gauge->getValue(), 50);
  director.runFor(2);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(GaugeTest, UnusableValuesShowEmptyAndNotAnimatedBarsCap) {
  struct Case {
    float value;
    float shown;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{-5, 0}, {nan, 0}, {inf, 0}, {-inf, 0}, {150, 100}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CGaugeBar* still = bar(false);
    still->setCurrent(c.value);
    EXPECT_EQ(still->getCurrent(), c.shown);
    CGaugeBar* moving = bar(true);
    moving->initGauage(60);
    moving->setCurrent(c.value);
    director.runFor(2);
    // 150 is left out because an animated bar wraps it to 50 instead of capping it. NaN and
    // positive infinity need the second condition, as they fail value <= 100.
    if (c.value <= 100 || !std::isfinite(c.value)) {
      EXPECT_FLOAT_EQ(moving->getCurrent(), c.shown);
    }
  }
  // Without its bar frame a gauge ignores new values.
  CGaugeBar* bare = bar(true, "missing.png");
  bare->initGauage(20);
  bare->setCurrent(70);
  director.runFor(1);
  EXPECT_EQ(bare->getCurrent(), 20);
}

TEST_F(GaugeTest, TheEdgeShowsStrictlyInsideItsLimits) {
  struct Case {
    const char* name;
    std::function<void(CGauge*)> limits;
    bool at0, at50, at100;
  };
  const Case cases[] = {
      {"default", [](CGauge*) {}, false, true, false},
      {"ignoring the limit", [](CGauge* g) { g->SetEdgeMinMaxIgnoreLimit(-1, 101); }, true, true,
       true},
      {"clamped", [](CGauge* g) { g->SetEdgeMinMax(-1, 101); }, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGaugeBar* gauge = bar(false);
    gauge->SetEdge(sprite("g_edge.png"));
    // SetEdgeMinMax pulls -1 and 101 back to 0 and 100, so the edge still hides at both ends. The
    // ignoring variant keeps them, and 0 and 100 then lie strictly inside.
    c.limits(gauge);
    gauge->setCurrent(0);
    EXPECT_EQ(gauge->getEdge()->isVisible(), c.at0);
    gauge->setCurrent(50);
    EXPECT_EQ(gauge->getEdge()->isVisible(), c.at50);
    EXPECT_EQ(gauge->getEdge()->getPositionX(), 100);
    gauge->setCurrent(100);
    EXPECT_EQ(gauge->getEdge()->isVisible(), c.at100);
  }
}

TEST_F(GaugeTest, ANumberedGaugeWritesItsAmountAndRunsOneSecondThenHolds) {
  CNumberdGauge* gauge = CNumberdGauge::create("g_bg.png", "g_bar.png", "g_cover.png", &handler, 5);
  scene->addChild(gauge);
  engine::LabelTTF* label = engine::LabelTTF::create("", "Droid sans", 20);
  gauge->setNumberLabel(label);
  gauge->setMaximum(1200);
  gauge->setCurrent(25, false);
  EXPECT_EQ(label->getString(), "300/1200");

  gauge->SetEdge(sprite("g_edge.png"));
  gauge->setEffectGauge(sprite("g_ebar.png"));
  gauge->setEffectCover(sprite("g_ecover.png"));
  EXPECT_FALSE(gauge->getEdge()->isVisible());
  gauge->setCurrent(80, true);
  director.runFor(1);
  EXPECT_FLOAT_EQ(gauge->getCurrent(), 80);
  EXPECT_EQ(label->getString(), "960/1200");
  director.runFrames(12);  // 1.2 s: the edge has faded in and slid to the value
  EXPECT_EQ(gauge->getEdge()->getPositionX(), 160);
  // 60 + 12 + 11 frames make 83, one short of the 84 that last 1.4 s. The value arrives after 1 s,
  // but the report waits for the effects to end.
  director.runFrames(11);  // 1.383 s: the edge still blinks and the cover still pulses
  EXPECT_TRUE(log.empty());
  EXPECT_GT(gauge->getEdge()->numberOfRunningActions(), 0u);
  director.step();  // 1.4 s
  EXPECT_EQ(log, (Log{"5"}));
  // The edge belongs to the animation here: it is hidden again although 80 lies inside the default
  // limits.
  EXPECT_FALSE(gauge->getEdge()->isVisible());
  for (engine::Node* part : gauge->getChildren()) EXPECT_EQ(part->numberOfRunningActions(), 0u);
}

}  // namespace
