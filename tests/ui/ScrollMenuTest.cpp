#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "ui/ScrollMenu.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using ui_test::Log;

using ProbeItem = ui_test::ClipProbe<engine::MenuItem>;
using ui_test::OuterClip;

// Menus sit with their lower-left corner at (100, 100) of the window; touch points below are
// given in the menu's space and moved there by `at`. At 160 dpi and scale 1 the drag threshold
// of 0.09375 inch is 15 points.
class ScrollMenuTest : public testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    // Items note "tap:<tag>", the menu's own handler "menu:<activation kind>".
    target = ui_test::HandlerTarget::create([this](engine::Ref* sender) {
      if (auto* menu = dynamic_cast<CCScrollMenu*>(sender)) {
        log.push_back("menu:" + std::to_string(menu->GetActivateType()));
      } else {
        log.push_back("tap:" + std::to_string(static_cast<engine::Node*>(sender)->getTag()));
      }
    });
    scene->addChild(target);
  }

  CCScrollMenu* list(eItemAllign alignment, unsigned columns, unsigned rows, Size view, int items,
                     Size item, engine::Node* parent = nullptr) {
    CCScrollMenu* menu = CCScrollMenu::create();
    menu->setViewSize(view);
    menu->setPosition(100, 100);
    menu->setAlign(alignment, columns, rows, 5);
    menu->setTarget(target, ui_test::HandlerTarget::handler());
    for (int i = 0; i < items; ++i) {
      auto* it = new ProbeItem;
      it->initWithTarget(target, ui_test::HandlerTarget::handler());
      it->autorelease();
      it->setContentSize(item);
      menu->addChild(it, 0, i);
    }
    (parent ? parent : scene)->addChild(menu);
    return menu;
  }
  // Seven rows of 200 × 100 with padding 5 in a view of 200 × 300: content height 730.
  CCScrollMenu* sevenRows() {
    CCScrollMenu* menu = list(eItemAllign_Vertical, 1, 0, Size(200, 300), 7, Size(200, 100));
    menu->setScrollOffset(0);
    return menu;
  }
  static Vec2 at(Vec2 menuPoint) { return menuPoint + Vec2(100, 100); }
  void drag(std::vector<Vec2> menuPoints) {
    std::vector<Vec2> path;
    for (size_t i = 1; i < menuPoints.size(); ++i) path.push_back(at(menuPoints[i]));
    UiFixture::drag(0, at(menuPoints[0]), path);
  }
  static float y(CCScrollMenu* menu, int tag) { return menu->getChildByTag(tag)->getPositionY(); }

  ui_test::HandlerTarget* target = nullptr;
};

TEST_F(ScrollMenuTest, ATapUnderTheThresholdActivatesAndSoundsALongerMoveOnlyScrolls) {
  CCScrollMenu* menu = sevenRows();
  menu->SetSoundID(0, 4);
  drag({Vec2(100, 250), Vec2(100, 264)});
  EXPECT_EQ(log, (Log{"ui:4", "tap:0"}));
  EXPECT_EQ(y(menu, 0), 250);

  log.clear();
  drag({Vec2(100, 250), Vec2(100, 266), Vec2(100, 286)});
  EXPECT_TRUE(log.empty());
  // The threshold move is swallowed; the next 20 points move the rows by 1.5 × 20.
  EXPECT_EQ(y(menu, 0), 280);

  // Outside the view nothing is claimed.
  log.clear();
  touches().tap(at(Vec2(100, 310)));
  EXPECT_TRUE(log.empty());
}

TEST_F(ScrollMenuTest, SevenRowsScrollBetweenTheirLimits) {
  CCScrollMenu* menu = sevenRows();
  EXPECT_EQ(menu->getContentRect(), Rect(0, -430, 200, 730));
  EXPECT_EQ(menu->getScrollDirection(), engine::ScrollViewDirection::Vertical);
  EXPECT_TRUE(menu->isClipping());
  EXPECT_EQ(menu->getScrollOffset(), 0);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(y(menu, row), 250 - 105 * row) << row;
  // Rows 0 to 2 meet the view; the rest are culled.
  EXPECT_TRUE(menu->getChildByTag(2)->isVisible());
  EXPECT_FALSE(menu->getChildByTag(3)->isVisible());

  // Dragging down past the top stops at once.
  drag({Vec2(100, 200), Vec2(100, 180), Vec2(100, 100)});
  EXPECT_EQ(y(menu, 0), 250);
  // Up twice: 390 points, then only the 40 left before the bottom edge meets the view's.
  drag({Vec2(100, 10), Vec2(100, 30), Vec2(100, 290)});
  EXPECT_EQ(menu->getContentRect().origin.y, -40);
  drag({Vec2(100, 10), Vec2(100, 30), Vec2(100, 290)});
  EXPECT_EQ(menu->getContentRect().origin.y, 0);
  EXPECT_EQ(y(menu, 6), 50);
  EXPECT_EQ(menu->getScrollOffset(), 100);

  menu->setScrollOffsetWithItem(6, 0.5f);  // already as low as it goes
  EXPECT_EQ(y(menu, 6), 50);
  EXPECT_FLOAT_EQ(menu->getScrollOffsetWithItem(6), 50.0f / 430);

  // A removal lays the six rows out afresh.
  menu->removeChild(menu->getChildByTag(0));
  EXPECT_EQ(menu->getContentRect(), Rect(0, 0, 200, 625));
  EXPECT_EQ(y(menu, 1), 575);
}

TEST_F(ScrollMenuTest, SmallContentIsCentredByTheAnchorAndNeitherClipsNorScrolls) {
  CCScrollMenu* row = list(eItemAllign_Horizontal, 0, 1, Size(300, 100), 2, Size(50, 50));
  EXPECT_EQ(row->getChildByTag(0)->getPosition(), Vec2(122.5f, 75));
  EXPECT_EQ(row->getChildByTag(1)->getPosition(), Vec2(177.5f, 75));
  EXPECT_FALSE(row->isClipping());
  EXPECT_EQ(row->getScrollDirection(), engine::ScrollViewDirection::None);
  drag({Vec2(122, 75), Vec2(150, 75), Vec2(200, 75)});
  EXPECT_EQ(row->getChildByTag(0)->getPosition(), Vec2(122.5f, 75));
  row->removeFromParent();

  // Zero columns count as one.
  CCScrollMenu* column = list(eItemAllign_Vertical, 0, 0, Size(300, 300), 2, Size(50, 50));
  EXPECT_EQ(column->getChildByTag(0)->getPosition(), Vec2(150, 177.5f));
  EXPECT_EQ(column->getChildByTag(1)->getPosition(), Vec2(150, 122.5f));
  EXPECT_FALSE(column->isClipping());
}

// Three 200 × 50 rows of a dragable menu, centred in 200 × 300: A (tag 0) at y 205, B (tag 1)
// at 150.
TEST_F(ScrollMenuTest, DroppingAnItemOnAnotherSwapsThemAndReportsKindOneAfterTheReturn) {
  CCScrollMenu* menu = list(eItemAllign_Vertical, 1, 0, Size(200, 300), 3, Size(200, 50));
  menu->setDragable(true);
  menu->removeChild(menu->getChildByTag(2));  // the dragable layout: no scrolling
  engine::Node* a = menu->getChildByTag(0);
  engine::Node* b = menu->getChildByTag(1);
  ASSERT_EQ(a->getPosition(), Vec2(100, 177.5f));
  ASSERT_EQ(b->getPosition(), Vec2(100, 122.5f));

  drag({Vec2(100, 177), Vec2(100, 157), Vec2(100, 122)});
  EXPECT_EQ(a->getPosition(), Vec2(100, 122));  // it followed the finger
  director.runFrames(8);                        // 0.133 s
  EXPECT_TRUE(log.empty());
  director.runFrames(1);  // 0.15 s
  EXPECT_EQ(log, (Log{"menu:1"}));
  EXPECT_EQ(a->getPosition(), Vec2(100, 122.5f));
  EXPECT_EQ(b->getPosition(), Vec2(100, 177.5f));
  EXPECT_EQ(a->getTag(), 1);
  EXPECT_EQ(b->getTag(), 0);
  EXPECT_EQ(a->getZOrder(), 1);
  EXPECT_EQ(menu->getTouchState(), engine::Menu::State::Waiting);

  // Dropped outside the view it goes home, reporting at once.
  log.clear();
  drag({Vec2(100, 122), Vec2(100, 142), Vec2(100, 320)});
  EXPECT_EQ(log, (Log{"menu:1"}));
  EXPECT_EQ(a->getPosition(), Vec2(100, 122.5f));
  EXPECT_EQ(a->getTag(), 1);
}

TEST_F(ScrollMenuTest, RadioButtonsChooseOnReleaseOverThePressedItem) {
  struct Case {
    const char* name;
    Vec2 release;
    bool chooseB;
  };
  const Case cases[] = {{"released on B", Vec2(150, 122), true},
                        {"released elsewhere", Vec2(10, 10), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    CCScrollMenu* menu = list(eItemAllign_Vertical, 1, 0, Size(300, 300), 2, Size(50, 50));
    menu->setRadio(true);
    auto* a = static_cast<engine::MenuItem*>(menu->getChildByTag(0));
    auto* b = static_cast<engine::MenuItem*>(menu->getChildByTag(1));
    menu->selectItem(a);
    touches().touchBegan(0, at(Vec2(150, 122)));
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    touches().touchEnded(0, at(c.release));
    EXPECT_EQ(menu->getSelectedItem(), c.chooseB ? b : a);
    EXPECT_EQ(b->isSelected(), c.chooseB);
    EXPECT_EQ(a->isSelected(), !c.chooseB);
    EXPECT_EQ(log, c.chooseB ? Log{"tap:1"} : Log{});
    menu->removeFromParent();
  }
}

TEST_F(ScrollMenuTest, PerButtonSoundsByTagWithTheMenuWideSoundForTheRest) {
  CCScrollMenu* menu = list(eItemAllign_Vertical, 1, 0, Size(300, 300), 3, Size(50, 50));
  engine::Node* items[] = {menu->getChildByTag(0), menu->getChildByTag(1), menu->getChildByTag(2)};
  const Vec2 places[] = {items[0]->getPosition(), items[1]->getPosition(), items[2]->getPosition()};
  items[0]->setTag(3);
  items[1]->setTag(12);
  items[2]->setTag(5);
  menu->SetSoundID(0, 7);
  menu->SetSoundID(3, 99);  // no such slot
  EXPECT_EQ(menu->GetSoundID(3), -1);
  touches().tap(at(places[0]));
  EXPECT_EQ(log, (Log{"ui:7", "tap:3"}));  // not in use yet

  menu->SetBtnSound(3, 21);
  menu->SetBtnSound(12, 30);  // ignored
  struct Case {
    int item;
    Log heard;
  };
  const Case cases[] = {{0, {"ui:21", "tap:3"}}, {1, {"ui:7", "tap:12"}}, {2, {"ui:7", "tap:5"}}};
  for (const Case& c : cases) {
    log.clear();
    touches().tap(at(places[c.item]));
    EXPECT_EQ(log, c.heard) << c.item;
  }
  log.clear();
  menu->SetSoundID(0, -1);
  touches().tap(at(places[1]));
  EXPECT_EQ(log, (Log{"tap:12"}));
}

TEST_F(ScrollMenuTest, ALongPressReportsEveryHalfSecondUntilEnded) {
  CCScrollMenu* menu = sevenRows();
  menu->SetSoundID(1, 9);
  menu->LongTouchStart();
  director.runFor(1.0f);
  EXPECT_EQ(log, (Log{"ui:9", "menu:2", "ui:9", "menu:2"}));
  menu->LongTouchEnd();
  director.runFor(1.0f);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ScrollMenuTest, WithScrollingDisabledDragsDoNothingButTapsWork) {
  CCScrollMenu* menu = sevenRows();
  menu->setScrollingEnabled(false);
  drag({Vec2(100, 10), Vec2(100, 30), Vec2(100, 290)});
  EXPECT_EQ(y(menu, 0), 250);
  // The touch never became a drag, so lifting it is a tap on the row it began on (row 2).
  EXPECT_EQ(log, (Log{"ui:0", "tap:2"}));
}

TEST_F(ScrollMenuTest, ClippingNestsInAnOuterClipRectangle) {
  struct Case {
    const char* name;
    std::optional<Rect> outer;
    std::optional<Rect> seen;
  };
  // The menu's view on screen is (100, 100, 200, 300).
  const Case cases[] = {
      {"overlapping", Rect(150, 50, 500, 200), Rect(150, 100, 150, 150)},
      {"disjoint", Rect(600, 600, 50, 50), Rect(600, 600, 50, 50)},
      {"none", std::nullopt, Rect(100, 100, 200, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RefPtr<OuterClip> clip(new OuterClip);
    clip->release();
    if (c.outer) {
      clip->rect = *c.outer;
      scene->addChild(clip.get());
    }
    CCScrollMenu* menu = list(eItemAllign_Vertical, 1, 0, Size(200, 300), 7, Size(200, 100),
                              c.outer ? clip.get() : nullptr);
    menu->setScrollOffset(0);
    director.step();
    EXPECT_EQ(static_cast<ProbeItem*>(menu->getChildByTag(0))->seen, c.seen);
    if (c.outer) {
      EXPECT_EQ(clip->after, c.outer);  // restored for the rest of the outer pass
    }
    EXPECT_FALSE(director.view().isScissorEnabled());
    menu->removeFromParent();
    clip->removeFromParent();
  }
}

}  // namespace
