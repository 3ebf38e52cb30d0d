/*
 * Drives the panel that picks a new main unit, from the tap on a unit to the request and its
 * completion. The fixture supplies the player's units, the layer, a proxy that collects requests
 * and the recorded detail panel; tests change unit states, call Refresh, open the panel and tap. A
 * change goes out after the confirm question is answered with 1. The sorting is shared state that
 * outlives a panel, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/UnitPickRules.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;

class MainUnitChangeTest : public UnitPickFixture {
 protected:
  // The sorting is kept outside the panel object; without a reset on both sides, a sort chosen in
  // one test would order the list of the next.
  MainUnitChangeTest() { CPanelMainUnitChange::ResetSorting(); }
  ~MainUnitChangeTest() override { CPanelMainUnitChange::ResetSorting(); }
  CPanelMainUnitChange* Open() { return UnitPickFixture::Open<CPanelMainUnitChange>(IPanelMainUnitChange::kTag); }
  // Plays the confirm popup's part: 1 agrees, 2 declines. The data is the address of a local,
  // valid just for the length of the call.
  void Answer(CPanelMainUnitChange& panel, int result) { panel.CallbackMethod(CPanelMainUnitChange::eConfirm, &result); }
};

TEST_F(MainUnitChangeTest, UnitsThatCannotLeadAreMarkedAndRefused) {
  LoadData([](test_support::RecordEdits& edits) {
    edits.set(army_test::kUnitSpecType, 5, army_test::spec::kKind, uint8_t{1});  // spec 6, a material kind
  });
  AddUnits({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
  SetMainUnit(1);
  PutInTraining(2);
  LendAsSupport(3);
  PutInDeck(4);
  Refresh();
  CPanelMainUnitChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Unit 5 is in none of the special states, so it gives the refused taps below an earlier choice
  // to keep.
  Tap(*panel, 5);
  ASSERT_EQ(panel->GetSelectedUnit(), 5u);
  struct Case {
    uint64_t unit;
    bool refused;
  };
  // Unit 4 comes last because its tap succeeds and replaces unit 5, which the refused cases still
  // expect to find chosen. Being in a deck does not refuse a unit.
  const Case cases[] = {{1, true}, {2, true}, {3, true}, {6, true}, {4, false}};
  for (const Case& c : cases) {
    // Warnings left from the tap before would be added to this tap's count.
    CloseWarnings();
    EXPECT_EQ(Status(*panel, c.unit), c.refused ? 1 : 0) << c.unit;
    Tap(*panel, c.unit);
    EXPECT_EQ(Warnings(), c.refused ? 1u : 0u) << c.unit;
    EXPECT_EQ(panel->GetSelectedUnit(), c.refused ? 5u : c.unit) << c.unit;  // a refusal keeps the choice
    EXPECT_EQ(RowOf(*panel, panel->GetSelectedUnit())->isSelected(), true) << c.unit;
  }
  Tap(*panel, 4);  // the chosen unit again clears
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "6/20");
}

TEST_F(MainUnitChangeTest, TheChangeAsksFirstAndNeverForTheMainUnit) {
  AddUnits({{1, 1}, {2, 2}});
  SetMainUnit(1);
  Refresh();
  CPanelMainUnitChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnMainUnitChange(nullptr);  // nothing chosen
  EXPECT_EQ(layer->getChildByTag(400047), nullptr);
  Tap(*panel, 2);
  panel->OnMainUnitChange(nullptr);
  EXPECT_EQ(PopupText(), "Change it?");
  // Declining sends nothing but leaves unit 2 chosen, so the next answer can send it without
  // another tap.
  Answer(*panel, 2);
  EXPECT_TRUE(proxy.mainUnits.empty());
  Answer(*panel, 1);
  EXPECT_EQ(proxy.mainUnits, (std::vector<uint64_t>{2}));
}

TEST_F(MainUnitChangeTest, SteppingTheDetailMovesTheChoice) {
  AddUnits({{1, 1, 3}, {2, 2, 2}, {3, 3, 1}});
  CPanelMainUnitChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Levels 3, 2 and 1 fix the order, so the step forward from unit 1 must reach unit 2.
  ASSERT_EQ(Ids(*panel), (std::vector<uint64_t>{1, 2, 3}));  // sort 1: the highest level first
  Tap(*panel, 1);
  panel->OnOpenUnitDetailInfo(nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->steps);
  // Converted to the interface before it becomes a void pointer, since an object and its interface
  // base can have different addresses.
  IPanelUnitDetailInfo* face = detail;
  panel->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  EXPECT_EQ(detail->updates, (std::vector<uint64_t>{2}));
  EXPECT_EQ(panel->GetSelectedUnit(), 2u);
  panel->OnMainUnitChange(nullptr);
  Answer(*panel, 1);
  EXPECT_EQ(proxy.mainUnits, (std::vector<uint64_t>{2}));
}

TEST_F(MainUnitChangeTest, SuccessStoresTheMainUnitAndReopensThePlayerInformation) {
  AddUnits({{1, 1}, {2, 2}});
  SetMainUnit(1);
  Refresh();
  CPanelMainUnitChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  Tap(*panel, 2);
  IPanelMainUnitChange* face = panel;
  // Uses the choice still standing, unit 2, and takes the panel off the layer, so the panel is not
  // touched afterwards.
  face->MainUnitChangeComplete();
  EXPECT_EQ(User().basic.Profile.MainUnitDBID, 2u);
  EXPECT_TRUE(User().GetUnitCardByDBID(2)->IsMainUnit());
  EXPECT_EQ(layer->getChildByTag(IPanelMainUnitChange::kTag), nullptr);
  EXPECT_NE(layer->getChildByTag(CPanelMainUnitChange::kPlayerInfoTag), nullptr);
}

TEST_F(MainUnitChangeTest, SortsCycleFromSixToOneAndSurviveClosing) {
  struct Case {
    int tag;
    eSort sort;
  };
  // The tag is the current sort and the result the next one: 5 gives SupplyPoint, while 6 wraps to
  // Level, as 0 and -1 do.
  const Case cases[] = {{0, eSort_Level}, {4, eSort_UnitType}, {5, eSort_SupplyPoint}, {6, eSort_Level}, {-1, eSort_Level}};
  for (const Case& c : cases) EXPECT_EQ(unit_pick::CycledSort(c.tag), c.sort) << c.tag;
  CPanelMainUnitChange* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_Level);  // a fresh process
  ChooseSort(*panel, 5);
  panel->removeFromParent();
  // A new panel, which can know the earlier choice just from the shared sorting.
  panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_SupplyPoint);
}

}  // namespace
