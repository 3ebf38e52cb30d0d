/*
 * Drives the barracks unit list as a player would and checks its rows, labels and popups. The
 * fixture writes a small data set, art and layouts to disk, loads them and registers recorders for
 * the detail and shop panels; tests then put cards in the player state, open the list and act on
 * it by tap, tag path or callback. The sort choice outlives a panel, so it is reset before and
 * after each test. Requests are counted but get no reply, so a test that needs one changes the
 * player state and calls the handler itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/BaseCampPanels.h"
#include "DetailRecorder.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/TagTableLayout.h"
#include "engine/MenuItem.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "state/SettingInfoMgr.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using test_support::PanelFixture;

constexpr uint8_t kBarracksType = 9;
constexpr size_t kSlotsAtLevel1 = 616;  // the barracks record's slot counts by level
// Replaces the slot count of level 1, so the list has 20 rows until UnitSlotPurchases adds more.
constexpr uint8_t kSlots = 20;
constexpr int kNoticeTag = 11;  // the card view's upgradable badge

class UnitListTest : public PanelFixture {
 protected:
  // The order matters: the edited data set has to be on disk before InitExternalFiles loads it,
  // and the recorders are registered after the army panels because a later registration for a tag
  // replaces an earlier one.
  UnitListTest() {
    test_support::RecordEdits edits;
    edits.set(kBarracksType, 0, kSlotsAtLevel1, kSlots);
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeUnitRowArt(dir);
    test_support::writeUnitListLayout(dir);
    SetTexts("ui", {{11403, "%d/%d"}, {11711, "Slots"}, {2, "Notice"}, {105, "Gold"}});
    SetTexts("system", {{50048, "Buy for %d to have %d?"}, {50049, "Now %d slots"}, {50050, "No more"},
                        {3302, "Not enough gold"}});
    // Level 1 reads the count written at kSlotsAtLevel1. The edit covers that level alone, so
    // another level here would use a slot count the fixture did not set.
    User().baseCamp.Buildings[1].Level = 1;
    CPanelUnitList::ResetSorting();
    RegisterArmyPanels();
    CPanelRegistry::Instance().Register(IPanelUnitDetailInfo::kTag, [this](CSceneBase* scene) -> CPanelBase* {
      detail = army_test::DetailRecorder::create(scene);
      return detail;
    });
    CPanelRegistry::Instance().Register(400019, [this](CSceneBase* scene) -> CPanelBase* {
      shop = test_support::ShopStandIn::create(scene);
      return shop;
    });
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // The request is counted and dropped: it is not run and the network lock is not released, so
    // the first request of a test stays outstanding.
    SetGameRequestObserver([this](const ISession::GameRequest&) { ++sent; });
  }
  ~UnitListTest() override {
    // The observer captures this, so it must be gone before the fixture is; a later request would
    // otherwise write to a destroyed counter.
    SetGameRequestObserver(nullptr);
    CPanelUnitList::ResetSorting();
  }

  // Units of these DB ids with spec id = level = the id.
  void AddUnits(std::initializer_list<uint64_t> ids) {
    // The id doubles as the level, which is cut to eight bits: 255 is the highest id that keeps
    // its order, while 256 would become level 0. Under the default sort a higher id therefore gets
    // an earlier row.
    for (uint64_t id : ids) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      unit.SpecID = static_cast<uint16_t>(id);
      unit.Level = static_cast<uint8_t>(id);
      User().AddUnitCard(&unit);
    }
  }

  // The barracks through the registry, on the layer, rows built (no updater: the art is there).
  CPanelUnitList* Open() {
    CPanelBase* made = CPanelRegistry::Instance().Create(CPanelUnitList::kTag, layer);
    auto* panel = dynamic_cast<CPanelUnitList*>(made);
    // A failure is recorded but does not end the test. Null is returned then, so callers need
    // their own ASSERT before they use the panel.
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelUnitList::kTag);
    return panel;
  }
  // One entry per row, with 0 for a row without a card, so the result is as long as the slot count
  // and also shows where the empty rows are.
  static std::vector<uint64_t> Ids(const CPanelUnitList& panel) {
    std::vector<uint64_t> ids;
    for (const CUnitMenuItem* row : panel.GetRows()) ids.push_back(row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0);
    return ids;
  }
  // Takes a row index, not a unit id, so the target depends on the current sort. An index past the
  // last row throws.
  static void Tap(CPanelUnitList& panel, size_t row) { panel.OnUnitItemSelected(panel.GetRows().at(row)); }
  // Plays the part of a closing popup: id tells which question was asked, result is the button. In
  // these tests 1 accepts and 2 declines. The panel gets a pointer to the parameter, which is
  // valid during the call only.
  static void Answer(CPanelUnitList& panel, unsigned long id, int result) { panel.CallbackMethod(id, &result); }
  // Entries of the sort box are tagged one below the sort they choose: tag 2 gives sort 3, tag 4
  // gives sort 5.
  static void ChooseSort(CPanelUnitList& panel, int comboTag) {
    panel.OnSortItemSelected(FindByTagPath(&panel, {1000, 1100, 1140, comboTag}));
  }
  // A missing node counts as not visible, so a false result does not prove that the node exists.
  static bool Visible(CPanelUnitList& panel, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(&panel, path);
    return node && node->isVisible();
  }
  void SetGold(uint32_t gold) { User().resource.Amounts[_sUserResourceInfo::kGold] = gold; }

  // Filled by the registered factories at creation; null means that no such panel was opened.
  army_test::DetailRecorder* detail = nullptr;
  test_support::ShopStandIn* shop = nullptr;
  int sent = 0;
};

TEST_F(UnitListTest, ARowPerSlotHoldsTheUnitsFirstAndCountsThem) {
  AddUnits({3, 1, 2});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Sort 0 (no upgrades): level descending.
  std::vector<uint64_t> expected(kSlots, 0);
  // Level equals id, so the order is 3, 2, 1, followed by 17 zeros for the empty rows. The label
  // counts cards, not rows, hence 3/20.
  expected[0] = 3, expected[1] = 2, expected[2] = 1;
  EXPECT_EQ(Ids(*panel), expected);
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "3/20");
  EXPECT_EQ(etcRow, std::vector<bool>{false});
}

TEST_F(UnitListTest, TheFirstOpeningSortsByDefaultAndLaterOpeningsKeepTheChoice) {
  AddUnits({1, 2});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_Default);
  ChooseSort(*panel, 4);  // sort 5, the unit type
  // Sets the type filter to 3 while the type sort is on. The following switch to the damage sort
  // must leave it alone, as the last check expects it to be still 3.
  panel->OnFilterItemSelected(FindByTagPath(panel, {1000, 1100, 1130, 3}));
  ChooseSort(*panel, 2);  // sort 3 with damage class 0
  panel->OnFilterItemSelected(FindByTagPath(panel, {1000, 1100, 1120, 4}));
  panel->removeFromParent();
  // A new panel object that starts from the stored choice: no ResetSorting runs between the two
  // openings.
  panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetSorting().sort, eSort_Damage);
  EXPECT_EQ(panel->GetSorting().damageFilter, eFilter{4});
  EXPECT_EQ(panel->GetSorting().typeFilter, eFilter{3});
}

TEST_F(UnitListTest, EachSortShowsItsOwnTabRow) {
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  struct Case {
    int comboTag;
    eSort sort;
    bool damageTabs, typeTabs;
  };
  // Sorts 3 and 5 bring up their own row of tabs, the others neither. Tags 6 and 99 stand for no
  // sort and must lead to the default one.
  const Case cases[] = {{2, eSort_Damage, true, false}, {4, eSort_UnitType, false, true},
                        {0, eSort_Level, false, false}, {5, eSort_SupplyPoint, false, false},
                        {6, eSort_Default, false, false}, {99, eSort_Default, false, false}};
  for (const Case& c : cases) {
    if (c.comboTag <= 5) {
      ChooseSort(*panel, c.comboTag);
    } else {
      // Tags above 5 go on a bare item that carries nothing but the tag, which shows that the
      // handler decides by tag.
      engine::MenuItem* stray = engine::MenuItem::create();
      stray->setTag(c.comboTag);
      panel->OnSortItemSelected(stray);
    }
    EXPECT_EQ(panel->GetSorting().sort, c.sort) << c.comboTag;
    EXPECT_EQ(Visible(*panel, {1000, 1100, 1120}), c.damageTabs) << c.comboTag;
    EXPECT_EQ(Visible(*panel, {1000, 1100, 1130}), c.typeTabs) << c.comboTag;
    // The captions under 1110 are tagged by the sort value itself, not by the box tag: box tag 2
    // has to show caption 3.
    EXPECT_TRUE(Visible(*panel, {1000, 1100, 1110, static_cast<int>(c.sort)})) << c.comboTag;
  }
}

TEST_F(UnitListTest, ReSortingMovesCardsAndMakesNoRow) {
  AddUnits({1, 2, 3, 4});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Keeps the row pointers. Equality afterwards means the same objects in the same order, so a
  // sort or refresh hands cards to existing rows and builds none.
  const UnitRowList before = panel->GetRows();
  ChooseSort(*panel, 0);  // level
  panel->Update();
  panel->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  EXPECT_EQ(panel->GetRows(), before);
  EXPECT_EQ(panel->GetRows().size(), kSlots);
}

TEST_F(UnitListTest, ASecondTapDeselectsAndAnEmptyRowClears) {
  AddUnits({1, 2});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Row 0 holds unit 2, the higher level. The second tap on it has to reset both the selected id
  // and the mark on the row.
  Tap(*panel, 0);
  EXPECT_EQ(panel->GetSelectedUnit(), 2u);
  EXPECT_TRUE(panel->GetRows()[0]->isSelected());
  Tap(*panel, 0);
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);
  EXPECT_FALSE(panel->GetRows()[0]->isSelected());
  Tap(*panel, 1);
  Tap(*panel, 5);  // empty
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);
  EXPECT_FALSE(panel->GetRows()[1]->isSelected());
}

TEST_F(UnitListTest, TheDetailStepsThroughTheRowsAndWraps) {
  AddUnits({1, 2, 3});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnOpenUnitDetailInfo(nullptr);
  EXPECT_EQ(detail, nullptr);  // nothing selected: nothing opens
  Tap(*panel, 0);              // unit 3 (rows 3, 2, 1)
  panel->OnOpenUnitDetailInfo(nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelUnitDetailInfo::kTag), detail);
  EXPECT_EQ(detail->shown, 3u);
  EXPECT_EQ(detail->handler, panel);
  EXPECT_TRUE(detail->steps);
  // The callback argument also carries an int in Answer, so the receiver has to know which pointer
  // type to expect. Converting to the interface first makes sure it gets the interface's address,
  // not the recorder's.
  IPanelUnitDetailInfo* face = detail;
  // From unit 3 the next row is 2, back again is 3, and one more step back wraps past the first
  // row to the last unit, 1. The empty rows behind it are passed over.
  panel->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  panel->CallbackMethod(IPanelUnitDetailInfo::kPrevious, face);
  panel->CallbackMethod(IPanelUnitDetailInfo::kPrevious, face);
  EXPECT_EQ(detail->updates, (std::vector<uint64_t>{2, 3, 1}));
  EXPECT_EQ(panel->GetSelectedUnit(), 1u);
  EXPECT_TRUE(panel->GetRows()[2]->isSelected());
}

TEST_F(UnitListTest, StepsWithOneUnitShowItAgainAndClearTheSelection) {
  AddUnits({7});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  Tap(*panel, 0);
  panel->OnOpenUnitDetailInfo(nullptr);
  ASSERT_NE(detail, nullptr);
  IPanelUnitDetailInfo* face = detail;
  // The next unit after 7 wraps round to 7 itself. The step selects it like a tap, and a tap on
  // the selected row deselects, so the detail is updated although the selection ends at 0.
  panel->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  EXPECT_EQ(detail->updates, std::vector<uint64_t>{7});
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);  // the toggle
  panel->CallbackMethod(IPanelUnitDetailInfo::kPrevious, face);
  EXPECT_EQ(detail->updates, std::vector<uint64_t>{7});  // nothing selected: nothing
}

TEST_F(UnitListTest, StepsSkipDisabledRowsAndIgnoreAnUnknownUnit) {
  AddUnits({1, 2, 3});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  Tap(*panel, 0);  // unit 3
  panel->OnOpenUnitDetailInfo(nullptr);
  ASSERT_NE(detail, nullptr);
  // Unit 2 lies directly between 3 and 1, so a step that ignored the disabled state would report
  // 2.
  panel->GetRows()[1]->setEnabled(false);  // unit 2
  IPanelUnitDetailInfo* face = detail;
  panel->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  EXPECT_EQ(detail->updates, std::vector<uint64_t>{1});
  // Removes the unit the detail is showing. Units 3 and 2 are still listed, yet the next step has
  // no row to start from and must not update the detail.
  User().DeleteUnitCard(1);
  panel->Update();  // unit 1 leaves the rows; the selection names it no more
  panel->CallbackMethod(IPanelUnitDetailInfo::kNext, face);
  EXPECT_EQ(detail->updates, std::vector<uint64_t>{1});
}

TEST_F(UnitListTest, WithoutADetailPanelTheListStaysAsItIs) {
  // Replaces the fixture's factory for this tag with an empty one, so asking for the detail yields
  // no panel. The tap before it must keep its effect.
  CPanelRegistry::Instance().Register(IPanelUnitDetailInfo::kTag, nullptr);
  AddUnits({1});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  Tap(*panel, 0);
  panel->OnOpenUnitDetailInfo(nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelUnitDetailInfo::kTag), nullptr);
  EXPECT_EQ(panel->GetSelectedUnit(), 1u);
}

TEST_F(UnitListTest, NewUnitsRefillTheRows) {
  AddUnits({1});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The card is added behind the open panel's back; the callback is what makes the list read the
  // player state again. Level 5 goes ahead of level 1.
  AddUnits({5});
  panel->CallbackMethod(CB_SERVER_JOINED, nullptr);
  EXPECT_EQ(Ids(*panel)[0], 5u);
  EXPECT_EQ(Ids(*panel)[1], 1u);
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "2/20");
}

TEST_F(UnitListTest, PurchasePricesAndBars) {
  struct Case {
    uint8_t purchases;
    bool buyable;
    std::string price;
    std::string popup;
  };
  // Each purchase is worth five slots, and the question names the count after buying: 20 + 5 × 1 =
  // 25 for the first, 20 + 5 × 50 = 270 for the fiftieth. With 50 bought the bar changes and no
  // price is offered.
  const Case cases[] = {{0, true, "60", "Buy for 60 to have 25?"},
                        {49, true, "504", "Buy for 504 to have 270?"},
                        {50, false, "", "No more"}};
  for (const Case& c : cases) {
    User().vip.UnitSlotPurchases = c.purchases;
    CPanelUnitList* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Visible(*panel, {2000}), c.buyable) << int(c.purchases);
    EXPECT_EQ(Visible(*panel, {2100}), !c.buyable) << int(c.purchases);
    if (c.buyable) {
      EXPECT_EQ(Text(panel, {2000, 2100, 2110, 2111}), c.price);
    }
    panel->OnPurchaseExtendUnitListItem(nullptr);
    EXPECT_EQ(PopupText(), c.popup) << int(c.purchases);
    // Popup and panel are both removed so that the next case reads its own text and not one left
    // over.
    ClosePopup();
    panel->removeFromParent();
  }
}

TEST_F(UnitListTest, GoldEqualToThePriceBuysAndLessLeadsToTheShop) {
  User().vip.UnitSlotPurchases = 20;  // 442 gold
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // One below the price of 442, the near side of the boundary; 442 itself has to be enough further
  // down.
  SetGold(441);
  Answer(*panel, CPanelUnitList::eConfirmPurchase, 1);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(PopupText(), "Not enough gold");
  // Declining the shortage question must leave the shop closed. Accepting it, two lines on, opens
  // the shop at category 1.
  Answer(*panel, CPanelUnitList::eGoldShortage, 2);
  EXPECT_EQ(layer->getChildByTag(400019), nullptr);
  Answer(*panel, CPanelUnitList::eGoldShortage, 1);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(layer->getChildByTag(400019), shop);
  EXPECT_EQ(shop->categories, std::vector<int>{1});
  ClosePopup();

  panel = Open();
  ASSERT_NE(panel, nullptr);
  SetGold(442);
  Answer(*panel, CPanelUnitList::eConfirmPurchase, 2);
  EXPECT_EQ(sent, 0);
  Answer(*panel, CPanelUnitList::eConfirmPurchase, 1);
  EXPECT_EQ(sent, 1);
  Answer(*panel, CPanelUnitList::eConfirmPurchase, 1);  // the request is outstanding: not again
  EXPECT_EQ(sent, 1);
}

TEST_F(UnitListTest, ThePurchaseReplyAddsRowsUpToTheSlots) {
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Stands in for what the server has changed by the time the reply arrives: one purchase raises
  // 20 slots to 25. The handler is given no count and has to take it from the player state.
  User().vip.UnitSlotPurchases = 1;
  panel->RS_PurchaseUnitSlot();
  EXPECT_EQ(panel->GetRows().size(), 25u);
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "0/25");
  EXPECT_EQ(Text(panel, {2000, 2100, 2110, 2111}), "72");
  EXPECT_EQ(PopupText(), "Now 25 slots");
  // Rows are added up to the slot count, not five per reply, so a second reply with unchanged
  // slots finds nothing to add.
  panel->RS_PurchaseUnitSlot();  // a repeated reply: the slots did not grow
  EXPECT_EQ(panel->GetRows().size(), 25u);
}

TEST_F(UnitListTest, TutorialAnchors) {
  AddUnits({1});
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The tutorial looks up its targets by number: 40 is the first row, 41 a node inside the
  // purchase bar.
  EXPECT_EQ(panel->FindChild(40), panel->GetRows().front());
  EXPECT_EQ(panel->FindChild(41), FindByTagPath(panel, {2000, 2100, 2120}));
}

}  // namespace

namespace {

// A list of the base whose odd units are blocked: a touch on one opens the warning's error 3.
class OddBlockedList : public CUnitSelectList {
 public:
  static OddBlockedList* create(CSceneBase* scene) {
    auto* panel = new OddBlockedList;
    return engine::finishCreate(panel, panel->initList(scene, CPanelUnitList::kLayout));
  }

 protected:
  // Each list has its own state here, so a sort made in this list cannot reach the barracks or a
  // later test.
  SortState& Sorting() override { return sorting; }
  // The remainder is the status: 1 blocks odd ids, 0 leaves even ones free.
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override { return card.GetDBInfo().UnitDBID % 2; }
  void OnRowChosen(CUnitMenuItem* row) override {
    // Returns before the base method runs, so a blocked unit opens the warning and does not become
    // the selected one. An empty row has no card and goes on to the base, which clears the
    // selection.
    if (row->GetCard() && GetUnitEnableStatus(*row->GetCard()) == 1) return OpenUnitWarning(0, nullptr, 0, 3);
    CUnitSelectList::OnRowChosen(row);
  }
  SortState sorting;
};

TEST_F(UnitListTest, ABlockedUnitShowsItsSignAndOpensTheWarning) {
  // Only this test opens the warning, so its layout is written here and not in the fixture.
  test_support::writeMeterialAlretLayout(dir);
  AddUnits({1, 2});
  OddBlockedList* list = OddBlockedList::create(layer);
  ASSERT_NE(list, nullptr);
  layer->addChild(list);
  ASSERT_EQ(list->GetRows().size(), kSlots);
  // Sort 0 by level: unit 2, then unit 1 (blocked).
  CUnitMenuItem* blocked = list->GetRows()[1];
  EXPECT_TRUE(FindByTagPath(blocked->GetContent(), {2, 1})->isVisible());
  EXPECT_FALSE(FindByTagPath(list->GetRows()[0]->GetContent(), {2, 1})->isVisible());
  // Counted before the tap, so that exactly one new child shows that the warning was opened once.
  const size_t before = layer->getChildrenCount();
  list->OnUnitItemSelected(blocked);
  EXPECT_EQ(list->GetSelectedUnit(), 0u);
  ASSERT_EQ(layer->getChildrenCount(), before + 1);
  EXPECT_NE(dynamic_cast<CPanelPopup_MeterialAlret*>(layer->getChildren().back()), nullptr);
}

}  // namespace

namespace {

TEST_F(UnitListTest, TheBaseCampRefreshesTheBarracksInFront) {
  AddUnits({1});
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  // Created on the camp's scene and not on the fixture's layer, because the camp refreshes the
  // panel it finds in front among its own.
  CPanelUnitList* panel = CPanelUnitList::create(base.camp);
  ASSERT_NE(panel, nullptr);
  base.camp->addChild(panel, 0, CPanelUnitList::kTag);
  ASSERT_EQ(base.camp->FrontPanel(), panel);
  AddUnits({4});
  base.camp->RefreshCurrentPanel();
  EXPECT_EQ(Ids(*panel)[0], 4u);
  EXPECT_EQ(Text(panel, {1000, 1300, 1310}), "2/20");
}

TEST_F(UnitListTest, TheOptionsRedrawTheUpgradableBadges) {
  std::vector<std::pair<std::string, engine::Size>> badgeFrames;
  // Frames 0 to 4 of the badge animation, as 20 by 20 images, so the badge has art to be built
  // from.
  for (int i = 0; i < 5; ++i) badgeFrames.emplace_back("image_common_icon_animation_notice_" + std::to_string(i) + ".png", engine::Size{20, 20});
  test_support::writeFrameSheet(dir, "ui/image/common/icon/animation.plist", badgeFrames);
  AddUnits({1});
  User().GetUnitCardByDBID(1)->SetReservedUpgradeSlot(9);  // none reserved
  CPanelUnitList* panel = Open();
  ASSERT_NE(panel, nullptr);
  CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  auto badge = [panel] {
    // Looked up afresh at each call, since a redraw may replace the nodes. A missing badge counts
    // as hidden.
    engine::Node* view = panel->GetRows().at(0)->GetContent()->getChildByTag(3);
    engine::Node* notice = view ? view->getChildByTag(kNoticeTag) : nullptr;
    return notice && notice->isVisible();
  };
  // The data set's slots are free: with the notice on every unit is upgradable.
  for (const bool notice : {true, false, true}) {
    // The sequence on, off, on checks both directions, so a badge that can be drawn but not taken
    // away would fail.
    settings.settings.unitUpgradeNotify = notice;
    // As the options panel reaches it: by its tag on the scene.
    auto* notify = dynamic_cast<IUnitSlotNotify*>(layer->getChildByTag(IUnitSlotNotify::kTags[0]));
    ASSERT_NE(notify, nullptr);
    notify->CheckAllUnitSlotNotify();
    EXPECT_EQ(badge(), notice);
  }
}

}  // namespace
