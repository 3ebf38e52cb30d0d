#include <gtest/gtest.h>

#include "devserver/BattleSelectionLayouts.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/story/PanelPresentation.h"
#include "panels/kit/TagPath.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using Panel = CPanelPresentation;

class PresentationTest : public SelectionFixture {
 protected:
  Panel* Open() {
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(Panel::kTag, layer, {}));
    if (panel) layer->addChild(panel, 0, Panel::kTag);
    engine::Director::instance().step(0);
    return panel;
  }
  // The virtual clock run on in tenths of a second.
  static void Run(float seconds) {
    for (int tick = 0; tick < static_cast<int>(seconds * 10 + 0.5f); ++tick) engine::Director::instance().step(0.1f);
  }
  bool Open_() const { return layer->getChildByTag(Panel::kTag) != nullptr; }
  static bool Shown(Panel* panel, int page) {
    engine::Node* node = FindByTagPath(panel, {1000, page});
    return node && node->isVisible();
  }
  // Waits for the timetable (at most a minute) and touches; false when it never ran out.
  static bool TouchWhenReady(Panel* panel) {
    for (int tick = 0; tick < 600 && !panel->IsTouchEnabled(); ++tick) engine::Director::instance().step(0.1f);
    if (!panel->IsTouchEnabled()) return false;
    panel->ccTouchBegan(nullptr, nullptr);
    return true;
  }
};

TEST_F(PresentationTest, PageOneWaitsForItsTimetableThenHandsOverThreeSecondsAfterATouch) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetPage(), 1);
  EXPECT_TRUE(Shown(panel, 1));
  EXPECT_FALSE(Shown(panel, 2));
  Run(7.9f);
  EXPECT_TRUE(panel->ccTouchBegan(nullptr, nullptr));  // swallowed, and too early
  EXPECT_EQ(panel->GetStep(), 0);
  Run(0.2f);
  ASSERT_TRUE(panel->IsTouchEnabled());
  EXPECT_TRUE(FindByTagPath(panel, {1000, 8000})->isVisible());
  panel->ccTouchBegan(nullptr, nullptr);
  EXPECT_FALSE(panel->IsTouchEnabled());
  EXPECT_FALSE(FindByTagPath(panel, {1000, 8000})->isVisible());
  EXPECT_EQ(panel->GetPage(), 2);  // chosen as the page's end starts
  Run(2.9f);
  EXPECT_TRUE(Shown(panel, 1));
  EXPECT_FALSE(Shown(panel, 2));
  Run(0.2f);
  EXPECT_FALSE(Shown(panel, 1));
  EXPECT_TRUE(Shown(panel, 2));
  EXPECT_TRUE(FindByTagPath(panel, {1000, 2, 2001})->isVisible());
  panel->keyBackClicked();  // does nothing
  EXPECT_TRUE(Open_());
}

// Through every page: the last one closes the panel 6 s after its touch.
TEST_F(PresentationTest, TheLastPageClosesSixSecondsAfterItsTouch) {
  Panel* panel = Open();
  ASSERT_NE(panel, nullptr);
  while (panel->GetPage() < Panel::kPages) ASSERT_TRUE(TouchWhenReady(panel));
  Run(3.1f);  // page 7 in view
  ASSERT_TRUE(TouchWhenReady(panel));
  EXPECT_EQ(panel->GetStep(), 2);
  Run(5.8f);
  EXPECT_TRUE(Open_());
  Run(0.3f);
  EXPECT_FALSE(Open_());
}

// Skip closes at once on any page, one whose layer is missing included.
TEST_F(PresentationTest, SkipClosesAtOnceEvenWithoutThePagesLayer) {
  for (int page : {1, 3, 4}) {
    SCOPED_TRACE(page);
    test_support::writePresentationLayout(dir, 4);
    Panel* panel = Open();
    ASSERT_NE(panel, nullptr);
    while (panel->GetPage() < page) ASSERT_TRUE(TouchWhenReady(panel));
    Run(3.1f);
    auto* skip = FindAs<engine::MenuItem>(panel, {1000, 9000, 9001});
    ASSERT_NE(skip, nullptr);
    skip->activate();
    engine::Director::instance().step(0);
    EXPECT_FALSE(Open_());
  }
}

}  // namespace
