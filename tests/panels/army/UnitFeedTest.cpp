/*
 * Plays an enhancement and a limit raise through their panels, from picking a base and materials
 * to the record left on the unit card. The tests follow one path: add units, open a panel, choose
 * through its lists, hand it a result, then advance the director until GetStep is back at 0.
 * Confirming just leaves a request in the proxy, so the test itself must supply the reply with
 * SetEnhanceResult or SetLimitRaiseResult. Time moves by explicit steps, which lets a test stop in
 * the middle of a fade, a gauge or an effect. The lists' sorting is static state shared between
 * tests and is reset for each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/NodeDump.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "ui/GaugeBar.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;
namespace spec = army_test::spec;
constexpr uint8_t kSpecs = army_test::kUnitSpecType;

class UnitFeedTest : public UnitPickFixture {
 protected:
  UnitFeedTest() {
    // The sorting outlives a list, so a choice made in an earlier test would otherwise change the
    // order of the rows here.
    CPanelBaseUnitSelect::ResetSorting();
    CPanelLimitRaiseBaseUnitSelect::ResetSorting();
    CPanelMeterialUnitSelect::ResetSorting();
    CPanelLimitRaiseMaterialUnitSelect::ResetSorting();
    // Spec 2 gives 300 experience as a material.
    LoadData([](test_support::RecordEdits& edits) { edits.set(kSpecs, 1, spec::kMaterialExperience, uint32_t{300}); });
    // With false the gauges do not animate, so most waits below cover fades and effects alone; the
    // touch test writes the layouts again with true.
    test_support::writeUnitFeedLayouts(dir, false);
    SetTexts("ui", {{11403, "%d/%d"}, {11505, "MAX"}});
    // Enough for the dearest case here, the limit raise at 10404.
    User().resource.Amounts[_sUserResourceInfo::kCredit] = 50000;
  }
  static void Advance(float seconds) {
    // Time passes in frames of 0.1 s rather than in one jump, so steps that start one after
    // another each get frames of their own. Advance(0.2f) makes two frames.
    for (float t = 0; t < seconds; t += 0.1f) engine::Director::instance().step(0.1f);
  }
  // The base and the materials chosen through the panel's lists, as the player does.
  void Choose(CUnitFeedFrame& panel, uint64_t base, const std::vector<uint64_t>& materials) {
    // The panel hides while a list is open and returns when the list confirms. The base has to
    // come first, because the limit-raise panel opens no material list without one. Both kinds of
    // panel go through here, so their lists must be findable as the two types asked for below. A
    // failed ASSERT leaves this helper but not the calling test.
    panel.OnBaseUnitSelect(nullptr);
    EXPECT_FALSE(panel.isVisible());
    auto* baseList = Last<CPanelBaseUnitSelect>();
    ASSERT_NE(baseList, nullptr);
    Tap(*baseList, base);
    baseList->OnConfirm(nullptr);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.GetBase(), base);
    panel.OnMeterialUnitSelect(nullptr);
    auto* materialList = Last<CPanelMeterialUnitSelect>();
    ASSERT_NE(materialList, nullptr);
    for (uint64_t id : materials) Tap(*materialList, id);
    materialList->OnConfirm(nullptr);
    EXPECT_TRUE(panel.isVisible());
  }
  // Builds the record a server reply would carry. The level and experience are final totals, not
  // gains.
  static _sDBUnitInfo Record(uint64_t id, uint16_t specId, uint8_t level, uint32_t experience, uint8_t raise = 0,
                             uint8_t points = 0) {
    _sDBUnitInfo unit;
    unit.UnitDBID = id;
    unit.SpecID = specId;
    unit.Level = level;
    unit.Experience = experience;
    unit.LimitRaise = raise;
    unit.LimitRaiseProgress = points;
    return unit;
  }
  static size_t CardsInSlots(CUnitFeedFrame& panel) {
    size_t cards = 0;
    for (int slot = 0; slot < 5; ++slot) {
      engine::Node* node = FindByTagPath(&panel, {1000, 1200, 1230, slot});
      // A slot counts when it holds a child with the card tag, so a missing slot and an empty one
      // both count as nothing.
      if (node && node->getChildByTag(CUnitFeedFrame::kCardTag)) ++cards;
    }
    return cards;
  }
};

TEST_F(UnitFeedTest, AnEnhancementWithSixMaterialsRunsToTheNewRecord) {
  AddUnits({{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}});
  auto* panel = Open<CPanelEnhance>(IPanelEnhance::kTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {2000, 2100, 2110, 2111}), "0");  // no base: nothing counts
  Choose(*panel, 1, {2, 3, 4, 5, 6, 7});
  EXPECT_EQ(panel->GetMaterials().size(), 6u);
  EXPECT_EQ(CardsInSlots(*panel), 5u);
  // The label beside the slots shows what did not fit: 6 chosen less 5 slots is 1.
  EXPECT_EQ(Text(panel, {1000, 1200, 1240, 0, 0}), "1");
  // 6 × 300 = 1800 takes level 1 to level 4 (1324 to 2517); 6 × (300 × 0.5 + 500) credit.
  EXPECT_EQ(panel->GetExperience(), 1800u);
  EXPECT_EQ(panel->GetLevelGain(), 3u);
  EXPECT_EQ(Text(panel, {1000, 1200, 1220, 1224}), "+1800");
  EXPECT_EQ(Text(panel, {1000, 1200, 1250, 1251}), "+3");
  EXPECT_EQ(Text(panel, {2000, 2100, 2110, 2111}), "3900");
  panel->OnConfirm(nullptr);
  ASSERT_EQ(proxy.enhanced.size(), 1u);
  EXPECT_EQ(proxy.enhanced[0].base, 1u);
  EXPECT_EQ(proxy.enhanced[0].materials, (std::vector<uint64_t>{2, 3, 4, 5, 6, 7}));

  IPanelEnhance* face = panel;
  face->SetEnhanceResult(1, Record(1, 1, 4, 2000));  // 200 more for the grade
  // The materials leave the user's cards as soon as the reply arrives, before any time has passed,
  // so closing the panel early cannot bring them back.
  for (uint64_t id = 2; id <= 7; ++id) EXPECT_EQ(User().GetUnitCardByDBID(id), nullptr) << id;
  // The key is the position counted from 0, not a DB id: 5 stands for the sixth material, which is
  // unit 7.
  EXPECT_FALSE(panel->GetMaterials().contains(5));  // the sixth had no slot
  EXPECT_NE(panel->GetStep(), 0);
  Advance(6);
  EXPECT_EQ(panel->GetStep(), 0);
  EXPECT_TRUE(panel->GetMaterials().empty());
  EXPECT_EQ(panel->GetBase(), 1u);
  const CUnitCard* base = User().GetUnitCardByDBID(1);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetDBInfo().Experience, 2000u);
  EXPECT_EQ(base->GetDBInfo().Level, 4);
}

TEST_F(UnitFeedTest, AReplyBelowTheGainedExperienceAddsNoGradeExperience) {
  // 300 from one material; the reply's record holds less than the card after the gain, by a
  // server's rounding: the grade adds nothing and the steps end.
  AddUnits({{1, 1}, {2, 2}});
  auto* panel = Open<CPanelEnhance>(IPanelEnhance::kTag);
  ASSERT_NE(panel, nullptr);
  Choose(*panel, 1, {2});
  // The card stands at 300 after the gain and the reply says 250. Experience is unsigned, so a
  // plain 250 − 300 would wrap to more than four billion; the grade's share has to stop at zero
  // instead.
  panel->SetEnhanceResult(2, Record(1, 1, 2, 250));
  Advance(4);
  EXPECT_EQ(panel->GetStep(), 0);
  EXPECT_EQ(User().GetUnitCardByDBID(1)->GetDBInfo().Experience, 250u);  // the reply's record
}

TEST_F(UnitFeedTest, ClosingWhileTheMaterialsFadeStillCommitsTheRecord) {
  AddUnits({{1, 1}, {2, 2}, {3, 2}});
  // The second pass starts from the card the first one left, which already has 600 experience. The
  // limit raise going from 0 to 1 is therefore what proves the commit there.
  for (bool limitRaise : {false, true}) {
    // The two branches have unrelated pointer types, so one is cast to the shared frame for the
    // conditional to compile. The frame does not offer the result calls, hence the dynamic_casts
    // to the interfaces below.
    CUnitFeedFrame* panel = limitRaise ? static_cast<CUnitFeedFrame*>(Open<CPanelLimitRaise>(IPanelLimitRaise::kTag))
                                       : Open<CPanelEnhance>(IPanelEnhance::kTag);
    ASSERT_NE(panel, nullptr);
    if (limitRaise) {
      dynamic_cast<IPanelLimitRaise*>(panel)->SetLimitRaiseResult(Record(1, 1, 4, 600, 1, 0));
    } else {
      dynamic_cast<IPanelEnhance*>(panel)->SetEnhanceResult(0, Record(1, 1, 3, 600));
    }
    Advance(0.2f);
    panel->removeFromParent();
    // A frame of zero length adds no time, so the record cannot have been committed by the steps
    // simply running to their end.
    engine::Director::instance().step(0);
    const CUnitCard* base = User().GetUnitCardByDBID(1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetDBInfo().Experience, 600u) << limitRaise;
    EXPECT_EQ(base->GetDBInfo().LimitRaise, limitRaise ? 1 : 0) << limitRaise;
  }
}

TEST_F(UnitFeedTest, ATouchSkipsToTheLastLevelWhileTwoOrMoreAreLeft) {
  // Must come before Open, since the panel is built from the layouts present at that moment.
  test_support::writeUnitFeedLayouts(dir, true);  // gauges that animate
  AddUnits({{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}});
  auto* panel = Open<CPanelEnhance>(IPanelEnhance::kTag);
  ASSERT_NE(panel, nullptr);
  Choose(*panel, 1, {2, 3, 4, 5, 6, 7});
  panel->SetEnhanceResult(0, Record(1, 1, 4, 1800));
  panel->SkipExpGaugeAction();  // materials still fading: no skip
  EXPECT_EQ(panel->GetLevelGain(), 3u);
  // Six materials were chosen, but just the five with a slot take time to fade.
  Advance(2.6f);  // five fades
  ASSERT_EQ(panel->GetStep(), 3);
  // The gain counts down from 3 as the gauge passes levels. The skip needs at least 2 left, so
  // this guards the check that follows.
  EXPECT_GE(panel->GetLevelGain(), 2u);
  panel->SkipExpGaugeAction();
  // The skip jumps to the last level instead of the end: one level still plays, and the steps then
  // finish as usual.
  EXPECT_EQ(panel->GetLevelGain(), 1u);
  Advance(8);
  EXPECT_EQ(panel->GetStep(), 0);
  EXPECT_EQ(User().GetUnitCardByDBID(1)->GetDBInfo().Level, 4);
}

TEST_F(UnitFeedTest, ALimitRaiseGainsOneStepAndCarriesTwoPoints) {
  AddUnits({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}});  // 2 to 4 are the base's twins
  auto* panel = Open<CPanelLimitRaise>(IPanelLimitRaise::kTag);
  ASSERT_NE(panel, nullptr);
  panel->OnMeterialUnitSelect(nullptr);  // no base: no list
  EXPECT_EQ(Last<CPanelMeterialUnitSelect>(), nullptr);
  Choose(*panel, 1, {2, 3, 4});
  EXPECT_EQ(panel->GetPoints(), 3u);
  EXPECT_EQ(panel->GetSteps(), 1u);
  EXPECT_EQ(Text(panel, {1000, 1200, 1220, 1223}), "1");
  // Traced: 120 × 17 = 2040, then × 1.7 = 3468 for one material, and 10404 for three.
  EXPECT_EQ(Text(panel, {2000, 2100, 2110, 2111}), "10404");  // ((120 × 1700 / 100) × 170 / 100) × 3
  panel->OnConfirm(nullptr);
  ASSERT_EQ(proxy.raised.size(), 1u);
  EXPECT_EQ(proxy.raised[0].materials, (std::vector<uint64_t>{2, 3, 4}));
  // Three points were given and the first limit raise costs 1, so the reply holds limit raise 1
  // with 2 points carried over.
  panel->SetLimitRaiseResult(Record(1, 1, 1, 0, 1, 2));
  Advance(1.6f);  // three fades, then the step effect over its modal
  ASSERT_NE(panel->getChildByTag(CPanelLimitRaise::kModalTag), nullptr);
  auto* after = FindAs<CGaugeBar>(panel, {1000, 1200, 1220, 1221});
  ASSERT_NE(after, nullptr);
  // The gauge is a percentage of the next raise: 2 points of the 3 it needs.
  EXPECT_NEAR(after->getCurrent(), 200.0f / 3.0f, 0.1f);
  int touched = 1;
  // Stands in for the player's touch on the modal. The callback takes an untyped pointer, so the
  // value has to live until the call returns.
  panel->CallbackMethod(CPanelLimitRaise::eModalTouched, &touched);
  EXPECT_EQ(panel->getChildByTag(CPanelLimitRaise::kModalTag), nullptr);
  Advance(1);
  EXPECT_EQ(panel->GetStep(), 0);
  EXPECT_EQ(panel->GetBase(), 1u);
  EXPECT_EQ(User().GetUnitCardByDBID(1)->GetDBInfo().LimitRaise, 1);
  EXPECT_EQ(User().GetUnitCardByDBID(1)->GetDBInfo().LimitRaiseProgress, 2);
  for (uint64_t id : {2, 3, 4}) EXPECT_EQ(User().GetUnitCardByDBID(id), nullptr) << id;
  EXPECT_NE(panel->FindChild(45), nullptr);
  EXPECT_NE(panel->FindChild(51), nullptr);
}

// A slot holding a small card view of a level-1 unit.
std::string SlotDump(int slot) {
  // The indentation is part of the compared text, two spaces for each depth: the slot lies under
  // its menu, the card under the slot and the card's labels under the card.
  return "  MenuItemFont tag=" + std::to_string(slot) +
         " pos=(0,0) size=(120,160) visible=1\n"
         "    LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
         "    CUnitCardSmallView tag=3000 pos=(60,80) size=(144,144) visible=1\n"
         "      LabelTTF tag=12 pos=(46.08,13.68) size=(12,30) visible=1 text=\"1\"\n"
         "      LabelTTF tag=13 pos=(124.56,13.68) size=(12,30) visible=1 text=\"0\"\n";
}

TEST_F(UnitFeedTest, GoldenDumpsOfSixMaterialsAndOfAStepEffect) {
  AddUnits({{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 1}, {10, 1}});
  auto* enhance = Open<CPanelEnhance>(IPanelEnhance::kTag);
  ASSERT_NE(enhance, nullptr);
  Choose(*enhance, 1, {2, 3, 4, 5, 6, 7});
  // Five slots centre their cards; the sixth material only counts in the extra label.
  std::string slots = "CCScrollMenu tag=1230 pos=(0,0) size=(1280,720) visible=1\n";
  for (int slot = 0; slot < 5; ++slot) slots += SlotDump(slot);
  slots +=
      "CCScrollMenu tag=1240 pos=(0,0) size=(1280,720) visible=1\n"
      "  MenuItemFont tag=0 pos=(0,0) size=(100,40) visible=1\n"
      "    LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
      "    LabelTTF tag=0 pos=(0,0) size=(100,40) visible=1 text=\"1\"\n";
  EXPECT_EQ(engine::dumpNodeTree(*FindByTagPath(enhance, {1000, 1200, 1230})) +
                engine::dumpNodeTree(*FindByTagPath(enhance, {1000, 1200, 1240})),
            slots);
  // No reply was given to this panel, so no unit was used up and unit 1 can be the base again
  // below.
  enhance->removeFromParent();

  // Mid-effect: the modal over the panel, the base card in its slot, the materials gone.
  auto* raise = Open<CPanelLimitRaise>(IPanelLimitRaise::kTag);
  ASSERT_NE(raise, nullptr);
  Choose(*raise, 1, {8, 9, 10});  // the base's twins
  raise->SetLimitRaiseResult(Record(1, 1, 1, 0, 1, 2));
  Advance(1.6f);
  engine::Node* modal = raise->getChildByTag(CPanelLimitRaise::kModalTag);
  ASSERT_NE(modal, nullptr);
  // The sprite's line follows the slot's dump at the depth of the card's labels, which makes it a
  // child of the card: the base already shows limit raise 1 while the effect is still running.
  EXPECT_EQ(engine::dumpNodeTree(*modal) + engine::dumpNodeTree(*FindByTagPath(raise, {1000, 1200, 1210})),
            "CPanelModal tag=400022 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,0)\n"
            "CCScrollMenu tag=1210 pos=(0,0) size=(1280,720) visible=1\n" + SlotDump(0) +
                "      Sprite tag=5 pos=(72,37.44) size=(20,20) visible=1 "
                "frame=\"image_common_icon_icon_limitraise_1.png\"\n");
  EXPECT_EQ(CardsInSlots(*raise), 0u);
}

}  // namespace
