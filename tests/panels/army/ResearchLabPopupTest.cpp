/*
 * Checks the research lab's message popup: its texts, its styles and how it answers. A test opens
 * an empty popup, fills it through OpenPopupMessage or OpenPopupNotEnough, and then reads labels,
 * pictures and visible groups by tag path. The shared listener collects the id given at filling
 * time together with 1 for OK or 2 for Cancel and the back key.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/army/PanelPopupResearchLab.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"
#include "PopupListener.h"

namespace {

using Popup = CPanelPopup_ResearchLab;

class ResearchLabPopupTest : public test_support::PanelFixture {
 protected:
  ResearchLabPopupTest() {
    test_support::writeResearchLabPopupLayout(dir);
    // The doubled backslash puts a backslash and an n into the text, not a line break; the popup
    // has to turn the pair into one.
    SetTexts("ui", {{12001, "Not enough\\nmaterial"}, {12002, "Research more"}});
  }
  Popup* Open() {
    Popup* popup = Popup::create(layer);
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup);
    // With no popup set, the listener just records, so a popup that leaves the layer has done so
    // by itself.
    listener.popup = nullptr;
    return popup;
  }
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }

  army_test::Listener listener;
};

// Escapes become real line breaks in the title and both lines; styles pick background and buttons.
TEST_F(ResearchLabPopupTest, MessagesShowCorrectedTextsInTheirStyles) {
  struct Case {
    Popup::ePopupStyle style;
    Popup::ePopupBtnStyle buttons;
    bool second;
  };
  // The cases also cover both overloads: the first passes one line, the second passes two.
  for (const Case c : {Case{Popup::ePopupStyle_1, Popup::ePopupBtnStyle_1, false},
                       Case{Popup::ePopupStyle_2, Popup::ePopupBtnStyle_2, true}}) {
    Popup* popup = Open();
    ASSERT_NE(popup, nullptr);
    if (c.second) {
      popup->OpenPopupMessage(c.style, c.buttons, "Lab\\nresult", "First", "Second\\nline", 7, &listener);
    } else {
      popup->OpenPopupMessage(c.style, c.buttons, "Lab\\nresult", "Only\\none", 7, &listener);
    }
    EXPECT_EQ(Text(popup, {1000, 1200}), "Lab\nresult");
    EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), c.second ? "First" : "Only\none");
    if (c.second) {
      // Label 2 is checked just when a second line was given.
      EXPECT_EQ(Text(popup, {1000, 1300, 1, 2}), "Second\nline");
    }
    EXPECT_TRUE(Visible(popup, {1000, 1300, 1}));
    EXPECT_FALSE(Visible(popup, {1000, 1300, 2}));
    // Node 1102 belongs to style 2 and node 1420 to button style 2, so both stay hidden in the
    // first case.
    EXPECT_EQ(Visible(popup, {1000, 1100, 1102}), c.style == Popup::ePopupStyle_2);
    EXPECT_EQ(Visible(popup, {1000, 1400, 1420}), c.buttons == Popup::ePopupBtnStyle_2);
    popup->removeFromParent();
  }
  // Without a label for the second line the rest is shown as usual.
  Popup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // Takes the second label out of the layout; Text then finds nothing there and gives "(none)".
  FindByTagPath(popup, {1000, 1300, 1, 2})->removeFromParent();
  popup->OpenPopupMessage(Popup::ePopupStyle_1, Popup::ePopupBtnStyle_1, "T", "One", "Two", 7, &listener);
  EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), "One");
  EXPECT_EQ(Text(popup, {1000, 1300, 1, 2}), "(none)");
}

TEST_F(ResearchLabPopupTest, TheNotEnoughNoticeShowsItsTextsAndIcon) {
  Popup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // The notice takes text ids where the message takes strings, and shows group 2 in place of group
  // 1.
  popup->OpenPopupNotEnough(Popup::ePopupStyle_2, Popup::ePopupBtnStyle_1, "Short",
                            "image_researchlab_popup_icon_1.png", 12001, 12002, 3, &listener);
  EXPECT_TRUE(Visible(popup, {1000, 1300, 2}));
  EXPECT_FALSE(Visible(popup, {1000, 1300, 1}));
  EXPECT_EQ(Text(popup, {1000, 1300, 2, 1}), "Not enough\nmaterial");
  EXPECT_EQ(Text(popup, {1000, 1300, 2, 2}), "Research more");
  auto* icon = dynamic_cast<engine::Sprite*>(FindByTagPath(popup, {1000, 1300, 2, 3}));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getDisplayFrameName(), "image_researchlab_popup_icon_1.png");
  // Fills the same popup again. The two unknown values end differently: the icon keeps its earlier
  // frame, while the line without a text is emptied.
  popup->OpenPopupNotEnough(Popup::ePopupStyle_2, Popup::ePopupBtnStyle_1, "Short", "no_such_frame.png", 12001,
                            0xFFFFFFFFu, 3, &listener);
  EXPECT_EQ(icon->getDisplayFrameName(), "image_researchlab_popup_icon_1.png") << "an unknown frame changes nothing";
  EXPECT_EQ(Text(popup, {1000, 1300, 2, 2}), "");
}

// OK and Cancel (the back key too) report once the popup has left; hidden it answers nothing.
TEST_F(ResearchLabPopupTest, AnswersReportAndClose) {
  const std::pair<void (*)(Popup*), int> answers[] = {{[](Popup* p) { p->OnOk(nullptr); }, 1},
                                                      {[](Popup* p) { p->OnCancel(nullptr); }, 2},
                                                      {[](Popup* p) { p->keyBackClicked(); }, 2}};
  for (const auto& [answer, result] : answers) {
    Popup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Holds a reference, because the answer takes the popup off the layer and its parent is still
    // read afterwards.
    const engine::RefPtr<Popup> keep(popup);
    popup->OpenPopupMessage(Popup::ePopupStyle_2, Popup::ePopupBtnStyle_2, "T", "X", 9, &listener);
    popup->setVisible(false);
    answer(popup);
    EXPECT_EQ(popup->getParent(), layer) << "hidden, it does not answer";
    popup->setVisible(true);
    answer(popup);
    EXPECT_EQ(popup->getParent(), nullptr);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(listener.answers.empty());
    EXPECT_EQ(listener.answers.back(), (std::pair<unsigned long, int>{9, result}));
  }
  // Three popups gave three answers; the presses made while hidden added none.
  EXPECT_EQ(listener.answers.size(), 3u);
}

}  // namespace
