/*
 * Drives the nickname panel against a layout and texts written for the test, with a recording
 * proxy where the game server would be. A press makes the panel issue a game request; the
 * fixture's observer replays that request on the proxy, which keeps the name, and then frees the
 * network lock. Typing goes through the edit box and the panel's own delegate call, after which
 * tests read the state number, the labels found by tag path and the recorded names. Server answers
 * are played by calling SetChangeState or NickNameChangeComplete directly. The player's name has
 * to be set before Open(), because the panel chooses its guest or named look from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devserver/OptionPanelLayouts.h"
#include "engine/EditBox.h"
#include "engine/Scale9Sprite.h"
#include "engine/LabelTTF.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/options/PanelNickNameChange.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"

namespace {

using test_support::PanelFixture;

// The names the panel asks the game server for.
class NameProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_ChangeNickName;
  // Declaring this override alone would hide any other base overloads of the name, hence the
  // using-declaration above.
  bool RQ_ChangeNickName(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& name) override {
    names.push_back(name);
    return true;
  }
  std::vector<std::string> names;
};

class NickNameChangeTest : public PanelFixture {
 protected:
  // Layout, texts and player name come first because the panel takes them up when a test opens it.
  NickNameChangeTest() {
    test_support::writeNickNameChangeLayout(dir);
    // Text 3016 holds a backslash and an n as two characters, which the panel has to turn into a
    // line break; the %d of 3018 is filled with 2.
    SetTexts("system", {{3006, "Type a name"}, {3007, "Taken"}, {3008, "Refused"}, {3011, "Name here"},
                        {3013, "Guest name"}, {3015, "Renamed"}, {3016, "Costs gold\\nonce"},
                        {3017, "Too long"}, {3018, "At least %d letters"}, {3302, "Not enough gold"}});
    SetTexts("ui", {{105, "Gold"}, {11205, "Done"}});
    std::strcpy(User().basic.Profile.Name, "Kestrel");
    RegisterOptionPanels();
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // A request arrives as a callable that wants a proxy, so running it on the recorder yields the
    // very arguments meant for the server.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();  // each press meets a free lock
    });
  }
  // The observer captures this and uses proxy, so it is removed here, before the members are
  // destroyed.
  ~NickNameChangeTest() override { SetGameRequestObserver(nullptr); }

  CPanelNickNameChange* Open() {
    // A missing panel and one of another type both give null. The EXPECT does not stop the test,
    // so callers assert on the result before using it.
    auto* panel = dynamic_cast<CPanelNickNameChange*>(OpenRegisteredPanel(layer, CPanelNickNameChange::kTag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  static engine::EditBox* Edit(CPanelNickNameChange* panel) { return FindAs<engine::EditBox>(panel, {1000, 2000}); }
  // Typing: the edit box takes the text and tells the panel.
  static void Type(CPanelNickNameChange* panel, const std::string& text) {
    Edit(panel)->setText(text);
    // setText alone does not reach the panel, so the delegate is called by hand. The keyboard test
    // leaves this call out on purpose to make the box and the checked text differ.
    panel->editBoxTextChanged(Edit(panel), text);
  }
  // How many narrow characters of label 1500's font fit in the 280-pixel limit: the stand-in
  // font advances half the font size for each.
  static size_t NarrowFit(CPanelNickNameChange* panel) {
    auto* label = FindAs<engine::LabelTTF>(panel, {1000, 1500});
    // The cast rounds down to whole characters: at font size 24 each takes 12 pixels, and 280 / 12
    // = 23.3 gives 23. One character more is then just over the limit.
    return static_cast<size_t>(CPanelNickNameChange::kMaxWidth / (label->getFontSize() * engine::LabelTTF::kNarrowAdvance));
  }

  NameProxy proxy;
};

// The panel is opened twice because the look follows the name at opening: "Kestrel" is shown as it
// is, while "Guest_1234" is replaced by text 3013 and swaps which of the buttons 3002 and 3003 is
// visible.
TEST_F(NickNameChangeTest, OpensWithTheTextsAndTheButtonOfThePlayer) {
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsGuest());
  EXPECT_EQ(Text(panel, {1000, 1200}), "Type a name");
  EXPECT_EQ(Text(panel, {1000, 1300}), "Kestrel");
  EXPECT_EQ(Text(panel, {1000, 1400}), "Costs gold\nonce");
  EXPECT_FALSE(FindByTagPath(panel, {1000, 3000, 3002})->isVisible());
  EXPECT_TRUE(FindByTagPath(panel, {1000, 3000, 3003})->isVisible());
  // The lookup by number leads to the edit box's background sprite; the cast gives both sides the
  // same pointer type. A number the panel does not know, such as 78, gives null.
  EXPECT_EQ(panel->FindChild(79), static_cast<engine::Node*>(Edit(panel)->getBackgroundSprite()));
  EXPECT_EQ(panel->FindChild(78), nullptr);

  std::strcpy(User().basic.Profile.Name, "Guest_1234");
  CPanelNickNameChange* guest = Open();
  ASSERT_NE(guest, nullptr);
  EXPECT_TRUE(guest->IsGuest());
  EXPECT_EQ(Text(guest, {1000, 1300}), "Guest name");
  EXPECT_TRUE(FindByTagPath(guest, {1000, 3000, 3002})->isVisible());
  EXPECT_FALSE(FindByTagPath(guest, {1000, 3000, 3003})->isVisible());
}

TEST_F(NickNameChangeTest, TheTypedNameIsCheckedBeforeItIsSent) {
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  const size_t fit = NarrowFit(panel);
  ASSERT_GE(fit, 3u);
  const std::string euro = "\xE2\x82\xAC";  // three bytes, one narrow character
  std::string euros;
  for (int i = 0; i < 21; ++i) euros += euro;
  // Were 21 signs too wide, the 63-byte case would be refused for its width and say nothing about
  // the byte limit.
  ASSERT_LE(21u, fit);  // 63 bytes, narrower than the limit
  // The state is what typing alone leaves behind: 0 for an acceptable name, 5 for too long, 6 for
  // too short. The flag tells whether the buttons may then send it.
  struct Case {
    std::string text;
    uint8_t state;
    bool sent;
  };
  const Case cases[] = {
      {"", 6, false},                       // nothing typed
      {"a", 6, false},                      // one character
      {euro, 6, false},                     // one character of three bytes
      {"ab", 0, true},                      // two characters
      {std::string(fit, 'w'), 0, true},     // exactly as wide as the limit
      {std::string(fit + 1, 'w'), 5, false},  // just over it
      {"ab\xFF", 6, false},                 // not UTF-8: counts as no length
      {euros, 0, true},                     // 63 bytes
      {euros + "a", 5, false},              // 64 bytes: the player state would cut it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own panel, so no text or state from the case before can influence the
    // check.
    CPanelNickNameChange* fresh = Open();
    ASSERT_NE(fresh, nullptr);
    Type(fresh, c.text);
    EXPECT_EQ(fresh->GetChangeState(), c.state);
    proxy.names.clear();
    fresh->OnConfirm(nullptr);
    fresh->OnChange(nullptr);
    // OnConfirm and OnChange both send, so an accepted name is recorded twice. The second send
    // gets through because the observer freed the lock after the first.
    const std::vector<std::string> expected = c.sent ? std::vector<std::string>{c.text, c.text} : std::vector<std::string>{};
    EXPECT_EQ(proxy.names, expected);
    fresh->OnClose(nullptr);
  }
  // Nothing was typed into the first panel, so its message is still the opening one.
  EXPECT_EQ(Text(panel, {1000, 1200}), "Type a name");
}

// The panel remembers that it is already in the too-wide state. The first text of fit + 1
// characters stays in the box with the message; the next one, still too wide, is rolled back to
// it. A shorter text clears the state again.
TEST_F(NickNameChangeTest, TooWideShowsOnceAndTypingFurtherPutsThePreviousTextBack) {
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  const std::string wide(NarrowFit(panel) + 1, 'w');
  Type(panel, "ab");
  Type(panel, wide);
  EXPECT_EQ(Text(panel, {1000, 1200}), "Too long");
  EXPECT_EQ(Edit(panel)->getText(), wide);  // the first too-wide text stays
  Type(panel, wide + "x");
  EXPECT_EQ(Edit(panel)->getText(), wide);
  EXPECT_EQ(Text(panel, {1000, 1500}), wide);
  Type(panel, "ab");
  EXPECT_EQ(panel->GetChangeState(), 0);
  Type(panel, "a");
  EXPECT_EQ(Text(panel, {1000, 1200}), "At least 2 letters");
}

// Editing begins twice but the content may rise by 150 only once; otherwise the return would not
// bring it back to its starting place.
TEST_F(NickNameChangeTest, TheKeyboardRaisesTheContentOnceAndReturnPutsTheMeasuredTextBack) {
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  engine::Node* content = panel->getChildByTag(1000);
  const engine::Vec2 place = content->getPosition();
  panel->editBoxEditingDidBegin(Edit(panel));
  panel->editBoxEditingDidBegin(Edit(panel));
  // Sixty steps of 1/60 make one second, enough for the move to finish before the position is
  // read.
  for (int i = 0; i < 60; ++i) engine::Director::instance().step(1.0f / 60);
  EXPECT_FLOAT_EQ(content->getPosition().y, place.y + 150);
  Type(panel, "Osprey");
  Edit(panel)->setText("Osp");  // the box differs from what was checked
  panel->editBoxReturn(Edit(panel));
  for (int i = 0; i < 60; ++i) engine::Director::instance().step(1.0f / 60);
  EXPECT_FLOAT_EQ(content->getPosition().y, place.y);
  EXPECT_EQ(Edit(panel)->getText(), "Osprey");
}

// State 4 is not in this list because it opens a popup; the shortage test covers it. State 0
// empties the message but keeps the same red.
TEST_F(NickNameChangeTest, ErrorsShowTheirStates) {
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  const std::pair<uint8_t, const char*> states[] = {{2, "Taken"}, {3, "Refused"}, {5, "Too long"},
                                                    {6, "At least 2 letters"}, {0, ""}};
  for (auto [state, text] : states) {
    panel->SetChangeState(state);
    EXPECT_EQ(Text(panel, {1000, 1200}), text);
    EXPECT_EQ(FindByTagPath(panel, {1000, 1200})->getColor(), (engine::Color3B{239, 19, 19}));
  }
}

struct ShortageCase {
  const char* name;
  bool ok;
};

class NickNameShortageTest : public NickNameChangeTest, public testing::WithParamInterface<ShortageCase> {};

TEST_P(NickNameShortageTest, NotEnoughGoldAsksForTheShop) {
  // The information panel is opened as well, so the test can tell that Ok closes it and Cancel
  // leaves it.
  CPanelPlayerInfo* info = CPanelPlayerInfo::create(layer);
  ASSERT_NE(info, nullptr);
  layer->addChild(info, 0, CPanelPlayerInfo::kTag);
  test_support::ShopStandIn* shop = nullptr;
  CPanelRegistry::Instance().Register(400019, [&shop](CSceneBase* scene) -> CPanelBase* {
    return shop = test_support::ShopStandIn::create(scene);
  });
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->SetChangeState(4);
  auto* popup = dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(PopupText(), "Not enough gold");
  if (GetParam().ok) {
    popup->onOk(nullptr);
  } else {
    popup->onCancel(nullptr);
  }
  EXPECT_EQ(layer->getChildByTag(CPanelNickNameChange::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPlayerInfo::kTag) != nullptr, !GetParam().ok);
  EXPECT_EQ(layer->getChildByTag(400019) != nullptr, GetParam().ok);
  if (GetParam().ok) {
    ASSERT_NE(shop, nullptr);
    // Exactly one category was asked for, and it was 1.
    EXPECT_EQ(shop->categories, std::vector<int>{1});
  }
}

// The generator's result becomes the end of the test's name, as in ".../Ok", so case names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, NickNameShortageTest,
                         testing::Values(ShortageCase{"Ok", true}, ShortageCase{"Cancel", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The new name is stored before the panel is told of the success, the same order as in the scene.
// The popup's Ok then closes the name panel and leaves the information panel open.
TEST_F(NickNameChangeTest, SuccessShowsTheNewNameInThePlayerInformation) {
  CPanelPlayerInfo* info = CPanelPlayerInfo::create(layer);
  ASSERT_NE(info, nullptr);
  layer->addChild(info, 0, CPanelPlayerInfo::kTag);
  CPanelNickNameChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  std::strcpy(User().basic.Profile.Name, "Osprey");  // as the scene stores the reply
  panel->NickNameChangeComplete();
  EXPECT_EQ(PopupText(), "Renamed");
  dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag))->onOk(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelNickNameChange::kTag), nullptr);
  EXPECT_NE(layer->getChildByTag(CPanelPlayerInfo::kTag), nullptr);
}

}  // namespace
