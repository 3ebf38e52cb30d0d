/*
 * Checks three overlays: a modal that swallows touches, a network lock that pumps a callback, and
 * a tooltip with its manager. The tests send touches through the dispatcher and move time by hand
 * with step(), runFrames() and runFor(), so limits can be tried just before and just after they
 * fall due. Recorder keeps the id and data pointer of what the panels report. The scene of
 * PlatformTestEnv is what the panels hang in, so the environment comes before them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformTestEnv.h"
#include "engine/LabelTTF.h"
#include "engine/TouchDispatcher.h"
#include "platform/PlatformHooks.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelNetworkLock.h"
#include "platform/popups/PanelTooltip.h"
#include "state/TooltipMgr.h"

namespace {

// The data pointer is kept as it came and only compared, since these panels pass themselves.
// PopupAnswers could not be used here because it reads the data as an int.
struct Report {
  unsigned long id;
  void* data;
};

class Recorder : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override { reports.push_back({id, data}); }
  std::vector<Report> reports;
};

// Begin and end share touch id 1 and one point, so they form a single tap. The modal test counts
// three reports for three taps, which shows that the end of a touch adds none of its own.
void Tap(engine::Vec2 at) {
  engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
  touches.touchBegan(1, at);
  touches.touchEnded(1, at);
}

TEST(PanelModal, ReportsItsTouchIdOnEveryTouchWithItselfAsData) {
  PlatformTestEnv env;
  Recorder handler;
  CPanelModal* modal = CPanelModal::create(nullptr);
  ASSERT_NE(modal, nullptr);
  // With false as the last argument the id is reported on touches. With true, as in the next test,
  // it is kept for the moment the panel leaves the scene.
  modal->SetEvent(5, &handler, false);
  env.scene->addChild(modal);
  engine::Director::instance().step();
  // Two points near opposite corners, then the middle once hidden, show that the modal covers the
  // screen and not just a box.
  Tap({10, 10});
  Tap({1270, 710});
  modal->setVisible(false);  // claims touches even while hidden
  Tap({640, 360});
  ASSERT_EQ(handler.reports.size(), 3u);
  for (const Report& report : handler.reports) {
    EXPECT_EQ(report.id, 5u);
    EXPECT_EQ(report.data, modal);
  }
  modal->removeFromParent();  // no exit id: nothing more
  EXPECT_EQ(handler.reports.size(), 3u);
}

TEST(PanelModal, ATouchIdOfZeroSwallowsSilentlyAndTheIconModalReportsItsExitOnce) {
  PlatformTestEnv env;
  Recorder handler;
  CPanelModal* silent = CPanelModal::create(nullptr);
  silent->SetEvent(0, &handler, false);
  env.scene->addChild(silent);
  CPanelModal* cover = CPanelModal::create(nullptr);
  cover->SetEvent(9999, &handler, true);
  cover->SetOpacity(100);
  env.scene->addChild(cover);
  CPanelModal* purchase = CPanelModal::create(nullptr);
  purchase->SetEvent(0, nullptr, true);  // the purchase cover: reports nothing at all
  env.scene->addChild(purchase);
  engine::Director::instance().step();
  // None of the three covers has a touch id to report: the first was given 0, the second stored
  // its 9999 as an exit id, so GetTouchId() stays 0, and the third has 0 and no handler.
  Tap({100, 100});
  EXPECT_TRUE(handler.reports.empty());
  EXPECT_EQ(cover->getOpacity(), 100);
  EXPECT_EQ(cover->GetTouchId(), 0u);
  // Only the second removal may report. The first cover to go has no handler, and the last has a
  // handler but no exit id, so the count stays at one.
  purchase->removeFromParent();
  cover->removeFromParent();
  ASSERT_EQ(handler.reports.size(), 1u);
  EXPECT_EQ(handler.reports[0].id, 9999u);
  silent->removeFromParent();
  EXPECT_EQ(handler.reports.size(), 1u);
}

TEST(PanelNetworkLock, PumpsOncePerFrameWhileOnScreenAndNeverAfterRemoval) {
  PlatformTestEnv env;
  // Declared before the lock and so destroyed after it, because the pump writes into it by
  // reference.
  std::vector<float> pumps;
  engine::RefPtr<CPanelNetworkLock> lock =
      CPanelNetworkLock::create(nullptr, [&pumps](float dt) { pumps.push_back(dt); });
  ASSERT_NE(lock.get(), nullptr);
  EXPECT_EQ(lock->getOpacity(), 100);
  env.scene->addChild(lock.get());
  lock->StartPump();
  // Three frames of a sixtieth of a second must give three pumps, each handed the frame's time.
  engine::Director::instance().runFrames(3);
  EXPECT_EQ(pumps.size(), 3u);
  EXPECT_FLOAT_EQ(pumps[0], 1.0f / 60);
  lock->removeFromParent();
  engine::Director::instance().runFrames(3);
  EXPECT_EQ(pumps.size(), 3u);  // kept alive here, still silent
}

// A tooltip manager with two tips, one of each mode, in the packaged assets.
class TooltipTest : public ::testing::Test {
 protected:
  TooltipTest() {
    // One tip per type: 1 with image 7 for the picture mode and 2 with image 0 for the adjutant
    // mode. The asset root then points at this subfolder, before a test calls InitTooltip().
    env.dir.write("assets/tooltip/tooltip_00.xml",
                  "<xml_root>"
                  "<tooltip_item><type>1</type><image>7</image><text>picture tip</text></tooltip_item>"
                  "<tooltip_item><type>2</type><image>0</image><text>adjutant tip</text></tooltip_item>"
                  "</xml_root>");
    engine::FileUtils::instance().setAssetRoot(env.dir.path() + "/assets");
    InstallPlatformHooks();
  }
  // The manager goes first, while the hooks are still installed, and the asset root is reset last.
  ~TooltipTest() override {
    PlatformTestEnv::Drop<CTooltipMgr>();
    UninstallPlatformHooks();
    engine::FileUtils::instance().setAssetRoot("");
  }

  PlatformTestEnv env;
};

// Follows the fixed path from a mode's layer to child 3 and from there to its child 2. The result
// is null when the layer has no child 3 or the inner node is not a label, so callers assert it
// before the first use.
const engine::LabelTTF* LabelIn(engine::Node* layer) {
  engine::Node* back = layer->getChildByTag(3);
  return back ? dynamic_cast<const engine::LabelTTF*>(back->getChildByTag(2)) : nullptr;
}

TEST_F(TooltipTest, TheManagerGetsItsViewAndCannotCloseItInTheFirstThreeSeconds) {
  CTooltipMgr& manager = *singleton<CTooltipMgr>::InstancePtr();
  manager.InitTooltip(nullptr);
  ASSERT_NE(manager.GetView(), nullptr);
  manager.OpenTooltip(env.scene, 7);
  auto* view = dynamic_cast<CPanelTooltip*>(env.scene->getChildByTag(CTooltipMgr::kViewTag));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getZOrder(), 7);
  EXPECT_EQ(view->getOpacity(), 200);
  EXPECT_FALSE(manager.CloseTooltip());
  // 2.9 seconds is still refused; another 0.2 makes 3.1 and the close goes through.
  engine::Director::instance().runFor(2.9f);
  EXPECT_FALSE(manager.CloseTooltip());
  engine::Director::instance().runFor(0.2f);
  // Closing takes the view out of the scene, but the manager keeps hold of it, so the pointer
  // stays good for the checks below.
  EXPECT_TRUE(manager.CloseTooltip());
  EXPECT_EQ(view->getParent(), nullptr);
  EXPECT_TRUE(view->IsHolding());  // held again for the next opening

  manager.OpenTooltip(env.scene, 7);  // the same view comes back
  EXPECT_EQ(env.scene->getChildByTag(CTooltipMgr::kViewTag), view);
  // The three seconds start anew with each opening, so the 3.1 already spent do not count.
  EXPECT_FALSE(manager.CloseTooltip());
}

TEST_F(TooltipTest, ModesBuildTheirNodesAndANewTipComesEveryFifteenSeconds) {
  Recorder handler;
  CPanelTooltip* view = CPanelTooltip::create(nullptr, &handler);
  env.scene->addChild(view);
  engine::Node* picture = view->getChildByTag(1);
  engine::Node* adjutant = view->getChildByTag(2);

  view->SetView(CPanelTooltip::ePicture, 7, "tip");
  EXPECT_TRUE(picture->isVisible());
  EXPECT_FALSE(adjutant->isVisible());
  ASSERT_NE(LabelIn(picture), nullptr);
  EXPECT_EQ(LabelIn(picture)->getString(), "tip");
  EXPECT_FLOAT_EQ(LabelIn(picture)->getContentSize().width, 800);
  engine::Node* frame = picture->getChildByTag(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_FLOAT_EQ(frame->getContentSize().width, 1100);
  // 68 percent of a height of 720, so 489.6.
  EXPECT_FLOAT_EQ(frame->getPosition().y, 720 * 0.68f);

  view->SetView(CPanelTooltip::eAdjutant, 3, "next");
  EXPECT_FALSE(picture->isVisible());
  EXPECT_TRUE(adjutant->isVisible());
  EXPECT_EQ(LabelIn(adjutant)->getString(), "next");
  EXPECT_FLOAT_EQ(LabelIn(adjutant)->getContentSize().width, 640);
  // The same mode a second time must clear the old nodes first; otherwise the count below would
  // grow past two.
  view->SetView(CPanelTooltip::eAdjutant, 3, "again");
  EXPECT_EQ(adjutant->getChildrenCount(), 2u);  // replaced, not added
  // A mode that is neither picture nor adjutant hides both layers.
  view->SetView(9, 0, "none");
  EXPECT_FALSE(picture->isVisible());
  EXPECT_FALSE(adjutant->isVisible());

  view->StartTooltipSchedule();
  // Nothing at 14.9 seconds, one report at 15.1.
  engine::Director::instance().runFor(14.9f);
  EXPECT_TRUE(handler.reports.empty());
  engine::Director::instance().runFor(0.2f);
  ASSERT_EQ(handler.reports.size(), 1u);
  EXPECT_EQ(handler.reports[0].id, CPanelTooltip::kRefreshTip);
  EXPECT_EQ(handler.reports[0].data, view);
  view->Close();
  // Longer than a full period, so a timer that had survived the close would have fired by now.
  engine::Director::instance().runFor(16);
  EXPECT_EQ(handler.reports.size(), 1u);  // the timers stopped with the close
}

}  // namespace
