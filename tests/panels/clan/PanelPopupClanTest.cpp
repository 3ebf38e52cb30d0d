/*
 * Tests the clan dialog by opening it through the panel registry, calling its Open methods and
 * press handlers directly, and reading back labels, menu states and node dumps by tag path. The
 * fixture writes the layout and texts, registers the panels and sets the player's guid before a
 * test body runs. Two recorders catch what leaves the dialog: Reports takes the answers sent to
 * its callback handler, SettingsStandIn the join settings it writes. Table-driven tests open a new
 * dialog for each case and have it off the layer again before the next one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/ClanPanelLayouts.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "engine/NodeDump.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/KitPopups.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "ClanTestGuids.h"

namespace {

using test_support::PanelFixture;

// Turns a callback into one line, id and value joined by a colon: id 4 with the int 1 becomes
// "4:1", and with a null data pointer "4:-". One comparison then covers the order, number and
// content of the answers.
struct Reports : ICallBackHandler {
  // The data is read as an int, so this handler suits only senders that pass a pointer to one. The
  // number becomes text during the call and the pointer is not kept.
  void CallbackMethod(unsigned long id, void* data) override {
    lines.push_back(std::to_string(id) + ":" + (data ? std::to_string(*static_cast<int*>(data)) : "-"));
  }
  std::vector<std::string> lines;
};

// The clan settings panel as the join-setting view reaches it: what it was told, in order.
class SettingsStandIn : public engine::Node, public IClanJoinConditionTarget {
 public:
  // to_string widens the byte to int, so a limit of 20 is logged as the digits "limit 20" and not
  // as a character. Both setters append to the same list, which keeps their order relative to each
  // other.
  void SetJoinType(uint8_t joinType) override { writes.push_back("type " + std::to_string(joinType)); }
  void SetLevelLimit(uint8_t limit) override { writes.push_back("limit " + std::to_string(limit)); }
  std::vector<std::string> writes;
};


// Common ground for the dialog tests, with helpers to open the dialog, set the player's grade and
// read its views. GoogleTest builds a new fixture object per test, so `reports` starts empty each
// time.
class PanelPopupClanTest : public PanelFixture {
 protected:
  PanelPopupClanTest() {
    test_support::writeClanPopupLayout(dir);
    // Expected strings depend on these ids. A grade name sits at 610 plus the grade, so grade 2
    // reads 612, "Officer". 12989 and 12990 are the words to type for breaking up the clan and for
    // handing it over. Entries with %d get a number filled in, as in "Lv.33".
    SetTexts("ui", {{611, "Elder"}, {612, "Officer"}, {613, "Veteran"}, {614, "Member"}, {615, "Recruit"},
                    {11604, "Lv.%d"}, {12903, "Introduction"}, {12904, "Notice"}, {12905, "Mark"},
                    {12906, "Join condition"}, {12909, "Clan name"}, {12973, "Column %d"},
                    {12989, "DISBAND"}, {12990, "ENTRUST"}, {12992, "Count %d"}});
    // 12011 holds a backslash followed by an n, not a line break; the refused-words test expects
    // the label to show a real break. The grade choices take their names from 12030 plus the tap,
    // so tap 3 shows "G3".
    SetTexts("system", {{12011, "Refused:\\nwords"}, {12031, "G1"}, {12032, "G2"}, {12033, "G3"},
                        {12034, "G4"}, {12035, "G5"}});
    // Open asks the registry for the popup by its tag, so registration has to come first.
    RegisterClanPanels();
    // SetOwnGrade files the player's record under this same guid. With another guid here the
    // dialog would find no own record and the grade choices would stay disabled.
    singleton<CServerClock>::InstancePtr()->SetUserGuid(kOwnGuid);
  }

  // As an opener makes it through the registry, answering to `reports` with the id.
  CPanelPopup_Clan* Open(unsigned long id = 4) {
    // A tag that yields nothing, or a panel of another class, ends up as null. EXPECT only records
    // the failure and carries on, so callers assert on the returned pointer before they use it.
    auto* popup = dynamic_cast<CPanelPopup_Clan*>(OpenRegisteredPanel(layer, IPanelPopupClan::kRegistryTag));
    EXPECT_NE(popup, nullptr);
    if (popup) popup->SetAnswer(id, &reports);
    return popup;
  }
  // Replaces the clan's member list as the dialog sees it. Without a grade the player's record is
  // left out altogether, while member 9 stays in, so that case tests a missing own record and not
  // an empty clan.
  void SetOwnGrade(std::optional<uint8_t> grade) {
    CUserInfoMgr::MemberMap members;
    if (grade) members[kOwnGuid].Grade = *grade;
    members[ClanGuidOf(9)].Grade = 4;
    User().SetMyClanMemberInfo(members);
  }
  static engine::MenuItem* Item(CPanelPopup_Clan* popup, std::initializer_list<int> path) {
    return FindAs<engine::MenuItem>(popup, path);
  }
  // Lists the tags of the visible direct children in child order. Comparing the whole list with a
  // single tag proves both that the wanted view is shown and that the other views are hidden.
  static std::vector<int> VisibleViews(CPanelPopup_Clan* popup) {
    std::vector<int> views;
    for (engine::Node* view : popup->getChildren()) {
      if (view->isVisible()) views.push_back(view->getTag());
    }
    return views;
  }

  Reports reports;
};

// Opens the refused-words view and then the changed-settings view on the same dialog with the same
// bits, so it also checks that the second opening hides the first view.
TEST_F(PanelPopupClanTest, RefusedWordsAndChangedSettingsNameTheirBitsInOrder) {
  struct Case {
    uint8_t bits;
    const char* refused;  // view 12, label 102
    const char* changed;  // view 16, label 103
  };
  // Bit 1 means the clan name in view 12 but the mark in view 16; 2 is the introduction, 4 the
  // notice and 8 the join condition. View 12 has no word for 8, so 15 reads there like 7, and 8
  // alone leaves the label empty. The separators differ too: comma and space in view 12, a bare
  // comma in view 16.
  const Case cases[] = {{0, "", ""},
                        {1, "Clan name", "Mark"},
                        {6, "Introduction, Notice", "Introduction,Notice"},
                        {7, "Clan name, Introduction, Notice", "Mark,Introduction,Notice"},
                        {15, "Clan name, Introduction, Notice", "Mark,Introduction,Notice,Join condition"},
                        {8, "", "Join condition"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bits));
    CPanelPopup_Clan* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OpenCannotUseWord(c.bits);
    EXPECT_EQ(VisibleViews(popup), std::vector<int>{12});
    EXPECT_EQ(Text(popup, {12, 101}), "Refused:\nwords");
    EXPECT_EQ(Text(popup, {12, 102}), c.refused);
    popup->OpenClanInfoChangeConfirm(c.bits);
    EXPECT_EQ(VisibleViews(popup), std::vector<int>{16});
    EXPECT_EQ(Text(popup, {16, 103}), c.changed);
    popup->removeFromParent();
  }
}

// LevelLimitIndex is the step the next press on item 2 will write, not the one last written.
// Opened at 20 the index is 2: the first press writes 20 and moves to 3, the second writes 30 and
// moves to 4, the value checked at the end.
TEST_F(PanelPopupClanTest, EachLevelLimitPressWritesTheStepItsFrameShows) {
  struct Case {
    uint8_t opened;
    std::vector<int> taps;
    std::vector<std::string> writes;
    uint8_t indexAfter;
  };
  // The 50 case covers the wrap: after the last step the index returns to 0, whose step is 5, and
  // the next press leaves it at 1. In the 40 case item 1 writes limit 0 and puts the index back to
  // 0, so the following press writes 5 and not 50.
  const Case cases[] = {
      {20, {2, 2}, {"limit 20", "limit 30"}, 4},
      {50, {2, 2}, {"limit 50", "limit 5"}, 1},
      {0, {2}, {"limit 5"}, 1},
      {7, {2}, {"limit 5"}, 1},  // not a step: the index stays at 0
      {40, {2, 1, 2}, {"limit 40", "limit 0", "limit 5"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.opened));
    auto* settings = new SettingsStandIn;
    settings->autorelease();
    layer->addChild(settings, 0, CPanelPopup_Clan::kSettingsTag);
    CPanelPopup_Clan* popup = Open(1);
    ASSERT_NE(popup, nullptr);
    popup->OpenJoinSetting(1, c.opened);
    EXPECT_TRUE(Item(popup, {2, 200, 2})->isSelected());
    // Limit 0 selects item 1 and other limits select item 2, even 7, which is not a step.
    EXPECT_EQ(Item(popup, {2, 201, c.opened == 0 ? 1 : 2})->isSelected(), true);
    for (int tap : c.taps) popup->OnSelectedLevelLimit(Item(popup, {2, 201, tap}));
    EXPECT_EQ(settings->writes, c.writes);
    EXPECT_EQ(popup->LevelLimitIndex(), c.indexAfter);
    popup->removeFromParent();
    settings->removeFromParent();
  }
}

// Join type n belongs to the item with tag n + 1, so a tap on item 3 writes type 2. The list holds
// just the two taps, which also shows that opening the view writes nothing by itself.
TEST_F(PanelPopupClanTest, JoinTypeTapsWriteTheTypeBelowTheirTag) {
  auto* settings = new SettingsStandIn;
  settings->autorelease();
  layer->addChild(settings, 0, CPanelPopup_Clan::kSettingsTag);
  CPanelPopup_Clan* popup = Open(1);
  ASSERT_NE(popup, nullptr);
  // Type 9 has no item among the three; the view falls back to selecting item 1.
  popup->OpenJoinSetting(9, 0);
  EXPECT_TRUE(Item(popup, {2, 200, 1})->isSelected());
  popup->OnSelectedJoinCondition(Item(popup, {2, 200, 3}));
  popup->OnSelectedJoinCondition(Item(popup, {2, 200, 1}));
  EXPECT_EQ(settings->writes, (std::vector<std::string>{"type 2", "type 0"}));
  EXPECT_TRUE(Item(popup, {2, 200, 1})->isSelected());
}

// A smaller number is the higher grade. With own grade 2, choices 1 and 2 are disabled and 3 to 5
// enabled; grade 0 may give all five, and a player without a record none.
TEST_F(PanelPopupClanTest, OnlyGradesBelowTheOwnMayBeGiven) {
  struct Case {
    std::optional<uint8_t> own;
    std::vector<bool> enabled;  // taps 1..5
  };
  const Case cases[] = {{0, {true, true, true, true, true}},
                        {2, {false, false, true, true, true}},
                        {std::nullopt, {false, false, false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own ? int(*c.own) : -1);
    SetOwnGrade(c.own);
    CPanelPopup_Clan* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OpenMemberGradeChange(4, 33, "Kim");
    std::vector<bool> enabled;
    for (int tap = 1; tap <= 5; ++tap) enabled.push_back(Item(popup, {5, 200, tap})->isEnabled());
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(popup->SelectedGrade(), 4);
    // The member's present grade is selected even where its item is disabled, as in the case
    // without an own record.
    EXPECT_TRUE(Item(popup, {5, 200, 4})->isSelected());
    EXPECT_EQ(Text(popup, {5, 101}), "Lv.33");
    EXPECT_EQ(Text(popup, {5, 200, 3, 103}), "G3");
    // The handler is called directly, so a disabled item does not stop it: the choice becomes 5 in
    // the last case as well. What keeps a player from choosing is the item's enabled state.
    popup->OnSelectedGrade(Item(popup, {5, 200, 5}));
    EXPECT_EQ(popup->SelectedGrade(), 5);
    popup->removeFromParent();
  }
}

TEST_F(PanelPopupClanTest, TheGradeChangeResultShowsBothGradesInTheirColours) {
  CPanelPopup_Clan* popup = Open(5);
  ASSERT_NE(popup, nullptr);
  // The new grade comes from the selection and not from the Open call, so it has to be set first.
  // The call's own argument 1 is the old grade: label 103 shows 611, "Elder", and label 104 shows
  // 612, "Officer".
  popup->SetSelectedGrade(2);
  popup->OpenMemberGradeChangeConfirm(1, 12, "Lee");
  auto color = [&](int tag) { return dynamic_cast<engine::Node*>(FindByTagPath(popup, {6, tag}))->getColor(); };
  EXPECT_EQ(Text(popup, {6, 103}), "Elder");
  EXPECT_EQ(Text(popup, {6, 104}), "Officer");
  EXPECT_EQ(color(103), (engine::Color3B{150, 255, 0}));
  EXPECT_EQ(color(104), (engine::Color3B{0, 198, 255}));
  EXPECT_EQ(Text(popup, {6, 101}), "Lv.12");
}

// The typed text must match to the letter: a trailing space or one lower-case letter keeps OK off.
// The order of the entries matters, because a wrong text after the right one has to switch OK off
// again.
TEST_F(PanelPopupClanTest, TypedConfirmationsEnableOkOnlyForTheExactText) {
  struct Case {
    int view;
    std::vector<std::string> typed;
    std::vector<bool> ok;
  };
  const Case cases[] = {{11, {"DISBAND ", "DISBAND", "DISBANd"}, {false, true, false}},
                        {9, {"ENTRUST", "DISBAND", ""}, {true, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    CPanelPopup_Clan* popup = Open(5);
    ASSERT_NE(popup, nullptr);
    // The two views keep their edit box under different tags, 301 in view 11 and 300 in view 9,
    // while the OK item is {500, 2} in both.
    c.view == 11 ? popup->OpenClanBreakConfirm() : popup->OpenClanMasterMandate(7, "Park");
    auto* box = FindAs<engine::EditBox>(popup, {c.view, c.view == 11 ? 301 : 300});
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(Item(popup, {c.view, 500, 2})->isEnabled());
    std::vector<bool> ok;
    for (const std::string& text : c.typed) {
      box->setText(text);
      popup->editBoxReturn(box);
      ok.push_back(Item(popup, {c.view, 500, 2})->isEnabled());
    }
    EXPECT_EQ(ok, c.ok);
    popup->removeFromParent();
  }
}

// If looking up a missing text gives an empty string, a plain comparison would accept an empty box
// as the right word. This pins that OK stays off in that case.
TEST_F(PanelPopupClanTest, AMissingTypedTextKeepsOkDisabledForAnEmptyBox) {
  SetTexts("ui", {{11604, "Lv.%d"}});
  CPanelPopup_Clan* popup = Open(5);
  ASSERT_NE(popup, nullptr);
  popup->OpenClanBreakConfirm();
  auto* box = FindAs<engine::EditBox>(popup, {11, 301});
  box->setText("");
  popup->editBoxReturn(box);
  EXPECT_FALSE(Item(popup, {11, 500, 2})->isEnabled());
}

// The view rises 20 points in half a second at even speed: after 0.25 s it stands at +10, and
// after 0.55 s it has stopped at +20. The last step of 0.6 s is longer than the way back, so the
// view must end exactly where it began.
TEST_F(PanelPopupClanTest, EditingRaisesTheViewTwentyPointsAndReturnLowersIt) {
  CPanelPopup_Clan* popup = Open(5);
  ASSERT_NE(popup, nullptr);
  popup->OpenClanBreakConfirm();
  auto* box = FindAs<engine::EditBox>(popup, {11, 301});
  engine::Node* view = popup->getChildByTag(11);
  const float start = view->getPositionY();
  popup->editBoxEditingDidBegin(box);
  engine::Director::instance().step(0.25f);
  EXPECT_NEAR(view->getPositionY(), start + 10, 0.01);
  engine::Director::instance().step(0.3f);
  EXPECT_NEAR(view->getPositionY(), start + 20, 0.01);
  popup->editBoxReturn(box);
  engine::Director::instance().step(0.6f);
  EXPECT_NEAR(view->getPositionY(), start, 0.01);
}

// A press on a visible dialog takes it off the layer and answers once, with 1 for confirm and 2
// for cancel after the id 4. The second press must add nothing. A hidden dialog neither answers
// nor leaves.
TEST_F(PanelPopupClanTest, AnswersReachTheHandlerAfterTheDialogLeftOnce) {
  struct Case {
    void (CPanelPopup_Clan::*press)(engine::Ref*);
    bool visible;
    std::vector<std::string> lines;
  };
  const Case cases[] = {{&CPanelPopup_Clan::OnConfirm, true, {"4:1"}},
                        {&CPanelPopup_Clan::OnCancel, true, {"4:2"}},
                        {&CPanelPopup_Clan::OnConfirm, false, {}}};
  for (const Case& c : cases) {
    reports.lines.clear();
    CPanelPopup_Clan* popup = Open(4);
    ASSERT_NE(popup, nullptr);
    popup->OpenClanBreak();
    popup->setVisible(c.visible);
    (popup->*c.press)(nullptr);
    (popup->*c.press)(nullptr);
    EXPECT_EQ(reports.lines, c.lines);
    EXPECT_EQ(popup->getParent() == nullptr, c.visible);
    // A visible dialog has already left through its first press; the hidden one is still on the
    // layer and has to be taken off by hand.
    if (!c.visible) popup->removeFromParent();
  }
}

// Six of the seven arguments appear as labels 101 to 106 in the order they are passed. The kind,
// third in the call, has no label and shows only through the icon on label 103. 65535 checks that
// the largest 16-bit value is printed in full.
TEST_F(PanelPopupClanTest, TheAttendanceResultShowsItsValuesWithIconsByKind) {
  struct Case {
    uint8_t kind;
    size_t rewardIcons;
  };
  // Of these kinds only 2 brings a reward icon; 0 and the unknown 9 leave label 103 without a
  // child. Label 102 carries its icon whatever the kind.
  const Case cases[] = {{0, 0}, {2, 1}, {9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    CPanelPopup_Clan* popup = Open(1);
    ASSERT_NE(popup, nullptr);
    popup->OpenAttendanceCheck(7, 65535, c.kind, 300, 12, 3, 24);
    EXPECT_EQ(VisibleViews(popup), std::vector<int>{14});
    EXPECT_EQ(Text(popup, {14, 101}), "7");
    EXPECT_EQ(Text(popup, {14, 102}), "65535");
    EXPECT_EQ(Text(popup, {14, 103}), "300");
    EXPECT_EQ(Text(popup, {14, 104}), "Count 12");
    EXPECT_EQ(Text(popup, {14, 105}), "Column 3");
    EXPECT_EQ(Text(popup, {14, 106}), "24");
    EXPECT_EQ(FindByTagPath(popup, {14, 102})->getChildrenCount(), 1u);
    EXPECT_EQ(FindByTagPath(popup, {14, 103})->getChildrenCount(), c.rewardIcons);
    popup->removeFromParent();
  }
}

// Golden dumps of the views the clan's screens show most: the join setting (type 1, level 20),
// a grade change of a grade-3 member at level 42, the attendance result of the mock's 10 and 10
// with credit 100, and the changed settings (notice and join condition).
TEST_F(PanelPopupClanTest, GoldenDumpsOfTheJoinSettingGradeChangeAttendanceAndChangedSettings) {
  SetOwnGrade(0);
  struct Case {
    int view;
    void (*open)(CPanelPopup_Clan&);
    const char* dump;
  };
  // The dumps hold positions, sizes, texts and frames, but not which item is selected or enabled;
  // the tests above check that. In the join setting the 2 in the check frame's name is the index
  // of level 20. In the last case 0x0C is 4 + 8, notice and join condition.
  const Case cases[] = {
      {CPanelPopup_Clan::eJoinSetting, [](CPanelPopup_Clan& p) { p.OpenJoinSetting(1, 20); },
         "LayerColor tag=2 pos=(0,0) size=(800,500) visible=1 color=(0,0,0,255)\n"
         "  CCScrollMenu tag=200 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=101 pos=(0,0) size=(500,40) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=101 pos=(0,0) size=(500,40) visible=1 text=\"\"\n"
         "    MenuItemFont tag=3 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=101 pos=(0,0) size=(500,40) visible=1 text=\"\"\n"
         "  CCScrollMenu tag=201 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      Sprite tag=2 pos=(0,0) size=(120,50) visible=1 frame=\"image_basecamp_ui_clan_button_check_long_2_s.png\"\n"
         "  CCScrollMenu tag=500 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"},
      {CPanelPopup_Clan::eGradeChange, [](CPanelPopup_Clan& p) { p.OpenMemberGradeChange(3, 42, "Eve"); },
         "LayerColor tag=5 pos=(0,0) size=(800,500) visible=1 color=(0,0,0,255)\n"
         "  LabelTTF tag=101 pos=(0,0) size=(500,40) visible=1 text=\"Lv.42\"\n"
         "  LabelTTF tag=102 pos=(0,0) size=(500,40) visible=1 text=\"Eve\"\n"
         "  CCScrollMenu tag=200 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"G1\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"G2\"\n"
         "    MenuItemFont tag=3 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"G3\"\n"
         "    MenuItemFont tag=4 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"G4\"\n"
         "    MenuItemFont tag=5 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "      LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"G5\"\n"
         "  CCScrollMenu tag=500 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"},
      {CPanelPopup_Clan::eAttendance, [](CPanelPopup_Clan& p) { p.OpenAttendanceCheck(10, 10, 2, 100, 1, 0, 0); },
         "LayerColor tag=14 pos=(0,0) size=(800,500) visible=1 color=(0,0,0,255)\n"
         "  LabelTTF tag=101 pos=(0,0) size=(500,40) visible=1 text=\"10\"\n"
         "  LabelTTF tag=102 pos=(0,0) size=(500,40) visible=1 text=\"10\"\n"
         "    Sprite tag=-1 pos=(0,0) size=(30,30) visible=1 frame=\"image_common_icon_icon_clan_point.png\"\n"
         "  LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"100\"\n"
         "    Sprite tag=-1 pos=(0,0) size=(30,30) visible=1 frame=\"image_common_icon_icon_credit.png\"\n"
         "  LabelTTF tag=104 pos=(0,0) size=(500,40) visible=1 text=\"Count 1\"\n"
         "  LabelTTF tag=105 pos=(0,0) size=(500,40) visible=1 text=\"Column 0\"\n"
         "  LabelTTF tag=106 pos=(0,0) size=(500,40) visible=1 text=\"0\"\n"
         "    Sprite tag=-1 pos=(0,0) size=(30,30) visible=1 frame=\"image_common_icon_icon_clan_point.png\"\n"
         "  CCScrollMenu tag=500 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"},
      {CPanelPopup_Clan::eInfoChangeConfirm, [](CPanelPopup_Clan& p) { p.OpenClanInfoChangeConfirm(0x0C); },
         "LayerColor tag=16 pos=(0,0) size=(800,500) visible=1 color=(0,0,0,255)\n"
         "  LabelTTF tag=103 pos=(0,0) size=(500,40) visible=1 text=\"Notice,Join condition\"\n"
         "  CCScrollMenu tag=500 pos=(0,0) size=(1280,720) visible=1\n"
         "    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1\n"
         "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    CPanelPopup_Clan* popup = Open();
    ASSERT_NE(popup, nullptr);
    c.open(*popup);
    // Asserted before the dump, because it proves that a child with this tag exists, so the
    // pointer dereferenced next is not null.
    ASSERT_EQ(VisibleViews(popup), std::vector<int>{c.view});
    // The dump starts at the shown view and not at the dialog, so changes to other views leave
    // these texts alone.
    EXPECT_EQ(engine::dumpNodeTree(*popup->getChildByTag(c.view)), c.dump);
    popup->removeFromParent();
  }
}

}  // namespace
