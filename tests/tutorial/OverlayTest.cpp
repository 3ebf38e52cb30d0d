/*
 * Drives the tutorial overlay and the reward panel with simulated taps and simulated time.
 * OverlayTest puts a real button under the overlay, so its press count shows whether a tap got
 * through, while NextCounter records the presses the overlay itself accepts. RewardTest goes
 * through the tutorial manager instead: it opens the panel, closes it by a tap and reads the
 * manager's step. Time has to be run between opening and tapping, because both the overlay and the
 * panel ignore taps made too early.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialTestEnv.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"
#include "state/UnitCard.h"
#include "support/HandlerTarget.h"
#include "tutorial/PanelTutorialReward.h"
#include "ui/ScrollMenu.h"

namespace {

// Counts the overlay's next presses.
class NextCounter : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
  std::vector<unsigned long> ids;
};

void Tap(const engine::Vec2& at) { engine::Director::instance().touchDispatcher().tap(at); }

// Works from the node's own content box, so the tap lands in its middle whatever the position and
// scale of its parents.
engine::Vec2 WorldCentre(const engine::Node* node) {
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

class OverlayTest : public ::testing::Test {
 protected:
  OverlayTest() {
    // A panel with a button at 100..140 × 100..130 under the overlay.
    FakePanel* below = FakePanel::create();
    env.layer->addChild(below);
    CCScrollMenu* menu = CCScrollMenu::create();
    menu->setViewSize(engine::Size(1280, 720));
    // Anchor and position are both zero so that the button's position in the menu is also its
    // place on the screen; the tap at (120, 115) then hits its exact middle.
    menu->ignoreAnchorPointForPosition(false);
    menu->setAnchorPoint(engine::Vec2(0, 0));
    menu->setPosition(0, 0);
    // The callback captures the fixture to count presses, and the fixture holds the target in a
    // RefPtr for as long as it lives.
    target = test_support::HandlerTarget::create([this](engine::Ref*) { ++presses; });
    engine::MenuItem* button = engine::MenuItem::create(target.get(), test_support::HandlerTarget::handler());
    button->setContentSize(engine::Size(40, 30));
    button->setAnchorPoint(engine::Vec2(0, 0));
    button->setPosition(100, 100);
    menu->addChild(button);
    below->addChild(menu);
    // Opened after the panel was added to the same layer, so that the overlay lies above the
    // button and gets the first say on a tap.
    view = CPanelTutorialView::create(nullptr, &next);
    view->Open(env.layer);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  TutorialTestEnv env;
  NextCounter next;
  engine::RefPtr<test_support::HandlerTarget> target;
  int presses = 0;
  CPanelTutorialView* view = nullptr;
};

struct TouchCase {
  uint8_t mode;
  bool hole;           // a hole over the button
  bool holeElsewhere;  // a hole away from it
  bool reaches;
};

TEST_F(OverlayTest, TouchModesBlockTransitAndFree) {
  // Block stops the tap even through a hole, Transit passes it only where a hole covers the point,
  // and Free passes it with or without holes.
  const std::vector<TouchCase> cases = {
      {eTouch_Block, true, false, false},   {eTouch_Block, false, false, false},
      {eTouch_Transit, true, false, true},  {eTouch_Transit, false, true, false},
      {eTouch_Transit, false, false, false}, {eTouch_Free, false, false, true},
      {eTouch_Free, false, true, true},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.hole ? " hole" : "") + (c.holeElsewhere ? " elsewhere" : ""));
    // One view serves all the cases. A hole left from the first Transit case would let the tap
    // through in the next two, which expect it to be stopped.
    view->ClearView();
    view->SetTouchMode(c.mode);
    // Covers 95 to 145 by 95 to 135, which is the button with a margin of 5 on each side.
    if (c.hole) view->AddStencilShape(engine::Rect(95, 95, 50, 40));
    if (c.holeElsewhere) view->AddStencilShape(engine::Rect(600, 400, 50, 40));
    presses = 0;
    Tap(engine::Vec2(120, 115));
    EXPECT_EQ(presses, c.reaches ? 1 : 0);
  }
}

TEST_F(OverlayTest, MessageButtonAcceptsAPressHalfASecondAfterTheText) {
  // Tags lead to the controls: 2100 under 2000 is the message box, and 2110 inside it is the menu
  // with the button.
  auto* button = dynamic_cast<engine::Menu*>(view->getChildByTag(2000)->getChildByTag(2100)->getChildByTag(2110));
  ASSERT_NE(button, nullptr);
  engine::Node* box = view->getChildByTag(2000)->getChildByTag(2100);
  EXPECT_FALSE(box->isVisible());
  view->ShowText("Deploy the unit");
  EXPECT_TRUE(box->isVisible());
  const engine::Vec2 at = WorldCentre(button->getChildren().front());
  // Taps at 0.4 and 0.6 seconds lie on either side of the half-second wait; the first must be
  // swallowed without a callback.
  TutorialTestEnv::Run(0.4f);
  Tap(at);
  EXPECT_TRUE(next.ids.empty());
  EXPECT_FALSE(button->isEnabled());
  TutorialTestEnv::Run(0.2f);
  EXPECT_TRUE(button->isEnabled());
  Tap(at);
  EXPECT_EQ(next.ids, std::vector<unsigned long>{CPanelTutorialView::kNextCallback});
  // An empty text hides the whole box rather than showing an empty one.
  view->ShowText("");
  EXPECT_FALSE(box->isVisible());
}

TEST_F(OverlayTest, ScreenTouchAfterItsDelayAndTheBackKeyIgnored) {
  // The taps come at 0.9 and 1.1 seconds, just before and just after the delay of 1.0.
  view->AddScreenTouch(1.0f);
  TutorialTestEnv::Run(0.9f);
  Tap(engine::Vec2(600, 300));
  EXPECT_TRUE(next.ids.empty());
  TutorialTestEnv::Run(0.2f);
  Tap(engine::Vec2(600, 300));
  EXPECT_EQ(next.ids.size(), 1u);
  view->keyBackClicked();
  EXPECT_EQ(view->getParent(), env.layer);
}

TEST_F(OverlayTest, PortraitMovesTheMessageLabel) {
  engine::Node* label = view->getChildByTag(2000)->getChildByTag(2100)->getChildByTag(2120);
  const float y = label->getPositionY();
  // With the portrait the label starts at x 371, anchored by its left edge; without it the label
  // is centred on 640. Its height never changes, so only x and the anchor need restoring.
  view->ShowAdjustant(true, 0, 3);
  EXPECT_TRUE(view->getChildByTag(2000)->getChildByTag(2200)->isVisible());
  EXPECT_EQ(label->getPosition(), engine::Vec2(371, y));
  EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0.5f));
  view->ShowAdjustant(false, 0, 3);
  EXPECT_FALSE(view->getChildByTag(2000)->getChildByTag(2200)->isVisible());
  EXPECT_EQ(label->getPosition(), engine::Vec2(640, y));
  EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

class RewardTest : public ::testing::Test {
 protected:
  void AddUnit(unsigned long long dbId) {
    _sDBUnitInfo unit;
    unit.UnitDBID = dbId;
    unit.SpecID = 1;
    TutorialTestEnv::User().AddUnitCard(&unit);
  }
  // Looks only at the scene's direct children. Null means that no panel is open, which the test
  // uses both before opening and after closing.
  CPanelTutorialReward* Reward() const {
    for (engine::Node* child : env.scene->getChildren()) {
      if (auto* reward = dynamic_cast<CPanelTutorialReward*>(child)) return reward;
    }
    return nullptr;
  }

  TutorialTestEnv env;
};

TEST_F(RewardTest, CardsSitInARowCentredForEveryIdAndTheCloseAdvancesOnce) {
  // No node has a next one of its own, so a change of step must come from closing the panel. The
  // third node leaves room for a wrong second advance to show as step 3.
  ASSERT_TRUE(env.LoadScript({}, {test_support::tutorialScript(3, {test_support::tutorialNode(1, "savestatus", false),
                                                                   test_support::tutorialNode(2, "savestatus", false),
                                                                   test_support::tutorialNode(3, "savestatus", false)})}));
  env.mgr->Start(3);
  AddUnit(11);
  AddUnit(33);
  env.mgr->PopupRewardUnits({});
  EXPECT_EQ(Reward(), nullptr);
  // The user owns no unit 22. Its id still takes a place in the row, but no card is made for it,
  // hence two children with a gap between them.
  env.mgr->PopupRewardUnits({11, 22, 33});
  CPanelTutorialReward* reward = Reward();
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->getZOrder(), CTutorialMgr::kRewardZOrder);
  const auto& cards = reward->GetCardRow()->getChildren();
  ASSERT_EQ(cards.size(), 2u);
  // Three places of 184 points and 10 gaps centred on 640: centres 441, 635 and 829.
  EXPECT_FLOAT_EQ(cards[0]->getPositionX(), 441);
  // A place and its gap take 194 points, so three take 582 and the row starts at 640 - 291 = 349.
  // The first centre is 349 + 92 = 441 and the third is 441 + 2 × 194 = 829.
  EXPECT_FLOAT_EQ(cards[1]->getPositionX(), 829);
  EXPECT_FLOAT_EQ(cards[0]->getPositionY(), 114);
  // The cards open at a tenth of their size and have grown to full size by the check at 1.9
  // seconds.
  EXPECT_FLOAT_EQ(cards[0]->getScale(), 0.1f);
  auto* shown = dynamic_cast<CUnitCardLargeView*>(cards[0]->getChildren().front());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetOwner(), TutorialTestEnv::User().GetUnitCardByDBID(11));

  TutorialTestEnv::Run(1.9f);
  // Still too early: the panel must survive this tap, while the same tap at 2.1 seconds closes it.
  Tap(engine::Vec2(640, 360));
  EXPECT_EQ(Reward(), reward);
  EXPECT_FLOAT_EQ(cards[0]->getScale(), 1.0f);
  EXPECT_EQ(reward->GetBand()->getOpacity(), 153);
  TutorialTestEnv::Run(0.2f);
  EXPECT_EQ(env.mgr->GetStep(), 1);
  Tap(engine::Vec2(640, 360));
  EXPECT_EQ(Reward(), nullptr);
  EXPECT_EQ(env.mgr->GetStep(), 2);
  // The panel is gone by now, so another tap at the same place must not advance the tutorial
  // again.
  Tap(engine::Vec2(640, 360));
  EXPECT_EQ(env.mgr->GetStep(), 2);
}

}  // namespace
