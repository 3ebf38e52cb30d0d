/*
 * Drives the panel that picks units for a training through taps, preselection, confirm, the back
 * key, detail steps and sorting. The fixture gives the user one unit for each situation the panel
 * must tell apart, and Open attaches the listener and the limit before a test touches anything.
 * What is chosen and which unit has the focus are separate states, and the tests check them
 * separately. The sorting outlives a panel, so the fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DetailRecorder.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "TrainingFixture.h"

namespace {

using army_test::UnitPickFixture;
using Select = CPanelTrainingUnitSelect;
namespace spec = army_test::spec;

// Specs 1 to 4 are of type 1, spec 2 rises to level 3 at most and spec 3 is a restricted kind.
// Units: 10 and 18 free; 11 the main unit; 12 in training; 13 lent as support; 14 in a deck;
// 15 at its maximum level; 16 of type 0; 17 restricted.
class TrainingUnitSelectTest : public UnitPickFixture {
 protected:
  TrainingUnitSelectTest() {
    Select::ResetSorting();
    LoadData([](test_support::RecordEdits& edits) {
      army_test::TypeOneSpecs(edits);
      // Records count from 0, so record 2 is spec 3.
      edits.set(army_test::kUnitSpecType, 2, spec::kKind, uint8_t{1});
    });
    test_support::writeTrainingUnitSelectLayout(dir);
    // Each entry is a unit and its spec, with the level as an optional third value: unit 15 is of
    // spec 2 at level 3, as high as that spec goes.
    AddUnits({{10, 1}, {11, 1}, {12, 1}, {13, 4}, {14, 4}, {15, 2, 3}, {16, 5}, {17, 3}, {18, 4}});
    SetMainUnit(11);
    PutInTraining(12);
    LendAsSupport(13);
    PutInDeck(14);
    Refresh();
  }
  ~TrainingUnitSelectTest() override { Select::ResetSorting(); }
  // Opens the list for type 1 with room for the given number of units. The tag lets a test see
  // whether the panel has removed itself. A failure is reported with EXPECT and a null return,
  // because gtest's ASSERT macros can't be used in a function that returns a value.
  Select* Open(uint16_t most) {
    Select* select = Select::create(layer, 1);
    EXPECT_NE(select, nullptr);
    if (select == nullptr) return nullptr;
    select->SetListener(&listener);
    select->SetMaxUnits(most);
    layer->addChild(select, 0, Select::kTag);
    return select;
  }
  army_test::TrainingListener listener;
};

TEST_F(TrainingUnitSelectTest, ListsTheTypesUnitsBelowTheirMaximumLevel) {
  Select* select = Open(3);
  ASSERT_NE(select, nullptr);
  std::vector<uint64_t> ids = Ids(*select);
  std::sort(ids.begin(), ids.end());
  // Only 15, at its maximum, and 16, of another type, are left out. Units that can't be chosen are
  // still listed and carry a sign instead. The ids are sorted first because the row order depends
  // on the sorting.
  EXPECT_EQ(ids, (std::vector<uint64_t>{10, 11, 12, 13, 14, 17, 18}));
  EXPECT_EQ(Text(select, {1000, 1300, 1310}), "0/3");
  EXPECT_EQ(Text(select, {1000, 1300, 1330}), "7/20");
  struct Sign {
    uint64_t unit;
    int status;
  };
  // Status 1 marks the units a tap refuses, 2 the one in a deck, which can be chosen after a
  // caution, and 0 a free one.
  for (const Sign s : {Sign{10, 0}, Sign{11, 1}, Sign{12, 1}, Sign{13, 1}, Sign{14, 2}, Sign{17, 1}}) {
    EXPECT_EQ(Status(*select, s.unit), s.status) << s.unit;
  }
  engine::Node* first = select->FindChild(65);
  auto* row = dynamic_cast<CUnitMenuItem*>(first);
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->GetCard()->GetDBInfo().UnitDBID, 11u) << "not the main unit";
  // The numbers given to FindChild are not child tags: 66 leads to the node tagged 2120.
  EXPECT_EQ(select->FindChild(66), FindByTagPath(select, {2000, 2100, 2120}));
  EXPECT_EQ(select->FindChild(64), nullptr);
}

TEST_F(TrainingUnitSelectTest, TouchesChooseReplaceRefuseAndCaution) {
  struct Case {
    const char* name;
    uint16_t most;
    std::vector<uint64_t> taps;
    int answer;  // the warning's answer after the taps: 0 none, 1 OK, 2 Cancel
    std::vector<uint64_t> chosen;
    uint64_t focus;
    size_t warnings;
  };
  // A full list behaves differently by its limit: with one allowed, a new tap replaces the choice;
  // with more, it moves only the focus, and then even the unit in a deck raises no caution.
  // Cancelling the caution drops that unit and clears the focus, so 10 stays chosen without being
  // focused.
  const Case cases[] = {
      {"one allowed: a touch replaces", 1, {10, 18}, 0, {18}, 18, 0},
      {"one allowed: the chosen again clears", 1, {10, 10}, 0, {}, 0, 0},
      {"a chosen unit touched again leaves", 3, {10, 18, 10}, 0, {18}, 0, 0},
      {"the main unit is refused", 3, {11}, 0, {}, 0, 1},
      {"a unit in training is refused", 3, {12}, 0, {}, 0, 1},
      {"a lent unit is refused", 3, {13}, 0, {}, 0, 1},
      {"a restricted kind is refused", 3, {17}, 0, {}, 0, 1},
      {"at the limit only the focus moves", 2, {10, 18, 14}, 0, {10, 18}, 14, 0},
      {"a unit in a deck, kept on OK", 3, {14}, 1, {14}, 14, 1},
      {"a unit in a deck, dropped on Cancel", 3, {10, 14}, 2, {10}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select* select = Open(c.most);
    ASSERT_NE(select, nullptr);
    for (uint64_t unit : c.taps) Tap(*select, unit);
    EXPECT_EQ(Warnings(), c.warnings);
    // Only the deck caution has an answer that changes the choice: OnConfirm keeps the unit and
    // OnClose takes it out again.
    if (c.answer != 0) {
      auto* warning = Last<CPanelPopup_MeterialAlret>();
      ASSERT_NE(warning, nullptr);
      c.answer == 1 ? warning->OnConfirm(nullptr) : warning->OnClose(nullptr);
    }
    EXPECT_EQ(select->GetChosen(), c.chosen);
    EXPECT_EQ(select->GetSelectedUnit(), c.focus);
    for (uint64_t unit : c.chosen) EXPECT_TRUE(Locked(*select, unit)) << unit;
    EXPECT_EQ(Text(select, {1000, 1300, 1310}), std::to_string(c.chosen.size()) + "/" + std::to_string(c.most));
    // The cases share one layer, so warnings and panel must go before the next case opens its own.
    CloseWarnings();
    select->removeFromParent();
  }
}

TEST_F(TrainingUnitSelectTest, PreselectedUnitsConfirmAndTheBackKeyReport) {
  Select* select = Open(2);
  ASSERT_NE(select, nullptr);
  for (uint64_t unit : {18, 15, 10, 14}) select->SetSelectUnit(unit);  // 15 is not listed; 14 past the two
  // The chosen units keep the order in which they were set, not the order of their ids.
  EXPECT_EQ(select->GetChosen(), (std::vector<uint64_t>{18, 10}));
  select->OnConfirm(nullptr);
  EXPECT_EQ(layer->getChildByTag(Select::kTag), nullptr);
  select = Open(2);
  select->SetSelectUnit(10);
  select->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Select::kTag), nullptr);
  using Report = army_test::TrainingListener::Report;
  // Confirming reports 2 with the units in their chosen order. The back key reports 4 with no
  // units, although 10 was chosen at the time.
  EXPECT_EQ(listener.reports, (std::vector<Report>{{2, {18, 10}}, {4, {}}}));
}

TEST_F(TrainingUnitSelectTest, DetailStepsMoveOnlyTheFocusAndWrap) {
  Select* select = Open(3);
  ASSERT_NE(select, nullptr);
  const std::vector<uint64_t> order = Ids(*select);  // the seven listed rows
  ASSERT_EQ(order.size(), 7u);
  Tap(*select, 10);
  Tap(*select, 18);
  ASSERT_EQ(select->GetChosen(), (std::vector<uint64_t>{10, 18}));
  auto* detail = army_test::DetailRecorder::create(layer);
  ASSERT_NE(detail, nullptr);
  layer->addChild(detail);
  const size_t at = std::find(order.begin(), order.end(), 18u) - order.begin();
  // Adding 7 keeps the unsigned sum from going below zero: with 18 in row 0, offset -2 gives (0 +
  // 7 - 2) % 7 = 5, the last row but one.
  auto row = [&](int offset) { return order[(at + 7 + offset) % 7]; };
  // Next, then back three: through 18 and past its other side (wrapping at an end of the rows).
  IPanelUnitDetailInfo* face = detail;
  // The data is passed as the interface pointer, since converting the recorder itself to an
  // untyped pointer could give another address. The focus starts on 18, the last unit tapped.
  select->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  for (int n = 0; n < 3; ++n) select->CallbackMethod(IPanelUnitDetailInfo::kPrevious, face);
  EXPECT_EQ(detail->updates, (std::vector<uint64_t>{row(1), row(0), row(-1), row(-2)}));
  EXPECT_EQ(select->GetSelectedUnit(), row(-2));
  EXPECT_EQ(select->GetChosen(), (std::vector<uint64_t>{10, 18})) << "the steps choose nothing";
  EXPECT_TRUE(RowOf(*select, row(-2))->isSelected());
  for (uint64_t unit : {10u, 18u}) EXPECT_TRUE(Locked(*select, unit)) << unit;
  EXPECT_EQ(Text(select, {1000, 1300, 1310}), "2/3");
}

TEST_F(TrainingUnitSelectTest, SortsCycleOneToFourAndTheChoiceIsKept) {
  Select* select = Open(1);
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->GetSorting().sort, eSort_Level);
  // Tags 1 to 3 give the following sort and 4 wraps to the first; 0 and 5, outside the cycle, give
  // the first as well.
  const std::pair<int, eSort> cycle[] = {{1, eSort(2)}, {2, eSort(3)}, {3, eSort(4)}, {4, eSort(1)}, {0, eSort(1)},
                                         {5, eSort(1)}};
  for (const auto& [tag, sort] : cycle) {
    ChooseSort(*select, tag);
    EXPECT_EQ(select->GetSorting().sort, sort) << tag;
  }
  // Tag 2 sets sort 3, which differs from the sort after a reset, so finding it in the next panel
  // shows that it was kept.
  ChooseSort(*select, 2);
  select->removeFromParent();
  select = Open(1);
  EXPECT_EQ(select->GetSorting().sort, eSort(3)) << "the next opening keeps the sort";
}

}  // namespace
