/*
 * Exercises the popup that asks for an analysis to be confirmed or reports how it failed. Each of
 * its five styles is a subtree tagged with the style's number, and one is shown at a time. Open
 * puts a popup on the fixture's layer with callback id 3 and a shared Listener, which records each
 * answer. The tests then read texts and visibility by tag path and call the button handlers
 * directly, so they check both what the player sees and what the caller is told. Layout and texts
 * are written in the constructor, before a popup is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;
using Popup = CPanelPopupIntelligenceAgency;

class Listener : public ICallBackHandler {
 public:
  // The int behind data is copied at once, so nothing here depends on the pointer after the call;
  // a null pointer is recorded as -1.
  void CallbackMethod(unsigned long id, void* data) override {
    answers.push_back({id, data ? *static_cast<int*>(data) : -1});
  }
  std::vector<std::pair<unsigned long, int>> answers;
};

class IntelligenceAgencyPopupTest : public PanelFixture {
 protected:
  IntelligenceAgencyPopupTest() {
    test_support::writeIntelligenceAgencyPopupLayout(dir);
    // The doubled backslash puts a backslash and an n into the text itself. The confirmations are
    // expected to show a real line break there, so the popup has to convert it.
    SetTexts("ui", {{11909, "%d minutes\\nfor credit"},
                    {11910, "%d minutes\\nfor gold"},
                    {11917, "%d attempts left"},
                    {12302, "+%d (%d)"}});
  }
  Popup* Open(uint8_t style, uint32_t first, uint32_t second, bool flag,
              const _sUpgradeResourceInfo* resource = nullptr) {
    Popup* popup = Popup::create(layer);
    // ASSERT_NE needs a void function, so the failure is recorded here and null goes back for the
    // caller to assert on.
    EXPECT_NE(popup, nullptr);
    if (popup == nullptr) return nullptr;
    layer->addChild(popup, 0, Popup::kTag);
    popup->OpenPopupPanel(style, "Title", 3, &listener, first, second, flag, resource);
    return popup;
  }
  // A path that leads to no node counts as hidden, so an expected false does not prove that the
  // node exists.
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  // Collects all the styles shown, so a match with a one-element list also proves the other four
  // hidden.
  static std::vector<int> VisibleStyles(Popup* popup) {
    std::vector<int> styles;
    for (int style = 1; style <= 5; ++style) {
      if (Visible(popup, {style})) styles.push_back(style);
    }
    return styles;
  }
  Listener listener;
};

TEST_F(IntelligenceAgencyPopupTest, ConfirmationsShowTimeAndCostAndStayOnOk) {
  struct Case {
    uint8_t style;
    std::string text;
  };
  for (const Case& c : {Case{1, "65 minutes\nfor credit"}, Case{2, "65 minutes\nfor gold"}}) {
    SCOPED_TRACE(int(c.style));
    listener.answers.clear();
    Popup* popup = Open(c.style, 65, 8500, false);
    ASSERT_NE(popup, nullptr);
    // With this off, OK answers but leaves the popup up, so the same popup can then take the back
    // key, which closes it and answers eCancel under the same id.
    popup->SetCloseOnOk(false);
    EXPECT_EQ(VisibleStyles(popup), (std::vector<int>{c.style}));
    EXPECT_EQ(Text(popup, {c.style, 100}), "Title");
    EXPECT_EQ(Text(popup, {c.style, 101}), c.text);
    EXPECT_EQ(Text(popup, {c.style, 102}), "8500");
    popup->OnOk(nullptr);
    EXPECT_EQ(layer->getChildByTag(Popup::kTag), popup) << "kept until the reply removes it";
    popup->keyBackClicked();
    EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
    EXPECT_EQ(listener.answers,
              (std::vector<std::pair<unsigned long, int>>{{3, Popup::eOk}, {3, Popup::eCancel}}));
  }
}

TEST_F(IntelligenceAgencyPopupTest, FailuresShowTheAttemptsLeftAndCloseOnOk) {
  struct Case {
    uint8_t style;
    bool flag;
    bool dimmed;  // the colour layer at opacity 100, else as made
  };
  // This popup is not added to the layer; it only gives the opacity before OpenPopupPanel. Were
  // that 100 too, the dimmed and undimmed cases could not be told apart.
  const int made = Popup::create(layer)->getOpacity();
  ASSERT_NE(made, 100);
  for (const Case& c : {Case{3, true, true}, Case{5, false, false}, Case{5, true, false}}) {
    SCOPED_TRACE(int(c.style));
    listener.answers.clear();
    Popup* popup = Open(c.style, 2, 0, c.flag);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(VisibleStyles(popup), (std::vector<int>{c.style}));
    EXPECT_EQ(Text(popup, {c.style, 101}), "2 attempts left");
    EXPECT_EQ(Visible(popup, {c.style, 102}), c.flag);
    EXPECT_EQ(popup->getOpacity(), c.dimmed ? 100 : made);
    popup->OnOk(nullptr);
    EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
    EXPECT_EQ(listener.answers, (std::vector<std::pair<unsigned long, int>>{{3, Popup::eOk}}));
  }
}

TEST_F(IntelligenceAgencyPopupTest, TheResourceFailureHandsOutTheNewAmount) {
  struct Case {
    uint32_t held, amount;
    bool flag;
    std::string shown;
  };
  // The gain shown is the new amount less the held one, not below zero: 12 - 9 gives +3, while 5
  // against 9 gives +0. 70000 exceeds a 16-bit count, so the text and the stored value part ways.
  const Case cases[] = {
      {9, 12, false, "+3 (12)"}, {9, 5, true, "+0 (5)"}, {0, 70000, false, "+70000 (70000)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    User().unitUpgradeResource.Counts[1][2] = static_cast<uint16_t>(c.held);
    _sUpgradeResourceInfo resource;
    resource.Category = 1;
    resource.Kind = 1;
    resource.Index = 2;
    resource.Amount = c.amount;
    Popup* popup = Open(Popup::eFailed2, 4, 0, c.flag, &resource);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getOpacity(), 100);
    EXPECT_EQ(Visible(popup, {4, 102}), c.flag);
    EXPECT_EQ(Visible(popup, {4, 103}), !c.flag);
    EXPECT_EQ(Text(popup, {4, 105}), c.shown);
    const char* name =
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitResourceName(1, 2);
    EXPECT_EQ(Text(popup, {4, 104}), name ? name : "");
    // Opening the popup is what stores the amount, as nothing else in the loop writes it; 70000 is
    // held at 65535.
    EXPECT_EQ(User().unitUpgradeResource.Counts[1][2], std::min<uint32_t>(c.amount, 0xFFFF));
    popup->removeFromParent();
  }
  // A resource outside the player's block counts as none held and is not stored.
  _sUpgradeResourceInfo stranger;
  stranger.Kind = 7;
  stranger.Amount = 4;
  Popup* popup = Open(Popup::eFailed2, 1, 0, false, &stranger);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup, {4, 105}), "+4 (4)");
}

TEST_F(IntelligenceAgencyPopupTest, AnUnknownStyleShowsNothingAndTheAnchorIsTheAdvancedOk) {
  Popup* popup = Open(9, 1, 1, true);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(VisibleStyles(popup).empty());
  EXPECT_EQ(popup->FindChild(71), FindByTagPath(popup, {2, 130, 1}));
  // Two null pointers would satisfy the comparison above, so the anchor must also be shown to
  // exist.
  EXPECT_NE(popup->FindChild(71), nullptr);
  popup->setVisible(false);
  popup->OnCancel(nullptr);
  EXPECT_TRUE(listener.answers.empty()) << "a hidden popup ignores its buttons";
}

}  // namespace
