/*
 * Checks the unit sale from picking to the finished request: the total, the limit of 20, units
 * that are blocked or need a caution, and the popups before anything is sent. Taps fill the sell
 * list, OnSell opens one or two popups, and the answer to the last decides whether the proxy
 * receives the ids. Cards leave the player state when UnitSellComplete is called, which the test
 * does in place of the server. The final test compares the detail button's sound across four pick
 * lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AudioEngine.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelUnitSell.h"
#include "state/SettingInfoMgr.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;
namespace spec = army_test::spec;
constexpr uint8_t kSpecs = army_test::kUnitSpecType;

class UnitSellTest : public UnitPickFixture {
 protected:
  // The sale keeps its sort beyond the panel's life, so a test would otherwise start with the one
  // before it.
  UnitSellTest() { CPanelUnitSell::ResetSorting(); }
  ~UnitSellTest() override { CPanelUnitSell::ResetSorting(); }
  CPanelUnitSell* Open() { return UnitPickFixture::Open<CPanelUnitSell>(IPanelUnitSell::kTag); }
  // The barracks popup's shown style (0 none) and its number label.
  std::pair<int, std::string> Asked() const {
    CPanelPopupBarracks* popup = Last<CPanelPopupBarracks>();
    if (popup == nullptr) return {0, ""};
    // Style 1 is the confirmation and style 2 the high grade warning. Both are children of one
    // popup, so the visible one tells which question is being asked.
    for (int style : {1, 2}) {
      engine::Node* shown = popup->getChildByTag(style);
      if (shown && shown->isVisible()) return {style, Text(shown, {102})};
    }
    return {0, ""};
  }
};

TEST_F(UnitSellTest, TheTotalAddsBasePricesAndExperienceByGrade) {
  // Specs 8 and 16 are of grade 0, priced 100 and 200.
  test_support::GameDataSetShape shape;
  // Spec 16 is record 15, so the data set needs at least 16 unit specs for the second price to
  // have a record.
  shape.unitSpecs = 16;
  LoadData(
      [](test_support::RecordEdits& edits) {
        edits.set(kSpecs, 7, spec::kSalePrice, uint32_t{100}).set(kSpecs, 15, spec::kSalePrice, uint32_t{200});
      },
      shape);
  // Unit 1 has 1000 experience, worth 1000 × 0.02 = 20 at grade 0; unit 2 has none and adds just
  // its base price.
  AddUnits({{1, 8, 1, 1000}, {2, 16}});
  CPanelUnitSell* panel = Open();
  ASSERT_NE(panel, nullptr);
  Tap(*panel, 1);
  Tap(*panel, 2);
  EXPECT_EQ(panel->GetSellList(), (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(panel->GetTotalPrice(), 320u);  // 100 + 1000 × 0.02 + 200
  EXPECT_EQ(Text(panel, {2000, 2100, 2120, 2121}), "320");
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "2/20");
  EXPECT_EQ(Text(panel, {1000, 1300, 1320}), "max 20");
  EXPECT_EQ(Text(panel, {1000, 1300, 1330}), "2/20");
  EXPECT_TRUE(Locked(*panel, 1));
  panel->OnSell(nullptr);
  EXPECT_EQ(Asked(), (std::pair<int, std::string>{1, "320"}));
  Last<CPanelPopupBarracks>()->OnOk(nullptr);
  EXPECT_EQ(proxy.sold, (std::vector<std::vector<uint64_t>>{{1, 2}}));
  IPanelUnitSell* face = panel;
  // Sending the request is not the end of the sale: the cards, the sell list and the total are
  // cleared by this call.
  face->UnitSellComplete();
  EXPECT_EQ(User().GetUnitCardByDBID(1), nullptr);
  EXPECT_EQ(User().GetUnitCardByDBID(2), nullptr);
  EXPECT_TRUE(panel->GetSellList().empty());
  EXPECT_TRUE(Ids(*panel).empty());
  EXPECT_EQ(Text(panel, {2000, 2100, 2120, 2121}), "0");
}

TEST_F(UnitSellTest, AHighGradeUnitWarnsBeforeTheConfirmation) {
  AddUnits({{1, 5}, {2, 2}});  // grades 5 and 2
  CPanelUnitSell* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnSell(nullptr);  // nothing chosen
  EXPECT_EQ(Asked().first, 0);
  // The low grade is tapped first, so the warning must come from a look at the whole list and not
  // just at its first unit.
  Tap(*panel, 2);
  Tap(*panel, 1);
  panel->OnSell(nullptr);
  EXPECT_EQ(Asked(), (std::pair<int, std::string>{2, "0"}));
  Last<CPanelPopupBarracks>()->OnCancel(nullptr);  // any answer leads on
  EXPECT_EQ(Asked().first, 1);
  EXPECT_TRUE(proxy.sold.empty());
  // Here Cancel does end the sale: the popup is gone and nothing was sent, whereas the warning
  // before it moved on to the confirmation.
  Last<CPanelPopupBarracks>()->OnCancel(nullptr);
  EXPECT_TRUE(proxy.sold.empty());
  EXPECT_EQ(Asked().first, 0);
}

TEST_F(UnitSellTest, BlockedUnitsStayOutAndADeckUnitAsksAndCanBeCancelled) {
  AddUnits({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // Three usages, two outcomes: the main unit and the lent one are refused with a warning, the
  // deck unit is accepted with a caution. Unit 4 is free and serves as the comparison.
  SetMainUnit(1);
  LendAsSupport(2);
  PutInDeck(3);
  Refresh();
  CPanelUnitSell* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Status(*panel, 1), 1);
  EXPECT_EQ(Status(*panel, 3), 2);
  EXPECT_EQ(Status(*panel, 4), 0);
  Tap(*panel, 1);
  Tap(*panel, 2);
  EXPECT_TRUE(panel->GetSellList().empty());
  EXPECT_EQ(Warnings(), 2u);
  EXPECT_EQ(panel->GetSelectedUnit(), 2u);  // still the unit for the detail
  // Clears the two refusals so that the count of 1 further down belongs to the deck unit alone.
  CloseWarnings();
  Tap(*panel, 4);
  Tap(*panel, 3);  // taken with a caution
  EXPECT_EQ(panel->GetSellList(), (std::vector<uint64_t>{4, 3}));
  ASSERT_EQ(Warnings(), 1u);
  // The unit went into the list before the question was answered, so cancelling has to take out
  // unit 3 and leave unit 4 in place.
  Last<CPanelPopup_MeterialAlret>()->OnClose(nullptr);  // Cancel
  EXPECT_EQ(panel->GetSellList(), (std::vector<uint64_t>{4}));
  EXPECT_FALSE(Locked(*panel, 3));
  EXPECT_TRUE(Locked(*panel, 4));
  Tap(*panel, 3);
  Last<CPanelPopup_MeterialAlret>()->OnConfirm(nullptr);  // kept
  EXPECT_EQ(panel->GetSellList(), (std::vector<uint64_t>{4, 3}));
  Tap(*panel, 4);  // a chosen unit again leaves the list and the current unit
  EXPECT_EQ(panel->GetSellList(), (std::vector<uint64_t>{3}));
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);
}

TEST_F(UnitSellTest, TheTwentyFirstTapOnlyPicksTheUnitForTheDetail) {
  // The specs run from 1 to 4. The 21 units need more than the basic 20 slots, hence the one
  // purchase below.
  for (uint64_t id = 1; id <= 21; ++id) AddUnits({{id, static_cast<uint16_t>(1 + id % 4)}});
  User().vip.UnitSlotPurchases = 1;  // 25 slots
  CPanelUnitSell* panel = Open();
  ASSERT_NE(panel, nullptr);
  for (uint64_t id = 1; id <= 21; ++id) Tap(*panel, id);
  EXPECT_EQ(panel->GetSellList().size(), 20u);
  EXPECT_EQ(panel->GetSelectedUnit(), 21u);
  EXPECT_FALSE(Locked(*panel, 21));
  panel->OnOpenUnitDetailInfo(nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->shown, 21u);
  // Unlike in the barracks, the detail opened from the sale offers no stepping to other units.
  EXPECT_FALSE(detail->steps);
  Tap(*panel, 5);  // out
  // Unit 21 is already the current unit but not in the list, so with a place free this tap adds
  // it, at the end, and does not deselect it.
  Tap(*panel, 21);
  EXPECT_EQ(panel->GetSellList().size(), 20u);
  EXPECT_EQ(panel->GetSellList().back(), 21u);
}

TEST_F(UnitSellTest, AFreshProcessSortsTheWeakestFirstAndTheChoiceSurvivesClosing) {
  AddUnits({{1, 1, 5}, {2, 2, 1}, {3, 3, 9}});
  CPanelUnitSell* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_Level);
  // Levels are 5, 1 and 9, so the ids come as 2, 1, 3, the reverse of the barracks, which starts
  // with the highest level.
  EXPECT_EQ(Ids(*panel), (std::vector<uint64_t>{2, 1, 3}));  // level ascending
  Tap(*panel, 1);
  ChooseSort(*panel, 1);  // sort 2, the grade
  EXPECT_TRUE(Locked(*panel, 1));  // the choice outlives the re-sort
  panel->removeFromParent();
  panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_Grade);
  // The sort is kept across openings, the picked units are not: a new panel starts with an empty
  // sell list.
  EXPECT_TRUE(panel->GetSellList().empty());
}

// UI sound 4 on the detail button of the sale and the main unit change, with or without a unit
// to show; the feeds' lists play none.
TEST_F(UnitSellTest, TheDetailButtonSoundsInTheSaleAndTheMainUnitChange) {
  AddUnits({{1, 1}, {2, 2}});
  singleton<CSettingInfoMgr>::InstancePtr()->settings.effectSound = true;
  const auto detailSounds = [] {
    int sounds = 0;
    for (const std::string& call : engine::AudioEngine::instance().calls()) {
      // Adds 1 for each recorded call that names the sound file, so other sounds do not count.
      sounds += call.find("sound/effect/ui/ui_04.mp3") != std::string::npos;
    }
    return sounds;
  };
  struct Case {
    const char* list;
    CUnitSelectList* (*make)(CSceneBase*);
    int sounds;  // per press
  };
  const Case cases[] = {
      {"sale", [](CSceneBase* s) -> CUnitSelectList* { return CPanelUnitSell::create(s); }, 1},
      {"main unit", [](CSceneBase* s) -> CUnitSelectList* { return CPanelMainUnitChange::create(s); }, 1},
      {"base", [](CSceneBase* s) -> CUnitSelectList* { return CPanelBaseUnitSelect::create(s); }, 0},
      {"material", [](CSceneBase* s) -> CUnitSelectList* { return CPanelMeterialUnitSelect::create(s); }, 0},
  };
  for (const Case& c : cases) {
    CUnitSelectList* list = c.make(layer);
    ASSERT_NE(list, nullptr) << c.list;
    layer->addChild(list);
    // Drops what was recorded up to here, including the previous case, so the count covers the two
    // presses below.
    engine::AudioEngine::instance().clearCalls();
    list->OnOpenUnitDetailInfo(nullptr);  // nothing chosen
    Tap(*list, 2);
    list->OnOpenUnitDetailInfo(nullptr);
    // One press without a unit and one with unit 2: two sounds where the list plays them, none for
    // the feeds.
    EXPECT_EQ(detailSounds(), 2 * c.sounds) << c.list;
    // The detail is a child of the layer and not of the list, so it has to be removed separately
    // before the next case.
    if (engine::Node* shown = layer->getChildByTag(IPanelUnitDetailInfo::kTag)) shown->removeFromParent();
    list->removeFromParent();
  }
}

}  // namespace
