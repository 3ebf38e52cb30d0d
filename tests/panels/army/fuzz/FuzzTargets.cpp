/*
 * Drives the army panels with values read from a byte string and checks limits that must hold
 * whatever the bytes say. Each of three targets has its own harness, since they need different
 * data and layouts; a harness is built on first use and kept. A run first fills the player, then
 * opens panels and calls their handlers directly, as buttons, popups and replies would. Bytes are
 * consumed in sequence, so adding or moving a read gives a stored input another meaning. Where no
 * FUZZ_CHECK follows, a call only has to come back.
 */
#include "FuzzTargets.h"

#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "devserver/TrainingPanelLayouts.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/army/PanelPopupResearchLab.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "panels/army/PanelResearchResult.h"
#include "panels/army/PanelResearchUnit.h"
#include "panels/army/PanelTrainingMission.h"
#include "panels/army/PanelTrainingUnitSelect.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/army/PanelUnitTypeDetailInfo.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "panels/army/UpgradeEffect.h"
#include "panels/army/UpgradeRules.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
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

// The count is taken modulo kMaxUnits + 1, so a player is given 0 to 12 units.
constexpr unsigned kMaxUnits = 12;
constexpr unsigned kSpecIds = 14;  // the data set's 12 and two it lacks

PanelFuzzHarness& Harness() {
  // Runs once, when the static is first reached. It only fills in a setup; writing the layouts and
  // registering the panels are callbacks for the harness to call.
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

// Fetched anew on each call: the lab harness destroys and recreates the file manager, and a
// reference kept across that would dangle.
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Level, raise, progress and experience take the full range of their types, whatever a unit in
// play could have, so a level of 0 or 255 reaches the panels. The spec is narrowed to stay mostly
// on records that exist, and the upgrade steps to 0 to 4.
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
  // One bit chooses between a full 32-bit count and one below 256, so large and ordinary numbers
  // both come up often.
  for (uint32_t& kills : unit.KillCounts) kills = in.Bit() ? in.Next<uint32_t>() : in.Next<uint8_t>();
  return unit;
}

// Fills the player's state and returns the ids of the units added. They run from 100 to 111 at
// most, so an id such as 999 is sure not to be held.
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
  // Every spec id gets a state from 0 to 4, the two without a record included.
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

// Handlers take their choice from the sender's tag. The node is attached to the layer so that it
// has an owner after this function returns.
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
  // Rows may not outnumber the slots the player has. The same check follows the purchase below,
  // when the number of slots may have grown.
  FUZZ_CHECK(list->GetRows().size() <= user.GetNumofUnitSlot());
  for (int i = 0; i < 4; ++i) {
    // A signed byte gives tags from -128 to 127, so negative ones reach the sort and filter
    // handlers too.
    list->OnSortItemSelected(Sender(layer, in.Next<int8_t>()));
    list->OnFilterItemSelected(Sender(layer, in.Next<int8_t>()));
    // The index is taken modulo the current row count, which is why an empty list has to be
    // skipped.
    if (!list->GetRows().empty()) list->OnUnitItemSelected(list->GetRows()[in.Next<uint16_t>() % list->GetRows().size()]);
    list->OnOpenUnitDetailInfo(nullptr);
    // The page is on the layer only if the handler above opened it. It is removed at the end of
    // the round, so the next round gets a new one.
    if (auto* detail = dynamic_cast<CPanelUnitDetailInfo*>(layer->getChildByTag(IPanelUnitDetailInfo::kTag))) {
      in.Bit() ? detail->OnNext(nullptr) : detail->OnPrev(nullptr);
      detail->removeFromParent();
    }
    list->CallbackMethod(in.Bit() ? CB_SERVER_JOINED : IPanelUnitDetailInfo::kUpgraded, nullptr);
    list->CheckAllUnitSlotNotify();
  }
  // The purchase runs as question, answer, completion. The answer is passed as a pointer to an
  // int, 1 meaning OK.
  int yes = 1;
  list->OnPurchaseExtendUnitListItem(nullptr);
  list->CallbackMethod(CPanelUnitList::eConfirmPurchase, &yes);
  list->RS_PurchaseUnitSlot();
  FUZZ_CHECK(list->GetRows().size() <= user.GetNumofUnitSlot());
  list->removeFromParent();
}

// The page is left on the layer, so the drives after this one run with it still open.
void DriveDetail(CSceneBase* layer, Bytes& in, const _sDBUnitInfo& unit) {
  const auto mode = static_cast<CPanelUnitDetailInfo::eDetailInfoOpenMode>(in.Next<uint8_t>() % 3);
  CPanelUnitDetailInfo* detail = CPanelUnitDetailInfo::create(layer, unit, mode);
  if (detail == nullptr) return;
  layer->addChild(detail);
  for (int i = 0; i < 3; ++i) {
    detail->OnChangeUpgradeView(Sender(layer, in.Next<int8_t>()));
    // The remainder keeps the sign: an int8 modulo 12 gives -11 to 11, and modulo 8 below gives -7
    // to 7.
    detail->OnSelectUpgrade(Sender(layer, in.Next<int8_t>() % 12));
    detail->OnIconClicked(Sender(layer, in.Next<int8_t>() % 8));
    detail->CallbackMethod(CPanelUnitDetailInfo::kUpgradePanelTag, nullptr);
  }
  detail->OnMuseumMaxLevelReward(nullptr);
  detail->OnUnitTypeInfo(nullptr);
}

void DriveSheetAndEffects(CSceneBase* layer, Bytes& in, const _sDBUnitInfo& unit) {
  if (CPanelUnitInfo* sheet = CPanelUnitInfo::create(layer, &unit)) layer->addChild(sheet);
  // Not attached and not used further: building the sheet from a spec and a level is the whole
  // exercise.
  CPanelUnitInfo::create(layer, unit.SpecID, unit.Level);
  // Only a held unit has a card, so this branch is skipped for an id such as 999. The sheet is
  // made without a unit and then filled from the card.
  if (const CUnitCard* card = singleton<CUserInfoMgr>::InstancePtr()->GetUnitCardByDBID(unit.UnitDBID)) {
    if (CPanelUnitInfo* sheet = CPanelUnitInfo::create(layer, nullptr)) {
      CPanelUnitInfo::SetUnitInfo(sheet->getChildByTag(1000), *card);
    }
  }
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(unit.SpecID);
  if (spec == nullptr) return;
  for (int slot = 1; slot <= 9; ++slot) {
    if (const _sUpgrade_Spec_Data* upgrade = upgrade_rules::SlotUpgrade(*spec, slot)) {
      // Steps 0 to 19 run past the sixteen a record holds, so the last four ask for steps that do
      // not exist.
      UpgradeEffectLine(unit, *spec, *upgrade, in.Next<uint8_t>() % 20);
      upgrade_rules::CheckUpgradeCondition(unit, *spec, slot);
    }
  }
}

// The ids are taken by value because more are appended before they are presented.
void DriveBelt(CSceneBase* layer, Bytes& in, std::vector<uint64_t> ids) {
  CPanelRecruitUnitPopup* belt = CPanelRecruitUnitPopup::create(layer);
  if (belt == nullptr) return;
  const engine::RefPtr<CPanelRecruitUnitPopup> keep(belt);  // a finished belt leaves its parent
  layer->addChild(belt, 10, kRecruitUnitPopupTag);
  // Up to two more ids of 0 to 255 join the list; they may belong to no unit or repeat one already
  // there.
  for (unsigned extra = in.Next<uint8_t>() % 3; extra > 0; --extra) ids.push_back(in.Next<uint8_t>());
  belt->Present(ids, nullptr);
  for (int i = 0; i < 8 && belt->getParent(); ++i) {
    // A round runs at most 39 frames of 0.1 s, just under 4 s, so a skip can fall in the middle of
    // an animation. The rounds end early once the belt has left the layer.
    for (unsigned frames = in.Next<uint8_t>() % 40; frames > 0; --frames) engine::Director::instance().step(0.1f);
    if (in.Bit()) belt->SkipButtonClicked(nullptr);
    // Equality is allowed: it is the position after the last unit.
    FUZZ_CHECK(belt->NextIndex() <= belt->UnitCount());
  }
}

void DriveTypeGuide(CSceneBase* layer, Bytes& in) {
  if (auto* guide = CPanelUnitTypeInfoList::create(layer)) {
    layer->addChild(guide);
    guide->OnUnitType(Sender(layer, in.Next<int8_t>()));
    // The buttons are tagged 1 to 12, so 0 and 13 ask for places that do not exist.
    guide->OnUnitSubType(FindByTagPath(guide, {1000, 1200, 1220, in.Next<uint8_t>() % 14}));
  }
  // An int16 covers negative numbers and ones past 255. The page can be refused, hence the null
  // test.
  if (auto* page = CPanelUnitTypeDetailInfo::create(layer, in.Next<int16_t>())) layer->addChild(page);
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  // The player comes first because the drives read that state.
  const std::vector<uint64_t> ids = FillPlayer(in);
  DriveBarracks(layer, in);
  // Even with a held id the other fields are drawn afresh, so the pages can get a unit that
  // differs from the card the player holds under the same id.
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

// Upgrade steps, reservation, record and kills are not drawn here and keep their defaults. The
// limit raise stays within 0 to 7.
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
  // Ids run from 1 to 31 at most, the range from which the role ids below and the materials are
  // drawn, so these can hit held units. An id of 0 or above the unit count hits none.
  for (unsigned i = 1; i <= units; ++i) {
    const _sDBUnitInfo unit = UnitFrom(in, i);
    user.AddUnitCard(&unit);
  }
  user.basic.Profile.MainUnitDBID = in.Next<uint8_t>() % 32;
  user.oob.UnitDBIDs[0][0][0] = in.Next<uint8_t>() % 32;
  user.baseCamp.CombatSupport.SupportUnitDBIDs[0] = in.Next<uint8_t>() % 32;
  // Comes after the main, deployed and supporting ids are set, so that the refresh sees these
  // roles.
  user.RefreshUnitCards();
}

// Runs the rules on plain numbers without a panel in between, so combinations that a panel would
// hold back are covered as well.
void Rules(Bytes& in) {
  std::vector<army_rules::Material> materials(in.Next<uint8_t>() % 8);
  for (army_rules::Material& m : materials) {
    // A braced list is evaluated from left to right, so the five values take their bytes in a
    // fixed order.
    m = {in.Bit(), in.Next<uint32_t>(), in.Next<uint8_t>(), in.Next<uint8_t>(), in.Next<uint32_t>()};
  }
  const army_rules::MaterialSums sums = army_rules::SumMaterials(materials);
  const army_rules::LevelGain gain =
      army_rules::GainLevels(in.Next<uint8_t>(), in.Next<uint32_t>(), in.Next<uint8_t>(), sums.experience);
  // The experience in the result may not exceed what the materials brought.
  FUZZ_CHECK(gain.experience <= sums.experience);
  const unsigned raises = in.Next<uint8_t>(), maxRaises = in.Next<uint8_t>();
  const army_rules::LimitRaiseSteps steps = army_rules::StepsFromPoints(raises, in.Next<uint8_t>(), in.Next<uint32_t>(), maxRaises);
  // At most five steps come out, however large the numbers going in.
  FUZZ_CHECK(steps.steps <= 5);
  army_rules::LimitRaiseCost(raises, in.Next<uint8_t>(), in.Next<uint32_t>());
}

// Touches rows of the list as the bytes choose.
void Touch(CUnitSelectList& list, Bytes& in) {
  const unsigned touches = in.Next<uint8_t>() % 24;
  // The rows are asked for again before every touch, since a touch or the answer after it may
  // change them.
  for (unsigned i = 0; i < touches && !list.GetRows().empty(); ++i) {
    list.OnUnitItemSelected(list.GetRows()[in.Next<uint8_t>() % list.GetRows().size()]);
    // Gives 1 or 2, the popup answers OK and Cancel. The id is drawn separately, so an answer may
    // arrive that no open popup asked for.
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
  // The base can be 0 or a unit the player does not hold, and needed is any byte.
  auto* raiseList = CPanelLimitRaiseMaterialUnitSelect::create(layer, base, needed);
  if (raiseList) {
    layer->addChild(raiseList);
    Touch(*raiseList, in);
    // The limit is worked out again from the rule, with a limit raise of 0 when the base has no
    // card, and compared with what the touches managed to choose.
    const CUnitCard* card = user.GetUnitCardByDBID(base);
    FUZZ_CHECK(raiseList->ChosenPoints() <= army_rules::LimitRaiseAllowance(needed, card ? card->GetDBInfo().LimitRaise : 0));
  }
  for (int tag : {IPanelUnitSell::kTag, IPanelMainUnitChange::kTag}) {
    if (auto* list = dynamic_cast<CUnitSelectList*>(OpenRegisteredPanel(layer, tag))) Touch(*list, in);
  }
  if (auto* list = CPanelMeterialUnitSelect::create(layer)) {
    // The base is set before the list joins the layer, so it is known by the time rows are
    // touched.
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
  // Both panels share the frame, so one loop sends each the same base and materials and then
  // confirms. Casting a null panel gives null, which the loop skips.
  for (CUnitFeedFrame* frame : {static_cast<CUnitFeedFrame*>(enhance), static_cast<CUnitFeedFrame*>(raise)}) {
    if (frame == nullptr) continue;
    frame->CallbackMethod(CUnitFeedFrame::eBaseChosen, &id);
    frame->CallbackMethod(CUnitFeedFrame::eMaterialsChosen, &chosen);
    frame->OnConfirm(nullptr);
  }
  // The results are handed in directly, whether or not the confirmation led to a request.
  if (enhance) enhance->SetEnhanceResult(in.Next<uint8_t>(), UnitFrom(in, base));
  if (raise) raise->SetLimitRaiseResult(UnitFrom(in, base));
  // Up to 39 frames of 0.25 s, so the run stops somewhere between the start of the result
  // animation and 9.75 s.
  for (int frame = in.Next<uint8_t>() % 40; frame > 0; --frame) engine::Director::instance().step(0.25f);
  if (in.Bit() && enhance) enhance->removeFromParent();  // mid-animation
}

}  // namespace feed

// The research, analysis and training panels' target: their building tables filled, so a
// separate harness.
namespace lab {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// Table numbers for RecordEdits, whose set takes table, record, byte offset and value.
constexpr uint8_t kLabTable = 13, kCentreTable = 14, kAgencyTable = 15;
constexpr unsigned kIds = 24;  // unit DB ids 1..23 and 0, the player's and others

// Every grade and level of the three buildings' tables given figures, so their rules run.
test_support::RecordEdits BuildingRecords() {
  test_support::RecordEdits e;
  // Twelve spec records. Offsets 17 to 22 get one figure per raise: 10, 15, 20, 25, 30 and 35.
  for (size_t record = 0; record < 12; ++record) {
    e.set(1, record, 4, uint8_t(record % 4)).set(1, record, 16, uint8_t{5});
    for (size_t raise = 0; raise < 6; ++raise) e.set(1, record, 17 + raise, uint8_t(10 + 5 * raise));
  }
  // Grade entries are 12 bytes apart in the lab's table and 16 in the agency's. Grade 3 of the
  // lab, for instance, starts at 616 + 36 = 652 with the value 2 + 3 = 5.
  for (size_t grade = 0; grade < 8; ++grade) {
    e.set(kLabTable, 0, 616 + 12 * grade, uint8_t(2 + grade % 5)).set(kLabTable, 0, 617 + 12 * grade, uint8_t(grade));
    e.set(kLabTable, 0, 618 + 12 * grade, uint8_t{1}).set(kLabTable, 0, 620 + 12 * grade, uint32_t(100 * grade));
    for (size_t r = 0; r < 3; ++r) e.set(kLabTable, 0, 624 + 12 * grade + r, uint8_t(10 * grade + r));
    e.set(kAgencyTable, 0, 626 + 16 * grade, uint16_t(grade + 1)).set(kAgencyTable, 0, 628 + 16 * grade, uint16_t(10 * grade));
  }
  // Levels start at 1. The lab's offsets use level - 1, so level 1 lies at 700; the other two use
  // the level itself, which puts level 1 at 726 + 18 = 744 for the agency and 752 + 8 = 760 for
  // the centre.
  for (size_t level = 1; level <= 15; ++level) {
    for (size_t b = 0; b < 4; ++b) e.set(kLabTable, 0, 700 + 4 * (level - 1) + b, uint8_t(b == 0 ? level % 4 : 50 + 3 * level));
    e.set(kAgencyTable, 0, 726 + 18 * level, uint8_t(1 + level / 5));
    e.set(kCentreTable, 0, 752 + 8 * level, uint8_t(1 + level / 3));
  }
  e.set(kCentreTable, 0, 880, uint8_t{5});
  // Three times of 12 bytes make up a type's 36, so type 2 with time 1 lies at 620 + 72 + 12 =
  // 704.
  for (size_t type = 0; type < 4; ++type) {
    for (size_t time = 0; time < 3; ++time) {
      e.set(kCentreTable, 0, 620 + 36 * type + 12 * time, uint32_t(100 + type));
      e.set(kCentreTable, 0, 624 + 36 * type + 12 * time, uint32_t(50 + time));
    }
  }
  return e;
}

PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    // The shape is captured by value because setup is a local, gone by the time the harness calls
    // this.
    setup.writeLayouts = [shape = setup.shape](const test_support::TempDir& dir) {
      test_support::writeGameDataSet(dir, shape, BuildingRecords());
      // The manager may already have loaded other tables. Dropping the instance after the new
      // files are written makes its successor read the building records.
      singleton<CDataFileMgr>::DestroyInstance();
      singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
      test_support::writePopupLayouts(dir);
      test_support::writeUnitRowArt(dir);
      test_support::writeMeterialAlretLayout(dir);
      test_support::writeBarracksPopupLayout(dir);
      test_support::writeUnitPickLayouts(dir);
      test_support::writeRecruitUnitPopupLayout(dir);
      test_support::writeIntelligenceAgencyLayout(dir);
      test_support::writeAnalysisPopupLayout(dir);
      test_support::writeIntelligenceAgencyPopupLayout(dir);
      test_support::writeResearchLayouts(dir);
      test_support::writeResearchLabPopupLayout(dir);
      test_support::writeTrainingCenterPopupLayout(dir);
      test_support::writeTrainingMissionLayout(dir);
      test_support::writeTrainingUnitDeployLayout(dir);
      test_support::writeTrainingUnitSelectLayout(dir);
    };
    setup.registerPanels = RegisterArmyPanels;
    return setup;
  }());
  return harness;
}

// Reaches from 229376 before kNow to 229369 after it, so end times come out both past and still to
// come.
int64_t NearNow(Bytes& in) { return PanelFuzzHarness::kNow + in.Next<int16_t>() * 7; }

_sDBUnitInfo UnitFrom(Bytes& in, uint64_t id) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = in.Next<uint8_t>() % 16;  // 0, 13, 14, 15 have no spec
  unit.Level = in.Next<uint8_t>();
  unit.LimitRaise = in.Next<uint8_t>() % 8;
  unit.Experience = in.Next<uint16_t>();
  return unit;
}

// The player: units, resources, the nine buildings, the analysis and training slots.
void FillPlayer(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.vip.UnitSlotPurchases = in.Next<uint8_t>() % 7;
  user.gsSetting.UnitLevelCap = in.Next<uint8_t>();
  // One bit picks a large or a small amount, so the cost rules meet both plenty and shortage.
  for (uint32_t& amount : user.resource.Amounts) amount = in.Bit() ? in.Next<uint32_t>() : in.Next<uint8_t>();
  for (auto& row : user.unitUpgradeResource.Counts) {
    for (uint16_t& count : row) count = in.Next<uint8_t>();
  }
  for (unsigned id = 1, units = in.Next<uint8_t>() % kIds; id <= units; ++id) {
    const _sDBUnitInfo unit = UnitFrom(in, id);
    user.AddUnitCard(&unit);
  }
  for (_sBuildingBasicInfo& building : user.baseCamp.Buildings) {
    building.Level = in.Next<uint8_t>() % 17;
    // Either 0 or a time near now; the analysis and training slots below are filled the same way.
    building.SpecialEffectEndTime = in.Bit() ? NearNow(in) : 0;
  }
  for (auto& slot : user.baseCamp.Analyses) {
    slot.BlueprintUnitID = in.Next<uint8_t>() % 16;
    slot.AttemptsLeft = in.Next<uint8_t>();
    slot.FailureCount = in.Next<uint8_t>();
    slot.EndTime = in.Bit() ? NearNow(in) : 0;
  }
  for (_sTrainingInfo& training : user.baseCamp.Trainings) {
    // Types 0 to 5 and times 0 to 4 go beyond the four types and three times given figures in the
    // centre's table.
    training.TrainingType = in.Next<uint8_t>() % 6;
    training.TimeOption = in.Next<uint8_t>() % 5;
    // Trainees may be 0, repeat, or name units the player lacks; nothing here makes a slot
    // consistent.
    for (uint64_t& id : training.TraineeUnitDBIDs) id = in.Next<uint8_t>() % kIds;
    training.EndTime = in.Bit() ? NearNow(in) : 0;
  }
  user.basic.Profile.MainUnitDBID = in.Next<uint8_t>() % kIds;
  user.oob.UnitDBIDs[0][0][0] = in.Next<uint8_t>() % kIds;
  user.baseCamp.CombatSupport.SupportUnitDBIDs[0] = in.Next<uint8_t>() % kIds;
  user.RefreshUnitCards();
}

// Gives between 0 and most ids, each from 0 to 23, with repeats possible.
std::vector<uint64_t> IdsFrom(Bytes& in, unsigned most) {
  std::vector<uint64_t> ids(in.Next<uint8_t>() % (most + 1));
  for (uint64_t& id : ids) id = in.Next<uint8_t>() % kIds;
  return ids;
}

// Null if no child has the tag or if it is of another class, so a caller treats both as not open.
template <class Panel>
Panel* Find(CSceneBase* layer, int tag) {
  return dynamic_cast<Panel*>(layer->getChildByTag(tag));
}

// The topmost child of the layer of the class (untagged popups).
template <class Panel>
Panel* Top(CSceneBase* layer) {
  const auto& children = layer->getChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* panel = dynamic_cast<Panel*>(*it)) return panel;
  }
  return nullptr;
}

engine::Node* Sender(CSceneBase* layer, int tag) {
  engine::Node* sender = engine::Node::create();
  sender->setTag(tag);
  layer->addChild(sender);
  return sender;
}

// An open panel is used again, so the state built up by earlier steps carries on; only otherwise
// is one opened through the registry.
template <class Panel>
Panel* Opened(CSceneBase* layer, int tag, std::initializer_list<int> arguments = {}) {
  if (Panel* panel = Find<Panel>(layer, tag)) return panel;
  return dynamic_cast<Panel*>(OpenRegisteredPanel(layer, tag, arguments));
}

// Plays the material list's part when a choice is reported to the lab. GetChosenUnits hands out a
// reference into this object, so it has to outlive the callback.
struct Choice : IResearchMaterialChoice {
  uint64_t focus = 0;
  std::vector<uint64_t> chosen;
  uint64_t GetFocusedUnit() const override { return focus; }
  const std::vector<uint64_t>& GetChosenUnits() const override { return chosen; }
};

void TouchRows(CUnitSelectList& list, Bytes& in) {
  for (unsigned i = in.Next<uint8_t>() % 6; i > 0 && !list.GetRows().empty(); --i) {
    list.OnUnitItemSelected(list.GetRows()[in.Next<uint8_t>() % list.GetRows().size()]);
  }
}

// One step on the agency: an action on the panel, a check of its positions, then a touch of the
// popups that are open. These may stem from this action or from an earlier step.
void Agency(CSceneBase* layer, Bytes& in) {
  auto* agency = Opened<CPanelIntelligenceAgency>(layer, CPanelIntelligenceAgency::kTag);
  if (agency == nullptr) return;
  const engine::RefPtr<CPanelIntelligenceAgency> keep(agency);  // its back key and shop close it
  const int position = in.Next<uint8_t>() % 6;
  switch (in.Next<uint8_t>() % 7) {
    // Position p sits under 301 + p and its button has the tag p + 1: position 2 is the path 303,
    // 1000, 3.
    case 0: agency->OnSlotSelected(FindByTagPath(agency, {301 + position, 1000, position + 1})); break;
    case 1: agency->OnLockSlotClicked(FindByTagPath(agency, {201 + position, position + 1})); break;
    case 2: agency->OpenedBluePrint(in.Next<uint8_t>() % 16, in.Next<uint32_t>()); break;
    // The end time is near now or any 64-bit number, negative ones included.
    case 3: agency->AnalyzeBluePrintStartComplete(in.Next<uint8_t>(), in.Bit() ? NearNow(in) : in.Next<int64_t>()); break;
    case 4: {
      const _sUpgradeResourceInfo resource{uint8_t(in.Next<uint8_t>() % 2), uint8_t(in.Next<uint8_t>() % 4),
                                           uint8_t(in.Next<uint8_t>() % 5), 0, in.Next<uint32_t>()};
      agency->AnalyzeComplete(in.Next<uint8_t>(), UnitFrom(in, in.Next<uint8_t>() % kIds), resource);
      break;
    }
    case 5: {
      int answer = 1 + in.Bit();
      agency->CallbackMethod(in.Next<uint8_t>() % 11, &answer);
      break;
    }
    default: agency->keyBackClicked();
  }
  // Once the action has taken the panel off the layer its positions are no longer checked; keep
  // only holds its memory.
  for (uint8_t p = 0; p < agency_rules::kPositions && agency->getParent(); ++p) {
    FUZZ_CHECK(agency->GetPositionState(p) >= 1 && agency->GetPositionState(p) <= 5);  // locked .. finished
  }
  if (auto* popup = Find<CPanelAnalysisPopup>(layer, CPanelAnalysisPopup::kTag)) {
    // The value 5 leaves the popup open, so that a later step meets it.
    switch (in.Next<uint8_t>() % 6) {
      case 0: popup->OnDisCard(nullptr); break;
      case 1: popup->OnAnalysisNormal(nullptr); break;
      case 2: popup->OnAnalysisAdvanced(nullptr); break;
      case 3: popup->DiscardBluePrint(); break;
      case 4: popup->OnClose(nullptr); break;
      default: break;
    }
  }
  if (auto* popup = Find<CPanelPopupIntelligenceAgency>(layer, CPanelPopupIntelligenceAgency::kTag)) {
    in.Bit() ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
  }
}

// One step on the research lab: an action on the panel, then on what this or an earlier step left
// open, in the order material list, result, popup. Each is looked up just before use, because
// handling the one before may have closed or opened it.
void Lab(CSceneBase* layer, Bytes& in) {
  auto* lab = Opened<CPanelResearchUnit>(layer, CPanelResearchUnit::kTag);
  if (lab == nullptr) return;
  switch (in.Next<uint8_t>() % 9) {
    case 0: lab->OnSelectMainMeterial(nullptr); break;
    case 1: lab->OnSelectSubsideMeterial(nullptr); break;
    case 2: lab->OnTryResearch(nullptr); break;
    case 3: lab->OnSelectUnitGrade(Sender(layer, in.Next<int8_t>())); break;
    case 4: {
      Choice choice;
      choice.focus = in.Next<uint8_t>() % kIds;
      choice.chosen = IdsFrom(in, 6);
      lab->CallbackMethod(in.Bit() ? CPanelResearchUnit::eMainChosen : CPanelResearchUnit::eSubChosen, &choice);
      break;
    }
    case 5: {
      // The reply's unit joined the player first, or is one the player does not hold.
      const _sDBUnitInfo unit = UnitFrom(in, 30 + in.Next<uint8_t>() % 4);
      if (in.Bit()) singleton<CUserInfoMgr>::InstancePtr()->AddUnitCard(&unit);
      in.Bit() ? lab->OnResearchSuccess(unit) : lab->OnReTrySuccess(unit, in.Next<uint8_t>());
      break;
    }
    // The unit comes from the pending result, which is kept apart from the panel.
    case 6: lab->OnConfirm(CPanelResearchUnit::GetPending().unit); break;
    case 7: {  // a popup's answer; 4 and 5 carry a choice
      int answer = 1 + in.Bit();
      const unsigned long id = in.Next<uint8_t>() % 8;
      // The two choice ids are left out because their data is a Choice; a pointer to an int read
      // as one would reach invalid memory.
      if (id != CPanelResearchUnit::eMainChosen && id != CPanelResearchUnit::eSubChosen) lab->CallbackMethod(id, &answer);
      break;
    }
    default: lab->keyBackClicked();
  }
  if (auto* select = Find<CPanelResearchMeterialSelect>(layer, CPanelResearchMeterialSelect::kTag)) {
    TouchRows(*select, in);
    // Either question of the list can be answered here although it was not asked, and the list is
    // then confirmed or left by the back key.
    int answer = 1 + in.Bit();
    select->CallbackMethod(in.Bit() ? CPanelResearchMeterialSelect::eCaution : CPanelResearchMeterialSelect::eTooMany, &answer);
    in.Bit() ? select->OnConfirm(nullptr) : select->keyBackClicked();
  }
  if (auto* result = Find<CPanelResearchResult>(layer, CPanelResearchResult::kTag)) {
    int answer = 1 + in.Bit();
    switch (in.Next<uint8_t>() % 3) {
      case 0: result->OnRetry(nullptr); break;
      case 1: result->OnConfirm(nullptr); break;
      default: result->CallbackMethod(CPanelResearchResult::eGoldShortage, &answer);
    }
  }
  if (auto* popup = Top<CPanelPopup_ResearchLab>(layer)) in.Bit() ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
}

// One step on training: an action on the mission list, then on the deploy panel, the unit list and
// the reward popup as far as they are open. The deploy panel may have been opened by an earlier
// step.
void Training(CSceneBase* layer, Bytes& in) {
  auto* missions = Opened<CPanelTrainingMission>(layer, CPanelTrainingMission::kTag);
  if (missions == nullptr) return;
  auto* deploy = Find<CTrainingUnitDeploy>(layer, CTrainingUnitDeploy::kTag);
  switch (in.Next<uint8_t>() % 4) {
    case 0: missions->OnItemSelected(FindByTagPath(missions, {1000, 1200, 1210, in.Next<uint8_t>() % 7})); break;
    case 1: missions->CallbackMethod(in.Bit() ? CPanelTrainingMission::eHide : CPanelTrainingMission::eShow, nullptr); break;
    case 2:
      // The argument runs from -6 to 6, so negative ones are tried too. A deploy panel that is
      // already open is kept and only gets its listener set.
      if (deploy == nullptr) deploy = Opened<CTrainingUnitDeploy>(layer, CTrainingUnitDeploy::kTag, {in.Next<int8_t>() % 7});
      if (deploy) deploy->SetListener(missions);
      break;
    default: missions->update(1.0f);
  }
  deploy = Find<CTrainingUnitDeploy>(layer, CTrainingUnitDeploy::kTag);  // a touch may replace it
  if (deploy) {
    switch (in.Next<uint8_t>() % 8) {
      case 0: deploy->OnTypeSelected(Sender(layer, in.Next<int8_t>() % 6)); break;
      case 1: deploy->OnTimeSelected(Sender(layer, in.Next<int8_t>() % 5)); break;
      case 2: deploy->OnSelectedUnit(nullptr); break;
      case 3: deploy->OnConfirm(nullptr); break;
      case 4: deploy->OnCancel(nullptr); break;
      case 5: {
        // Up to four ids, one more than a training has places, handed over as a vector.
        std::vector<uint64_t> units = IdsFrom(in, 4);
        deploy->CallbackMethod(CTrainingUnitDeploy::eChosen, &units);
        break;
      }
      case 6: {  // a popup's answer; 2 carries the units chosen
        int answer = 1 + in.Bit();
        const unsigned long id = in.Next<uint8_t>() % 7;
        // The id for chosen units is skipped as its data is a vector, not an int.
        if (id != CTrainingUnitDeploy::eChosen) deploy->CallbackMethod(id, &answer);
        break;
      }
      default: in.Bit() ? deploy->keyBackClicked() : deploy->OnClose(nullptr);
    }
  }
  if (auto* select = Find<CPanelTrainingUnitSelect>(layer, CPanelTrainingUnitSelect::kTag)) {
    TouchRows(*select, in);
    FUZZ_CHECK(select->GetChosen().size() <= 3);  // a training's three places
    int answer = 1 + in.Bit();
    select->CallbackMethod(CPanelTrainingUnitSelect::eCaution, &answer);
    switch (in.Next<uint8_t>() % 3) {
      case 0: select->OnConfirm(nullptr); break;
      case 1: select->keyBackClicked(); break;
      default: break;
    }
  }
  if (auto* popup = Find<CPanelPopup_TrainingCenter>(layer, CPanelPopup_TrainingCenter::kTag)) {
    if (in.Bit()) {
      // The ids, before and after lists get lengths of 0 to 4 independently, so the popup has to
      // cope with lists that do not match.
      std::vector<unsigned> before(in.Next<uint8_t>() % 5), after(in.Next<uint8_t>() % 5);
      for (unsigned& value : before) value = in.Next<uint16_t>();
      for (unsigned& value : after) value = in.Next<uint16_t>();
      popup->OpenPopupReward(IdsFrom(in, 4), before, after, in.Next<uint32_t>(), in.Next<uint8_t>() % 5);
    }
    in.Bit() ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
  }
}

void Body(CSceneBase* layer, Bytes& in) {
  CPanelResearchUnit::ForgetPending();  // a kept result outlives the lab
  // The sort orders are reset as well; kept from one run, they would let an input influence the
  // next.
  CPanelResearchMeterialSelect::ResetSorting();
  CPanelTrainingUnitSelect::ResetSorting();
  FillPlayer(in);
  // The player is filled once, and all 48 steps then work on the same layer, so panels, popups and
  // requests pile up across them. Of the eight values each building takes two, the lock one and
  // the passing of time one.
  for (unsigned step = 0; step < 48; ++step) {
    switch (in.Next<uint8_t>() % 8) {
      case 0:
      case 1: Agency(layer, in); break;
      case 2:
      case 3: Lab(layer, in); break;
      case 4:
      case 5: Training(layer, in); break;
      case 6:  // the reply arrived: the next request may go
        // A request leaves the network locked, and later ones would be held back without this.
        // UnLock is called only on a lock that is held.
        if (singleton<CNetworkMgr>::InstancePtr()->IsLock()) singleton<CNetworkMgr>::InstancePtr()->UnLock();
        break;
      default:
        // Up to 23 frames, 5.75 s in all. One time in 256 the opened panels are closed as well,
        // and later steps open them anew.
        for (unsigned frames = in.Next<uint8_t>() % 24; frames > 0; --frames) engine::Director::instance().step(0.25f);
        if (in.Next<uint8_t>() == 0) CloseOpenedPanels(layer);
    }
  }
  // Clears the kept result once more, so that none carries over to whatever runs next in the
  // process.
  CPanelResearchUnit::ForgetPending();
}

}  // namespace lab

// The void entry points drop the string that a run returns; the two Tree functions pass it on to
// their caller.
void FuzzArmyFeed(const uint8_t* data, size_t size) { feed::Harness().Run(data, size, feed::Body); }

void FuzzArmy(const uint8_t* data, size_t size) { FuzzArmyTree(data, size); }

void FuzzArmyLab(const uint8_t* data, size_t size) { FuzzArmyLabTree(data, size); }

std::string FuzzArmyLabTree(const uint8_t* data, size_t size) { return lab::Harness().Run(data, size, lab::Body); }

std::string FuzzArmyTree(const uint8_t* data, size_t size) {
  // This is the harness of the unnamed namespace above; feed and lab each have one of the same
  // name.
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
