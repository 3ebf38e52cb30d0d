/*
 * Tests the two unit books, the museum and the season list, which share the rows and the nation
 * and type filters of CMuseumCardList. The tests set the user's museum states or the list's
 * filters, then compare the specs in the rows, the counters and the detail panel opened from a
 * row. The nation filter outlives its panel, while the type filter starts again with each opening.
 * The fixture therefore resets the nation filters before and after each test, and has layouts and
 * data in place before a book opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/army/PanelMuseum.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "state/TutorialHook.h"
#include "ui/rows/UnitMenuItem.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;
namespace spec = army_test::spec;
constexpr uint8_t kSpecs = army_test::kUnitSpecType;

class UnitBookTest : public UnitPickFixture {
 protected:
  UnitBookTest() {
    CPanelMuseum::ResetNationFilter();
    CPanelSeasonUnitList::ResetNationFilter();
    test_support::writeUnitBookLayouts(dir);
    test_support::writeUnitDetailLayout(dir);
    // Selecting a row puts a detail panel on the layer under this tag, so one must be registered.
    // It is created with id 0, before it has a unit to show.
    CPanelRegistry::Instance().Register(IPanelUnitDetailInfo::kTag, [](CSceneBase* scene) -> CPanelBase* {
      return CPanelUnitDetailInfo::create(scene, 0);
    });
    EXPECT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadServerGroupDataFile(1), 0);
  }
  ~UnitBookTest() override {
    CPanelMuseum::ResetNationFilter();
    CPanelSeasonUnitList::ResetNationFilter();
  }
  // Reads the specs in row order and passes over rows without a card.
  static std::vector<uint16_t> Specs(const CMuseumCardList& book) {
    std::vector<uint16_t> specs;
    for (const CMuseumMenuItem* row : book.GetRows()) {
      if (row->GetCard()) specs.push_back(row->GetCard()->GetDBInfo().SpecID);
    }
    return specs;
  }
  // Takes a copy, so a test can compare which kinds are listed without regard to their order.
  static std::vector<uint16_t> Sorted(std::vector<uint16_t> specs) {
    std::sort(specs.begin(), specs.end());
    return specs;
  }
  static void ChooseNation(CMuseumCardList& book, int tag) {
    book.OnNationFilterSelected(FindByTagPath(&book, {1000, 1100, 1140, tag}));
  }
};

TEST_F(UnitBookTest, TheMuseumListsItsKindsByNationWithTheirCounts) {
  // Museum kinds 1 to 10 of types 0 to 3 (u % 5); nation u % 68 = u.
  LoadData([](test_support::RecordEdits& edits) {
    // Record 0 is spec 1, so these are specs 1 to 10.
    for (size_t record = 0; record < 10; ++record) edits.set(kSpecs, record, spec::kMuseum, uint8_t{1});
  });
  User().SetMuseumUnitState(1, CPanelMuseum::eCollected);
  User().SetMuseumUnitState(3, CPanelMuseum::eRewardWaiting);
  User().SetMuseumUnitState(6, CPanelMuseum::eRewarded);
  auto* museum = Open<CPanelMuseum>(IPanelMuseum::kTag);
  ASSERT_NE(museum, nullptr);
  museum->ReLoadUnitList();
  // Types 0..3 only: 4 and 9 (type 4) are left out.
  EXPECT_EQ(Sorted(Specs(*museum)), (std::vector<uint16_t>{1, 2, 3, 5, 6, 7, 8, 10}));
  // Grade descending (u % 8) first.
  EXPECT_EQ(Specs(*museum).front(), 7u);
  // All three stored states count as collected, giving 3 of the 8 listed kinds; the second counter
  // takes only the rewarded one, spec 6.
  EXPECT_EQ(Text(museum, {1000, 1300, 1320}), "3/8");
  EXPECT_EQ(Text(museum, {1000, 1300, 1330}), "1/8");
  struct Case {
    int comboTag;
    uint8_t nation;
    std::vector<uint16_t> specs;
  };
  // The combo's tag is not the filter's value: tag 3 gives filter 6. As a spec's nation equals its
  // number here, filter 7 leaves the listed kinds without 1, 3 and 6, which have filters of their
  // own. An unknown tag, 9, gives filter 0 and an empty list.
  const Case cases[] = {
      {0, 1, {1}},
      {1, 3, {3}},
      {3, 6, {6}},
      {4, 7, {2, 5, 7, 8, 10}},  // every other nation
      {5, 8, {1, 2, 3, 5, 6, 7, 8, 10}},
      {9, 0, {}},
  };
  for (const Case& c : cases) {
    // The handler needs nothing from the item but its tag, so a bare one will do, and tag 9 can be
    // tried without a combo entry for it.
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(c.comboTag);
    museum->OnNationFilterSelected(item);
    EXPECT_EQ(museum->GetNationFilter(), c.nation) << c.comboTag;
    EXPECT_EQ(Sorted(Specs(*museum)), c.specs) << c.comboTag;
  }
  // Filters 2 and 5 name no single nation: every kind.
  for (uint8_t nation : {2, 5}) {
    museum->ChangeComboItemNation(nation);
    museum->UpdateUnitList();
    EXPECT_EQ(Specs(*museum).size(), 8u) << int(nation);
  }
  ChooseNation(*museum, 4);
  museum->removeFromParent();
  museum = Open<CPanelMuseum>(IPanelMuseum::kTag);
  EXPECT_EQ(museum->GetNationFilter(), 7);  // kept
  EXPECT_EQ(museum->GetTypeFilter(), CMuseumCardList::kAllTypes);
}

TEST_F(UnitBookTest, AClaimedRewardShowsInTheRowAndTheOpenDetail) {
  // Record 2 is spec 3, made the only museum kind so that the list has exactly one row.
  LoadData([](test_support::RecordEdits& edits) { edits.set(kSpecs, 2, spec::kMuseum, uint8_t{1}); });
  User().SetMuseumUnitState(3, CPanelMuseum::eRewardWaiting);
  auto* museum = Open<CPanelMuseum>(IPanelMuseum::kTag);
  ASSERT_NE(museum, nullptr);
  museum->ReLoadUnitList();
  ASSERT_EQ(museum->GetRows().size(), 1u);
  museum->OnUnitSelected(museum->GetRows()[0]);
  auto* detail = dynamic_cast<CPanelUnitDetailInfo*>(layer->getChildByTag(IPanelUnitDetailInfo::kTag));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->GetUnit().SpecID, 3u);
  // A museum entry is a kind and not a unit the user owns, so its id is all ones.
  EXPECT_EQ(detail->GetUnit().UnitDBID, ~uint64_t{0});
  // The state must be stored before OnRecievedReward, as the book takes its counters from it.
  User().SetMuseumUnitState(3, CPanelMuseum::eRewarded);  // as the reward's reply stores it
  museum->OnRecievedReward();
  engine::Director::instance().step(0);
  // Looked up again after the frame, as the panel on the layer need not be the one found before.
  auto* again = dynamic_cast<CPanelUnitDetailInfo*>(layer->getChildByTag(IPanelUnitDetailInfo::kTag));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetUnit().SpecID, 3u);
  EXPECT_EQ(Text(museum, {1000, 1300, 1330}), "1/1");
}

// Tutorial 11 offered while the museum's states arrive: started once per arrival.
struct MuseumTutorial : ITutorialEngine {
  // Offers the tutorial until it has been started; a second start would show as a second entry in
  // starts.
  bool GetEnableTutorial(uint8_t tutorial) override { return tutorial == CPanelMuseum::kTutorial && !started; }
  void Start(uint8_t tutorial) override {
    starts.push_back(tutorial);
    started = true;
  }
  bool started = false;
  std::vector<uint8_t> starts;
};

TEST_F(UnitBookTest, TheMuseumAsksForItsStatesAndStartsItsTutorialOnce) {
  MuseumTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  auto* museum = Open<CPanelMuseum>(IPanelMuseum::kTag);
  ASSERT_NE(museum, nullptr);
  // Opening the museum asks for the states once. The two reloads below act as two arrivals, and
  // the second must find the tutorial no longer on offer.
  EXPECT_EQ(proxy.museumAsks, 1);
  museum->ReLoadUnitList();
  museum->ReLoadUnitList();
  EXPECT_EQ(tutorial.starts, (std::vector<uint8_t>{CPanelMuseum::kTutorial}));
  // The engine is registered by address and lives on this test's stack, so it is taken out before
  // the test returns.
  RegisterTutorialEngine(nullptr);
}

TEST_F(UnitBookTest, TheSeasonListSwitchesAtMostOnceASecondAndKeepsTheNation) {
  auto* season = Open<CPanelSeasonUnitList>(CPanelSeasonUnitList::kTag);
  ASSERT_NE(season, nullptr);
  // The data set's season: u % 4 ≠ 0 normal, the others bonus.
  EXPECT_EQ(Sorted(Specs(*season)), (std::vector<uint16_t>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
  // Opening counts as a switch, so the first second is closed too; 1.1 seconds take the clock past
  // it.
  EXPECT_FALSE(season->IsSwitchEnabled());
  engine::Director::instance().step(1.1f);
  ASSERT_TRUE(season->IsSwitchEnabled());
  // A button's tag is the list it leads to, 1 for bonus and 0 for normal, and only the one leading
  // to the other list is visible.
  auto* toBonus = dynamic_cast<engine::MenuItem*>(FindByTagPath(season, {2000, 2100, 1}));
  auto* toNormal = dynamic_cast<engine::MenuItem*>(FindByTagPath(season, {2000, 2100, 0}));
  ASSERT_TRUE(toBonus && toNormal);
  EXPECT_TRUE(toBonus->isVisible());
  EXPECT_FALSE(toNormal->isVisible());
  season->OnSwitchList(toBonus);
  EXPECT_EQ(season->GetListKind(), 1);
  EXPECT_EQ(Sorted(Specs(*season)), (std::vector<uint16_t>{4, 8, 12}));
  season->OnSwitchList(toNormal);  // within the second: ignored
  EXPECT_EQ(season->GetListKind(), 1);
  engine::Director::instance().step(1.1f);
  season->OnSwitchList(toNormal);
  EXPECT_EQ(season->GetListKind(), 0);
  ChooseNation(*season, 0);  // nation 1
  EXPECT_EQ(Specs(*season), (std::vector<uint16_t>{1}));
  // Sets a type before closing, so that finding kAllTypes after reopening shows a reset, while
  // nation 1 stays.
  season->OnTypeFilterSelected(FindByTagPath(season, {1000, 1100, 1130, 2}));
  season->removeFromParent();
  season = Open<CPanelSeasonUnitList>(CPanelSeasonUnitList::kTag);
  EXPECT_EQ(season->GetListKind(), 0);
  EXPECT_EQ(season->GetNationFilter(), 1);
  EXPECT_EQ(season->GetTypeFilter(), CMuseumCardList::kAllTypes);
  // With nation 1 still in force, the first row can only be spec 1.
  season->OnUnitSelected(season->GetRows()[0]);
  auto* detail = dynamic_cast<CPanelUnitDetailInfo*>(layer->getChildByTag(IPanelUnitDetailInfo::kTag));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->GetUnit().SpecID, 1u);
}

}  // namespace
