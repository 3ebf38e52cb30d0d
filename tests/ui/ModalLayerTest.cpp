/*
 * Checks how a modal layer blocks touches, plays its sound and reports to its handler. It is used
 * in two ways: as a child of a panel, or opened with OnOpen, which puts it into the scene by
 * itself until OnClose takes it out. Catcher, handler and sound entries all go to one log, which
 * is why tests clear it between steps.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/Layer.h"
#include "ui/ModalLayer.h"

namespace {

using engine::Vec2;
using ui_test::Log;

class CountedModal : public CModalLayer {
 public:
  static CountedModal* create(int* destroyed) {
    auto* layer = new CountedModal;
    layer->destroyed_ = destroyed;
    return engine::finishCreate(layer, layer->init());
  }
  // Counts without a null check, so create needs a valid counter that outlives the layer.
  ~CountedModal() override { ++*destroyed_; }

 private:
  int* destroyed_ = nullptr;
};

class ModalLayerTest : public testing::Test, public ui_test::UiFixture {
 protected:
  ui_test::RecordingHandler handler{&log};
};

TEST_F(ModalLayerTest, AVisibleModalSwallowsEveryPointOfTheWindow) {
  scene->addChild(ui_test::Catcher::create(&log));
  // Inside a small panel far from the origin, as a layout makes it.
  engine::Node* panel = engine::Node::create();
  panel->setContentSize(engine::Size(100, 100));
  panel->setPosition(500, 300);
  scene->addChild(panel);
  CModalLayer* modal = CModalLayer::create();
  panel->addChild(modal);
  // The modal offsets itself by the panel's position, so that its corner lands on the window's (0,
  // 0) and the panel's small size does not limit it.
  EXPECT_EQ(modal->getPosition(), Vec2(-500, -300));
  EXPECT_EQ(modal->getZOrder(), 1000);
  for (const Vec2& p : {Vec2(0, 0), Vec2(550, 350), Vec2(1280, 720)}) touches().tap(p);
  EXPECT_TRUE(log.empty());
  modal->setVisible(false);
  touches().tap(Vec2(550, 350));
  EXPECT_EQ(log, (Log{"behind"}));
}

TEST_F(ModalLayerTest, ALayoutModalPlaysItsSoundEachTimeItsPanelEnters) {
  engine::Node* panel = engine::Node::create();
  CModalLayer* sounding = CModalLayer::create();
  sounding->setSoundID(3);
  panel->addChild(sounding);
  panel->addChild(CModalLayer::create());  // no sound by default
  scene->addChild(panel);
  // No frame runs in this test, so the creation reference in the autorelease pool keeps the panel
  // alive until it is added again.
  panel->removeFromParent(false);
  scene->addChild(panel);
  EXPECT_EQ(log, (Log{"ui:3", "ui:3"}));
}

TEST_F(ModalLayerTest, EachModeReportsTapsAndClosingAsItShould) {
  struct Case {
    int mode;
    uint8_t opacity;
    uint8_t shown;
    Log tap;
    Log close;
  };
  const Case cases[] = {
      {eModalLayer_Open_ReportTaps, 30, 30, {"55"}, {"55"}},
      {eModalLayer_Open_UpdateComplete, 30, 100, {}, {"9999"}},
      {eModalLayer_Open_Dimmed, 30, 100, {}, {"55"}},
      {7, 30, 30, {}, {"55"}},
  };
  // Two of the modes raise the opacity from 30 to 100, and UpdateComplete closes with 9999 instead
  // of the id. The plain 7 keeps the opacity, ignores taps and still reports the closing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    engine::RefPtr<CModalLayer> modal = CModalLayer::create();
    modal->OnOpen(c.mode, &handler, 55, c.opacity);
    // The second call changes nothing: 56 must not turn up in the reports below.
    modal->OnOpen(c.mode, &handler, 56, c.opacity);  // already open
    EXPECT_EQ(modal->getParent(), scene);
    EXPECT_EQ(modal->getOpacity(), c.shown);
    log.clear();
    touches().tap(Vec2(10, 10));
    EXPECT_EQ(log, c.tap);
    log.clear();
    modal->OnClose();
    EXPECT_EQ(log, c.close);
    EXPECT_EQ(handler.lastData, modal.get());
    EXPECT_FALSE(modal->isVisible());
    log.clear();
    modal->OnClose();  // closed: nothing
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(ModalLayerTest, AModalOpenedWithoutItsCreatorsReferenceLivesUntilClosed) {
  int destroyed = 0;
  CountedModal* modal = CountedModal::create(&destroyed);
  modal->OnOpen(eModalLayer_Open_ReportTaps, &handler, 8, 120);
  director.runFrames(3);  // the creation reference is gone; the scene holds it
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(modal->getParent(), scene);
  // A tap whose handler closes the modal.
  handler.during = [&] { modal->OnClose(); };
  touches().tap(Vec2(10, 10));
  // One 8 is for the tap, the other for the closing inside it; the modal is destroyed before tap()
  // returns.
  EXPECT_EQ(log, (Log{"8", "8"}));
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
