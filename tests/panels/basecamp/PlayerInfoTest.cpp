/*
 * Checks the player information panel by filling the shared user record, opening the panel on a
 * fixture layer and reading its nodes back by tag path. The fixture sets a level 5 player under a
 * level cap of 10, and each test overrides what it needs before opening. Boosters, clan label,
 * experience, main unit and back key are covered in turn, and the countdown and percentage rules
 * are also called directly without a panel. One test compares the main unit's whole node subtree
 * with a text dump, so a change of position, size, frame or child order shows up there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devserver/EngineFiles.h"
#include "engine/Sprite.h"
#include "support/panels/PanelFixture.h"
#include "ui/GaugeBar.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PlayerInfoRules.h"
#include "platform/popups/PanelPopupDescription.h"

namespace {

using test_support::PanelFixture;

// Label colours the booster test expects: the first for a running booster, the second for a bonus
// of zero.
const engine::Color3B kWhite{235, 235, 235};
const engine::Color3B kRed{239, 19, 19};

class PlayerInfoTest : public PanelFixture {
 protected:
  PlayerInfoTest() {
    SetTexts("ui", {{11201, "Ended"}, {11202, "No clan"}, {11223, "Credit booster"},
                    {11224, "SP booster"}, {11228, "Reset items"}});
    SetTexts("system", {{12104, "No credit bonus"}, {12109, "Credit +%d%%"}, {12110, "SP on"},
                        {12102, "Reset item text"}});
    std::strcpy(User().basic.Profile.Name, "Kestrel");
    User().basic.Profile.Level = 5;
    User().gsSetting.PlayerLevelCap = 10;
  }
  CPanelPlayerInfo* Open() {
    CPanelPlayerInfo* panel = CPanelPlayerInfo::create(layer);
    // The ASSERT macros of googletest return without a value and so cannot be used in a function
    // that returns a pointer; the failure is recorded here and callers assert on the result again.
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr) return nullptr;
    panel->setTag(CPanelPlayerInfo::kTag);
    layer->addChild(panel);
    return panel;
  }
  static engine::Node* Root(CPanelPlayerInfo* panel) { return panel->getChildByTag(CPanelPlayerInfo::eRoot); }
  // Boosters run from 0 to 4: node 1401 + i holds booster i, and its text label inside has tag
  // 1410 + i. Booster 2 is thus node 1403 with label 1412.
  static engine::Node* Booster(CPanelPlayerInfo* panel, int i) {
    return FindByTagPath(Root(panel), {1400, 1401 + i});
  }
  // Joins title and body of the description popup into one string, so that a single comparison
  // covers both, and a missing popup reads as "(none)" instead of crashing.
  std::string Bubble() const {
    auto* bubble = layer->getChildByTag(CPanelPopup_Description::kTag);
    return bubble ? Text(bubble, {1000, 1001}) + "|" + Text(bubble, {1000, 1002}) : "(none)";
  }
};

TEST(PlayerInfoRules, CountdownsAndTheExperienceNeed) {
  struct Case {
    int64_t remaining;
    const char* text;
  };
  // The rows sit on the edges of the format. Under a minute still reads as one minute, so a
  // running booster never shows 00:00. From 86400 s on the text changes to days and hours: 93600
  // is 86400 + 7200, so 1D:02H, and the 59 s in the last row are dropped.
  const Case cases[] = {{1, "00:01"},     {59, "00:01"},     {60, "00:01"},  {3599, "00:59"},
                        {3600, "01:00"},  {86399, "23:59"},  {86400, "1D:00H"},
                        {93600, "1D:02H"}, {10 * 86400 + 23 * 3600 + 59, "10D:23H"}};
  for (const Case& c : cases) EXPECT_EQ(player_info::BoosterCountdown(c.remaining), c.text) << c.remaining;
  // No further experience is needed from level 100 on, also for levels past it.
  EXPECT_EQ(player_info::ExperienceNeeded(100), 0u);
  EXPECT_EQ(player_info::ExperienceNeeded(101), 0u);
  EXPECT_GT(player_info::ExperienceNeeded(99), player_info::ExperienceNeeded(5));
  EXPECT_FLOAT_EQ(player_info::ExperiencePercent(25, 100), 25.0f);
  EXPECT_FLOAT_EQ(player_info::ExperiencePercent(7, 0), 100.0f);  // no entry: a full gauge
  // 1599 gives 15: the last two digits are cut off, not rounded up to 16.
  EXPECT_EQ(player_info::BonusPercent(1599), 15u);
}

TEST_F(PlayerInfoTest, BoostersShowTheirTimeOrEndAndZeroBonusesAreRed) {
  // Three end times feed boosters 2, 3 and 4: the one in the inventory, then the two in the detail
  // record. Being 59 s and 60 s away, the first two both read 00:01.
  User().inventory.BoosterEndTime = kNow + 59;
  User().detail.BoosterEndTimes[0] = kNow + 60;
  User().detail.BoosterEndTimes[1] = kNow + 93600;
  CPanelPlayerInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  struct Case {
    int booster;
    const char* text;
    bool enabled;
  };
  // The data set's VIP records carry no bonus.
  const Case cases[] = {{0, "+0%", false}, {1, "+0%", false}, {2, "00:01", true},
                        {3, "00:01", true}, {4, "1D:02H", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.booster);
    EXPECT_EQ(Text(Booster(panel, c.booster), {1410 + c.booster}), c.text);
    EXPECT_EQ(panel->GetBoosterBtnState(c.booster), c.enabled);
    // The label is looked up again as a node, because Text returns only its string and the colour
    // is needed too.
    const engine::Node* label = FindByTagPath(Booster(panel, c.booster), {1410 + c.booster});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), c.enabled ? kWhite : kRed);
  }
  // The bubble's body depends on the booster's state: credit booster 1 has a zero bonus and gets
  // text 12104 instead of the percentage format 12109, while booster 2 is still running and gets
  // 12110.
  panel->OnBooster(Booster(panel, 1));
  EXPECT_EQ(Bubble(), "Credit booster|No credit bonus");
  panel->OnBooster(Booster(panel, 2));
  EXPECT_EQ(Bubble(), "SP booster|SP on");
  panel->OnItem(FindByTagPath(Root(panel), {1250, 1202}));
  EXPECT_EQ(Bubble(), "Reset items|Reset item text");

  // All three run out: the ended text in red, disabled.
  User().inventory.BoosterEndTime = kNow;
  User().detail.BoosterEndTimes[0] = kNow - 1;
  User().detail.BoosterEndTimes[1] = 0;
  // The open panel has to pick up the new end times through this call. An end time equal to the
  // current time already counts as ended, as does one second earlier or a zero.
  panel->UpdateBoosterInfo();
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(Text(Booster(panel, i), {1410 + i}), "Ended");
    EXPECT_FALSE(panel->GetBoosterBtnState(i));
  }
}

TEST_F(PlayerInfoTest, TheClanLabelAsksOnlyForStaleClanInformation) {
  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  // Called once before the loop, so the request serial runs on across the rows instead of starting
  // again at each.
  session.InitNetwork();
  std::strcpy(User().clanMain.Basic.Name, "Iron Wolves");
  struct Case {
    uint32_t clan;
    uint8_t joinStatus;
    int64_t loaded;  // clan information load time
    bool locked;
    const char* label;  // " ": the layout's own, left as it is
    uint32_t serial;    // after opening
  };
  // Clan 0 and join status 2 both count as having no clan, however fresh the data. For a member,
  // information 299 s old is still used, while at 300 s the panel sends a request and leaves the
  // label alone. The serial adds up over the rows, so the 1 in the last row is the request of the
  // row before and shows that the held lock let no second one out.
  const Case cases[] = {
      {0, 1, kNow, false, "No clan", 0},         {7, 2, kNow, false, "No clan", 0},
      {7, 1, kNow - 299, false, "Iron Wolves", 0}, {7, 1, kNow - 300, false, " ", 1},
      {7, 1, 0, true, " ", 1},  // a held lock: nothing sent, the label stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    User().basic.Profile.ClanID = c.clan;
    User().clanJoinStatus = c.joinStatus;
    User().loadTimes.myClan = c.loaded;
    if (c.locked) session.Lock();
    CPanelPlayerInfo* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(Root(panel), {1107}), c.label);
    EXPECT_EQ(session.RequestSerial(), c.serial);
    // Releases the lock whether this test or the panel's own request took it; otherwise the next
    // row would start locked. Removing the panel makes the next row read a fresh layout label.
    session.UnLock();
    panel->removeFromParent();
  }
}

TEST_F(PlayerInfoTest, TheLevelCapHidesTheExperienceAndShowsTheMaxSign) {
  User().detail.Experience = 42;
  struct Case {
    uint8_t level;
    bool experienceShown;
  };
  for (const Case& c : {Case{5, true}, Case{10, false}, Case{101, false}}) {
    SCOPED_TRACE(int(c.level));
    User().basic.Profile.Level = c.level;
    User().gsSetting.PlayerLevelCap = c.level == 101 ? 255 : 10;
    CPanelPlayerInfo* panel = Open();
    ASSERT_NE(panel, nullptr);
    engine::Node* root = Root(panel);
    // Experience text 1103 and max sign 1109 must be opposites, decided by level against cap:
    // level 5 of 10 shows the text, level 10 of 10 the sign.
    const bool belowCap = c.level < User().gsSetting.PlayerLevelCap;
    EXPECT_EQ(FindByTagPath(root, {1103})->isVisible(), belowCap);
    EXPECT_EQ(FindByTagPath(root, {1109})->isVisible(), !belowCap);
    if (belowCap) {
      EXPECT_EQ(Text(root, {1103}),
                "42 / " + std::to_string(player_info::ExperienceNeeded(c.level)));
    }
    EXPECT_EQ(Text(root, {1102}), std::to_string(c.level));
    EXPECT_EQ(Text(root, {1101}), "Kestrel");
    panel->removeFromParent();
  }
}

TEST_F(PlayerInfoTest, RegisteredFullScreenAndTheTutorialTarget) {
  CPanelBase* made = CPanelRegistry::Instance().Create(CPanelPlayerInfo::kTag, layer);
  auto* panel = dynamic_cast<CPanelPlayerInfo*>(made);
  ASSERT_NE(panel, nullptr);
  layer->addChild(panel);
  // Comparing the whole list also catches an extra switch: one off while opening, one on when the
  // back key closes the panel.
  EXPECT_EQ(etcRow, (std::vector<bool>{false}));
  // Id 78 leads to a node inside the panel, while the neighbouring id 79 must find nothing.
  EXPECT_EQ(panel->FindChild(78), FindByTagPath(Root(panel), {1108, 1}));
  EXPECT_EQ(panel->FindChild(79), nullptr);
  panel->keyBackClicked();
  EXPECT_EQ(etcRow, (std::vector<bool>{false, true}));
  EXPECT_EQ(layer->closed, 1);
}

}  // namespace

namespace {

TEST_F(PlayerInfoTest, TheMainUnitShowsItsNameTypeAndLevel) {
  SetTexts("ui", {{402, "Armour"}, {11202, "No clan"}});
  _sDBUnitInfo unit;
  unit.UnitDBID = 1001;
  unit.SpecID = 7;  // the data set's unit 7: type 7 % 5 = 2
  unit.Level = 33;
  // The card is found by its database id, so the key here and MainUnitDBID below have to agree;
  // the name and type then come from SpecID through the data set.
  User().SetUnitList({{unit.UnitDBID, &unit}});
  User().basic.Profile.MainUnitDBID = 1001;
  CPanelPlayerInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(Root(panel), {1302}), "Unit 7");
  EXPECT_EQ(Text(Root(panel), {1305}), "Armour");
  EXPECT_EQ(Text(Root(panel), {1306}), "33");

  // Without a card for the main unit nothing of it is touched.
  User().basic.Profile.MainUnitDBID = 1002;
  // The first panel is still on the layer under the same tag, so the checks go through the
  // returned pointer rather than a search by tag. The single space is the layout's own text.
  CPanelPlayerInfo* other = Open();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Text(Root(other), {1302}), " ");
}

}  // namespace

namespace {

// The subtree as text: tag, kind (a sprite's frame, a label's text), position, size and a
// mirror mark, children in braces.
std::string Dump(const engine::Node* node) {
  // Nodes that are neither sprite, label nor gauge, such as the gauge holder 1304, get no kind,
  // just tag and geometry. Children follow in their stored order, so a reordering changes the dump
  // as well.
  std::string out = std::to_string(node->getTag());
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
    out += " sprite " + sprite->getDisplayFrameName();
  } else if (auto* label = dynamic_cast<const engine::LabelProtocol*>(node)) {
    out += " label '" + label->getString() + "'";
  } else if (dynamic_cast<const CGaugeBar*>(node)) {
    out += " gauge";
  }
  // Cutting to whole numbers keeps float noise out of the text: 1280 × 0.725 is 928, and 720 ×
  // 0.67 = 482.4 prints as 482.
  const auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
  out += " @" + number(node->getPositionX()) + "," + number(node->getPositionY()) + " " +
         number(node->getContentSize().width) + "x" + number(node->getContentSize().height);
  if (node->getRotationY() == 180) out += " mirrored";
  if (!node->getChildren().empty()) {
    out += " {";
    for (const engine::Node* child : node->getChildren()) out.append(" ").append(Dump(child));
    out += " }";
  }
  return out;
}

TEST_F(PlayerInfoTest, TheMainUnitsNodesAsAGoldenDump) {
  SetTexts("ui", {{402, "Armour"}, {11202, "No clan"}});
  // The sheet has to be on disk before the panel opens. Its one frame is 300 × 400, which is the
  // size the first line of the dump expects.
  dir.write("unit/unit_00007/unit_card_l.plist",
            test_support::spriteSheetPlist("unit_card_l.png", engine::Size(512, 512),
                                           {{"unit_00007_l.png", engine::Rect(0, 0, 300, 400), false, {},
                                             engine::Size(300, 400)}}));
  dir.write("unit/unit_00007/unit_card_l.png", test_support::pngHeaderBytes(512, 512));
  _sDBUnitInfo unit;
  unit.UnitDBID = 1001;
  unit.SpecID = 7;  // the data set's unit 7: nation 7, grade 7, type 2, at most 5 limit raises
  unit.Level = 33;
  unit.LimitRaise = 3;
  User().SetUnitList({{unit.UnitDBID, &unit}});
  User().basic.Profile.MainUnitDBID = 1001;
  CPanelPlayerInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  std::string dump;
  for (int tag = 1300; tag <= 1306; ++tag) {
    // A node that is not found adds no line, so it shows up as a difference in the dump and not as
    // a null access.
    if (const engine::Node* node = FindByTagPath(Root(panel), {tag})) dump += Dump(node) + "\n";
  }
  // The art at 72.5 % × 67 % of the 1280 × 720 root, from the downloaded sheet; labels measure
  // 5 × 12 points a character on the engine stand-in; three 24-point gauges mirrored from
  // x = 3 × 24 leftwards, the holder as wide as the three.
  EXPECT_EQ(dump,
            "1300 sprite unit_00007_l.png @928,482 300x400\n"
            "1301 sprite image_common_flag_slot_07.png @0,0 40x40\n"
            "1302 label 'Unit 7' @0,0 30x12\n"
            "1303 sprite image_common_icon_icon_grade_7.png @0,0 40x40\n"
            "1304 @0,0 72x12 {"
            " 0 gauge @72,0 24x12 mirrored { -1 sprite image_common_gauge_gauge_limitraise_bg.png @0,0 24x12"
            " -1 sprite image_common_gauge_gauge_limitraise_bar.png @0,0 24x12 }"
            " 0 gauge @48,0 24x12 mirrored { -1 sprite image_common_gauge_gauge_limitraise_bg.png @0,0 24x12"
            " -1 sprite image_common_gauge_gauge_limitraise_bar.png @0,0 24x12 }"
            " 0 gauge @24,0 24x12 mirrored { -1 sprite image_common_gauge_gauge_limitraise_bg.png @0,0 24x12"
            " -1 sprite image_common_gauge_gauge_limitraise_bar.png @0,0 24x12 } }\n"
            "1305 label 'Armour' @0,0 30x12\n"
            "1306 label '33' @0,0 10x12\n");

  // A count past the unit's five limit raises draws five.
  unit.LimitRaise = 200;
  // The list is set again after the change and a second panel opened, so the new count is what
  // that panel reads.
  User().SetUnitList({{unit.UnitDBID, &unit}});
  CPanelPlayerInfo* raised = Open();
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(FindByTagPath(Root(raised), {1304})->getChildren().size(), 5u);
}

}  // namespace
