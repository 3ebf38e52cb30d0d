#include "panels/shop/PanelPopupShop.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "support/panels/PanelFixture.h"

namespace {

using Style = CPanelPopup_Shop::eShop_PopupStyle;

// The answers a popup gave: (callback id, result).
struct Answers : ICallBackHandler {
  std::vector<std::pair<unsigned long, int>> got;
  void CallbackMethod(unsigned long id, void* data) override {
    got.emplace_back(id, *static_cast<int*>(data));
  }
};

class PanelPopupShopTest : public test_support::PanelFixture {
 protected:
  PanelPopupShopTest() { test_support::writeShopPopupLayout(dir); }

  CPanelPopup_Shop* Open() {
    CPanelPopup_Shop* popup = CPanelPopup_Shop::create(layer);
    EXPECT_NE(popup, nullptr);
    layer->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
    return popup;
  }
  bool Shown() const { return layer->getChildByTag(CPanelPopup_Shop::kDetailTag) != nullptr; }
  static engine::MenuItem* Button(CPanelPopup_Shop* popup, int style, int menu, int button) {
    return FindAs<engine::MenuItem>(popup, {style, menu, button});
  }

  Answers answers;
};

TEST_F(PanelPopupShopTest, ANumbersPopupDisablesOkOnlyWhenTheAmountIsBelowTheCost) {
  const struct {
    uint32_t have, cost;
    bool enabled;
  } cases[] = {{5, 5, true}, {4, 5, false}, {6, 5, true}, {0, 0, true}, {0, 1, false}};
  for (const auto& c : cases) {
    CPanelPopup_Shop* popup = Open();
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
  for (engine::Node* child : popup->getChildren()) {
    EXPECT_EQ(child->isVisible(), child->getTag() == 2) << child->getTag();
  }
  EXPECT_EQ(Text(popup, {2, 107}), "");
  popup->OpenPopupPanel(Style::eStyle_Notice, "T", "X", "second", 1, &answers);
  EXPECT_EQ(Text(popup, {1, 107}), "second");
  EXPECT_EQ(popup->GetStyle(), Style::eStyle_Notice);
}

TEST_F(PanelPopupShopTest, ButtonsAnswerTheRememberedIdAndOkClosesUnlessKept) {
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
    if (Shown()) popup->removeFromParent();
  }
}

TEST_F(PanelPopupShopTest, BackKeyCancelsExceptOnTheBonusRecruitOffer) {
  for (Style style : {Style::eStyle_Notice, Style::eStyle_BonusRecruit, Style::eStyle_GoldShortage}) {
    answers.got.clear();
    CPanelPopup_Shop* popup = Open();
    popup->OpenPopupPanel(style, "T", "X", nullptr, 5, &answers);
    popup->keyBackClicked();
    const bool offer = style == Style::eStyle_BonusRecruit;
    EXPECT_EQ(Shown(), offer) << style;
    const std::vector<std::pair<unsigned long, int>> cancel = {{5, 2}};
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
    popup->OpenSubCategoryPopup(Style::eStyle_WideDetail, "pkg.png", c.currency, "Gold\\npack",
                                "1,200", 0, nullptr);
    auto* currency = FindAs<engine::Sprite>(popup, {9, 108});
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->isVisible(), c.shown) << c.currency;
    EXPECT_EQ(Text(popup, {9, 103}), "Gold\npack");
    EXPECT_EQ(Text(popup, {9, 107}), "1,200");
    popup->removeFromParent();
  }
}

TEST_F(PanelPopupShopTest, TheTutorialFindsTheNormalRecruitButtons) {
  CPanelPopup_Shop* popup = Open();
  EXPECT_EQ(popup->FindChild(33), Button(popup, 3, 104, 1));
  EXPECT_EQ(popup->FindChild(34), nullptr);
}

}  // namespace
