/*
 * Checks the alert popup in its two forms: an error with a title and a message, and a caution that
 * lists reasons. Open passes a kind and a value; kind 0 reads the value as an error number, while
 * kinds 1 to 3 read it as bits. The tests then look up labels and groups by tag path, and the last
 * two press the buttons to see the popup leave and report to its handler, if it has one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupListener.h"
#include "devserver/ArmyPanelLayouts.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

using army_test::Listener;

class MeterialAlretTest : public PanelFixture {
 protected:
  MeterialAlretTest() {
    test_support::writeMeterialAlretLayout(dir);
    SetTexts("system", {{13001, "Material"}, {13002, "Training"}, {13003, "Sale"}, {13010, "Raised"},
                        {13011, "Unused"}, {13012, "In a deck"}, {13020, "Not usable"}, {13021, "Not a base"},
                        {13022, "Not deployable"}, {13030, "E0"}, {13031, "E1"}, {13032, "E2"}, {13033, "E3"},
                        {13034, "E4"}, {13035, "E5"}, {13036, "E6"}});
  }
  // Popups opened here report under id 7. A failed creation is recorded and returned as null, so
  // callers assert before they use the result.
  CPanelPopup_MeterialAlret* Open(unsigned kind, int value, ICallBackHandler* handler = nullptr) {
    auto* popup = CPanelPopup_MeterialAlret::create(layer, 7, handler, kind, value);
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup);
    return popup;
  }
  // A path that leads to no node counts as hidden.
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
};

TEST_F(MeterialAlretTest, ErrorsTakeTheirTitleAndMessage) {
  struct Case {
    int error;
    std::string title, message;
  };
  // Error n takes message text 13030 + n, so error 5 shows "E5". The titles are grouped: 0 has its
  // own, 1 to 4 share one, 5 has its own and 6 has none.
  const Case cases[] = {{0, "Not a base", "E0"}, {1, "Not usable", "E1"}, {2, "Not usable", "E2"},
                        {3, "Not usable", "E3"}, {4, "Not usable", "E4"}, {5, "Not deployable", "E5"},
                        {6, "", "E6"}};
  for (const Case& c : cases) {
    CPanelPopup_MeterialAlret* popup = Open(0, c.error);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Visible(popup, {1, 1001})) << c.error;
    EXPECT_FALSE(Visible(popup, {1, 1000})) << c.error;
    EXPECT_EQ(Text(popup, {1, 1001, 140}), c.title) << c.error;
    EXPECT_EQ(Text(popup, {1, 1001, 141}), c.message) << c.error;
    popup->removeFromParent();
  }
}

TEST_F(MeterialAlretTest, CautionsListTheirReasonsInBitOrder) {
  struct Case {
    unsigned kind;
    int reasons;
    int group;  // the line group shown, 0 for none
    std::vector<std::string> lines;
    std::string title;
  };
  // Bit 1 is "Raised", 2 "Unused" and 4 "In a deck". The group follows the number of lines: 1 | 4
  // gives two lines and group 111, one line gives 110, three give 112. Value 8 matches none of
  // these bits, so it shows no group, as 0 does.
  const Case cases[] = {{1, 1 | 4, 111, {"Raised", "In a deck"}, "Material"},
                        {3, 4, 110, {"In a deck"}, "Sale"},
                        {2, 7, 112, {"Raised", "Unused", "In a deck"}, "Training"},
                        {1, 0, 0, {}, "Material"},
                        {1, 8, 0, {}, "Material"}};
  for (const Case& c : cases) {
    CPanelPopup_MeterialAlret* popup = Open(c.kind, c.reasons);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Visible(popup, {1, 1000}));
    EXPECT_FALSE(Visible(popup, {1, 1001}));
    EXPECT_EQ(Text(popup, {1, 1000, 100}), c.title);
    // Looks at all three groups, so one left visible beside the right one is caught too.
    for (int group = 110; group <= 112; ++group) EXPECT_EQ(Visible(popup, {1, 1000, group}), group == c.group) << c.reasons;
    // Lines fill the labels from 120 without gaps: for 1 | 4, "In a deck" stands at 121 although
    // bit 2 is not set.
    for (size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(Text(popup, {1, 1000, c.group, 120 + int(k), 130}), c.lines[k]) << c.reasons;
    }
    popup->removeFromParent();
  }
}

TEST_F(MeterialAlretTest, ButtonsAndTheBackKeyLeaveFirstAndReportOnce) {
  struct Case {
    const char* press;
    int result;
  };
  const Case cases[] = {{"confirm", 1}, {"close", 2}, {"back", 2}};
  for (const Case& c : cases) {
    Listener listener;
    CPanelPopup_MeterialAlret* popup = Open(1, 4, &listener);
    ASSERT_NE(popup, nullptr);
    // The listener closes the popup again from inside the report; this second close must not bring
    // a second answer.
    listener.popup = popup;
    // Made a string so that == compares the text and not the addresses of two literals.
    const std::string press = c.press;
    if (press == "confirm") popup->OnConfirm(nullptr);
    if (press == "close") popup->OnClose(nullptr);
    if (press == "back") popup->keyBackClicked();
    EXPECT_EQ(listener.answers, (std::vector<std::pair<unsigned long, int>>{{7, c.result}})) << press;
    EXPECT_EQ(layer->getChildrenCount(), 0u) << press;
  }
}

TEST_F(MeterialAlretTest, WithoutAHandlerTheButtonsOnlyClose) {
  CPanelPopup_MeterialAlret* popup = Open(0, 1);
  ASSERT_NE(popup, nullptr);
  popup->OnConfirm(nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
