/*
 * Tests the shop's popup, one panel with a node for each style, of which only the chosen one is
 * shown. A test opens it with a style, texts, a callback id and a handler, presses a button, and
 * compares the pair of id and result that the handler received. The first fixture needs only the
 * layout; ShopDetailTest adds a data set for the item and package views. The last test reaches the
 * popup through the registry by plain style number, as other panels do.
 */
#include "panels/shop/PanelPopupShop.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/tables/ShopRecords.h"
#include "devserver/GameDataSet.h"
#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/shop/RegisterShopPanels.h"
#include "ui/UnitCardView.h"
#include "support/panels/PanelFixture.h"

namespace {

using Style = CPanelPopup_Shop::eShop_PopupStyle;

// The answers a popup gave: (callback id, result).
struct Answers : ICallBackHandler {
  std::vector<std::pair<unsigned long, int>> got;
  void CallbackMethod(unsigned long id, void* data) override {
    // Copies the number out during the call, so nothing depends on how long the popup keeps the
    // data behind the pointer.
    got.emplace_back(id, *static_cast<int*>(data));
  }
};

class PanelPopupShopTest : public test_support::PanelFixture {
 protected:
  PanelPopupShopTest() { test_support::writeShopPopupLayout(dir); }

  CPanelPopup_Shop* Open() {
    CPanelPopup_Shop* popup = CPanelPopup_Shop::create(layer);
    EXPECT_NE(popup, nullptr);
    // Added under the detail tag, which is also where Shown looks for it.
    layer->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
    return popup;
  }
  bool Shown() const { return layer->getChildByTag(CPanelPopup_Shop::kDetailTag) != nullptr; }
  // The path goes from the style's node to the menu and then to the button; the style's number is
  // the tag of its node.
  static engine::MenuItem* Button(CPanelPopup_Shop* popup, int style, int menu, int button) {
    return FindAs<engine::MenuItem>(popup, {style, menu, button});
  }

  Answers answers;
};

TEST_F(PanelPopupShopTest, ANumbersPopupDisablesOkOnlyWhenTheAmountIsBelowTheCost) {
  // Having exactly the cost is enough, also at 0 and 0; 4 against 5 is the nearest case that
  // disables OK.
  const struct {
    uint32_t have, cost;
    bool enabled;
  } cases[] = {{5, 5, true}, {4, 5, false}, {6, 5, true}, {0, 0, true}, {0, 1, false}};
  for (const auto& c : cases) {
    CPanelPopup_Shop* popup = Open();
    // This overload also takes what the player has and what it costs, and shows them as the two
    // numbers checked below.
    popup->OpenPopupPanel(Style::eStyle_NormalRecruit, "Title", "Text", 7, &answers, c.have, c.cost);
    EXPECT_EQ(Button(popup, 3, 104, 1)->isEnabled(), c.enabled) << c.have << " " << c.cost;
    EXPECT_EQ(Text(popup, {3, 102}), "Title");
    EXPECT_EQ(Text(popup, {3, 103}), "Text");
    EXPECT_EQ(Text(popup, {3, 107}), std::to_string(c.have));
    EXPECT_EQ(Text(popup, {3, 108}), std::to_string(c.cost));
    popup->removeFromParent();
  }
}

TEST_F(PanelPopupShopTest, OpeningShowsOnlyTheStyleNode) {
  CPanelPopup_Shop* popup = Open();
  popup->OpenPopupPanel(Style::eStyle_Question, "T", "X", nullptr, 1, &answers);
  // The question style is node 2, so that child must be visible and each other child hidden.
  for (engine::Node* child : popup->getChildren()) {
    EXPECT_EQ(child->isVisible(), child->getTag() == 2) << child->getTag();
  }
  // A null second text leaves the label blank.
  EXPECT_EQ(Text(popup, {2, 107}), "");
  // Opens the same popup again in another style, without creating a new one.
  popup->OpenPopupPanel(Style::eStyle_Notice, "T", "X", "second", 1, &answers);
  EXPECT_EQ(Text(popup, {1, 107}), "second");
  EXPECT_EQ(popup->GetStyle(), Style::eStyle_Notice);
}

TEST_F(PanelPopupShopTest, ButtonsAnswerTheRememberedIdAndOkClosesUnlessKept) {
  // OK answers 1, cancel 2 and the contents button 100, all under the id 11 given at opening. The
  // item button answers under an id of its own, 102, with the item's index 0. Only OK and cancel
  // close the popup, and OK does not when closing is switched off.
  const struct {
    bool closeOnOk;
    int menu, button;
    std::pair<unsigned long, int> answer;
    bool staysOpen;
  } cases[] = {
      {true, 104, 1, {11, 1}, false},
      {false, 104, 1, {11, 1}, true},
      {true, 104, 2, {11, 2}, false},
      {true, 105, 3, {11, 100}, true},  // the package's contents
      {true, 105, 5, {102, 0}, true},   // the first item's detail
  };
  for (const auto& c : cases) {
    answers.got.clear();
    CPanelPopup_Shop* popup = Open();
    popup->SetCloseOnOk(c.closeOnOk);
    popup->OpenSubCategoryPopup(Style::eStyle_Detail, "pkg.png", "coin.png", "Name", "100", 11, &answers);
    Button(popup, 8, c.menu, c.button)->activate();
    ASSERT_EQ(answers.got.size(), 1u) << c.button;
    EXPECT_EQ(answers.got[0], c.answer);
    EXPECT_EQ(Shown(), c.staysOpen) << c.button;
    // A popup that stayed open is removed here; otherwise Shown would still find it in the next
    // case.
    if (Shown()) popup->removeFromParent();
  }
}

TEST_F(PanelPopupShopTest, BackKeyCancelsExceptOnTheBonusRecruitOffer) {
  // The back key counts as cancel: it answers 2 under the id 5 and closes the popup. The bonus
  // recruit offer ignores it, so it stays open and its handler hears nothing.
  for (Style style : {Style::eStyle_Notice, Style::eStyle_BonusRecruit, Style::eStyle_GoldShortage}) {
    answers.got.clear();
    CPanelPopup_Shop* popup = Open();
    popup->OpenPopupPanel(style, "T", "X", nullptr, 5, &answers);
    popup->keyBackClicked();
    const bool offer = style == Style::eStyle_BonusRecruit;
    EXPECT_EQ(Shown(), offer) << style;
    const std::vector<std::pair<unsigned long, int>> cancel = {{5, 2}};
    // The empty list is given the same type as the cancel list, so both branches of the condition
    // fit together.
    EXPECT_EQ(answers.got, offer ? decltype(cancel){} : cancel);
    if (Shown()) popup->removeFromParent();
  }
}

TEST_F(PanelPopupShopTest, PackageDetailShowsItsPicturesAndHidesAMissingCurrency) {
  const struct {
    const char* currency;
    bool shown;
  } cases[] = {{"coin.png", true}, {"", false}, {"no_such_frame.png", false}};
  for (const auto& c : cases) {
    CPanelPopup_Shop* popup = Open();
    // The name holds a backslash and an "n" as two characters, which the popup turns into a real
    // line break. The price is shown as given, with its comma.
    popup->OpenSubCategoryPopup(Style::eStyle_WideDetail, "pkg.png", c.currency, "Gold\\npack",
                                "1,200", 0, nullptr);
    auto* currency = FindAs<engine::Sprite>(popup, {9, 108});
    ASSERT_NE(currency, nullptr);
    // The sprite node stays in the tree in each case; a frame that cannot be found only hides it.
    EXPECT_EQ(currency->isVisible(), c.shown) << c.currency;
    EXPECT_EQ(Text(popup, {9, 103}), "Gold\npack");
    EXPECT_EQ(Text(popup, {9, 107}), "1,200");
    popup->removeFromParent();
  }
}

// The data set's items i (kind i % 17, amount i, picture 0), with item 4 the unit of spec 2,
// item 5 a unit without a spec record, item 10 (timed goods) lasting two and a half days;
// package 3 holds items 3, 4 and the missing 999.
class ShopDetailTest : public PanelPopupShopTest {
 protected:
  // Table 21 holds the items and table 4 the packages, with records counted from 0: record 3 is
  // item 4 and record 2 is package 3. Item 10 lasts 216000 seconds, which is 2.5 × 86400. The
  // package's item ids go into fields 20, 22 and 24.
  ShopDetailTest() {
    test_support::RecordEdits edits;
    edits.set(21, 3, 4, uint8_t{16}).set(21, 3, 14, uint16_t{2});
    edits.set(21, 4, 4, uint8_t{16}).set(21, 4, 14, uint16_t{999});
    edits.set(21, 9, 12, uint32_t{216000});
    edits.set(4, 2, 19, uint8_t{3}).set(4, 2, 20, uint16_t{3}).set(4, 2, 22, uint16_t{4}).set(4, 2, 24, uint16_t{999});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }
  // The id must exist in the loaded data, because the record's pointer is dereferenced at once.
  static const _sItemData& Item(uint16_t id) {
    return *singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(id);
  }
  // Finds the card by its type among the direct children; null means that none was added.
  static engine::Node* Card(engine::Node* holder) {
    for (engine::Node* child : holder->getChildren()) {
      if (dynamic_cast<CUnitCardSmallView*>(child)) return child;
    }
    return nullptr;
  }
};

TEST_F(ShopDetailTest, AnItemDetailShowsTheAmountOrDaysAndThePictureOrTheUnitsCard) {
  // Item 10 shows 2, because only the whole days of its two and a half count. Item 4 shows its
  // unit's card in place of the picture. Item 5 is a unit whose spec 999 has no record, so it
  // shows neither, but still its amount. With package 999 the item itself exists, yet nothing is
  // filled in.
  const struct {
    uint16_t package, item;
    const char* amount;
    bool picture, card;
  } cases[] = {{1, 3, "3", true, false},  {1, 10, "2", true, false}, {1, 4, "4", false, true},
               {1, 5, "5", false, false}, {999, 3, " ", true, false}};  // unfilled: the layout's blank
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.package) + "/" + std::to_string(c.item));
    CPanelPopup_Shop* popup = Open();
    popup->OpenItemDetailInfo(c.package, Item(c.item), 7, &answers);
    EXPECT_EQ(popup->GetStyle(), Style::eStyle_ItemDetail);
    // The style and the half-transparent background are set even when the package is not found.
    EXPECT_EQ(popup->getOpacity(), 128);
    engine::Node* node = FindByTagPath(popup, {16, 300});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Text(node, {302}), c.amount);
    EXPECT_EQ(node->getChildByTag(301)->isVisible(), c.picture);
    EXPECT_EQ(Text(node, {303}), c.package == 1 ? "Item " + std::to_string(c.item) : " ");
    engine::Node* card = Card(node);
    EXPECT_EQ(card != nullptr, c.card);
    if (card) {
      EXPECT_EQ(card->getZOrder(), CPanelPopup_Shop::kCardZ);
      EXPECT_FLOAT_EQ(card->getPositionX(), 200);
      // The card's height is 300 × 0.58 = 174.
      EXPECT_FLOAT_EQ(card->getPositionY(), 300 * 0.58f);
    }
    popup->removeFromParent();
  }
}

TEST_F(ShopDetailTest, PackageContentsListTheFoundItemsAndEachAsksForItsDetail) {
  CPanelPopup_Shop* popup = Open();
  popup->OpenVIPPackageInfo("Starter", 3, 0, &answers);
  EXPECT_EQ(popup->GetStyle(), Style::eStyle_VipPackage);
  EXPECT_EQ(Text(popup, {15, 102}), "Starter");
  engine::Node* menu = FindByTagPath(popup, {15, 200});
  ASSERT_NE(menu, nullptr);
  std::vector<int> tags;
  for (engine::Node* button : menu->getChildren()) tags.push_back(button->getTag());
  // Each button is tagged with its item's id, in the package's order. The missing 999 gets no
  // button.
  EXPECT_EQ(tags, (std::vector<int>{3, 4}));
  engine::Node* unit = menu->getChildByTag(4);
  EXPECT_NE(Card(unit), nullptr);
  EXPECT_EQ(Text(unit, {2}), "4");
  EXPECT_EQ(Text(unit, {3}), "Item 4");
  EXPECT_EQ(Text(menu->getChildByTag(3), {2}), "3");
  // Pressing an item answers with the id 101 and the item's own id as the result, and leaves the
  // popup open.
  dynamic_cast<engine::MenuItem*>(unit)->activate();
  EXPECT_EQ(answers.got, (std::vector<std::pair<unsigned long, int>>{{101, 4}}));
  EXPECT_TRUE(Shown());
}

TEST_F(PanelPopupShopTest, TheTutorialFindsTheNormalRecruitButtons) {
  CPanelPopup_Shop* popup = Open();
  // Number 33 leads to the OK button of the normal recruit style, node 3; a number without a
  // target gives null.
  EXPECT_EQ(popup->FindChild(33), Button(popup, 3, 104, 1));
  EXPECT_EQ(popup->FindChild(34), nullptr);
}

// Other families reach the popup through the registry by the style's number: the credit
// shortage (7) shows its node with the texts and answers its handler; a number without a node
// shows nothing and answers only when a button of it could be pressed (none).
TEST_F(PanelPopupShopTest, TheRegisteredPopupOpensByTheStyleNumber) {
  RegisterShopPanels();
  const struct {
    // Styles 7 and 1 have a node in the layout, 5 and 255 have none. An unknown number must be
    // accepted quietly and show nothing.
    uint8_t style;
    bool shown;
  } cases[] = {{7, true}, {1, true}, {5, false}, {255, false}};
  for (const auto& c : cases) {
    answers.got.clear();
    CPanelBase* panel = OpenRegisteredPanel(layer, IPanelPopupShop::kShopPopupKey);
    ASSERT_NE(panel, nullptr);
    // The registered popup sits under the confirm tag, not under the detail tag that the fixture's
    // Open uses.
    EXPECT_EQ(panel->getTag(), CPanelPopup_Shop::kConfirmTag);
    auto* popup = dynamic_cast<IPanelPopupShop*>(panel);
    ASSERT_NE(popup, nullptr);
    popup->OpenPopupPanel(c.style, "Short", "Go to the shop", nullptr, 77, &answers);
    engine::Node* node = panel->getChildByTag(c.style);
    EXPECT_EQ(node != nullptr && node->isVisible(), c.shown) << int{c.style};
    if (c.shown) {
      EXPECT_EQ(Text(panel, {c.style, 102}), "Short");
      EXPECT_EQ(Text(panel, {c.style, 103}), "Go to the shop");
      FindAs<engine::MenuItem>(panel, {c.style, 104, 1})->activate();
      EXPECT_EQ(answers.got, (std::vector<std::pair<unsigned long, int>>{{77, 1}}));
    }
    if (panel->getParent()) panel->removeFromParent();
  }
}

}  // namespace
