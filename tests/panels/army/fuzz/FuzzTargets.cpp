#include "FuzzTargets.h"

#include <vector>

#include "data/Singleton.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "engine/Director.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/KitPopups.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"
#include "ui/rows/UnitMenuItem.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;

test_support::PanelFuzzHarness& Harness() {
  static test_support::PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeUnitRowArt(dir);
      test_support::writeMeterialAlretLayout(dir);
      test_support::writeBarracksPopupLayout(dir);
      for (const char* file : {"ui/xml/panel_unitsell.xml", "ui/xml/panelmainunitchange.xml",
                               "ui/xml/panelbaseunitselect.xml", "ui/xml/panellimitraisebaseunitselect.xml",
                               "ui/xml/panelmeterialunitselect.xml",
                               "ui/xml/panellimitraisematerialunitselect.xml"}) {
        test_support::writeUnitPickLayout(dir, file);
      }
      test_support::writeUnitFeedLayouts(dir, false);
    };
    setup.registerPanels = RegisterArmyPanels;
    return setup;
  }());
  return harness;
}

_sDBUnitInfo UnitFrom(Bytes& in, uint64_t id) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = in.Next<uint8_t>() % 14;  // 0 and 13 have no spec
  unit.Level = in.Next<uint8_t>();
  unit.LimitRaise = in.Next<uint8_t>() % 8;
  unit.LimitRaiseProgress = in.Next<uint8_t>();
  unit.Experience = in.Next<uint32_t>();
  return unit;
}

void FillPlayer(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.vip.UnitSlotPurchases = in.Next<uint8_t>() % 7;  // up to 30 slots
  user.gsSetting.UnitLevelCap = in.Next<uint8_t>();
  user.resource.Amounts[_sUserResourceInfo::kCredit] = in.Next<uint32_t>();
  const unsigned units = in.Next<uint8_t>() % 32;
  for (unsigned i = 1; i <= units; ++i) {
    const _sDBUnitInfo unit = UnitFrom(in, i);
    user.AddUnitCard(&unit);
  }
  user.basic.Profile.MainUnitDBID = in.Next<uint8_t>() % 32;
  user.oob.UnitDBIDs[0][0][0] = in.Next<uint8_t>() % 32;
  user.baseCamp.CombatSupport.SupportUnitDBIDs[0] = in.Next<uint8_t>() % 32;
  user.RefreshUnitCards();
}

void Rules(Bytes& in) {
  std::vector<army_rules::Material> materials(in.Next<uint8_t>() % 8);
  for (army_rules::Material& m : materials) {
    m = {in.Bit(), in.Next<uint32_t>(), in.Next<uint8_t>(), in.Next<uint8_t>(), in.Next<uint32_t>()};
  }
  const army_rules::MaterialSums sums = army_rules::SumMaterials(materials);
  const army_rules::LevelGain gain =
      army_rules::GainLevels(in.Next<uint8_t>(), in.Next<uint32_t>(), in.Next<uint8_t>(), sums.experience);
  FUZZ_CHECK(gain.experience <= sums.experience);
  const unsigned raises = in.Next<uint8_t>(), maxRaises = in.Next<uint8_t>();
  const army_rules::LimitRaiseSteps steps = army_rules::StepsFromPoints(raises, in.Next<uint8_t>(), in.Next<uint32_t>(), maxRaises);
  FUZZ_CHECK(steps.steps <= 5);
  army_rules::LimitRaiseCost(raises, in.Next<uint8_t>(), in.Next<uint32_t>());
}

// Touches rows of the list as the bytes choose.
void Touch(CUnitSelectList& list, Bytes& in) {
  const unsigned touches = in.Next<uint8_t>() % 24;
  for (unsigned i = 0; i < touches && !list.GetRows().empty(); ++i) {
    list.OnUnitItemSelected(list.GetRows()[in.Next<uint8_t>() % list.GetRows().size()]);
    int answer = 1 + in.Bit();
    list.CallbackMethod(in.Next<uint8_t>() % 8, &answer);
  }
}

void Body(CSceneBase* layer, Bytes& in) {
  FillPlayer(in);
  Rules(in);
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const uint64_t base = in.Next<uint8_t>() % 32;
  const uint8_t needed = in.Next<uint8_t>();
  auto* raiseList = CPanelLimitRaiseMaterialUnitSelect::create(layer, base, needed);
  if (raiseList) {
    layer->addChild(raiseList);
    Touch(*raiseList, in);
    const CUnitCard* card = user.GetUnitCardByDBID(base);
    FUZZ_CHECK(raiseList->ChosenPoints() <= army_rules::LimitRaiseAllowance(needed, card ? card->GetDBInfo().LimitRaise : 0));
  }
  for (int tag : {IPanelUnitSell::kTag, IPanelMainUnitChange::kTag}) {
    if (auto* list = dynamic_cast<CUnitSelectList*>(OpenRegisteredPanel(layer, tag))) Touch(*list, in);
  }
  if (auto* list = CPanelMeterialUnitSelect::create(layer)) {
    list->SetBaseUnitDBID(base);
    layer->addChild(list);
    Touch(*list, in);
  }
  if (auto* list = CPanelLimitRaiseBaseUnitSelect::create(layer)) {
    layer->addChild(list);
    Touch(*list, in);
  }
  auto* enhance = dynamic_cast<CPanelEnhance*>(OpenRegisteredPanel(layer, IPanelEnhance::kTag));
  auto* raise = dynamic_cast<CPanelLimitRaise*>(OpenRegisteredPanel(layer, IPanelLimitRaise::kTag));
  std::vector<uint64_t> chosen;
  for (unsigned i = in.Next<uint8_t>() % 8; i > 0; --i) chosen.push_back(in.Next<uint8_t>() % 32);
  uint64_t id = base;
  for (CUnitFeedFrame* frame : {static_cast<CUnitFeedFrame*>(enhance), static_cast<CUnitFeedFrame*>(raise)}) {
    if (frame == nullptr) continue;
    frame->CallbackMethod(CUnitFeedFrame::eBaseChosen, &id);
    frame->CallbackMethod(CUnitFeedFrame::eMaterialsChosen, &chosen);
    frame->OnConfirm(nullptr);
  }
  if (enhance) enhance->SetEnhanceResult(in.Next<uint8_t>(), UnitFrom(in, base));
  if (raise) raise->SetLimitRaiseResult(UnitFrom(in, base));
  for (int frame = in.Next<uint8_t>() % 40; frame > 0; --frame) engine::Director::instance().step(0.25f);
  if (in.Bit() && enhance) enhance->removeFromParent();  // mid-animation
}

}  // namespace

void FuzzArmy(const uint8_t* data, size_t size) { Harness().Run(data, size, Body); }

}  // namespace fuzz_targets
