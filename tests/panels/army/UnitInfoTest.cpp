/*
 * Checks what the unit sheet displays for a given unit: experience, rates, damage highlights and
 * limit-raise gauges, read from fixed tags below the node tagged 1000. Expected values rest on
 * spec 1, which WriteSpec edits in the data set and loads into the shared data manager before a
 * panel is opened. A sheet can be made from a DB record, from a spec id and level, or through the
 * registry, and SetUnitInfo can refill an existing one from a unit card. The forms differ in how
 * they treat experience, so the tests keep them apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/TagPath.h"
#include "support/panels/PanelFixture.h"
#include "ui/Gauge.h"

namespace {

using test_support::PanelFixture;

constexpr uint8_t kSpecType = 1;
// A byte offset; the battle fields in WriteSpec are counted from here.
constexpr size_t kBattle = 28;  // the battle part of a spec record
// The first of a run of single bytes, one maximum level for each limit raise starting at 0.
constexpr size_t kMaxLevels = 17;
const engine::Color3B kHighlight{255, 190, 16};

// Spec 1 (grade 1, nation 1, maximum limit raise 5) with the rates and shares of the case, its
// maximum level 30 at limit raises 0 to 2; the server cap 200.
class UnitInfoTest : public PanelFixture {
 protected:
  // Rates are in hundredths of a percent, so 9000 shows as 90.0%. The parameters do not follow the
  // order of the fields in the record: accuracy lies at 16, evasion at 18, critical at 20 and
  // block at 22.
  void WriteSpec(uint16_t block, uint16_t evasion, uint16_t accuracy, uint16_t critical, bool tiedShares) {
    test_support::RecordEdits edits;
    edits.set(kSpecType, 0, kBattle + 16, accuracy).set(kSpecType, 0, kBattle + 18, evasion);
    edits.set(kSpecType, 0, kBattle + 20, critical).set(kSpecType, 0, kBattle + 22, block);
    edits.set(kSpecType, 0, kBattle + 36, uint32_t{100}).set(kSpecType, 0, kBattle + 40, uint32_t{100});
    for (size_t t = 0; t < 5; ++t) {
      // Untied, the five values rise from 1000 to 5000, so the last is the single largest; tied,
      // all five are 5000.
      edits.set(kSpecType, 0, kBattle + 2 * t, uint16_t(tiedShares ? 5000 : 1000 * (t + 1)));
    }
    // The same maximum at limit raises 0 to 2 keeps a level-10 unit with two raises below its
    // maximum, like one with none.
    for (size_t raises = 0; raises <= 2; ++raises) edits.set(kSpecType, 0, kMaxLevels + raises, uint8_t{30});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeUnitInfoLayout(dir);
    User().gsSetting.UnitLevelCap = 200;
  }
  UnitInfoTest() { WriteSpec(9000, 7000, 5000, 12000, false); }

  CPanelUnitInfo* Open(const _sDBUnitInfo& unit) {
    CPanelUnitInfo* panel = CPanelUnitInfo::create(layer, &unit);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelUnitInfo::kTag);
    return panel;
  }
  static _sDBUnitInfo Unit(uint8_t level, uint32_t experience) {
    _sDBUnitInfo unit;
    unit.UnitDBID = 11;
    unit.SpecID = 1;
    unit.Level = level;
    unit.Experience = experience;
    return unit;
  }
  static float Gauge(engine::Node* sheet, std::initializer_list<int> path) {
    auto* gauge = dynamic_cast<CGauge*>(FindByTagPath(sheet, path));
    // No gauge reads below zero in these tests, so −1 makes a missing or mistyped node fail even
    // where an empty gauge is expected.
    return gauge ? gauge->getCurrent() : -1.0f;
  }
  static engine::Node* Sheet(CPanelUnitInfo* panel) { return panel->getChildByTag(1000); }
};

TEST_F(UnitInfoTest, ADummySheetShowsNoExperience) {
  CPanelUnitInfo* panel = CPanelUnitInfo::create(layer, 1, 10);
  ASSERT_NE(panel, nullptr);
  // This form has a spec and a level but no record, so there is no experience to place within the
  // level.
  EXPECT_EQ(Text(Sheet(panel), {7}), "0/0");
  EXPECT_EQ(Gauge(Sheet(panel), {6}), 0.0f);
  EXPECT_EQ(Text(Sheet(panel), {4}), "10");
  EXPECT_EQ(Text(Sheet(panel), {12}), "30");
  EXPECT_EQ(Text(Sheet(panel), {2}), "Unit 1");
  EXPECT_EQ(CPanelUnitInfo::create(layer, 999, 10), nullptr);  // no such kind
}

TEST_F(UnitInfoTest, ExperienceWithinTheLevelAndAtTheEnds) {
  struct Case {
    uint8_t level;
    uint32_t experience;
    std::string readout;
    float gauge;
  };
  // Level 2 runs from 149 to 550; level 30 is the maximum (empty gauge in the record form).
  const Case cases[] = {{2, 350, "201/401", 201.0f / 401.0f * 100.0f},
                        {2, 149, "0/401", 0.0f},
                        {0, 0, "0/0", 0.0f},
                        {30, 298'715, "0/27566", 0.0f},
                        {200, 239'076'624, "0/0", 0.0f}};
  for (const Case& c : cases) {
    CPanelUnitInfo* panel = Open(Unit(c.level, c.experience));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(Sheet(panel), {7}), c.readout) << int(c.level);
    EXPECT_FLOAT_EQ(Gauge(Sheet(panel), {6}), c.gauge) << int(c.level);
    EXPECT_EQ(FindByTagPath(Sheet(panel), {23})->isVisible(), c.level >= 30) << int(c.level);
    panel->removeFromParent();
  }
}

TEST_F(UnitInfoTest, TheCardFormShowsTheShareAtTheMaximumLevelToo) {
  // 298715 is where level 30 begins, so 13783 is the part gained within it.
  const _sDBUnitInfo unit = Unit(30, 298'715 + 13'783);  // half of level 30's 27,566
  User().AddUnitCard(&unit);
  CPanelUnitInfo* panel = Open(unit);
  ASSERT_NE(panel, nullptr);
  // Refills the sheet that Open made from the record. At the maximum level the record form leaves
  // the gauge empty, while the card form shows the true share.
  CPanelUnitInfo::SetUnitInfo(Sheet(panel), *User().GetUnitCardByDBID(11));
  EXPECT_FLOAT_EQ(Gauge(Sheet(panel), {6}), 50.0f);
  EXPECT_EQ(Text(Sheet(panel), {7}), "13783/27566");
}

TEST_F(UnitInfoTest, RatesAreCappedUnlessTheUnitIsFullyLevelled) {
  struct Case {
    uint8_t level;  // 30: fully levelled
    std::string block, accuracy, critical, evasion;
  };
  // Below the maximum level block stops at 80%, critical at 100% and evasion at 60%; at level 30
  // the spec's 90, 120 and 70 come through. Accuracy, at 50%, is the same in both. Evasion is
  // printed without a decimal.
  const Case cases[] = {{10, "80.0%", "50.0%", "100.0%", "60%"}, {30, "90.0%", "50.0%", "120.0%", "70%"}};
  for (const Case& c : cases) {
    CPanelUnitInfo* panel = Open(Unit(c.level, 0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(Sheet(panel), {18}), c.block) << int(c.level);
    EXPECT_EQ(Text(Sheet(panel), {19}), c.accuracy) << int(c.level);
    EXPECT_EQ(Text(Sheet(panel), {20}), c.critical) << int(c.level);
    EXPECT_EQ(Text(Sheet(panel), {21}), c.evasion) << int(c.level);
    EXPECT_EQ(Text(Sheet(panel), {22}), "0.00");  // no fire interval
    panel->removeFromParent();
  }
}

TEST_F(UnitInfoTest, TiedLargestDamagesAreAllHighlighted) {
  struct Case {
    bool tied;
    int highlighted;
  };
  for (const Case c : {Case{true, 5}, Case{false, 1}}) {
    // Rewrites and reloads the data before the panel is opened, so that the sheet is built from
    // this case's values.
    WriteSpec(0, 0, 0, 0, c.tied);
    CPanelUnitInfo* panel = Open(Unit(10, 0));
    ASSERT_NE(panel, nullptr);
    int highlighted = 0;
    // Tags 13 to 17 are the five damage texts; each comparison adds 0 or 1.
    for (int tag = 13; tag <= 17; ++tag) highlighted += FindByTagPath(Sheet(panel), {tag})->getColor() == kHighlight;
    EXPECT_EQ(highlighted, c.highlighted);
    if (!c.tied) {
      EXPECT_EQ(FindByTagPath(Sheet(panel), {17})->getColor(), kHighlight);
    }
    panel->removeFromParent();
  }
}

TEST_F(UnitInfoTest, LimitRaiseGaugesFillByRaisesAndPoints) {
  _sDBUnitInfo unit = Unit(10, 0);
  unit.LimitRaise = 2;
  unit.LimitRaiseProgress = 4;  // of the 6 limit raise 2 needs
  CPanelUnitInfo* panel = Open(unit);
  ASSERT_NE(panel, nullptr);
  engine::Node* holder = FindByTagPath(Sheet(panel), {10});
  ASSERT_EQ(holder->getChildrenCount(), 5u);
  // The two raises already made are full, the third shows 4 of 6 points cut to a whole 66 percent,
  // and the rest are empty.
  const float expected[] = {100, 100, 66, 0, 0};
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(Gauge(holder, {j}), expected[j]) << j;
    // Gauge 0 at the right end of a row of 5 × 40 centred on the 200-wide holder.
    EXPECT_FLOAT_EQ(holder->getChildByTag(j)->getPosition().x, 100 + 100 - (20 + 40 * j)) << j;
  }
}

TEST_F(UnitInfoTest, TheRegistryMakesTheSheetOfAKindAtALevel) {
  // Create finds the sheet by its tag, so registration has to come first.
  RegisterArmyPanels();
  CPanelBase* sheet = CPanelRegistry::Instance().Create(CPanelUnitInfo::kTag, layer, {1, 12});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Text(sheet->getChildByTag(1000), {4}), "12");
  EXPECT_EQ(CPanelRegistry::Instance().Create(CPanelUnitInfo::kTag, layer, {1}), nullptr);
  // The arguments are a kind and a level. A level is held in 8 bits, so 256 must be refused rather
  // than wrap to 0; a missing level is refused too.
  EXPECT_EQ(CPanelRegistry::Instance().Create(CPanelUnitInfo::kTag, layer, {1, 256}), nullptr);
}

}  // namespace
