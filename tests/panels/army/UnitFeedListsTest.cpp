#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetailRecorder.h"
#include "data/CallBackHandler.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;
namespace spec = army_test::spec;
constexpr uint8_t kSpecs = army_test::kUnitSpecType;

// What a list reports to its opener: the id and the DB ids handed over.
struct Opener : ICallBackHandler {
  struct Report {
    unsigned long id;
    std::vector<uint64_t> units;
    bool operator==(const Report&) const = default;
  };
  void CallbackMethod(unsigned long id, void* data) override {
    Report report{id, {}};
    if (id == 12 && data) report.units = {*static_cast<uint64_t*>(data)};
    if (id == 13 && data) report.units = *static_cast<std::vector<uint64_t>*>(data);
    reports.push_back(report);
  }
  std::vector<Report> reports;
};

class UnitFeedListsTest : public UnitPickFixture {
 protected:
  UnitFeedListsTest() { ResetAll(); }
  ~UnitFeedListsTest() override { ResetAll(); }
  static void ResetAll() {
    CPanelBaseUnitSelect::ResetSorting();
    CPanelLimitRaiseBaseUnitSelect::ResetSorting();
    CPanelMeterialUnitSelect::ResetSorting();
    CPanelLimitRaiseMaterialUnitSelect::ResetSorting();
  }
  template <class List>
  List* Shown(List* list) {
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return nullptr;
    list->SetHandler(&opener);
    layer->addChild(list, 0, List::kTag);
    return list;
  }
  Opener opener;
};

// Specs: u has grade u % 8; the edits make 11 (grade 3) kind 2 and 4 kind 1.
void Kinds(test_support::RecordEdits& edits) {
  edits.set(kSpecs, 10, spec::kKind, uint8_t{2}).set(kSpecs, 3, spec::kKind, uint8_t{1});
}

TEST_F(UnitFeedListsTest, TheListsShowTheirOwnUnits) {
  LoadData([](test_support::RecordEdits& edits) {
    Kinds(edits);
    edits.set(kSpecs, 5, spec::kMaxLimitRaise, uint8_t{0});  // spec 6 is at its maximum from the start
  });
  // 1, 2 spec 1 (a pair); 3 spec 2 alone; 4 spec 11 (grade 3, kind 2); 5 spec 3 (grade 3: 4 is its
  // partner); 6, 7 spec 6 but at the maximum limit raise; 8 spec 7 alone at level 30 (its maximum); 9 kind 1.
  AddUnits({{1, 1}, {2, 1}, {3, 2}, {4, 11}, {5, 3}, {6, 6}, {7, 6}, {8, 7, 30}, {9, 4}});
  User().RefreshUnitCards();
  struct Case {
    const char* list;
    CUnitSelectList* panel;
    std::vector<uint64_t> listed;  // as a set
  };
  auto sorted = [](std::vector<uint64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  CPanelBaseUnitSelect* base = Shown(CPanelBaseUnitSelect::create(layer));
  CPanelLimitRaiseBaseUnitSelect* raiseBase = Shown(CPanelLimitRaiseBaseUnitSelect::create(layer));
  CPanelMeterialUnitSelect* material = CPanelMeterialUnitSelect::create(layer);
  material->SetBaseUnitDBID(3);
  Shown(material);
  // The base of spec 3 (grade 3): only its partners, its spec's units and kind 2 of grade 3.
  CPanelLimitRaiseMaterialUnitSelect* raiseMaterial = Shown(CPanelLimitRaiseMaterialUnitSelect::create(layer, 5, 1));
  ASSERT_TRUE(base && raiseBase && material && raiseMaterial);
  const Case cases[] = {
      {"enhancement base", base, {1, 2, 3, 4, 5, 6, 7, 9}},
      {"limit-raise base", raiseBase, {1, 2, 5}},
      {"enhancement material", material, {1, 2, 4, 5, 6, 7, 8, 9}},
      {"limit-raise material", raiseMaterial, {4}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(Ids(*c.panel)), c.listed) << c.list;
  // Kind 1 first in the enhancement's list.
  EXPECT_EQ(Ids(*material).front(), 9u);
  EXPECT_EQ(Text(raiseBase, {1000, 1300, 1320}), "3/20");
  EXPECT_EQ(Text(base, {1000, 1300, 1330}), "8/20");
  EXPECT_EQ(Status(*base, 4), 1);  // kind 2
  EXPECT_EQ(Status(*base, 9), 1);  // kind 1
  EXPECT_EQ(Status(*material, 4), 1);
  EXPECT_EQ(Status(*material, 9), 0);
}

TEST_F(UnitFeedListsTest, ABaseIsChosenOnceReportedAndChosenAgainOnReopening) {
  AddUnits({{1, 1}, {2, 2}});
  LendAsSupport(2);
  Refresh();
  CPanelBaseUnitSelect* list = Shown(CPanelBaseUnitSelect::create(layer));
  ASSERT_NE(list, nullptr);
  Tap(*list, 2);
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(list->GetSelectedUnit(), 0u);
  list->OnConfirm(nullptr);
  EXPECT_EQ(opener.reports, (std::vector<Opener::Report>{{12, {0}}}));
  EXPECT_EQ(layer->getChildByTag(CPanelBaseUnitSelect::kTag), nullptr);
  list = CPanelBaseUnitSelect::create(layer);
  list->SetSelectUnit(1);  // before it is shown, as the opener does
  Shown(list);
  EXPECT_EQ(list->GetSelectedUnit(), 1u);
  EXPECT_TRUE(RowOf(*list, 1)->isSelected());
  list->keyBackClicked();
  EXPECT_EQ(opener.reports.back(), (Opener::Report{11, {}}));
}

TEST_F(UnitFeedListsTest, TheLimitRaiseBaseListStartsOnGradeAndTogglesItsChoice) {
  AddUnits({{1, 1}, {2, 1}});
  CPanelLimitRaiseBaseUnitSelect* list = Shown(CPanelLimitRaiseBaseUnitSelect::create(layer));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSorting().sort, eSort_Grade);
  Tap(*list, 1);
  Tap(*list, 1);
  EXPECT_EQ(list->GetSelectedUnit(), 0u);
  ChooseSort(*list, 0);
  list->removeFromParent();
  list = Shown(CPanelLimitRaiseBaseUnitSelect::create(layer));
  EXPECT_EQ(list->GetSorting().sort, eSort_Level);  // only the first opening sorts by grade
  EXPECT_EQ(list->FindChild(46), list->GetRows().front());
  EXPECT_NE(list->FindChild(47), nullptr);
}

TEST_F(UnitFeedListsTest, MaterialsStopAtTwentyAndCautionsCancelOnlyTheLastUnit) {
  for (uint64_t id = 1; id <= 22; ++id) AddUnits({{id, static_cast<uint16_t>(1 + id % 2)}});
  User().vip.UnitSlotPurchases = 1;
  PutInDeck(21);
  Refresh();
  CPanelMeterialUnitSelect* list = Shown(CPanelMeterialUnitSelect::create(layer));
  ASSERT_NE(list, nullptr);
  for (uint64_t id = 1; id <= 19; ++id) Tap(*list, id);
  Tap(*list, 21);  // the twentieth, with a caution
  ASSERT_EQ(Warnings(), 1u);
  Last<CPanelPopup_MeterialAlret>()->OnClose(nullptr);
  EXPECT_EQ(list->GetChosen().size(), 19u);
  EXPECT_FALSE(Locked(*list, 21));
  Tap(*list, 20);
  Tap(*list, 22);  // the twenty-first only moves the highlight
  EXPECT_EQ(list->GetChosen().size(), 20u);
  EXPECT_EQ(list->GetSelectedUnit(), 22u);
  EXPECT_FALSE(Locked(*list, 22));
  EXPECT_EQ(Text(list, {1000, 1300, 1310}), "20/20");
  list->OnConfirm(nullptr);
  ASSERT_EQ(opener.reports.size(), 1u);
  EXPECT_EQ(opener.reports[0].id, 13u);
  EXPECT_EQ(opener.reports[0].units.size(), 20u);
  EXPECT_EQ(opener.reports[0].units.back(), 20u);
}

// The detail's steps move the highlight over the rows (wrapping at an end); the chosen materials
// stay as they were.
TEST_F(UnitFeedListsTest, MaterialDetailStepsMoveOnlyTheHighlight) {
  AddUnits({{1, 1}, {2, 1}, {3, 1}});
  CPanelMeterialUnitSelect* list = Shown(CPanelMeterialUnitSelect::create(layer));
  ASSERT_NE(list, nullptr);
  const std::vector<uint64_t> order = Ids(*list);
  ASSERT_EQ(order.size(), 3u);
  Tap(*list, order[2]);
  auto* detail = army_test::DetailRecorder::create(layer);
  ASSERT_NE(detail, nullptr);
  layer->addChild(detail);
  IPanelUnitDetailInfo* face = detail;
  list->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  list->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  EXPECT_EQ(detail->updates, (std::vector<uint64_t>{order[0], order[1]}));
  EXPECT_EQ(list->GetSelectedUnit(), order[1]);
  EXPECT_EQ(list->GetChosen(), std::vector<uint64_t>{order[2]});
  EXPECT_TRUE(Locked(*list, order[2]));
  EXPECT_FALSE(Locked(*list, order[1]));
  EXPECT_EQ(Text(list, {1000, 1300, 1310}), "1/20");
}

TEST_F(UnitFeedListsTest, MaterialsStopOnceTheBaseWouldReachItsMaximumLevel) {
  // Spec 2 gives 1000 experience as a material; the base (spec 1) stops at level 3 (550).
  LoadData([](test_support::RecordEdits& edits) {
    edits.set(kSpecs, 1, spec::kMaterialExperience, uint32_t{300});
    edits.set(kSpecs, 0, spec::kMaxLevel, uint8_t{3});
  });
  AddUnits({{1, 1}, {2, 2}, {3, 2}, {4, 2}});
  CPanelMeterialUnitSelect* list = CPanelMeterialUnitSelect::create(layer);
  list->SetBaseUnitDBID(1);
  Shown(list);
  Tap(*list, 2);  // 300: level 2
  Tap(*list, 3);  // 600: level 3, still taken
  Tap(*list, 4);  // no more
  EXPECT_EQ(list->GetChosen(), (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(Text(list, {1000, 1300, 1320}), "2");
  EXPECT_EQ(Text(list, {1000, 1300, 1350}), "1300");  // (300 × 0.5 + 500) × 2
}

TEST_F(UnitFeedListsTest, LimitRaiseMaterialsStayWithinTheAllowance) {
  // A base of spec 1 at limit raise 0 with no points: 1 − 1 + 3 = 3 points may be chosen from
  // its twins.
  AddUnits({{1, 1}, {2, 1, 1, 0, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
  SetMainUnit(6);
  Refresh();
  CPanelLimitRaiseMaterialUnitSelect* list = Shown(CPanelLimitRaiseMaterialUnitSelect::create(layer, 1, 1));
  ASSERT_NE(list, nullptr);
  Tap(*list, 2);  // limit raise 2: 5 points
  EXPECT_EQ(PopupText(), "Too many points");
  EXPECT_TRUE(list->GetChosen().empty());
  ClosePopup();
  Tap(*list, 6);  // the main unit
  EXPECT_EQ(Warnings(), 1u);
  for (uint64_t id : {3, 4, 5}) Tap(*list, id);
  EXPECT_EQ(list->GetChosen(), (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_EQ(list->ChosenPoints(), 3u);
  EXPECT_EQ(Text(list, {1000, 1300, 1320}), "3/1");
  EXPECT_EQ(Text(list, {1000, 1300, 1310}), "10404");  // ((120 × 1700 / 100) × 170 / 100) × 3, grade 1
}

}  // namespace
