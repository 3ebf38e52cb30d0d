/*
 * Tests the text that describes an upgrade's effect and the popup that shows upgrade questions,
 * refusals and results. The text test builds its records by hand; the popup tests write a small
 * data set and a layout before anything is loaded. A popup is created, added to the layer and only
 * then told what to show. It answers through the handler given at opening, with the id given there
 * and an int, 1 for OK and 2 for Cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/UnitRecords.h"
#include "data/tables/UnitRecords.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/UpgradeEffect.h"
#include "panels/army/UpgradeRules.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Grade 4 at limit raise 2 grows by 60 %, level 101 doubles: attack 1000 counts 3200, hit
// points 777 count 2486 (2486.4 truncated).
TEST(UpgradeEffectTest, TextsOfEveryEffectType) {
  _sUnit_Spec_Data spec{};
  spec.grade = 4;
  spec.supplyCost = 30;
  spec.battle.attackPowerMax = 1000;
  spec.battle.durability = 777;
  // The interval counts 10000 to the second: 20000 is the 2 s that the type 11 cases start from.
  spec.battle.fireInterval = 20000;
  // Shares are in ten-thousandths and belong to types 1 to 5 in order, so type 3 reads 3333 and
  // type 4 the 0.
  const uint16_t shares[5] = {5000, 10000, 3333, 0, 1};
  std::copy(std::begin(shares), std::end(shares), spec.battle.damageShare);
  _sDBUnitInfo unit;
  unit.Level = 101;
  unit.LimitRaise = 2;
  struct Case {
    uint16_t type, value;
    std::string text;
  };
  // Increases are in ten-thousandths too: 2500 is a quarter, or 25.0%, and 123 shows as 1.2%,
  // padded to the width of 25.0. Counts are cut to whole numbers after each multiplication, as
  // type 3 shows: 1066.56 becomes 1066, then 266.5 becomes 266.
  const Case cases[] = {
      {0, 2500, "Add Skill : What Skill?"},
      {1, 2500, "+ 400"},   // 3200 × 0.5 = 1600, × 0.25
      {2, 2500, "+ 800"},   // 3200 × 1, × 0.25
      {3, 2500, "+ 266"},   // 3200 × 3333 / 10000 = 1066, × 2500 / 10000 = 266
      {4, 2500, "+ 0"},
      {5, 9999, "+ 0"},     // 3200 × 1 / 10000 = 0
      {6, 2500, "+ 621"},   // 2486 × 2500 / 10000 = 621
      {7, 2500, "+ 25.0%"},
      {8, 123, "+  1.2%"},
      {9, 0, "+  0.0%"},
      {10, 10000, "+ 100.0%"},
      {11, 2000, "+ 12.50"},  // 2 s become 1.6 s: 100 / 1.6 - 100 / 2
      {11, 10000, ""},       // no interval left
      {12, 5000, "- 15"},
      {13, 5000, ""},
      {14, 5000, ""},
  };
  for (const Case& c : cases) {
    _sUpgrade_Spec_Data upgrade{};
    upgrade.abilityIndex = c.type;
    upgrade.levelCount = 1;
    upgrade.levels[0].abilityIncrease = c.value;
    // The step argument counts from 0, so with a levelCount of 1 step 0 is the only one held, and
    // step 1 gives an empty text whatever the type.
    EXPECT_EQ(UpgradeEffectText(unit, spec, upgrade, 0), c.text) << c.type << " " << c.value;
    EXPECT_EQ(UpgradeEffectText(unit, spec, upgrade, 1), "") << "a step the record does not hold";
  }
  // Without an interval there is no rate to compare, so the text stays empty instead of coming
  // from a division by 0.
  spec.battle.fireInterval = 0;
  _sUpgrade_Spec_Data firing{};
  firing.abilityIndex = 11;
  firing.levelCount = 16;
  firing.levels[0].abilityIncrease = 2000;
  EXPECT_EQ(UpgradeEffectText(unit, spec, firing, 0), "") << "no interval";
  // The count now claims more steps than the array has, so step 16 passes a comparison with
  // levelCount and has to be stopped by the array's own bound.
  firing.levelCount = 60000;
  EXPECT_EQ(UpgradeEffectText(unit, spec, firing, 16), "") << "past the sixteen steps held";
}

class Listener : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    // The answer is read during the call and kept by value; -1 marks a call without data.
    answers.push_back({id, data ? *static_cast<int*>(data) : -1});
  }
  std::vector<std::pair<unsigned long, int>> answers;
};

// Spec 1's first slot: supply cost 30, an upgrade of type 12 whose step 1 takes 50 %.
class UnitUpgradePopupTest : public PanelFixture {
 protected:
  UnitUpgradePopupTest() {
    test_support::writeUnitUpgradePopupLayout(dir);
    test_support::RecordEdits edits;
    // The arguments are table, record, byte offset and value: in the upgrade record offset 4 takes
    // the type 12 and offset 8 the first step's 5000. The edits must be on disk before
    // InitExternalFiles reads the set.
    edits.set(0, 0, 4, uint16_t{12});
    edits.set(0, 0, 6, uint16_t{2});
    edits.set(0, 0, 8, uint16_t{5000});
    edits.set(1, 0, 7, uint8_t{30});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    SetTexts("ui", {{312, "Supply"}, {11110, "Step "}, {11115, "Impossible"}, {11406, "Museum reward"}});
    SetTexts("system", {{1007, "Gold"}});
  }
  CPanelPopup_UnitUpgrade* Open() {
    auto* popup = CPanelPopup_UnitUpgrade::create(layer);
    EXPECT_NE(popup, nullptr);
    // Creating does not attach the popup. It has to be on the layer for its leaving to show as a
    // missing parent.
    if (popup) layer->addChild(popup);
    return popup;
  }
  // The content child shown, 0 for none or several.
  static int ShownContent(engine::Node* popup) {
    int shown = 0;
    for (int tag : {1210, 1220, 1230, 1240}) {
      engine::Node* node = FindByTagPath(popup, {1000, 1200, tag});
      // A second visible content turns the result into -1, where it stays; none leaves 0. Neither
      // equals an expected tag.
      if (node && node->isVisible()) shown = shown ? -1 : tag;
    }
    return shown;
  }
};

TEST_F(UnitUpgradePopupTest, EachOpenShowsItsContentAlone) {
  const _sUnit_Spec_Data* spec = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(1);
  ASSERT_NE(spec, nullptr);
  // Slots count from 1 here. The record's 5000 applied to the supply cost of 30 gives the "Supply
  // - 15" expected below.
  const _sUpgrade_Spec_Data* upgrade = upgrade_rules::SlotUpgrade(*spec, 1);
  ASSERT_NE(upgrade, nullptr);
  _sDBUnitInfo unit;
  unit.SpecID = 1;
  unit.Level = 1;
  struct Case {
    const char* name;
    void (*open)(CPanelPopup_UnitUpgrade&, const _sDBUnitInfo&, const _sUpgrade_Spec_Data&);
    int content;
    std::vector<std::pair<std::vector<int>, std::string>> labels;  // below the content
  };
  // The lambdas capture nothing, so they fit the plain function pointer in Case. A step number
  // counts finished steps: step 1 reads step record 0, and step 0 has no record to read, hence its
  // empty effect.
  const Case cases[] = {
      {"confirmation", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo&, const _sUpgrade_Spec_Data&) {
         p.OpenPopup(std::string("Reserve 2"), 3, nullptr);
       }, 1210, {{{1}, "Reserve 2"}}},
      {"impossible", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo&, const _sUpgrade_Spec_Data&) {
         p.OpenPopup_ImpossibleUpgrade("Not now", 0, nullptr);
       }, 1240, {{{1}, "Impossible"}, {{2}, "Not now"}}},
      {"impossible without a text", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo&, const _sUpgrade_Spec_Data&) {
         p.OpenPopup_ImpossibleUpgrade(nullptr, 0, nullptr);
       }, 1240, {{{2}, ""}}},
      {"museum reward of 0", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo&, const _sUpgrade_Spec_Data&) {
         p.OpenPopup_MuseumReward(0, 0, nullptr);
       }, 1230, {{{1}, "Museum reward"}, {{3}, "0 Gold"}}},
      {"step 1 shows step record 0", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo& u, const _sUpgrade_Spec_Data& g) {
         p.OpenPopup(u, g, 1, 0, nullptr);
       }, 1220, {{{2, 1}, "1"}, {{3}, "Supply - 15"}}},
      {"step 0 shows no effect", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo& u, const _sUpgrade_Spec_Data& g) {
         p.OpenPopup(u, g, 0, 0, nullptr);
       }, 1220, {{{2, 1}, "0"}, {{3}, ""}}},
      {"information", [](CPanelPopup_UnitUpgrade& p, const _sDBUnitInfo&, const _sUpgrade_Spec_Data& g) {
         p.OpenPopup_UpgradeInfo(g, 0, nullptr);
       }, 1230, {}},
  };
  for (const Case& c : cases) {
    // A new popup for every case, so visibility left over from one form cannot satisfy the next.
    CPanelPopup_UnitUpgrade* popup = Open();
    ASSERT_NE(popup, nullptr);
    c.open(*popup, unit, *upgrade);
    EXPECT_EQ(ShownContent(popup), c.content) << c.name;
    EXPECT_TRUE(FindByTagPath(popup, {1000, 1100, 1101})->isVisible()) << c.name;
    EXPECT_FALSE(FindByTagPath(popup, {1000, 1100, 1102})->isVisible()) << c.name;
    EXPECT_TRUE(FindByTagPath(popup, {1000, 1300, 1310})->isVisible()) << c.name;
    EXPECT_FALSE(FindByTagPath(popup, {1000, 1300, 1320})->isVisible()) << c.name;
    for (const auto& [path, text] : c.labels) {
      engine::Node* content = FindByTagPath(popup, {1000, 1200, c.content});
      // Text takes a braced list, which cannot be built from a vector at run time, so paths of one
      // and of two tags are written out.
      const std::string shown = path.size() == 1 ? Text(content, {path[0]}) : Text(content, {path[0], path[1]});
      EXPECT_EQ(shown, text) << c.name;
    }
    popup->removeFromParent();
  }
  // The finished step's title: the name, a blank, the step text and the step.
  CPanelPopup_UnitUpgrade* popup = Open();
  popup->OpenPopup(unit, *upgrade, 2, 0, nullptr);
  const std::string title = Text(popup, {1000, 1200, 1220, 1});
  // The last seven characters are the blank, "Step " and "2"; the name in front is left open.
  EXPECT_EQ(title.substr(title.size() - 7), " Step 2");
}

TEST_F(UnitUpgradePopupTest, AnswersLeaveFirstAndReportOnce) {
  struct Case {
    const char* name;
    void (*press)(CPanelPopup_UnitUpgrade&);
    bool hidden;
    std::vector<std::pair<unsigned long, int>> answers;
  };
  // Each answer pairs the id 3 passed at opening with the button's int. The second OnOk must add
  // nothing, and a hidden popup neither answers nor leaves.
  const Case cases[] = {
      {"OK", [](CPanelPopup_UnitUpgrade& p) { p.OnOk(nullptr); p.OnOk(nullptr); }, false, {{3, 1}}},
      {"Cancel", [](CPanelPopup_UnitUpgrade& p) { p.OnCancel(nullptr); }, false, {{3, 2}}},
      {"back", [](CPanelPopup_UnitUpgrade& p) { p.keyBackClicked(); }, false, {{3, 2}}},
      {"hidden", [](CPanelPopup_UnitUpgrade& p) { p.OnOk(nullptr); p.keyBackClicked(); }, true, {}},
  };
  for (const Case& c : cases) {
    Listener listener;
    CPanelPopup_UnitUpgrade* popup = Open();
    ASSERT_NE(popup, nullptr);
    // An answer takes the popup off its parent, so this extra reference keeps it alive for a
    // second press and for the checks after it.
    popup->retain();
    popup->OpenPopup(std::string("Reserve?"), 3, &listener);
    popup->setVisible(!c.hidden);
    c.press(*popup);
    EXPECT_EQ(listener.answers, c.answers) << c.name;
    EXPECT_EQ(popup->getParent() == nullptr, !c.hidden) << c.name;
    popup->removeFromParent();
    popup->release();
  }
}

}  // namespace
