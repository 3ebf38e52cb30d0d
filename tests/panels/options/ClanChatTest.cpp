/*
 * Drives the clan chat panel from both ends. Messages handed to the chat helper turn into rows,
 * tray text and a badge at the panel's update, so the tests call update after a delivery and
 * before they look. Text from the edit box leaves as a call that the recording Java platform
 * writes down, while requests to the game server are played into a counting proxy and have to wait
 * for the network lock. The last tests fix the row geometry in numbers and the whole chat layer as
 * a text dump.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/OptionPanelLayouts.h"
#include "engine/EditBox.h"
#include "engine/Touch.h"
#include "engine/LabelTTF.h"
#include "engine/NodeDump.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/options/MessageBoxNode.h"
#include "panels/options/PanelChat.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/ChatHelper.h"
#include "platform/RecordingJavaPlatform.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Counts invitation requests where they would otherwise go out to the server. The using
// declaration keeps the base class's other overloads of the name visible, which the override would
// hide.
class InviteProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_ClanChannelInvite;
  bool RQ_ClanChannelInvite(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    ++invites;
    return true;
  }
  int invites = 0;
};

// Well-formed UTF-8 (RFC 3629 shapes, no overlong two-byte leads).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xED >> 4 is 14, so three bytes are expected. 0xC0 and 0xC1
    // are refused as overlong leads, and a continuation byte such as 0x95 in this place fits no
    // branch and gives 0.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 && c >= 0xC2 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Refusing a sequence that would run past the end also keeps the loop below inside the text.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Continuation bytes start with the bits 10. A character cut in the middle and followed by
      // "..." fails here, because '.' is 0x2E and 0x2E >> 6 is 0.
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    }
    i += length;
  }
  return true;
}

class ClanChatTest : public PanelFixture {
 protected:
  ClanChatTest() {
    test_support::writeChatLayout(dir);
    // Text 8000 is the placeholder of the empty edit box, as the golden dump below shows.
    SetTexts("system", {{8000, "Say something"}});
    RegisterOptionPanels();
    InstallJavaPlatform(&java);
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // A game request is a function that makes its call on the proxy it is given, so it can be run
    // at once on the counting one. The network lock is not released here; a test that needs it
    // free unlocks it itself.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
    });
    // Opened last, when the layout, the texts, the registration and the Java platform are in
    // place. The cast leaves null if no chat panel came back, which is why the tests start by
    // asserting on it.
    chat = dynamic_cast<CPanelChat*>(OpenRegisteredPanel(layer, CPanelChat::kTag));
  }
  // The observer captures this fixture and the platform pointer leads to one of its members, so
  // both are withdrawn before the members are destroyed. Dropping the chat helper keeps its
  // messages out of the next test.
  ~ClanChatTest() override {
    SetGameRequestObserver(nullptr);
    InstallJavaPlatform(nullptr);
    Drop<CChatHelper>();
  }
  static CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }
  // Numbers start again at 0 with each call, so Deliver(5) sends m0 to m4. All come from Bob and
  // have type 1, which puts their bubbles on the left.
  static void Deliver(int count, const std::string& prefix = "m") {
    for (int i = 0; i < count; ++i) Chat().ReceiveGroupMessage({1, "note", "Bob", prefix + std::to_string(i)});
  }
  bool Shown(std::initializer_list<int> path) const { return FindByTagPath(chat, path)->isVisible(); }
  // Text() takes a node that is not const, hence the cast; the row is only read.
  static std::string RowText(const CMessageBoxNode* row) {
    return Text(const_cast<CMessageBoxNode*>(row), {CMessageBoxNode::eTexts, CMessageBoxNode::eText});
  }
  std::string TrayText() const { return Text(chat, {1000, 1200, 1220}); }

  CRecordingJavaPlatform java;
  InviteProxy proxy;
  CPanelChat* chat = nullptr;
};

TEST_F(ClanChatTest, TheListKeepsTheLast64Rows) {
  ASSERT_NE(chat, nullptr);
  // One more than the list holds: m0 drops out, and m1 to m64 stay, oldest first.
  Deliver(65);
  chat->update(0);
  ASSERT_EQ(chat->Rows().size(), 64u);
  EXPECT_EQ(RowText(chat->Rows().front()), "m1");
  EXPECT_EQ(RowText(chat->Rows().back()), "m64");
  // Newest at the origin, every older row above it.
  EXPECT_FLOAT_EQ(chat->Rows().back()->getPositionY(), 0);
  // Index 62 is the last row but one. Its height above the newest is that row's own height plus
  // the gap of 5.
  const CMessageBoxNode* before = chat->Rows()[62];
  EXPECT_FLOAT_EQ(before->getPositionY(), chat->Rows().back()->getContentSize().height + 5);
}

TEST_F(ClanChatTest, ABurstShowsItsLastInTheTrayForTenSeconds) {
  ASSERT_NE(chat, nullptr);
  EXPECT_FALSE(Shown({1000, 1200}));
  Deliver(5);
  // An update of zero seconds takes up the messages without using any of the tray's ten seconds.
  chat->update(0);
  EXPECT_EQ(chat->Rows().size(), 5u);
  // The five messages arrive in one update, so only the last of them, m4, stays in the tray.
  EXPECT_EQ(TrayText(), "m4");
  EXPECT_TRUE(Shown({1000, 1200}));
  EXPECT_TRUE(Shown({1000, 1100, 1110, 1111}));  // closed: the badge
  for (int second = 0; second < 10; ++second) chat->update(1);
  // At exactly ten seconds the tray still stands; only time beyond that hides it.
  EXPECT_TRUE(Shown({1000, 1200}));
  chat->update(0.1f);
  EXPECT_FALSE(Shown({1000, 1200}));
  // Opening the chat clears the badge, and messages that arrive while it is open do not bring it
  // back.
  chat->OnOpen(nullptr);
  EXPECT_FALSE(Shown({1000, 1100, 1110, 1111}));
  Deliver(1);
  chat->update(0);
  EXPECT_FALSE(Shown({1000, 1100, 1110, 1111}));  // open: no badge
}

TEST_F(ClanChatTest, ALongTrayTextIsCutOnACharacterWithAnEllipsis) {
  ASSERT_NE(chat, nullptr);
  auto* name = FindAs<engine::LabelTTF>(chat, {1000, 1200, 1210});
  ASSERT_NE(name, nullptr);
  const float size = name->getFontSize();
  // The text may run to 450, nine tenths of the width of 500.
  const float limit = 500 * 0.9f;
  struct Case {
    const char* name;
    std::string character;
    float advance;  // the stand-in font: half the size, a wide character the whole size
  };
  // The second character takes three bytes, so a cut counted in bytes could fall inside it. The
  // first shows the same rule where bytes and characters are equal.
  const Case cases[] = {{"Ascii", "x", size / 2}, {"ThreeBytes", "\xED\x95\x9C", size}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 0; i < 100; ++i) text += c.character;
    chat->SetTrayMessage(1, "Bob", text);
    // The text starts behind the name, whose six characters are half the font size wide each, so 3
    // × size.
    const float start = name->getPositionX() + 6 * size / 2;  // "Bob : "
    // The first prefix of at least 30 bytes that ends past the limit, in whole characters.
    size_t bytes = 30;
    while (start + (bytes / c.character.size()) * c.advance <= limit) ++bytes;
    // Four bytes are taken off the prefix found, and the rest is rounded down to whole characters.
    // A prefix of 60 bytes would leave 56 of the one-byte characters, or 56 / 3 = 18 of the
    // three-byte ones.
    const size_t kept = (bytes - 4) / c.character.size();
    std::string expected;
    for (size_t i = 0; i < kept; ++i) expected += c.character;
    EXPECT_EQ(TrayText(), expected + "...");
    EXPECT_TRUE(IsUtf8(TrayText()));
  }
  chat->SetTrayMessage(1, "Bob", "short");
  EXPECT_EQ(TrayText(), "short");
}

TEST_F(ClanChatTest, InputPastTheBoxKeepsTheLastTextAndReturnSendsIt) {
  ASSERT_NE(chat, nullptr);
  auto* edit = FindAs<engine::EditBox>(chat, {2000, 2200});
  auto* measure = FindAs<engine::LabelTTF>(chat, {2000, 2300});
  ASSERT_TRUE(edit && measure);
  const float size = measure->getFontSize();
  // The measuring label has size 10, so a character is 5 wide and 380 / 5 = 76 characters fit.
  const int fits = static_cast<int>(400 * 0.95f / (size / 2));  // ASCII characters
  const std::string most(fits, 'a');
  edit->setText(most);
  chat->editBoxTextChanged(edit, most);
  EXPECT_EQ(edit->getText(), most);
  // The box already holds the longer text when the panel hears of the change, so the panel has to
  // put the earlier one back.
  edit->setText(most + "a");
  chat->editBoxTextChanged(edit, most + "a");
  EXPECT_EQ(edit->getText(), most);
  engine::Node* chatLayer = chat->getChildByTag(2000);
  const float resting = chatLayer->getPositionY();
  chat->editBoxEditingDidBegin(edit);
  // A second begin without a return must not lift the layer again: the offset stays 260 and does
  // not become 520.
  chat->editBoxEditingDidBegin(edit);
  EXPECT_FLOAT_EQ(chatLayer->getPositionY(), resting + 260);
  chat->editBoxReturn(edit);
  EXPECT_FLOAT_EQ(chatLayer->getPositionY(), resting);
  EXPECT_EQ(edit->getText(), "");
  EXPECT_EQ(java.CallLines(), std::vector<std::string>{"nativeCalledSendMessage(\"" + most + "\")"});
  chat->editBoxReturn(edit);  // empty: nothing sent
  EXPECT_EQ(java.CallLines().size(), 1u);
  EXPECT_TRUE(chat->Rows().empty());  // the list shows only what the service delivers
}

TEST_F(ClanChatTest, ARefusedEntryAsksOnceForAnInvitationWhenTheLockFrees) {
  ASSERT_NE(chat, nullptr);
  CNetworkMgr& network = *singleton<CNetworkMgr>::InstancePtr();
  network.Lock();
  // Any refusal while the lock is held must not be lost: the request waits for an update that
  // finds the network free.
  chat->OnEnterChannelResult(3);
  EXPECT_FALSE(chat->IsInGroup());
  chat->update(0);
  EXPECT_EQ(proxy.invites, 0);
  network.UnLock();
  chat->update(0);
  // The request may have locked the network again, and this fixture's observer does not release
  // it. With the lock open once more, the next update could send a second request, and the count
  // shows that it does not.
  network.UnLock();
  chat->update(0);
  EXPECT_EQ(proxy.invites, 1);
  Deliver(2);
  chat->update(0);
  // Result 0 means the channel was entered. The two rows from before the entry are cleared and the
  // bar comes up.
  chat->OnEnterChannelResult(0);
  EXPECT_TRUE(chat->IsInGroup());
  EXPECT_TRUE(chat->Rows().empty());
  EXPECT_TRUE(Shown({1000, 1100, 1110}));
  chat->ExitGroupChannel();
  EXPECT_FALSE(Shown({1000, 1100, 1110}));
}

TEST_F(ClanChatTest, TheInvitationReplyEntersTheClanChannel) {
  ASSERT_NE(chat, nullptr);
  struct Case {
    const char* name;
    unsigned char joinStatus;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{"Member", 1, {"nativeCalledEnterChannel(\"chan://clan-9\", 64)"}},
                        {"Applicant", 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one recorder, so the calls of the first must be gone before the second is
    // compared.
    java.ClearCalls();
    // The join status decides what the reply does: with 1 the channel is entered, with 2 no Java
    // call is made.
    User().clanJoinStatus = c.joinStatus;
    Net::RmiContext context;
    singleton<CNetworkMgr>::InstancePtr()->RS_ClanChannelInvite(1, context, "chan://clan-9");
    EXPECT_EQ(java.CallLines(), c.calls);
  }
}

TEST_F(ClanChatTest, TheClosedBarClaimsOnlyItsOwnTouchesAndBackClosesTheLayer) {
  ASSERT_NE(chat, nullptr);
  const engine::Node* bar = chat->getChildByTag(1000);
  // The two points are given relative to the bar, one just inside its corner and one well above
  // it, so the test holds wherever the layout puts the bar.
  const engine::Vec2 inBar = bar->convertToWorldSpace({10, 10});
  const engine::Vec2 outside = bar->convertToWorldSpace({10, 200});
  engine::Touch onBar(0, inBar), offBar(1, outside);
  EXPECT_TRUE(chat->ccTouchBegan(&onBar, nullptr));
  // Returning false leaves the touch to whatever else is on the screen while the chat is closed.
  EXPECT_FALSE(chat->ccTouchBegan(&offBar, nullptr));
  chat->OnOpen(nullptr);
  EXPECT_TRUE(chat->ccTouchBegan(&offBar, nullptr));  // the open chat takes the screen
  EXPECT_TRUE(chat->IsChatPanelOpened());
  chat->keyBackClicked();
  EXPECT_FALSE(chat->IsChatPanelOpened());
  chat->OnDisconnected();
  EXPECT_FALSE(chat->IsInGroup());
}

}  // namespace

namespace {

// The stand-in font is 1.25 × its size high and half its size wide a character: at size 18 a
// line is 22.5 high and "Bob : " 54 wide. A row's labels: the text at (1 %, 10 %) of the 300 × 60
// bubble, the sender and the note lifted to 22.5 + 22.5 / 2 = 33.75; the row is 33.75 + 22.5 ×
// 1.5 = 67.5 high, whether or not a note widens it, and rows stack 5 apart, newest at 0.
TEST_F(ClanChatTest, RowsAreAsHighWithOrWithoutANote) {
  ASSERT_NE(chat, nullptr);
  // The second round has an empty note, so a height taken from the note's label would differ
  // there.
  for (const char* note : {"12:00", ""}) {
    SCOPED_TRACE(note);
    Chat().ReceiveGroupMessage({1, note, "Bob", "Hello"});
    chat->update(0);
    EXPECT_FLOAT_EQ(chat->Rows().back()->getContentSize().height, 67.5f);
    // The bubble is 60 high and is stretched to the row: 67.5 / 60 = 1.125.
    EXPECT_FLOAT_EQ(chat->Rows().back()->getChildByTag(CMessageBoxNode::eBubble)->getScaleY(), 67.5f / 60);
  }
  // The first row now has the second beneath it and so lies at 67.5 + 5.
  EXPECT_FLOAT_EQ(chat->Rows().front()->getPositionY(), 72.5f);
}

// The rows read the bubbles' sheet again once its frames have gone.
TEST_F(ClanChatTest, ARowAfterTheSheetWasUnloadedStillHasItsBubble) {
  ASSERT_NE(chat, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // round + 1 is the message type: 1 asks for the left bubble and 2 for the right one.
    Chat().ReceiveGroupMessage({round + 1, "", "Bob", "Hello"});
    chat->update(0);
    auto* bubble = dynamic_cast<engine::Sprite*>(chat->Rows().back()->getChildByTag(CMessageBoxNode::eBubble));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getDisplayFrameName(), round == 0 ? CMessageBoxNode::kLeftBubble : CMessageBoxNode::kRightBubble);
    // Empties the frame cache after each row, so the second round finds its bubble only if the
    // sheet is loaded again.
    engine::SpriteFrameCache::instance().removeSpriteFrames();
  }
}

TEST_F(ClanChatTest, TheChatLayerWithThreeRowsAsAGoldenDump) {
  ASSERT_NE(chat, nullptr);
  chat->OnOpen(nullptr);
  Chat().ReceiveGroupMessage({1, "12:00", "Bob", "Hello"});
  Chat().ReceiveGroupMessage({2, "12:01", "Ann", "Hold the line"});
  Chat().ReceiveGroupMessage({1, "12:02", "Bob", "Moving up"});
  // One update takes up the three messages in the order they were delivered.
  chat->update(0);
  // Oldest on top (2 × (67.5 + 5) = 145); a type-1 row's bubble at the left, another type's at
  // the right edge (600); the notes right-aligned at 99 % of the bubble, 5 × 9 wide.
  const auto row = [](const std::string& y, bool left, const char* text, const char* sender, const char* note) {
    // Only the values passed in differ between rows. The fixed ones follow from the bubble: 3 and
    // 6 are 1 % of 300 and 10 % of 60, 297 is 99 % of 300, and 54 is six characters of 9.
    const std::string x = left ? "0" : "600";
    return "      CMessageBoxNode tag=-1 pos=(0," + y + ") size=(600,67.5) visible=1 color=(0,0,0,0)\n"
           "        Sprite tag=1 pos=(" + x + ",0) size=(300,60) visible=1 "
           "frame=\"image_basecamp_ui_main_panel_chat_message_bg_" + (left ? "2" : "1") + ".png\"\n"
           "        LayerColor tag=2 pos=(" + x + ",0) size=(300,60) visible=1 color=(0,0,0,0)\n"
           "          LabelTTF tag=10 pos=(3,6) size=(300,22.5) visible=1 text=\"" + text + "\"\n"
           "          LabelTTF tag=11 pos=(3,33.75) size=(54,22.5) visible=1 text=\"" + sender + " : \"\n"
           "          LabelTTF tag=12 pos=(297,33.75) size=(45,22.5) visible=1 text=\"" + note + "\"\n";
  };
  // Compares the subtree as one text, so a changed tag, position, size, visibility or child order
  // fails the test. The rows are listed oldest first, at 145, 72.5 and 0.
  EXPECT_EQ(engine::dumpNodeTree(*FindByTagPath(chat, {2000})),
            "LayerColor tag=2000 pos=(0,0) size=(700,600) visible=1 color=(0,0,0,255)\n"
            "  ScrollView tag=2100 pos=(0,0) size=(600,400) visible=1\n"
            "    Node tag=-1 pos=(0,0) size=(600,400) visible=1\n" +
                row("145", true, "Hello", "Bob", "12:00") + row("72.5", false, "Hold the line", "Ann", "12:01") +
                row("0", true, "Moving up", "Bob", "12:02") +
                "  EditBox tag=2200 pos=(0,0) size=(400,60) visible=1\n"
                "    Scale9Sprite tag=-1 pos=(0,0) size=(400,60) visible=1 frame=\"ui_common_edit_bg.png\"\n"
                "    LabelTTF tag=-1 pos=(5,30) size=(0,0) visible=0 text=\"\"\n"
                "    LabelTTF tag=-1 pos=(5,30) size=(130,25) visible=1 text=\"Say something\"\n"
                "  LabelTTF tag=2300 pos=(0,0) size=(5,12.5) visible=1 text=\" \"\n"
                "  CCScrollMenu tag=2400 pos=(0,0) size=(1280,720) visible=1\n"
                "    MenuItemFont tag=2401 pos=(0,0) size=(120,50) visible=1\n"
                "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n");
}

}  // namespace
