/*
 * Checks the panel that lists national bonuses, from a board of nine cells through the calculator
 * to flags, picture and title. The fixture writes a small bonus table, loads it and sets the
 * texts; Open then builds a panel from a list of nations. The tests cover an empty list, a list
 * longer than the four flags, and an entry whose level the table lacks. Clicks are made by passing
 * a node that carries just a tag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/NationalBonusCalculator.h"
#include "data/DataType.h"
#include "devserver/NationPanelLayouts.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/basecamp/PanelNationalBonus.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Nation 2's four levels ask for 1 to 4 units; nation 3 has one level of one unit.
class NationalBonusTest : public PanelFixture {
 protected:
  // A level takes 44 bytes starting at offset 4, with its unit count one byte in, so nation 2 gets
  // 1, 2, 3 and 4 at offsets 5, 49, 93 and 137. The edits have to be complete before the data set
  // is written, and the set written before the manager loads it.
  NationalBonusTest() {
    test_support::RecordEdits edits;
    for (size_t level = 0; level < 4; ++level) {
      edits.set(eDataType_NationalBonus, 2, 4 + 44 * level + 1, uint8_t(level + 1));
    }
    edits.set(eDataType_NationalBonus, 3, 2, uint8_t{1}).set(eDataType_NationalBonus, 3, 5, uint8_t{1});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeNationalBonusLayout(dir);
    SetTexts("ui", {{20105, "No bonus"}, {20104, "%s: %d units"}});
    SetTexts("system", {{2002, "Nation two"}});
  }

  // The panel as the order of battle opens it: through the registry, fed the calculator's list.
  CPanelNationalBonus* Open(const std::vector<uint8_t>& nations) {
    OBJECT_MATRIX9<uint8_t> cells;
    // Cells beyond the given list hold no nation, so Open({}) stands for an empty board. Entries
    // past the ninth would be ignored.
    for (size_t i = 0; i < 9; ++i) cells[i] = i < nations.size() ? nations[i] : CNationalBunusCalculator::kNoNation;
    CNationalBunusCalculator calculator;
    calculator.Calculate(cells);
    auto* panel = dynamic_cast<CPanelNationalBonus*>(CPanelRegistry::Instance().Create(kNationalBonusPanelTag, layer));
    EXPECT_NE(panel, nullptr);
    // ASSERT macros need a function returning void, so a failure is reported above and null goes
    // back for the caller to assert on.
    if (panel == nullptr) return nullptr;
    layer->addChild(panel, 0, kNationalBonusPanelTag);
    panel->ShowBonusList(calculator.GetCurrentList());
    return panel;
  }
  static engine::MenuItem* Flag(engine::Node* panel, int tag) {
    return FindAs<engine::MenuItem>(panel, {1000, 1100, tag});
  }
  // A missing sprite and an invisible one both read as "(hidden)", so a failed comparison prints
  // text instead of crashing.
  static std::string Picture(engine::Node* panel) {
    auto* sprite = FindAs<engine::Sprite>(panel, {1000, 1200});
    return sprite && sprite->isVisible() ? sprite->getDisplayFrameName() : "(hidden)";
  }
};

TEST_F(NationalBonusTest, NoBonusShowsNation68AndFourDisabledFlags) {
  CPanelNationalBonus* panel = Open({});
  ASSERT_NE(panel, nullptr);
  for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(Flag(panel, tag)->isEnabled()) << tag;
  EXPECT_EQ(Picture(panel), "image_battle_ui_oob_nb_68_0.png");
  EXPECT_EQ(Text(panel, {1000, 1300}), "No bonus");
  // The handler takes the choice from the node's tag, so a bare node will do. Tag 1 would be the
  // first entry, but the list is empty.
  engine::Node flag;
  flag.setTag(1);
  panel->OnClickNation(&flag);
  EXPECT_EQ(Picture(panel), "image_battle_ui_oob_nb_68_0.png") << "nothing to select";
}

TEST_F(NationalBonusTest, FiveEntriesShowFourFlagsAndAFlagSelectsItsLevel) {
  CPanelNationalBonus* panel = Open({2, 2, 3, 2, 2});  // nation 2 levels 1 to 4, nation 3 level 1
  ASSERT_NE(panel, nullptr);
  // Four cells of nation 2 meet its levels of 1, 2, 3 and 4 units, and the single cell of nation 3
  // meets its one level, which makes five entries. Flag tags count from 1 and entries from 0, so
  // flag 4 shows entry 3 and the fifth entry gets no flag.
  for (int tag = 1; tag <= 4; ++tag) {
    SCOPED_TRACE(tag);
    EXPECT_TRUE(Flag(panel, tag)->isEnabled());
    EXPECT_EQ(panel->GetEntry(tag - 1), MakeNationalBonusEntry(2, uint16_t(tag)));
    auto* sprite = dynamic_cast<engine::Sprite*>(Flag(panel, tag)->getChildByTag(1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getDisplayFrameName(), "image_common_flag_button_02.png");
  }
  EXPECT_EQ(Picture(panel), "image_battle_ui_oob_nb_02_1.png") << "the first shown first";
  EXPECT_EQ(Text(panel, {1000, 1300}), "Nation two: 1 units");
  EXPECT_TRUE(Flag(panel, 1)->isSelected());
  struct Case {
    int tag;
    const char* picture;
    const char* title;
  };
  // The cases build on one another: after flag 3 is chosen, tags 0 and 5 must leave its picture
  // and title alone. Tag 5 is the telling one, since the list does have a fifth entry but no flag
  // for it.
  for (const Case& c : {Case{3, "image_battle_ui_oob_nb_02_3.png", "Nation two: 3 units"},
                        Case{0, "image_battle_ui_oob_nb_02_3.png", "Nation two: 3 units"},
                        Case{5, "image_battle_ui_oob_nb_02_3.png", "Nation two: 3 units"},
                        Case{4, "image_battle_ui_oob_nb_02_4.png", "Nation two: 4 units"}}) {
    engine::Node flag;
    flag.setTag(c.tag);
    panel->OnClickNation(&flag);
    EXPECT_EQ(Picture(panel), c.picture) << c.tag;
    EXPECT_EQ(Text(panel, {1000, 1300}), c.title) << c.tag;
  }
  EXPECT_TRUE(Flag(panel, 4)->isSelected());
  EXPECT_FALSE(Flag(panel, 3)->isSelected());

  // A level the table does not have keeps the texts; the panel closes by confirm.
  panel->ShowBonusList({MakeNationalBonusEntry(3, 2)});
  // The picture's name comes from the entry alone, nation 3 and level 2 giving 03_2. The title
  // needs the table's level and ends up empty, so "Nation two: 4 units" does not linger.
  EXPECT_EQ(Picture(panel), "image_battle_ui_oob_nb_03_2.png");
  EXPECT_EQ(Text(panel, {1000, 1300}), "");
  panel->OnClickConfirm(nullptr);
  EXPECT_EQ(layer->getChildByTag(kNationalBonusPanelTag), nullptr);
}

}  // namespace
