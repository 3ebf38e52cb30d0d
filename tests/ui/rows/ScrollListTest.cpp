#include <gtest/gtest.h>

#include "RowsFixture.h"
#include "engine/MenuItem.h"
#include "ui/NodeUtils.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/DailyQuestMenuItem.h"
#include "ui/rows/PostBoxMenuItem.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using engine::Vec2;
using rows_test::RowsFixture;

// A list with its lower-left corner at (100, 100) of the window, 100 rows in one column.
class ScrollListTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    target = rows_test::HandlerTarget::create([this](engine::Ref* sender) {
      taps.push_back(static_cast<engine::Node*>(sender)->getTag());
    });
    scene->addChild(target);
  }
  CCScrollMenu* makeList(engine::Size view) {
    CCScrollMenu* list = CCScrollMenu::create();
    list->setViewSize(view);
    list->setPosition(100, 100);
    list->setAlign(eItemAllign_Vertical, 1, 0, 5);
    scene->addChild(list);
    return list;
  }
  static Vec2 centreOf(const engine::Node* node, engine::Size size) {
    const engine::Rect r = ScreenRectOf(node, size);
    return {r.getMidX(), r.getMidY()};
  }
  static bool inView(const CCScrollMenu* list, const engine::Node* node, engine::Size size) {
    return ScreenRectOf(node, size).intersectsRect(list->getViewRect());
  }

  rows_test::HandlerTarget* target = nullptr;
  std::vector<int> taps;
};

TEST_F(ScrollListTest, ADragThenATapReachesTheRowUnderTheFinger) {
  CCScrollMenu* list = makeList({100, 300});
  for (int i = 0; i < 100; ++i) {
    CUnitMenuItem* row = CUnitMenuItem::create(target, rows_test::HandlerTarget::handler());
    ASSERT_NE(row, nullptr);
    list->addChild(row, 0, i);
  }
  list->setScrollOffset(0);
  const engine::Node* row40 = list->getChildByTag(40);
  EXPECT_FALSE(inView(list, row40, row40->getContentSize()));
  // Strokes upwards inside the view, each moving the rows less than the view is high, until
  // row 40 is in it (rows are 80 high, 5 apart).
  int strokes = 0;
  while (!list->getViewRect().containsPoint(centreOf(row40, row40->getContentSize())) && strokes < 40) {
    std::vector<Vec2> path;
    for (float y = 130; y <= 290; y += 20) path.push_back(Vec2(150, y));
    drag(0, {150, 110}, path);
    ++strokes;
  }
  EXPECT_TRUE(taps.empty());
  ASSERT_TRUE(list->getViewRect().containsPoint(centreOf(row40, row40->getContentSize())));
  EXPECT_GT(strokes, 1);
  tap(1, centreOf(row40, row40->getContentSize()));
  EXPECT_EQ(taps, std::vector<int>{40});
}

TEST_F(ScrollListTest, ButtonsScrolledOutOfViewTakeNoTouches) {
  // A view of 700 × 130: one full post row (106 high) and the top of the quest row below it.
  CCScrollMenu* list = makeList({700, 130});
  std::vector<CButtonRow*> rows;
  for (int i = 0; i < 100; ++i) {
    _sPostInfo post;
    post.ExpiryTime = now + 7200;
    CButtonRow* row;
    if (i % 2 == 0) {
      row = CPostBoxMenuItem::create(Net::Guid(), post, target, rows_test::HandlerTarget::handler());
    } else {
      row = CDailyQuestMenuItem::create({0, 0, false}, target, rows_test::HandlerTarget::handler());
    }
    ASSERT_NE(row, nullptr);
    rows.push_back(row);
    list->addChild(row, 0, i);
  }
  list->setScrollOffset(0);
  const auto buttonOf = [&](int i) { return rows[size_t(i)]->GetButtonMenu(); };
  // Row 0's take button lies in view; row 1's (partly shown) lies below the view; row 50's far out.
  ASSERT_TRUE(buttonOf(0)->isVisible());
  ASSERT_TRUE(inView(list, rows[1], rows[1]->getContentSize()));
  EXPECT_FALSE(inView(list, buttonOf(1), buttonOf(1)->getViewSize()));
  EXPECT_FALSE(buttonOf(1)->isVisible());
  EXPECT_FALSE(buttonOf(50)->isVisible());
  tap(0, centreOf(buttonOf(0), buttonOf(0)->getViewSize()));
  EXPECT_EQ(taps, std::vector<int>{0});
  taps.clear();
  tap(0, centreOf(buttonOf(1), buttonOf(1)->getViewSize()));
  tap(0, centreOf(buttonOf(50), buttonOf(50)->getViewSize()));
  EXPECT_TRUE(taps.empty());
  // A tap on a row away from its button does nothing either: the rows are disabled.
  tap(0, Vec2(110, 250));
  EXPECT_TRUE(taps.empty());
}

}  // namespace
