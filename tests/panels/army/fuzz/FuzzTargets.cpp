#include "FuzzTargets.h"

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/army/PanelUnitTypeDetailInfo.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/army/UpgradeEffect.h"
#include "panels/army/UpgradeRules.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"
#include "ui/rows/UnitMenuItem.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

constexpr unsigned kMaxUnits = 12;
constexpr unsigned kSpecIds = 14;  // the data set's 12 and two it lacks

PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeUnitRowArt(dir);
      test_support::writeUnitListLayout(dir);
      test_support::writeUnitDetailLayout(dir);
      test_support::writeUnitInfoLayout(dir);
      test_support::writeUnitUpgradeLayout(dir);
      test_support::writeUnitUpgradePopupLayout(dir);
      test_support::writeMeterialAlretLayout(dir);
      test_support::writeRecruitUnitPopupLayout(dir);
      test_support::writeUnitTypeLayouts(dir);
    };
    setup.registerPanels = [] {
      RegisterBaseCampPanels();
      RegisterArmyPanels();
    };
    return setup;
  }());
  return harness;
}

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

_sDBUnitInfo NextUnit(Bytes& in, uint64_t id) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = static_cast<uint16_t>(in.Next<uint8_t>() % kSpecIds);
  unit.Level = in.Next<uint8_t>();
  unit.LimitRaise = in.Next<uint8_t>();
  unit.LimitRaiseProgress = in.Next<uint8_t>();
  unit.Experience = in.Next<uint32_t>();
  unit.ReservedUpgradeSlot = in.Next<uint8_t>();
  for (uint8_t& step : unit.UpgradeLevels) step = in.Next<uint8_t>() % 5;
  unit.Record = in.Next<uint32_t>();
  for (uint32_t& kills : unit.KillCounts) kills = in.Bit() ? in.Next<uint32_t>() : in.Next<uint8_t>();
  return unit;
}

std::vector<uint64_t> FillPlayer(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.gsSetting.UnitLevelCap = in.Next<uint8_t>();
  user.baseCamp.Buildings[1].Level = in.Next<uint8_t>() % 17;
  user.vip.UnitSlotPurchases = in.Next<uint8_t>() % 60;
  user.resource.Amounts[_sUserResourceInfo::kGold] = in.Next<uint16_t>();
  user.resource.Amounts[_sUserResourceInfo::kCredit] = in.Bit() ? in.Next<uint32_t>() : 0;
  for (auto& row : user.unitUpgradeResource.Counts) {
    for (uint16_t& count : row) count = in.Next<uint8_t>();
  }
  for (unsigned short spec = 0; spec < kSpecIds; ++spec) user.SetMuseumUnitState(spec, in.Next<uint8_t>() % 5);
  std::vector<uint64_t> ids;
  const unsigned units = in.Next<uint8_t>() % (kMaxUnits + 1);
  for (unsigned i = 0; i < units; ++i) {
    const _sDBUnitInfo unit = NextUnit(in, 100 + i);
    user.AddUnitCard(&unit);
    ids.push_back(unit.UnitDBID);
  }
  return ids;
}

engine::Node* Sender(CSceneBase* layer, int tag) {
  engine::Node* sender = engine::Node::create();
  sender->setTag(tag);
  layer->addChild(sender);
  return sender;
}

void DriveBarracks(CSceneBase* layer, Bytes& in) {
  auto* list = dynamic_cast<CPanelUnitList*>(CPanelRegistry::Instance().Create(CPanelUnitList::kTag, layer));
  if (list == nullptr) return;
  layer->addChild(list, 0, CPanelUnitList::kTag);
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  FUZZ_CHECK(list->GetRows().size() <= user.GetNumofUnitSlot());
  for (int i = 0; i < 4; ++i) {
    list->OnSortItemSelected(Sender(layer, in.Next<int8_t>()));
    list->OnFilterItemSelected(Sender(layer, in.Next<int8_t>()));
    if (!list->GetRows().empty()) list->OnUnitItemSelected(list->GetRows()[in.Next<uint16_t>() % list->GetRows().size()]);
    list->OnOpenUnitDetailInfo(nullptr);
    if (auto* detail = dynamic_cast<CPanelUnitDetailInfo*>(layer->getChildByTag(IPanelUnitDetailInfo::kTag))) {
      in.Bit() ? detail->OnNext(nullptr) : detail->OnPrev(nullptr);
      detail->removeFromParent();
    }
    list->CallbackMethod(in.Bit() ? CB_SERVER_JOINED : IPanelUnitDetailInfo::kUpgraded, nullptr);
    list->CheckAllUnitSlotNotify();
  }
  int yes = 1;
  list->OnPurchaseExtendUnitListItem(nullptr);
  list->CallbackMethod(CPanelUnitList::eConfirmPurchase, &yes);
  list->RS_PurchaseUnitSlot();
  FUZZ_CHECK(list->GetRows().size() <= user.GetNumofUnitSlot());
  list->removeFromParent();
}

void DriveDetail(CSceneBase* layer, Bytes& in, const _sDBUnitInfo& unit) {
  const auto mode = static_cast<CPanelUnitDetailInfo::eDetailInfoOpenMode>(in.Next<uint8_t>() % 3);
  CPanelUnitDetailInfo* detail = CPanelUnitDetailInfo::create(layer, unit, mode);
  if (detail == nullptr) return;
  layer->addChild(detail);
  for (int i = 0; i < 3; ++i) {
    detail->OnChangeUpgradeView(Sender(layer, in.Next<int8_t>()));
    detail->OnSelectUpgrade(Sender(layer, in.Next<int8_t>() % 12));
    detail->OnIconClicked(Sender(layer, in.Next<int8_t>() % 8));
    detail->CallbackMethod(CPanelUnitDetailInfo::kUpgradePanelTag, nullptr);
  }
  detail->OnMuseumMaxLevelReward(nullptr);
  detail->OnUnitTypeInfo(nullptr);
}

void DriveSheetAndEffects(CSceneBase* layer, Bytes& in, const _sDBUnitInfo& unit) {
  if (CPanelUnitInfo* sheet = CPanelUnitInfo::create(layer, &unit)) layer->addChild(sheet);
  CPanelUnitInfo::create(layer, unit.SpecID, unit.Level);
  if (const CUnitCard* card = singleton<CUserInfoMgr>::InstancePtr()->GetUnitCardByDBID(unit.UnitDBID)) {
    if (CPanelUnitInfo* sheet = CPanelUnitInfo::create(layer, nullptr)) {
      CPanelUnitInfo::SetUnitInfo(sheet->getChildByTag(1000), *card);
    }
  }
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(unit.SpecID);
  if (spec == nullptr) return;
  for (int slot = 1; slot <= 9; ++slot) {
    if (const _sUpgrade_Spec_Data* upgrade = upgrade_rules::SlotUpgrade(*spec, slot)) {
      UpgradeEffectLine(unit, *spec, *upgrade, in.Next<uint8_t>() % 20);
      upgrade_rules::CheckUpgradeCondition(unit, *spec, slot);
    }
  }
}

void DriveBelt(CSceneBase* layer, Bytes& in, std::vector<uint64_t> ids) {
  CPanelRecruitUnitPopup* belt = CPanelRecruitUnitPopup::create(layer);
  if (belt == nullptr) return;
  const engine::RefPtr<CPanelRecruitUnitPopup> keep(belt);  // a finished belt leaves its parent
  layer->addChild(belt, 10, kRecruitUnitPopupTag);
  for (unsigned extra = in.Next<uint8_t>() % 3; extra > 0; --extra) ids.push_back(in.Next<uint8_t>());
  belt->Present(ids, nullptr);
  for (int i = 0; i < 8 && belt->getParent(); ++i) {
    for (unsigned frames = in.Next<uint8_t>() % 40; frames > 0; --frames) engine::Director::instance().step(0.1f);
    if (in.Bit()) belt->SkipButtonClicked(nullptr);
    FUZZ_CHECK(belt->NextIndex() <= belt->UnitCount());
  }
}

void DriveTypeGuide(CSceneBase* layer, Bytes& in) {
  if (auto* guide = CPanelUnitTypeInfoList::create(layer)) {
    layer->addChild(guide);
    guide->OnUnitType(Sender(layer, in.Next<int8_t>()));
    guide->OnUnitSubType(FindByTagPath(guide, {1000, 1200, 1220, in.Next<uint8_t>() % 14}));
  }
  if (auto* page = CPanelUnitTypeDetailInfo::create(layer, in.Next<int16_t>())) layer->addChild(page);
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  const std::vector<uint64_t> ids = FillPlayer(in);
  DriveBarracks(layer, in);
  const _sDBUnitInfo unit = NextUnit(in, in.Bit() && !ids.empty() ? ids.front() : 999);
  DriveDetail(layer, in, unit);
  DriveSheetAndEffects(layer, in, unit);
  DriveBelt(layer, in, ids);
  DriveTypeGuide(layer, in);
}

}  // namespace

// The feed panels' target: its own data set shape and layouts, so a separate harness.
namespace feed {

using Bytes = test_support::FuzzBytes;

test_support::PanelFuzzHarness& Harness() {
  static test_support::PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeUnitRowArt(dir);
      test_support::writeMeterialAlretLayout(dir);
      test_support::writeBarracksPopupLayout(dir);
      test_support::writeUnitPickLayouts(dir);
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

}  // namespace feed

void FuzzArmyFeed(const uint8_t* data, size_t size) { feed::Harness().Run(data, size, feed::Body); }

void FuzzArmy(const uint8_t* data, size_t size) { FuzzArmyTree(data, size); }

std::string FuzzArmyTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
