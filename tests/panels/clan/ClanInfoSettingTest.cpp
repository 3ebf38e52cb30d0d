/*
 * Drives the clan settings form in its two modes, founding a clan and editing the own one, and the
 * mark choice opened from it. The fixture writes the panel layouts and texts, stores an own clan
 * in the user state and opens the form through the panel registry. Tests then type into boxes,
 * answer dialogs and compare three things: the request lines the proxy recorded, the labels on
 * screen and the stored clan. No server answers here, so a test plays a successful reply itself by
 * calling the completion and then asking for the next change. Expected values lean on the
 * fixture's clan: mark 3.4.5, join condition 1/20 and the notice "War at nine".
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devserver/ClanPanelLayouts.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanMarkSetting.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "ui/rows/ClanMark.h"
#include "ClanTestGuids.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// The settings requests the form sends, written out in order.
class SettingsProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanCreate;
  using C2GS::Proxy::RQ_ClanIntroductionChange;
  using C2GS::Proxy::RQ_ClanJoinConditionChange;
  using C2GS::Proxy::RQ_ClanMarkChange;
  using C2GS::Proxy::RQ_ClanNoticeChange;
  // One creation request becomes one line with its parts split by bars, as in "create
  // Foxes|Quick|Be kind|7.8.9|2/0". The using declarations above keep the base overloads visible,
  // which an override of the same name would otherwise hide.
  bool RQ_ClanCreate(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& name,
                     const std::string& introduction, const std::string& notice, const _sClanMarkInfo& mark,
                     const _sClanJoinConditionInfo& condition) override {
    return Sent("create " + name + "|" + introduction + "|" + notice + "|" + Mark(mark) + "|" + Condition(condition));
  }
  bool RQ_ClanIntroductionChange(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& text) override {
    return Sent("introduction " + text);
  }
  bool RQ_ClanNoticeChange(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& text) override {
    return Sent("notice " + text);
  }
  bool RQ_ClanMarkChange(Net::HostID, Net::RmiContext&, const unsigned int&, const _sClanMarkInfo& mark) override {
    return Sent("mark " + Mark(mark));
  }
  bool RQ_ClanJoinConditionChange(Net::HostID, Net::RmiContext&, const unsigned int&,
                                  const _sClanJoinConditionInfo& condition) override {
    return Sent("condition " + Condition(condition));
  }
  // Also applied to the stored clan, so a sent mark and a saved one compare in the same form:
  // layers 7, 8 and 9 give "7.8.9".
  static std::string Mark(const _sClanMarkInfo& mark) {
    return std::to_string(mark.Layers[0]) + "." + std::to_string(mark.Layers[1]) + "." + std::to_string(mark.Layers[2]);
  }
  // Join mode first, then its limit: mode 1 with limit 20 gives "1/20".
  static std::string Condition(const _sClanJoinConditionInfo& condition) {
    return std::to_string(condition.JoinMode) + "/" + std::to_string(condition.ConditionValue);
  }
};

// The count is in pieces, not bytes: 100 times a three-byte Korean character is 300 bytes. A count
// of zero or less gives an empty text.
std::string Repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

class ClanInfoSettingTest : public PanelFixture {
 protected:
  // The clan main and mark choice layouts are written too, because some tests open those panels
  // next to the form.
  ClanInfoSettingTest() {
    test_support::writeClanInfoSettingLayout(dir);
    test_support::writeClanPopupLayout(dir);
    test_support::writeClanMainLayout(dir);
    test_support::writeClanMarkSettingLayout(dir);
    // Two of these are formats that take the limit: text 12912 with the clan's 20 reads "Lv.20 or
    // above" in the edit mode.
    SetTexts("ui", {{2, "Notice"}, {109, "No limit"}, {620, "Anyone"}, {621, "Apply"}, {622, "Closed"},
                    {12903, "Introduction"}, {12904, "Notice"}, {12905, "Mark"}, {12906, "Join condition"},
                    {12912, "Lv.%d or above"}, {12952, "%d credit"}});
    SetTexts("system", {{12000, "Clan name"}, {12001, "Write here"}, {12063, "Name too long"}});
    // The edit mode starts from this record. The test that changes nothing enters these same
    // values again, so altering one here means altering it there.
    _sClanMainInfo& clan = User().clanMain;
    std::strcpy(clan.Basic.Name, "Wolves");
    std::strcpy(clan.Basic.Introduction, "We hunt");
    std::strcpy(clan.Basic.Notice, "War at nine");
    clan.Mark = {{3, 4, 5}};
    clan.JoinCondition = {1, 20};
    SetOwnGrade(0);
  }

  // Without a grade the player has no entry in the member map at all, which differs from having a
  // low grade. The join status becomes 1 in either case, so this has to run before Open(true),
  // which sets it to 0.
  void SetOwnGrade(std::optional<uint8_t> grade) {
    CUserInfoMgr::MemberMap members;
    if (grade) {
      members[kOwnGuid].Grade = *grade;
      members[kOwnGuid].JoinStatus = 1;
    }
    // A second member keeps the map from being empty when the own entry is left out.
    members[ClanGuidOf(2)].Grade = 3;
    User().SetMyClanMemberInfo(members);
    User().clanJoinStatus = 1;
  }
  // Creation is chosen by the argument 1 together with join status 0. Open(false) does not put the
  // status back, so it stays 0 after an earlier Open(true) until SetOwnGrade runs. A failed
  // opening is recorded but does not stop the test, hence the callers' own null assertion before
  // they use the panel.
  CPanelClanInfoSetting* Open(bool creation) {
    if (creation) User().clanJoinStatus = 0;
    auto* panel = dynamic_cast<CPanelClanInfoSetting*>(
        OpenRegisteredPanel(layer, IPanelClanInfoSetting::kTag, {creation ? 1 : 0}));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  CPanelPopup_Clan* Dialog() const { return LastClanDialog(layer); }
  int DialogView() const { return ShownClanView(layer); }
  // Boxes and labels are children of the form node 1100. A text's label has the tag after its box:
  // 1101 and 1102 for the name, 1111 and 1112 for the introduction, 1121 and 1122 for the notice.
  static engine::EditBox* Box(CPanelClanInfoSetting* panel, int tag) {
    return FindAs<engine::EditBox>(panel, {1000, 1100, tag});
  }
  // Types into the box as the keyboard does and presses return.
  static void Type(engine::EditBox* box, const std::string& text, bool pressReturn = true) {
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(box, nullptr);
    // Opened directly, not by a tap on the panel, so the shown text is not loaded into the box
    // first. Typing "Meet at ten" therefore replaces "War at nine" instead of extending it.
    box->openKeyboard();
    box->typeText(text);
    if (pressReturn) box->pressReturn();
  }
  static std::string Form(CPanelClanInfoSetting* panel, int tag) { return Text(panel, {1000, 1100, tag}); }
  // The join-setting view opened, its taps pressed, then OK (or Cancel).
  void ChooseCondition(CPanelClanInfoSetting* panel, int modeTap, std::vector<int> limitTaps, bool ok) {
    // Goes through the form's own handler so that the dialog starts from the form's pending
    // condition and hands its result back there.
    panel->OnChangeJoinSetting(nullptr);
    CPanelPopup_Clan* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(DialogView(), CPanelPopup_Clan::eJoinSetting);
    // Menu 200 holds the modes, with item tags one above the mode value in the taps confirmed
    // here: tap 2 gives mode 1 and tap 3 gives mode 2.
    dialog->OnSelectedJoinCondition(FindAs<engine::MenuItem>(dialog, {2, 200, modeTap}));
    // Menu 201 steps the limit, one step for each entry, so the order and number of taps matter.
    // An empty list leaves the limit to the dialog.
    for (int tap : limitTaps) dialog->OnSelectedLevelLimit(FindAs<engine::MenuItem>(dialog, {2, 201, tap}));
    ok ? dialog->OnConfirm(nullptr) : dialog->OnCancel(nullptr);
  }
  // A success reply as the base camp passes it on: the completion, then the next change.
  static void Succeeded(CPanelClanInfoSetting* panel, void (IPanelClanInfoSetting::*complete)()) {
    IPanelClanInfoSetting* contract = panel;
    (contract->*complete)();
    // Either sends the next change still marked or, when none is left, opens the summary dialog.
    contract->RequestClanInfoChangeFromServer();
  }

  SettingsProxy proxy;
  bool unlockAfterSend = true;
  // Declared after the proxy and the flag it refers to: members are built in this order and
  // destroyed in reverse, so both outlive it.
  ClanRequests requests{proxy, &unlockAfterSend};
};

// One table runs both modes through the same checks. What differs stands in the case; what the
// modes share, such as headings and box settings, is written out in the loop.
TEST_F(ClanInfoSettingTest, TheTwoModesShowTheirOwnFields) {
  struct Case {
    bool creation;
    std::vector<bool> shown;  // groups 1001, 1002, name box 1101, name label 1102
    const char* name;
    const char* introduction;
    const char* mode;
    engine::Color3B modeColor;
    const char* level;
    engine::Color3B levelColor;
    const char* icon;
    bool createEnabled;
  };
  // The creation case has no clan behind it and shows a single space as name, the placeholder text
  // as introduction and an open condition without limit. The edit case shows the fixture's clan,
  // where condition 1/20 reads "Apply" and "Lv.20 or above".
  const Case cases[] = {
      {true, {true, false, true, false}, " ", "Write here", "Anyone", {36, 255, 0}, "No limit", {150, 255, 0},
       "image_common_icon_icon_join_all.png", false},
      {false, {false, true, false, true}, "Wolves", "We hunt", "Apply", {0, 162, 255}, "Lv.20 or above",
       {255, 252, 0}, "image_common_icon_icon_join_condition.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creation);
    CPanelClanInfoSetting* panel = Open(c.creation);
    ASSERT_NE(panel, nullptr);
    const std::vector<bool> shown = {FindByTagPath(panel, {1000, 1001})->isVisible(),
                                     FindByTagPath(panel, {1000, 1002})->isVisible(),
                                     FindByTagPath(panel, {1000, 1100, 1101})->isVisible(),
                                     FindByTagPath(panel, {1000, 1100, 1102})->isVisible()};
    // Comparing the four flags as one list shows the whole state in a failure, not just the first
    // wrong node.
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Form(panel, 1102), c.name);
    EXPECT_EQ(Form(panel, 1112), c.introduction);
    // The number is put in front of the text by the panel: text 12903 is only "Introduction". Both
    // modes use the same numbers.
    EXPECT_EQ(Form(panel, 1113), "2.Introduction");
    EXPECT_EQ(Form(panel, 1143), "5.Join condition");
    EXPECT_EQ(Form(panel, 1141), c.mode);
    EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1141})->getColor(), c.modeColor);
    EXPECT_EQ(Form(panel, 1142), c.level);
    EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1142})->getColor(), c.levelColor);
    EXPECT_EQ(FindAs<engine::Sprite>(panel, {1000, 1100, 1140})->getDisplayFrameName(), c.icon);
    // Creation begins without a name, so its button starts disabled. Typing a name that fits
    // enables it, as the test of the text limits shows.
    EXPECT_EQ(FindAs<engine::MenuItem>(panel, {1000, 1200, 1202})->isEnabled(), c.createEnabled);
    EXPECT_NE(FindByTagPath(panel, {1000, 1100, 1131}), nullptr) << "the mark";
    engine::EditBox* name = Box(panel, 1101);
    EXPECT_EQ(name->getPlaceHolder(), "Clan name");
    // Far above the 56 ASCII characters that fit the label, so it is the measured width that stops
    // a long name and not this limit.
    EXPECT_EQ(name->getMaxLength(), 200);
    EXPECT_EQ(name->getFontColor(), (engine::Color3B{150, 255, 0}));
    EXPECT_EQ(Box(panel, 1111)->getInputMode(), engine::EditBoxInputMode::SingleLine);
    EXPECT_EQ(Box(panel, 1121)->getPlaceHolder(), "");
    // The next case opens a panel under the same tag, so this one has to go first.
    panel->removeFromParent();
  }
}

// Grade 0 is the master's. In the edit mode any other tested grade, or no member record, disables
// the mark menu; in creation the menu is enabled without a record, since there is no clan to have
// a grade in.
TEST_F(ClanInfoSettingTest, OnlyTheMasterMayChooseTheMark) {
  struct Case {
    std::optional<uint8_t> grade;
    bool creation;
    bool enabled;
  };
  const Case cases[] = {{0, false, true}, {1, false, false}, {4, false, false}, {std::nullopt, false, false},
                        {std::nullopt, true, true}};
  for (const Case& c : cases) {
    // Both cases without a member record print -1 here; they differ in the creation flag.
    SCOPED_TRACE(c.grade ? int(*c.grade) : -1);
    SetOwnGrade(c.grade);
    CPanelClanInfoSetting* panel = Open(c.creation);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(FindAs<engine::Menu>(panel, {1000, 1100, 1133})->isEnabled(), c.enabled);
    panel->removeFromParent();
  }
}

TEST_F(ClanInfoSettingTest, TextsThatDoNotFitGoBackToThePreviousOne) {
  // Labels are measured at 10 points: an ASCII character 5 wide, a Korean one 10, a line 12.5
  // tall. The name label may be 280 wide (56 characters); the 100-point text labels take 10
  // Korean characters a line and may be 130 tall (10 lines).
  CPanelClanInfoSetting* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  engine::EditBox* name = Box(panel, 1101);
  // 56 characters of 5 points make 280, exactly the width allowed. Return is held back so that the
  // next character comes in the same edit.
  Type(name, Repeated("A", 56), false);
  // The 57th character would make 285 points and is refused.
  name->typeText("B");
  EXPECT_EQ(Form(panel, 1102), Repeated("A", 56));
  // The box has to go back along with the label, or the next key would build on the refused text.
  EXPECT_EQ(name->getText(), Repeated("A", 56));
  name->pressReturn();
  EXPECT_TRUE(FindAs<engine::MenuItem>(panel, {1000, 1200, 1202})->isEnabled());

  engine::EditBox* introduction = Box(panel, 1111);
  // 100 characters fill 10 lines of 12.5 points, 125 of the 130 allowed. One more starts an
  // eleventh line, which makes 137.5 and is refused.
  Type(introduction, Repeated("가", 100), false);
  EXPECT_EQ(Form(panel, 1112), Repeated("가", 100));
  EXPECT_FALSE(introduction->isVisible()) << "the label shows the text";
  introduction->typeText("나");
  EXPECT_EQ(Form(panel, 1112), Repeated("가", 100));
  EXPECT_EQ(introduction->getText(), Repeated("가", 100));
  introduction->pressReturn();
}

TEST_F(ClanInfoSettingTest, TheContentRisesAboveTheKeyboardAndComesBack) {
  CPanelClanInfoSetting* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  engine::Node* content = panel->getChildByTag(1000);
  // Read before a keyboard opens. The offsets below count from here, and each round must end here
  // again, so a shift left over from one box would fail the next.
  const float rest = content->getPositionY();
  // Each box has its own shift, from -85 for the name to 183 for the notice.
  for (const auto& [tag, offset] : std::vector<std::pair<int, float>>{{1101, -85}, {1111, 50}, {1121, 183}}) {
    SCOPED_TRACE(tag);
    engine::EditBox* box = Box(panel, tag);
    box->openKeyboard();
    EXPECT_FLOAT_EQ(content->getPositionY(), rest + offset);
    box->typeText("x");
    box->pressReturn();
    EXPECT_FLOAT_EQ(content->getPositionY(), rest);
  }
}

// The first confirmation only opens a question; the request goes out from the question's OK.
TEST_F(ClanInfoSettingTest, CreationAsksTheServerOnlyAfterTheConfirmation) {
  CPanelClanInfoSetting* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  Type(Box(panel, 1101), "Foxes");
  Type(Box(panel, 1111), "Quick");
  Type(Box(panel, 1121), "Be kind");
  // Stands in for the mark choice, which hands its three layers back to the form.
  panel->SetClanMark(7, 8, 9);
  ChooseCondition(panel, 3, {}, true);
  panel->OnConfirm(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eCreateApply);
  Dialog()->OnCancel(nullptr);
  EXPECT_TRUE(proxy.lines.empty()) << "Cancel sends nothing";
  // Cancel has kept the form as it was: asking again leads to a request with all the values
  // entered before.
  panel->OnConfirm(nullptr);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eCreateApply);
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"create Foxes|Quick|Be kind|7.8.9|2/0"});
  EXPECT_EQ(panel->getParent(), layer) << "the success reply closes it";
}

TEST_F(ClanInfoSettingTest, ANameTooWideOrEmptyIsNotSent) {
  CPanelClanInfoSetting* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  // Set without the keyboard: the confirmation measures it again.
  Box(panel, 1101)->setText(Repeated("W", 57));
  // 57 characters are 285 points against the allowed 280. The message comes in place of the
  // question, so no dialog may be open.
  panel->OnConfirm(nullptr);
  EXPECT_EQ(PopupText(), "Name too long");
  EXPECT_EQ(Dialog(), nullptr);
  ClosePopup();
  Box(panel, 1101)->setText("");
  panel->OnConfirm(nullptr);
  // An empty name passes the first confirmation and still gets the question. It is the question's
  // OK that sends nothing.
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->OnConfirm(nullptr);
  EXPECT_TRUE(proxy.lines.empty());
}

// Each editable part is touched and ends at the value the clan already has, so no change bit may
// be set and neither a request nor a summary follows.
TEST_F(ClanInfoSettingTest, ConfirmingWithNothingChangedClosesAtOnce) {
  CPanelClanInfoSetting* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  Type(Box(panel, 1111), "");  // an emptied box marks nothing
  Type(Box(panel, 1121), "War at nine");  // the same text is no change
  panel->SetClanMark(3, 4, 5);
  ChooseCondition(panel, 2, {}, true);  // the clan's mode and limit again
  EXPECT_EQ(panel->ChangedBits(), 0);
  panel->OnConfirm(nullptr);
  EXPECT_TRUE(proxy.lines.empty());
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(ClanInfoSettingTest, ChangesGoOutOneAfterAnotherAndEndInTheSummary) {
  // Opened first so that the test can see a successful notice change reach the label of the clan
  // main panel as well.
  CPanelClanMain* main = dynamic_cast<CPanelClanMain*>(OpenRegisteredPanel(layer, IPanelClanMain::kTag));
  ASSERT_NE(main, nullptr);
  CPanelClanInfoSetting* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  Type(Box(panel, 1121), "Meet at ten");
  ChooseCondition(panel, 3, {2, 2}, true);  // closed; the limit steps 20 (the clan's), 30
  // 12 is 8 + 4: two bits, for the notice and the join condition.
  EXPECT_EQ(panel->ChangedBits(), 12);
  panel->OnConfirm(nullptr);
  // Both changes are marked, but only the first goes out. The condition waits until the notice's
  // reply has been handled.
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"notice Meet at ten"});
  // An error leaves every change; confirming again retries from the failed one.
  panel->OnConfirm(nullptr);
  EXPECT_EQ(proxy.lines, (std::vector<std::string>{"notice Meet at ten", "notice Meet at ten"}));
  Succeeded(panel, &IPanelClanInfoSetting::NoticeChangeComplete);
  EXPECT_STREQ(User().clanMain.Basic.Notice, "Meet at ten");
  EXPECT_EQ(Text(main, {1, 1100, 1101}), "Meet at ten");
  // The completion stored the notice and cleared its mark, so the following request moves on to
  // the condition and does not repeat the notice.
  EXPECT_EQ(proxy.lines.back(), "condition 2/30");
  // No summary while a change is still waiting for its reply.
  EXPECT_EQ(DialogView(), 0);
  Succeeded(panel, &IPanelClanInfoSetting::JoinConditionChangeComplete);
  EXPECT_EQ(SettingsProxy::Condition(User().clanMain.JoinCondition), "2/30");
  // Two notice lines and one condition line: the last reply triggers no further request.
  EXPECT_EQ(proxy.lines.size(), 3u);
  ASSERT_EQ(DialogView(), CPanelPopup_Clan::eInfoChangeConfirm);
  // The summary names the parts changed since the confirmation, joined by a comma, although their
  // change marks are already used up.
  EXPECT_EQ(Text(Dialog(), {16, 103}), "Notice,Join condition");
  Dialog()->OnConfirm(nullptr);
  EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(ClanInfoSettingTest, AChangeMeetingAnotherRequestWaitsForIt) {
  CPanelClanInfoSetting* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  panel->SetClanMark(1, 2, 3);
  // The lock plays a request in flight. The confirmation must neither send past it nor lose the
  // change.
  singleton<CNetworkMgr>::InstancePtr()->Lock();
  panel->OnConfirm(nullptr);
  engine::Director::instance().step(0.1f);
  EXPECT_TRUE(proxy.lines.empty());
  singleton<CNetworkMgr>::InstancePtr()->UnLock();
  // The first step after the unlock sends the waiting change without a second confirmation.
  engine::Director::instance().step(0.1f);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"mark 1.2.3"});
  Succeeded(panel, &IPanelClanInfoSetting::ClanMarkChangeComplete);
  EXPECT_EQ(SettingsProxy::Mark(User().clanMain.Mark), "1.2.3");
  EXPECT_EQ(DialogView(), CPanelPopup_Clan::eInfoChangeConfirm);
}

TEST_F(ClanInfoSettingTest, ALongKoreanIntroductionIsStoredAsWholeCharacters) {
  CPanelClanInfoSetting* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  const std::string typed = Repeated("가", 100);  // 300 bytes
  Type(Box(panel, 1111), typed);
  panel->OnConfirm(nullptr);
  // The request carries all 300 bytes; the limit applies only to the copy stored on success.
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"introduction " + typed}) << "sent whole";
  Succeeded(panel, &IPanelClanInfoSetting::IntroductionChangeComplete);
  // 85 characters of three bytes are 255 bytes, which leaves index 255 for the terminator checked
  // below.
  EXPECT_EQ(std::string(User().clanMain.Basic.Introduction), Repeated("가", 85));  // 255 bytes
  EXPECT_EQ(User().clanMain.Basic.Introduction[255], '\0');
}

TEST_F(ClanInfoSettingTest, ACancelledJoinSettingForgetsItsEdits) {
  struct Case {
    bool creation;
    const char* after;  // the pending condition after Cancel
  };
  // Creation falls back to the condition confirmed just before, 2/0. The edit mode, where nothing
  // was confirmed, falls back to the clan's own 1/20.
  const Case cases[] = {{true, "2/0"}, {false, "1/20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creation);
    CPanelClanInfoSetting* panel = Open(c.creation);
    ASSERT_NE(panel, nullptr);
    if (c.creation) ChooseCondition(panel, 3, {}, true);
    // Changes both the mode and the limit before Cancel, so a leftover of either would show.
    ChooseCondition(panel, 1, {2}, false);
    EXPECT_EQ(SettingsProxy::Condition(panel->PendingCondition()), c.after);
    panel->removeFromParent();
  }
}

TEST_F(ClanInfoSettingTest, TappingATextOpensItsBoxWithTheShownText) {
  CPanelClanInfoSetting* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  engine::EditBox* introduction = Box(panel, 1111);
  engine::EditBox* notice = Box(panel, 1121);
  // The written layout stacks its nodes at their parents' corners, both boxes in one place: the
  // form is moved so that they lie in the middle of the screen, inside the panel.
  const engine::Size size = notice->getContentSize();
  engine::Node* form = panel->getChildByTag(1000)->getChildByTag(1100);
  const engine::Vec2 centre = notice->convertToWorldSpace({size.width / 2, size.height / 2});
  // Moves the form by the distance from the notice's centre to the screen point 640, 360. Adding a
  // world distance to a local position is right as long as the parents are neither scaled nor
  // turned.
  form->setPosition(form->getPosition() + (engine::Vec2{640, 360} - centre));
  engine::Touch touch(0, {640, 360});
  EXPECT_TRUE(panel->ccTouchBegan(&touch, nullptr));
  EXPECT_TRUE(introduction->isEditing()) << "the introduction is tested first";
  EXPECT_EQ(introduction->getText(), "We hunt");
  EXPECT_FALSE(notice->isEditing());
  EXPECT_FALSE(introduction->isVisible());
  introduction->pressReturn();  // the content back in place, nothing changed
  // Takes the introduction out from under the touch point, so the same touch now reaches the
  // notice.
  introduction->setPosition(introduction->getPosition() + engine::Vec2{0, 500});
  EXPECT_TRUE(panel->ccTouchBegan(&touch, nullptr));
  EXPECT_TRUE(notice->isEditing());
  EXPECT_EQ(notice->getText(), "War at nine");
  notice->typeText("!");
  notice->pressReturn();
  // Opening and closing the introduction without typing has left no mark of its own.
  EXPECT_EQ(panel->ChangedBits(), CPanelClanInfoSetting::kNoticeBit);
  EXPECT_EQ(Form(panel, 1122), "War at nine!");
}

// The mark choice, opened from the form's mark button.
class ClanMarkSettingTest : public ClanInfoSettingTest {
 protected:
  // The choice is added to the layer and not to the form, so it is looked up there; null means it
  // did not open.
  CPanelClanMarkSetting* OpenChoice(CPanelClanInfoSetting* form) {
    form->OnChangeMark(nullptr);
    return dynamic_cast<CPanelClanMarkSetting*>(layer->getChildByTag(CPanelClanMarkSetting::kTag));
  }
  // The buttons of the layer's row whose selection frame shows.
  static std::vector<int> Selected(CPanelClanMarkSetting* choice, int layer) {
    // Returns every framed button among the ten of the row, so a missing frame and a second one
    // both fail the comparison with a single id.
    std::vector<int> shown;
    for (int id = 0; id < 10; ++id) {
      if (FindByTagPath(choice, {1000, 1100, 1101 + layer, id, 3000})->isVisible()) shown.push_back(id);
    }
    return shown;
  }
  static std::string Preview(CPanelClanMarkSetting* choice, int layer) {
    // The preview is found by its type among the other children; its layer images have the tags
    // 1000 to 1002. The words in brackets tell a missing preview from a missing image.
    for (engine::Node* child : FindByTagPath(choice, {1000, 1100})->getChildren()) {
      if (auto* mark = dynamic_cast<CClanMark*>(child)) {
        auto* image = dynamic_cast<engine::Sprite*>(mark->getChildByTag(1000 + layer));
        return image ? image->getDisplayFrameName() : "(no image)";
      }
    }
    return "(no preview)";
  }
  static engine::Ref* Button(CPanelClanMarkSetting* choice, int layer, int id) {
    return FindByTagPath(choice, {1000, 1100, 1101 + layer, id});
  }
};

TEST_F(ClanMarkSettingTest, TheChoiceStartsAtTheMarkAndChangesOnlyTheChosenLayer) {
  // Set before the form opens, because the form takes its mark from the clan then. The 0 in the
  // middle checks that the first button counts as a choice.
  User().clanMain.Mark = {{3, 0, 7}};
  CPanelClanInfoSetting* form = Open(false);
  ASSERT_NE(form, nullptr);
  CPanelClanMarkSetting* choice = OpenChoice(form);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(Selected(choice, 0), std::vector<int>{3});
  EXPECT_EQ(Selected(choice, 1), std::vector<int>{0});
  EXPECT_EQ(Selected(choice, 2), std::vector<int>{7});
  // The image name holds the layer and the id padded to three digits, so layer 0 with id 3 ends in
  // 0_003.
  EXPECT_EQ(Preview(choice, 0), "image_common_clanmark_clanmark_0_003.png");
  EXPECT_EQ(Preview(choice, 2), "image_common_clanmark_clanmark_2_007.png");
  choice->OnSelectedMarkItem(Button(choice, 1, 5));
  EXPECT_EQ(Selected(choice, 1), std::vector<int>{5});
  EXPECT_EQ(Preview(choice, 1), "image_common_clanmark_clanmark_1_005.png");
  EXPECT_EQ(Preview(choice, 0), "image_common_clanmark_clanmark_0_003.png");
  // Tapping the chosen button keeps it chosen; a layer cannot be left without an image this way.
  choice->OnSelectedMarkItem(Button(choice, 2, 7));  // the chosen one again
  EXPECT_EQ(Selected(choice, 2), std::vector<int>{7});
  // The back key hands nothing back.
  choice->keyBackClicked();
  EXPECT_EQ(SettingsProxy::Mark(form->Mark()), "3.0.7");
  EXPECT_EQ(form->ChangedBits(), 0);
  // Confirming does, and the form counts the mark as changed.
  choice = OpenChoice(form);
  ASSERT_NE(choice, nullptr);
  choice->OnSelectedMarkItem(Button(choice, 0, 9));
  choice->OnConfirm(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelClanMarkSetting::kTag), nullptr);
  EXPECT_EQ(SettingsProxy::Mark(form->Mark()), "9.0.7");
  EXPECT_EQ(form->ChangedBits(), CPanelClanInfoSetting::kMarkBit);
}

}  // namespace
