/*
 * Checks the right-hand menu of the base camp: the new user event with its countdown, and the
 * growth fund button. The fixture creates the menu once from a written layout, and the tests then
 * change the user record and call the matching update method. Time passes through a helper that
 * moves the server clock and the engine's scheduler together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "panels/basecamp/PanelRightMenu.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

class RightMenuTest : public PanelFixture {
 protected:
  RightMenuTest() {
    test_support::writeRightMenuLayout(dir);
    menu = CPanelRightMenu::create(layer);
    EXPECT_NE(menu, nullptr);
    layer->addChild(menu, 0, CPanelRightMenu::kTag);
  }
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the step, so the timer run by that step already sees the new
      // second.
      serverNow += 1;
      engine::Director::instance().step(1.0f);
    }
  }
  engine::Node* NewUser() const { return FindByTagPath(menu, {1000, 1010}); }

  CPanelRightMenu* menu = nullptr;
};

TEST_F(RightMenuTest, TheNewUserEventLastsSixHoursToTheSecond) {
  struct Case {
    int64_t elapsed;
    bool shown;
  };
  // 21600 s are six hours: the last second still counts, the one after it does not. The timer must
  // run exactly while the event shows.
  for (const Case& c : {Case{0, true}, Case{21600, true}, Case{21601, false}}) {
    SCOPED_TRACE(c.elapsed);
    User().basic.NewUserEventStart = serverNow - c.elapsed;
    menu->UpdateNewUserEvent();
    EXPECT_EQ(NewUser()->isVisible(), c.shown);
    EXPECT_EQ(FindByTagPath(NewUser(), {100})->isVisible(), c.shown);
    EXPECT_EQ(menu->isScheduled(&CPanelRightMenu::UpdateNewUserEventTime), c.shown);
  }
  // Two hours and a minute and a half left: hours and whole minutes; at the end it goes.
  User().basic.NewUserEventStart = serverNow - 21600 + 7290 + 1;
  menu->UpdateNewUserEvent();
  Seconds(1);
  EXPECT_EQ(Text(NewUser(), {1011}), "02:01");
  Seconds(7289);
  EXPECT_TRUE(NewUser()->isVisible());
  Seconds(2);
  EXPECT_FALSE(NewUser()->isVisible());
  EXPECT_FALSE(menu->isScheduled(&CPanelRightMenu::UpdateNewUserEventTime));
}

// The start time is the server's: at int64's ends the event is long over or not yet begun,
// never a wrapped difference.
TEST_F(RightMenuTest, AStartTimeAtEitherEndOfTheClockNeitherWrapsNorOverflows) {
  User().basic.NewUserEventStart = INT64_MIN;
  menu->UpdateNewUserEvent();
  EXPECT_FALSE(NewUser()->isVisible());
  EXPECT_FALSE(menu->isScheduled(&CPanelRightMenu::UpdateNewUserEventTime));

  User().basic.NewUserEventStart = INT64_MAX;
  menu->UpdateNewUserEvent();
  Seconds(1);
  EXPECT_TRUE(NewUser()->isVisible());
  EXPECT_TRUE(menu->isScheduled(&CPanelRightMenu::UpdateNewUserEventTime));
  // Start plus six hours does not fit the type, so the expected end is the largest value itself.
  const long long left = INT64_MAX - serverNow;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%lld:%02lld", left / 3600, left % 3600 / 60);
  EXPECT_EQ(Text(NewUser(), {1011}), expected);
}

TEST_F(RightMenuTest, TheGrowthFundShowsWhileARewardIsLeftAndTheMenuStaysOutOfTheStack) {
  menu->UpdateGrowthFund();
  EXPECT_TRUE(FindByTagPath(menu, {1000, 1020})->isVisible());
  // One reward not yet taken is enough to keep the button, so all of them are marked before it may
  // go.
  for (bool& taken : User().detail.GrowthFundRewardTaken) taken = true;
  menu->UpdateGrowthFund();
  EXPECT_FALSE(FindByTagPath(menu, {1000, 1020})->isVisible());
  EXPECT_FALSE(FindByTagPath(menu, {1000, 1020, 103})->isVisible());
  EXPECT_EQ(layer->opened, 0);
  EXPECT_NE(dynamic_cast<CPanelRightMenu*>(CPanelRegistry::Instance().Create(CPanelRightMenu::kTag, layer)), nullptr);
}

}  // namespace
