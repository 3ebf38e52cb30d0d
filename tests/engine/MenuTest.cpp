/*
 * Plays touches against a menu and reads back which item is selected, which of its images shows
 * and what its handler logged. A touch selects the item it begins on, the selection follows the
 * finger, and the item under the finger at release calls its target with itself as sender, so the
 * item's tag ends up in the log. Further tests cover toggles, font items, alignment, and nodes
 * removed while a touch or handler is still under way.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"

namespace {

using engine::Menu;
using engine::MenuItemSprite;
using engine::Vec2;
using engine_test::box;

// A menu at the window's lower-left corner with two 100 × 50 items: A (tag 1) centred at
// (100, 100) and B (tag 2) at (300, 100).
class MenuTest : public testing::Test, public engine_test::WidgetFixture {
 protected:
  void SetUp() override {
    target = Target::create(&log);
    scene->addChild(target);
    a = item(1, Vec2(100, 100));
    b = item(2, Vec2(300, 100));
    menu = Menu::createWithItems({a, b});
    // With the menu at the origin, item positions are also window positions and serve directly as
    // touch points.
    menu->setPosition(0, 0);
    scene->addChild(menu);
  }

  MenuItemSprite* item(int tag, const Vec2& at) {
    // Three separate boxes, so a test can tell by visibility which look is showing.
    MenuItemSprite* it = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50), target,
                                                engine::menuSelector(&Target::onTap));
    it->setTag(tag);
    it->setPosition(at);
    return it;
  }

  Target* target = nullptr;
  MenuItemSprite* a = nullptr;
  MenuItemSprite* b = nullptr;
  Menu* menu = nullptr;
};

TEST_F(MenuTest, TapActivatesThePressedItemOnRelease) {
  touches().touchBegan(0, Vec2(120, 110));
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  EXPECT_TRUE(log.empty());
  touches().touchEnded(0, Vec2(120, 110));
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(a->getNormalImage()->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"tap:1"}));
}

TEST_F(MenuTest, DragActivatesOnlyTheItemUnderTheFingerAtRelease) {
  struct Case {
    const char* name;
    Vec2 release;
    std::vector<std::string> expected;
  };
  // A spans 50 to 150 across and 75 to 125 up, so (60, 80) is just inside its corner, while (200,
  // 300) lies above both items.
  const Case cases[] = {
      {"onto another item", Vec2(300, 100), {"tap:2"}},
      {"off every item", Vec2(200, 300), {}},
      {"back onto the first", Vec2(60, 80), {"tap:1"}},
  };
  for (const Case& c : cases) {
    log.clear();
    touches().touchBegan(0, Vec2(100, 100));
    touches().touchMoved(0, Vec2(200, 300));
    // The selection goes as soon as the finger leaves the item, not at release.
    EXPECT_FALSE(a->isSelected()) << c.name;
    touches().touchMoved(0, c.release);
    touches().touchEnded(0, c.release);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_FALSE(a->isSelected() || b->isSelected()) << c.name;
  }
}

TEST_F(MenuTest, CancelledTouchActivatesNothing) {
  touches().touchBegan(0, Vec2(100, 100));
  touches().touchCancelled(0, Vec2(100, 100));
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, DisabledItemsAndMenusClaimNothing) {
  a->setEnabled(false);
  EXPECT_TRUE(a->getDisabledImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());
  touches().tap(Vec2(100, 100));
  // Called directly, past the hit test, so the item itself has to refuse while it is disabled.
  a->activate();
  EXPECT_TRUE(log.empty());

  // B stays enabled throughout; the menu's own switch is what blocks its tap.
  menu->setEnabled(false);
  touches().tap(Vec2(300, 100));
  EXPECT_TRUE(log.empty());
  menu->setEnabled(true);
  touches().tap(Vec2(300, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"tap:2"}));
}

TEST_F(MenuTest, HiddenItemsAndHiddenAncestorsAreNotHit) {
  b->setVisible(false);
  touches().tap(Vec2(300, 100));
  b->setVisible(true);
  // B is visible again by now, and the hidden scene two levels above it is what must stop the tap.
  scene->setVisible(false);
  touches().tap(Vec2(300, 100));
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ScaledItemsAreHitAtTheirDrawnSize) {
  b->setScale(2);  // 200 × 100 about its centre
  // Scaled, B spans 200 to 400 across and 50 to 150 up; at its plain size it would end at 350 and
  // 125, and this point would miss.
  touches().tap(Vec2(390, 140));
  EXPECT_EQ(log, (std::vector<std::string>{"tap:2"}));
}

TEST_F(MenuTest, MissingLooksFallBackToTheNormalImage) {
  engine::Node* normal = box(100, 50);
  MenuItemSprite* plain = MenuItemSprite::create(normal, nullptr);
  // There is no selected image to switch to, so hiding the normal one would make the item vanish.
  plain->selected();
  EXPECT_TRUE(normal->isVisible());
  plain->setEnabled(false);
  EXPECT_TRUE(normal->isVisible());

  // One node for every look stays one child.
  engine::Node* shared = box(80, 40);
  MenuItemSprite* same = MenuItemSprite::create(shared, shared, shared);
  EXPECT_EQ(same->getChildrenCount(), 1u);
  // Replacing one look must not remove a node that other looks still use: the shared node stays as
  // the normal and disabled image, next to the new box.
  same->setSelectedImage(box(80, 40));
  EXPECT_EQ(same->getChildrenCount(), 2u);
  same->setNormalImage(box(90, 45));
  EXPECT_EQ(same->getChildrenCount(), 3u);  // the old one is still the disabled image
  // The item's size follows its normal image alone.
  EXPECT_EQ(same->getContentSize(), engine::Size(90, 45));
}

TEST_F(MenuTest, RemovingThePressedItemDuringATouchIsSafe) {
  touches().touchBegan(0, Vec2(100, 100));
  a->removeFromParent();
  // The release must neither activate the removed item nor leave the touch open, so the tap on B
  // afterwards has to work.
  touches().touchEnded(0, Vec2(100, 100));
  EXPECT_TRUE(log.empty());
  touches().tap(Vec2(300, 100));
  EXPECT_EQ(log, (std::vector<std::string>{"tap:2"}));
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsHandlerRuns) {
  engine::MenuItemSprite* states[3];
  for (int i = 0; i < 3; ++i) {
    states[i] = MenuItemSprite::create(box(60, 60), nullptr);
    states[i]->setTag(10 + i);
  }
  std::vector<unsigned> seen;
  auto* toggle = engine::MenuItemToggle::create(target, engine::menuSelector(&Target::onOther),
                                                {states[0], states[1], states[2]});
  toggle->setTag(7);
  toggle->setPosition(500, 300);
  menu->addChild(toggle);
  EXPECT_EQ(toggle->getChildren().front(), states[0]);

  for (int i = 0; i < 4; ++i) {
    touches().tap(Vec2(500, 300));
    seen.push_back(toggle->getSelectedIndex());
  }
  // Starting from index 0, four taps over three states wrap round once.
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
  // The tag is the toggle's 7, not the 10 to 12 of its states, so the handler is given the toggle
  // as sender.
  EXPECT_EQ(log, (std::vector<std::string>(4, "other:7")));
  EXPECT_EQ(toggle->getChildrenCount(), 1u);
  EXPECT_EQ(toggle->selectedItem(), states[1]);

  // With three states the last index is 2, so 9 is ignored and the current state stays.
  toggle->setSelectedIndex(9);
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
  toggle->setEnabled(false);
  // Disabling reaches the states that are not showing as well.
  EXPECT_FALSE(states[2]->isEnabled());
  touches().tap(Vec2(500, 300));
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(MenuTest, FontItemsTakeTheirLabelsSize) {
  engine::MenuItemFont* text =
      engine::MenuItemFont::create("OK", target, engine::menuSelector(&Target::onTap));
  const float defaultSize = static_cast<float>(engine::MenuItemFont::fontSize());
  EXPECT_EQ(text->getContentSize().height, engine::LabelTTF::lineHeightOf(defaultSize));
  text->setFontSizeObj(40);
  EXPECT_EQ(text->getContentSize().height, engine::LabelTTF::lineHeightOf(40));
  text->setString("Cancel");
  // Six narrow characters at size 40.
  EXPECT_EQ(text->getContentSize().width, 6 * 40 * engine::LabelTTF::kNarrowAdvance);

  text->setColor(engine::Color3B{10, 20, 30});
  text->setEnabled(false);
  EXPECT_EQ(text->getLabel()->getColor(), text->getDisabledColor());
  // The disabled colour only covers the chosen one, which comes back on enabling.
  text->setEnabled(true);
  EXPECT_EQ(text->getLabel()->getColor(), (engine::Color3B{10, 20, 30}));
}

TEST_F(MenuTest, AlignsItemsAboutItsOrigin) {
  // Two items 50 high with a gap of 10 make a block of 110, from 55 down to −55, so A's centre is
  // at 55 − 25 = 30. Side by side, 100 + 20 + 100 = 220 starts at −110 and puts A's centre at −60.
  menu->alignItemsVerticallyWithPadding(10);
  EXPECT_EQ(a->getPosition(), Vec2(0, 30));
  EXPECT_EQ(b->getPosition(), Vec2(0, -30));
  menu->alignItemsHorizontallyWithPadding(20);
  EXPECT_EQ(a->getPosition(), Vec2(-60, 0));
  EXPECT_EQ(b->getPosition(), Vec2(60, 0));
}

// A panel-like target whose handler removes it from the tree that holds its only reference,
// then goes on using its own members.
class ClosingTarget : public engine::Node {
 public:
  void onClose(engine::Ref*) {
    // The tree lets go of this node here, so whoever called the handler must hold a reference
    // until it returns, or the next lines would use a destroyed object.
    removeFromParent();
    ++closes_;
    seenChildren_ = getChildrenCount();
  }
  int closes_ = 0;
  size_t seenChildren_ = 99;
};

TEST_F(MenuTest, AHandlerMayRemoveTheLastHolderOfItsTarget) {
  auto* closing = new ClosingTarget;
  scene->addChild(closing);
  closing->release();  // the scene holds it alone now
  a->setTarget(closing, engine::menuSelector(&ClosingTarget::onClose));
  touches().tap(Vec2(100, 100));
  // The handler's last lines ran on a live object (AddressSanitizer would stop here otherwise);
  // the target went afterwards, leaving the fixture's target and the menu.
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  // Setting the new target replaced the fixture's, so no tap is logged.
  EXPECT_TRUE(log.empty());
}

}  // namespace
