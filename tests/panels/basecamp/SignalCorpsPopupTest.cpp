/*
 * Opens the signal corps popup in each of its four forms and checks the page, labels, button style
 * and sound, then the answer each way of closing gives. A recorder is passed as callback handler
 * and keeps the id and answer of every call, while a sound hook collects the sound numbers. The
 * popup has to be added to the layer before it is opened or answered, as closing is checked by its
 * tag being gone from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devserver/NationPanelLayouts.h"
#include "engine/Sprite.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "support/panels/PanelFixture.h"
#include "ui/UISound.h"

namespace {

using test_support::PanelFixture;

class SignalCorpsPopupTest : public PanelFixture {
 protected:
  SignalCorpsPopupTest() {
    test_support::writeSignalCorpsPopupLayout(dir);
    SetTexts("ui", {{700, "Not enough"}, {701, "Buy more"}});
    SetUISoundHook([this](unsigned char n) { sounds.push_back(n); });
  }
  // The hook captures this and outlives the fixture unless it is cleared here.
  ~SignalCorpsPopupTest() override { SetUISoundHook(nullptr); }

  CPanelPopup_SignalCorps* Make() {
    CPanelPopup_SignalCorps* popup = CPanelPopup_SignalCorps::create(layer);
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup, 0, CPanelPopup_SignalCorps::kTag);
    return popup;
  }
  static bool Shown(engine::Node* popup, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(popup, path);
    return node && node->isVisible();
  }

  struct Recorder : ICallBackHandler {
    void CallbackMethod(unsigned long id, void* data) override {
      // The answer is copied out of the pointer at once; -1 marks a call without data, which no
      // expected answer uses.
      answers.push_back({id, data ? *static_cast<int*>(data) : -1});
    }
    std::vector<std::pair<unsigned long, int>> answers;
  } recorder;
  std::vector<unsigned char> sounds;
};

TEST_F(SignalCorpsPopupTest, EachFormShowsItsPageLabelsAndSound) {
  struct Case {
    int page, background, buttons;
    std::vector<std::pair<int, std::string>> labels;
    std::vector<unsigned char> sound;
  };
  // Background 2 goes with sound 6 and background 1 with sound 5, except that the friendship form
  // on page 4 plays none. That form takes no style arguments, and its row expects style 1 for
  // both.
  const Case cases[] = {
      {1, 2, 2, {{1, "one\ntext"}}, {6}},
      {3, 1, 1, {{1, "first"}, {2, "second"}}, {5}},
      {2, 1, 2, {{1, "Not enough"}, {2, "Buy more"}}, {5}},
      {4, 1, 1, {{1, "friends"}, {2, "Ann"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    sounds.clear();
    CPanelPopup_SignalCorps* popup = Make();
    ASSERT_NE(popup, nullptr);
    switch (c.page) {
      // The text is passed with a backslash and an n, and the popup must turn the pair into a real
      // line break.
      case 1: popup->OpenPopupMessage(c.background, c.buttons, "T", "one\\ntext", 3, &recorder); break;
      case 3: popup->OpenPopupMessage(c.background, c.buttons, "T", "first", "second", 3, &recorder); break;
      case 2:
        // Here the two labels are given as text ids, 700 and 701, and looked up in the ui table.
        popup->OpenPopupNotEnough(c.background, c.buttons, "T", "image_common_flag_button_05.png", 700, 701, 3,
                                  &recorder);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(FindByTagPath(popup, {1000, 1300, 2, 3}))->getDisplayFrameName(),
                  "image_common_flag_button_05.png");
        break;
      default: popup->OpenFriendShipDescription("T", "friends", "Ann", 3, &recorder); break;
    }
    EXPECT_EQ(popup->GetPage(), c.page);
    EXPECT_EQ(Text(popup, {1000, 1200}), "T");
    // Just one of the four pages may be visible, so the three others are checked as hidden too.
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(Shown(popup, {1000, 1300, page}), page == c.page) << page;
    for (const auto& [tag, text] : c.labels) EXPECT_EQ(Text(popup, {1000, 1300, c.page, tag}), text) << tag;
    EXPECT_EQ(Shown(popup, {1000, 1100, 1102}), c.background == 2);
    EXPECT_EQ(Shown(popup, {1000, 1400, 1420}), c.buttons == 2);
    EXPECT_EQ(sounds, c.sound);
    EXPECT_EQ(popup->FindChild(60) != nullptr, true);
    popup->removeFromParent();
  }
}

TEST_F(SignalCorpsPopupTest, OkIsOneCancelAndBackAreTwoAndAnUnknownStyleChangesNothing) {
  for (int answer = 0; answer < 3; ++answer) {
    CPanelPopup_SignalCorps* popup = Make();
    ASSERT_NE(popup, nullptr);
    popup->OpenPopupMessage(1, 2, "T", "text", 8, &recorder);
    const bool before = Shown(popup, {1000, 1400, 1420});
    // Styles 1 and 2 are in use above; 3 and 0 lie just outside and must leave the second button
    // as it was.
    popup->SelectBtnStyle(3);
    popup->SelectBgStyle(0);
    EXPECT_EQ(Shown(popup, {1000, 1400, 1420}), before);
    // Answering takes the popup off the layer, so from here on it is looked up by tag and the
    // pointer is not used again.
    answer == 0 ? popup->OnOk(nullptr) : answer == 1 ? popup->OnCancel(nullptr) : popup->keyBackClicked();
    EXPECT_EQ(layer->getChildByTag(CPanelPopup_SignalCorps::kTag), nullptr);
  }
  EXPECT_EQ(recorder.answers, (std::vector<std::pair<unsigned long, int>>{{8, 1}, {8, 2}, {8, 2}}));
}

}  // namespace
