/*
 * Compares the node trees of army panels with expected dumps written out in the tests, so a
 * changed position, size, text or sprite frame fails them. The fixture writes an edited game data
 * set, loads it, writes the layouts and gives the user the unit with id 7; a test then creates its
 * panel and dumps a part of it. VisibleDump drops hidden nodes, while the stat sheet is compared
 * whole. The agency test writes and loads a second data set of its own before creating its panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/NodeDump.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using test_support::PanelFixture;

// The type constants pick a table of the data set, and the sizes below are byte offsets into one
// of its records. They must follow the record layout: a shifted field would leave the edits
// writing into a neighbour.
constexpr uint8_t kBarracksType = 9;
constexpr size_t kSlotsAtLevel1 = 616;
constexpr uint8_t kSpecType = 1;
constexpr size_t kMaxLevels = 17;  // bytes of the unit record
// Start of the battle values, which are two bytes each: the five shares take offsets 28 to 36,
// accuracy is at 44, evasion at 46 and block at 50.
constexpr size_t kBattle = 28;

// Unit 7 of the data set's spec 3 (nation 3, grade 3, type 3) at level 12 with a limit raise,
// 30,000 experience,
// 1,000,005 kills of kind 0 and 42 of kind 2; the barracks of five slots.
// The dump lines of the visible nodes only (a hidden node's subtree left out), indented as the
// engine's dump indents them.
std::string VisibleDump(const engine::Node& node, int depth = 0) {
  // Returning here skips the children too, so a visible child of a hidden node does not appear,
  // just as it would not on screen.
  if (!node.isVisible()) return "";
  // The engine's dump covers the whole subtree, hidden nodes included. Only its first line, the
  // node itself, is kept; the children are added by the recursion, which can leave some out.
  const std::string full = engine::dumpNodeTree(node);
  // The + 1 keeps the line break. Each call dumps its node as a root, without indentation, so the
  // two spaces per level are put back here.
  std::string out = std::string(2 * depth, ' ') + full.substr(0, full.find('\n') + 1);
  for (const engine::Node* child : node.getChildren()) out += VisibleDump(*child, depth + 1);
  return out;
}

// Prepares one user and one data set shared by the tests. The sorting of the unit list is static
// and outlives a panel, so it is reset both before and after each test to keep the order of tests
// from mattering.
class GoldenDumpsTest : public PanelFixture {
 protected:
  GoldenDumpsTest() {
    // The edits are collected first and take effect when the data set is written below. Arguments
    // are the record type, the record's index, the byte offset and the value, whose explicit
    // integer type gives the field's width.
    test_support::RecordEdits edits;
    edits.set(kBarracksType, 0, kSlotsAtLevel1, uint8_t{5});
    // Spec 3 (record 2): sub type 3, deploy cost 4, maximum level 30 at every limit raise,
    // accuracy 50 %, evasion 70 % (60 % capped), block 90 % (80 % capped), shares 10 % to 50 %.
    edits.set(kSpecType, 2, 5, uint8_t{3}).set(kSpecType, 2, 7, uint8_t{4});
    // Six entries, for 0 to 5 limit raises, at offsets 17 to 22. With the same maximum in each,
    // the sheet shows 30 whatever raise count the unit has.
    for (size_t raises = 0; raises < 6; ++raises) edits.set(kSpecType, 2, kMaxLevels + raises, uint8_t{30});
    // Percentages are kept in hundredths of a percent: 5000 is shown as 50.0%. Evasion at 7000 and
    // block at 9000 are set above their caps on purpose, so the sheet must show 60% and 80.0%.
    edits.set(kSpecType, 2, kBattle + 16, uint16_t{5000}).set(kSpecType, 2, kBattle + 18, uint16_t{7000});
    edits.set(kSpecType, 2, kBattle + 22, uint16_t{9000});
    // Five shares two bytes apart, from 1000 (10 %) at offset 28 to 5000 (50 %) at offset 36.
    for (size_t t = 0; t < 5; ++t) edits.set(kSpecType, 2, kBattle + 2 * t, uint16_t(1000 * (t + 1)));
    test_support::writeGameDataSet(dir, {}, edits);
    // An ASSERT returns from the function it stands in, which a constructor does not allow, so a
    // failed load is recorded here and the test still goes on. The load has to follow the write,
    // since it reads the files just written.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeUnitRowArt(dir);
    test_support::writeUnitListLayout(dir);
    test_support::writeUnitDetailLayout(dir);
    test_support::writeUnitInfoLayout(dir);
    User().gsSetting.UnitLevelCap = 200;
    User().baseCamp.Buildings[1].Level = 1;
    CPanelUnitList::ResetSorting();
    // The barracks test creates its panel through the registry by tag, so the army panels must be
    // registered before it runs.
    RegisterArmyPanels();
    SetTexts("ui", {{11403, "%d/%d"}, {403, "Howitzer"}});
    _sDBUnitInfo unit;
    unit.UnitDBID = 7;
    // Spec ids start at 1 and records at 0: spec 3 is the record with index 2 edited above.
    unit.SpecID = 3;
    unit.Level = 12;
    // One raise and no points toward the next fill the first of the five gauges and leave the
    // second at 0.
    unit.LimitRaise = 1;
    unit.Experience = 30'000;
    unit.Record = 9;
    // Two digits with five zeros between them show that empty decimal places take up no room in
    // the row of kill marks. Kinds 1, 3 and 4 stay at 0 and give empty rows.
    unit.KillCounts[0] = 1'000'005;
    unit.KillCounts[2] = 42;
    unit.ReservedUpgradeSlot = 9;
    User().AddUnitCard(&unit);
  }
  ~GoldenDumpsTest() override { CPanelUnitList::ResetSorting(); }
};

// The dump here is the engine's own, so the hidden node with tag 23 is part of the expected text.
// The limit-raise gauges run from right to left: tag 0 at x = 180 is full at 40 wide, and tags 1
// to 4 follow in steps of 40 down to x = 20, each 0 wide. The experience bar is 200 × 3600 / 6170
// = 116.694 wide.
TEST_F(GoldenDumpsTest, TheStatSheet) {
  CPanelUnitInfo* panel = CPanelUnitInfo::create(layer, User().GetUnitDBInfoByID(7));
  // A null panel has to end the test here, since the next statement calls through it.
  ASSERT_NE(panel, nullptr);
  // Level 12 runs from 26,400 to 32,570 experience: 3,600 of 6,170 (58.3 %, 116.7 of the 200-point
  // gauge); one of five limit-raise gauges full; block and evasion capped below the maximum level.
  EXPECT_EQ(engine::dumpNodeTree(*panel->getChildByTag(1000)), R"dump(LayerColor tag=1000 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  LayerColor tag=1 pos=(0,0) size=(200,60) visible=1 color=(0,0,0,255)
  LabelTTF tag=2 pos=(0,0) size=(100,40) visible=1 text="Unit 3"
  LabelTTF tag=3 pos=(0,0) size=(100,40) visible=1 text="1224"
  LabelTTF tag=4 pos=(0,0) size=(100,40) visible=1 text="12"
  LabelTTF tag=5 pos=(0,0) size=(100,40) visible=1 text="4"
  CGaugeBar tag=6 pos=(0,0) size=(200,10) visible=1
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_common_gauge_gauge_exp_bg.png"
    Sprite tag=-1 pos=(0,0) size=(116.694,10) visible=1 frame="image_common_gauge_gauge_exp_bar.png"
    Sprite tag=-1 pos=(0,0) size=(200,10) visible=1 frame="image_common_gauge_gauge_exp_cover.png"
  LabelTTF tag=7 pos=(0,0) size=(100,40) visible=1 text="3600/6170"
  LayerColor tag=8 pos=(0,0) size=(200,60) visible=1 color=(0,0,0,255)
  LayerColor tag=9 pos=(0,0) size=(200,60) visible=1 color=(0,0,0,255)
  LayerColor tag=10 pos=(0,0) size=(200,60) visible=1 color=(0,0,0,255)
    CGaugeBar tag=0 pos=(180,30) size=(40,10) visible=1
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bg.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bar.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_cover.png"
    CGaugeBar tag=1 pos=(140,30) size=(40,10) visible=1
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bg.png"
      Sprite tag=-1 pos=(0,0) size=(0,10) visible=1 frame="image_common_gauge_gauge_limitraise_bar.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_cover.png"
    CGaugeBar tag=2 pos=(100,30) size=(40,10) visible=1
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bg.png"
      Sprite tag=-1 pos=(0,0) size=(0,10) visible=1 frame="image_common_gauge_gauge_limitraise_bar.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_cover.png"
    CGaugeBar tag=3 pos=(60,30) size=(40,10) visible=1
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bg.png"
      Sprite tag=-1 pos=(0,0) size=(0,10) visible=1 frame="image_common_gauge_gauge_limitraise_bar.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_cover.png"
    CGaugeBar tag=4 pos=(20,30) size=(40,10) visible=1
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_bg.png"
      Sprite tag=-1 pos=(0,0) size=(0,10) visible=1 frame="image_common_gauge_gauge_limitraise_bar.png"
      Sprite tag=-1 pos=(0,0) size=(40,10) visible=1 frame="image_common_gauge_gauge_limitraise_cover.png"
  LabelTTF tag=11 pos=(0,0) size=(100,40) visible=1 text="Howitzer"
  LabelTTF tag=12 pos=(0,0) size=(100,40) visible=1 text="30"
  LabelTTF tag=13 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=14 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=15 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=16 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=17 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=18 pos=(0,0) size=(100,40) visible=1 text="80.0%"
  LabelTTF tag=19 pos=(0,0) size=(100,40) visible=1 text="50.0%"
  LabelTTF tag=20 pos=(0,0) size=(100,40) visible=1 text="0.0%"
  LabelTTF tag=21 pos=(0,0) size=(100,40) visible=1 text="60%"
  LabelTTF tag=22 pos=(0,0) size=(100,40) visible=1 text="0.00"
  LayerColor tag=23 pos=(0,0) size=(200,60) visible=0 color=(0,0,0,255)
)dump");
}

// The record page has the unit's record, the five kill counts under tags 1302 to 1306 and a row of
// marks for each under 1310 to 1314. In a row, each non-zero digit has one CKillmark, holding a
// first sprite at (0,29) and then as many more as the digit says: 42 gives two more at x = 444 and
// four more at x = 382, one place of 62 to the left.
TEST_F(GoldenDumpsTest, TheDetailsBattleRecord) {
  CPanelUnitDetailInfo* panel = CPanelUnitDetailInfo::create(layer, 7);
  ASSERT_NE(panel, nullptr);
  // The path is followed tag by tag: child 1000 of the panel, then child 1300 of that.
  engine::Node* record = FindByTagPath(panel, {1000, 1300});
  // VisibleDump returns an empty string for a hidden root, so the page must be shown before it is
  // dumped.
  record->setVisible(true);  // the record tab
  // Kill marks packed from the right (position 0 at x = 10 + 62 × 7): 1,000,005 as five marks of
  // the ones and one of the millions, 42 as two and four.
  EXPECT_EQ(VisibleDump(*record), R"dump(LayerColor tag=1300 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  LabelTTF tag=1301 pos=(0,0) size=(100,40) visible=1 text="9"
  LabelTTF tag=1302 pos=(0,0) size=(100,40) visible=1 text="1000005"
  LabelTTF tag=1303 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=1304 pos=(0,0) size=(100,40) visible=1 text="42"
  LabelTTF tag=1305 pos=(0,0) size=(100,40) visible=1 text="0"
  LabelTTF tag=1306 pos=(0,0) size=(100,40) visible=1 text="0"
  LayerColor tag=1310 pos=(0,0) size=(500,58) visible=1 color=(0,0,0,255)
    CKillmarkViewLayer tag=-1 pos=(0,0) size=(1280,720) visible=1
      CKillmark tag=-1 pos=(444,0) size=(58,58) visible=1
        Sprite tag=-1 pos=(0,29) size=(0,0) visible=1
        Sprite tag=-1 pos=(48.14,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(37.7,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(27.26,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(16.82,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(52.78,5.8) size=(0,0) visible=1
      CKillmark tag=-1 pos=(382,0) size=(58,58) visible=1
        Sprite tag=-1 pos=(0,29) size=(0,0) visible=1
        Sprite tag=-1 pos=(48.14,17.4) size=(0,0) visible=1
  LayerColor tag=1311 pos=(0,0) size=(500,58) visible=1 color=(0,0,0,255)
    CKillmarkViewLayer tag=-1 pos=(0,0) size=(1280,720) visible=1
  LayerColor tag=1312 pos=(0,0) size=(500,58) visible=1 color=(0,0,0,255)
    CKillmarkViewLayer tag=-1 pos=(0,0) size=(1280,720) visible=1
      CKillmark tag=-1 pos=(444,0) size=(58,58) visible=1
        Sprite tag=-1 pos=(0,29) size=(0,0) visible=1
        Sprite tag=-1 pos=(48.14,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(37.7,17.4) size=(0,0) visible=1
      CKillmark tag=-1 pos=(382,0) size=(58,58) visible=1
        Sprite tag=-1 pos=(0,29) size=(0,0) visible=1
        Sprite tag=-1 pos=(48.14,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(37.7,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(27.26,17.4) size=(0,0) visible=1
        Sprite tag=-1 pos=(16.82,17.4) size=(0,0) visible=1
  LayerColor tag=1313 pos=(0,0) size=(500,58) visible=1 color=(0,0,0,255)
    CKillmarkViewLayer tag=-1 pos=(0,0) size=(1280,720) visible=1
  LayerColor tag=1314 pos=(0,0) size=(500,58) visible=1 color=(0,0,0,255)
    CKillmarkViewLayer tag=-1 pos=(0,0) size=(1280,720) visible=1
)dump");
}

TEST_F(GoldenDumpsTest, TheBarracks) {
  // Going through the registry covers the registration as well as the panel: an unknown tag or
  // another class under it ends the test at the next line.
  auto* panel = dynamic_cast<CPanelUnitList*>(CPanelRegistry::Instance().Create(CPanelUnitList::kTag, layer));
  ASSERT_NE(panel, nullptr);
  layer->addChild(panel, 0, CPanelUnitList::kTag);
  // Three separate pieces are joined: the slot count, the menu with the price of the next slot,
  // and the rows. Each starts again at depth 0, so the expected text has several roots without
  // indentation.
  std::string dump = VisibleDump(*FindByTagPath(panel, {1000, 1300})) + VisibleDump(*panel->getChildByTag(2000));
  // Two rows are enough to cover both kinds. The unit's row has a card under its first sprite and
  // the frame ending in _n in front; the empty slot has no card and shows the frame ending in _d
  // in both places.
  for (size_t row = 0; row < 2; ++row) dump += VisibleDump(*panel->GetRows().at(row));
  // One unit of five slots, the first purchase at 60 gold; the unit's row (its limit-raise mark
  // 1) and an empty one.
  EXPECT_EQ(dump, R"dump(LayerColor tag=1300 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  LabelTTF tag=1310 pos=(0,0) size=(100,40) visible=1 text="1/5"
LayerColor tag=2000 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=2100 pos=(0,0) size=(1280,720) visible=1
    LayerColor tag=2110 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
      LabelTTF tag=2111 pos=(0,0) size=(100,40) visible=1 text="60"
    MenuItemFont tag=2120 pos=(0,0) size=(100,40) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
CUnitMenuItem tag=-1 pos=(0,0) size=(120,160) visible=1
  Sprite tag=0 pos=(60,80) size=(120,160) visible=1 frame="image_common_unit_largeslot_menuitem_d.png"
    CUnitCardLargeView tag=3 pos=(0,0) size=(184,228) visible=1
      LabelTTF tag=14 pos=(92,45.6) size=(168,30) visible=1 text="Unit 3 subname"
      LabelTTF tag=12 pos=(49.68,15.96) size=(26,32.5) visible=1 text="12"
      LabelTTF tag=13 pos=(161.92,15.96) size=(13,32.5) visible=1 text="4"
      Sprite tag=5 pos=(92,68.4) size=(20,20) visible=1 frame="image_common_icon_icon_limitraise_1.png"
    LayerColor tag=2 pos=(60,80) size=(120,160) visible=1 color=(0,0,0,0)
  Sprite tag=-1 pos=(0,0) size=(120,160) visible=1 frame="image_common_unit_largeslot_menuitem_n.png"
CUnitMenuItem tag=-1 pos=(0,0) size=(120,160) visible=1
  Sprite tag=0 pos=(60,80) size=(120,160) visible=1 frame="image_common_unit_largeslot_menuitem_d.png"
    LayerColor tag=2 pos=(60,80) size=(120,160) visible=1 color=(0,0,0,0)
  Sprite tag=-1 pos=(0,0) size=(120,160) visible=1 frame="image_common_unit_largeslot_menuitem_d.png"
)dump");
}

// The agency at level 10 (three positions) during the special effect: analysing 65 s more
// (grade 5, N + 1 = 1: a full step), finished (grade 4, N + 1 = 5: a step of 24 and two failures
// of 48 in gauges of 120), waiting (grade 3), locked (its button 4), and the fifth empty.
TEST_F(GoldenDumpsTest, TheAgencyInEachPositionState) {
  constexpr uint8_t kAgencyType = 15;
  // A fresh set of edits: the barracks and spec edits of the fixture are not repeated, as the
  // agency does not need them here.
  test_support::RecordEdits edits;
  // Both offsets are a table's start plus entry size times index. Entry 10 of the 18-byte level
  // table gets three positions, matching the level set below. Entry 4 of the 16-byte grade table
  // gets N = 4, so grade 4 needs N + 1 = 5 steps and one step is 120 / 5 = 24 wide. Grades 3 and 5
  // keep N = 0, where a single step fills the gauge.
  edits.set(kAgencyType, 0, 726 + 18 * 10, uint8_t{3}).set(kAgencyType, 0, 626 + 16 * 4, uint16_t{4});
  test_support::writeGameDataSet(dir, {}, edits);
  // The fixture has already loaded its own data set, so the new files count only after this second
  // load. Inside a test body ASSERT can be used, and going on with the old records would make the
  // dump meaningless.
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  test_support::writeIntelligenceAgencyLayout(dir);
  User().baseCamp.Buildings[7].Level = 10;
  // One second ahead of the test's clock is enough for the special effect to be still running.
  User().baseCamp.Buildings[7].SpecialEffectEndTime = kNow + 1;
  const struct {
    uint16_t unit;
    int64_t end;
    uint16_t failures;
  } slots[] = {{3, 0, 0}, {5, kNow + 65, 0}, {4, kNow - 1, 2}};
  for (size_t s = 0; s < std::size(slots); ++s) {
    // Filled by position: the unit first, the failures fourth and the end time last. The 9 appears
    // as the text of label 1500 in the three filled positions. The two failures of unit 4 give the
    // second bar 2 × 24 = 48. Positions past the third are not touched, so the fourth and fifth
    // hold no analysis.
    User().baseCamp.Analyses[s] = {slots[s].unit, 9, 0, slots[s].failures, {}, slots[s].end};
  }
  CPanelIntelligenceAgency* agency = CPanelIntelligenceAgency::create(layer);
  ASSERT_NE(agency, nullptr);
  std::string dump;
  // The children are dumped one by one, which leaves the agency's own line out and puts each child
  // at depth 0. Hidden children add nothing, so a position appears in the text only through the
  // nodes its state shows: the locked fourth is just the menu with tag 204 and its button 4.
  for (engine::Node* child : agency->getChildren()) dump += VisibleDump(*child);
  EXPECT_EQ(dump, R"dump(LabelTTF tag=100 pos=(0,0) size=(100,40) visible=1 text="0"
LayerColor tag=301 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=1000 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=1 pos=(0,0) size=(184,228) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
      CUnitCardLargeView tag=1600 pos=(0,0) size=(184,228) visible=1
        LabelTTF tag=14 pos=(92,45.6) size=(168,30) visible=1 text="Unit 5 subname"
        LabelTTF tag=12 pos=(49.68,15.96) size=(13,32.5) visible=1 text="1"
        LabelTTF tag=13 pos=(161.92,15.96) size=(13,32.5) visible=1 text="0"
  LayerColor tag=1200 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
    LabelTTF tag=1201 pos=(0,0) size=(100,40) visible=1 text="01:05"
    Sprite tag=1202 pos=(0,0) size=(40,40) visible=1 frame="image_basecamp_building_intelligenceagency_progress_animation_0.png"
  LabelTTF tag=1500 pos=(0,0) size=(100,40) visible=1 text="9"
  CGaugeBar tag=3001 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_bg.png"
    Sprite tag=-1 pos=(0,0) size=(0,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_2.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
  CGaugeBar tag=3000 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_1.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
LayerColor tag=302 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=1000 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=2 pos=(0,0) size=(184,228) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
      CUnitCardLargeView tag=1600 pos=(0,0) size=(184,228) visible=1
        LabelTTF tag=14 pos=(92,45.6) size=(168,30) visible=1 text="Unit 4 subname"
        LabelTTF tag=12 pos=(49.68,15.96) size=(13,32.5) visible=1 text="1"
        LabelTTF tag=13 pos=(161.92,15.96) size=(13,32.5) visible=1 text="0"
  LayerColor tag=1300 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)
  LayerColor tag=1700 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)
  LabelTTF tag=1500 pos=(0,0) size=(100,40) visible=1 text="9"
  CGaugeBar tag=3001 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_bg.png"
    Sprite tag=-1 pos=(0,0) size=(48,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_2.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
  CGaugeBar tag=3000 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
    Sprite tag=-1 pos=(0,0) size=(24,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_1.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
LayerColor tag=303 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=1000 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=3 pos=(0,0) size=(184,228) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
      CUnitCardLargeView tag=1600 pos=(0,0) size=(184,228) visible=1
        LabelTTF tag=14 pos=(92,45.6) size=(168,30) visible=1 text="Unit 3 subname"
        LabelTTF tag=12 pos=(49.68,15.96) size=(13,32.5) visible=1 text="1"
        LabelTTF tag=13 pos=(161.92,15.96) size=(13,32.5) visible=1 text="0"
  LayerColor tag=1100 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)
  LabelTTF tag=1500 pos=(0,0) size=(100,40) visible=1 text="9"
  CGaugeBar tag=3001 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_bg.png"
    Sprite tag=-1 pos=(0,0) size=(0,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_2.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
  CGaugeBar tag=3000 pos=(50,49) size=(120,12) visible=1
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_bar_1.png"
    Sprite tag=-1 pos=(0,0) size=(120,12) visible=1 frame="image_common_gauge_gauge_analyze_cover.png"
CCScrollMenu tag=204 pos=(0,0) size=(1280,720) visible=1
  MenuItemFont tag=4 pos=(0,0) size=(100,40) visible=1
    LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
LayerColor tag=305 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=1000 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=5 pos=(0,0) size=(184,228) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
  LayerColor tag=1400 pos=(0,0) size=(100,40) visible=1 color=(0,0,0,255)
  LabelTTF tag=1500 pos=(0,0) size=(100,40) visible=1 text=" "
)dump");
}

}  // namespace
