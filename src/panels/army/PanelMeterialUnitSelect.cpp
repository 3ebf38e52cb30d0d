/*
 * Runs two lists for picking several units as material, the enhancement's and, derived from it,
 * the limit raise's. The DB ids in chosen_ are the shared state: a touch passes through
 * OnRowChosen, MayAdd and GetUnitEnableStatus, may change chosen_, and ends in
 * UpdateSelectedUnits, which redraws the marks and totals. Cards are looked up from the ids each
 * time, so a unit that has gone drops out of the sums. The limit raise's list replaces the limits,
 * the choice of listed units and the labels, but keeps this flow.
 */
#include "panels/army/PanelMeterialUnitSelect.h"

#include <algorithm>

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kCountText = 11403;  // UI text, a format of two numbers
constexpr int kNoticeTitle = 2;    // UI text
constexpr int kCautionKind = 1;    // the material warning's material caution

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

uint64_t UnitOf(const CUnitMenuItem* row) { return row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0; }

std::string Count(int first, int second) { return FormatUiText(kCountText, {first, second}); }

}  // namespace

CUnitSelectList::SortState CPanelMeterialUnitSelect::sorting_{eSort_Level};
CUnitSelectList::SortState CPanelLimitRaiseMaterialUnitSelect::sorting_{eSort_Level};

CPanelMeterialUnitSelect* CPanelMeterialUnitSelect::create(CSceneBase* scene) {
  auto* panel = new CPanelMeterialUnitSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelMeterialUnitSelect::initWithSceneBase(CSceneBase* scene) { return initMaterialList(scene, kLayout); }

bool CPanelMeterialUnitSelect::initMaterialList(CSceneBase* scene, const char* layout) {
  if (!initList(scene, layout)) return false;
  // Sorting() is virtual, so this shared setup reads the static of the class being made, and each
  // list keeps its own sort.
  ChangeComboItemSort(Sorting().sort);
  UpdateBottom();
  return true;
}

void CPanelMeterialUnitSelect::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelMeterialUnitSelect::OnConfirm));
}

UnitCardList CPanelMeterialUnitSelect::ListedCards() const {
  UnitCardList cards = CUnitSelectList::ListedCards();
  // The base goes by its id, since it cannot be its own material; LeftOut lets the derived list
  // drop further units.
  std::erase_if(cards, [this](const CUnitCard* card) { return card->GetDBInfo().UnitDBID == base_ || LeftOut(*card); });
  return cards;
}

eSort CPanelMeterialUnitSelect::SortForComboTag(int tag) const { return unit_pick::CycledSort(tag); }

eFilter CPanelMeterialUnitSelect::OtherFilter() const {
  return unit_pick::WeakestFirst(sorting_.sort, sorting_.damageFilter);
}

// The body matches the enhancement list's, but sorting_ here is this class's own static. Without
// the override the filter would follow the other list's sort.
eFilter CPanelLimitRaiseMaterialUnitSelect::OtherFilter() const {
  return unit_pick::WeakestFirst(sorting_.sort, sorting_.damageFilter);
}

// 1 refuses the unit, 2 takes it with a caution and 0 takes it freely. The refusals are tested
// first, so a main unit that is also limit-raised gives 1, not 2.
uint8_t CPanelMeterialUnitSelect::GetUnitEnableStatus(const CUnitCard& card) const {
  if (card.IsMainUnit() || unit_pick::IsBusy(card) || unit_pick::KindOf(card) == 2) return 1;
  return card.GetUsage() == CUnitCard::eUsage_OOB || card.GetDBInfo().LimitRaise > 0 ? 2 : 0;
}

const CUnitCard* CPanelMeterialUnitSelect::Base() const { return base_ ? User().GetUnitCardByDBID(base_) : nullptr; }

std::vector<const CUnitCard*> CPanelMeterialUnitSelect::ChosenCards() const {
  std::vector<const CUnitCard*> cards;
  for (uint64_t unit : chosen_) {
    if (const CUnitCard* card = User().GetUnitCardByDBID(unit)) cards.push_back(card);
  }
  return cards;
}

bool CPanelMeterialUnitSelect::Chosen(uint64_t dbId) const {
  return std::find(chosen_.begin(), chosen_.end(), dbId) != chosen_.end();
}

void CPanelMeterialUnitSelect::Unchoose(uint64_t dbId) {
  chosen_.erase(std::remove(chosen_.begin(), chosen_.end(), dbId), chosen_.end());
}

// Deals the cards out again over the same rows instead of moving the rows. Each card is read
// before its row is purged, and the rows are refilled from the front, so rows without a card end
// up last. With kinds 0, 1, 0, 1 and a first kind of 1, the second and fourth cards come first, by
// grade, then the first and third in their old order.
void CPanelMeterialUnitSelect::OnRowsSorted() {
  // The first kind's units, in grade order, before the others in the list's own order.
  UnitCardList first, others;
  for (CUnitMenuItem* row : rows_) {
    if (CUnitCard* card = row->GetCard()) (unit_pick::KindOf(*card) == FirstKind() ? first : others).push_back(card);
    row->PurgeCard();
  }
  SortByOption(first, eSort_Grade, eFilter_None);
  first.insert(first.end(), others.begin(), others.end());
  for (size_t i = 0; i < first.size() && i < rows_.size(); ++i) rows_[i]->SetCard(first[i]);
  // Status and marks belong to the cards, which now sit on other rows, so both are set again.
  UpdateUnitEnableStatus();
  UpdateSelectedUnits();
}

// Tests the units already chosen, not the new one, whose experience is left out of the sum. If
// three materials leave the base below its maximum, a fourth is taken however much it gives; if
// that one reaches the maximum, a fifth is refused. Without a base only the count limit applies.
bool CPanelMeterialUnitSelect::MayAdd(const CUnitCard&) {
  if (chosen_.size() >= kMaxMaterials) return false;
  const CUnitCard* base = Base();
  if (base == nullptr) return true;
  std::vector<army_rules::Material> materials;
  for (const CUnitCard* card : ChosenCards()) materials.push_back(unit_pick::MaterialOf(*card));
  // Materials are taken until the base would reach its maximum; the one that reaches it counts.
  return base->GetGainLevelInfoByExp(army_rules::RunningMaterialExperience(materials)) < base->GetMaxLevel();
}

// selected_ follows the touch as the unit in focus, even when MayAdd turns the unit down for the
// base's level. Touching a chosen unit drops it and clears selected_, which also skips the adding
// step below, so the same touch cannot add it back.
void CPanelMeterialUnitSelect::OnRowChosen(CUnitMenuItem* row) {
  selected_ = UnitOf(row);
  if (selected_ != 0 && Chosen(selected_)) {
    Unchoose(selected_);
    Sound(3);
    selected_ = 0;
  }
  const CUnitCard* card = row->GetCard();
  if (selected_ != 0 && card && MayAdd(*card)) {
    const uint8_t status = GetUnitEnableStatus(*card);
    if (status == 1) {
      selected_ = 0;
      OpenUnitWarning(kCaution, nullptr, 0, CPanelPopup_MeterialAlret::eNoMaterial);
    } else {
      // The unit joins before the caution is answered; a Cancel takes it out again through the
      // list that CautionedFrom() returns.
      chosen_.push_back(selected_);
      if (status == 2) {
        // The reasons add up: a unit in an order of battle that is also limit-raised sends kInDeck
        // + kLimitRaised.
        const int reasons = (card->GetUsage() == CUnitCard::eUsage_OOB ? CPanelPopup_MeterialAlret::kInDeck : 0) +
                            (card->GetDBInfo().LimitRaise > 0 ? CPanelPopup_MeterialAlret::kLimitRaised : 0);
        OpenUnitWarning(kCaution, this, kCautionKind, reasons);
      }
    }
  }
  UpdateSelectedUnits();
}

void CPanelMeterialUnitSelect::UpdateSelectedUnits() {
  MarkChosen(chosen_);
  UpdateBottom();
}

void CPanelMeterialUnitSelect::UpdateBottom() {
  std::vector<army_rules::Material> materials;
  for (const CUnitCard* card : ChosenCards()) materials.push_back(unit_pick::MaterialOf(*card));
  const army_rules::MaterialSums sums = army_rules::SumMaterials(materials);
  // Stays 0 without a base, while the count and the credit still come from the chosen units.
  unsigned levels = 0;
  if (const CUnitCard* base = Base()) {
    levels = army_rules::GainLevels(base->GetDBInfo().Level, base->GetDBInfo().Experience, base->GetMaxLevel(),
                                    sums.experience)
                 .levels;
  }
  SetLabelAt(this, {1000, 1300, 1310}, Count(static_cast<int>(chosen_.size()), static_cast<int>(kMaxMaterials)));
  SetLabelAt(this, {1000, 1300, 1320}, std::to_string(levels));
  SetLabelAt(this, {1000, 1300, 1350}, std::to_string(sums.credit));
  SetLabelAt(this, {1000, 1300, 1360}, Count(static_cast<int>(cardCount_), User().GetNumofUnitSlot()));
}

void CPanelMeterialUnitSelect::SetBaseUnitDBID(uint64_t dbId) {
  if (dbId == 0) return;
  base_ = dbId;
  // A unit chosen earlier may now be the base, and it must not stay among its own materials.
  Unchoose(dbId);
  if (!rows_.empty()) UpdateUnitListView();
}

void CPanelMeterialUnitSelect::SetSelectUnit(uint64_t dbId) {
  if (dbId == 0 || Chosen(dbId) || chosen_.size() >= kMaxMaterials) return;
  // Asks ListedCards() rather than rows_, so the test does not depend on the rows having been
  // made. The base and units that LeftOut drops are not accepted.
  const UnitCardList listed = ListedCards();
  const bool held = std::any_of(listed.begin(), listed.end(),
                                [dbId](const CUnitCard* card) { return card->GetDBInfo().UnitDBID == dbId; });
  if (held) chosen_.push_back(dbId);
  UpdateSelectedUnits();
}

void CPanelMeterialUnitSelect::OnConfirm(engine::Ref*) {
  if (handler_) CloseAndReport(handler_, kChosen, &chosen_);
}

// With a handler the back key reports the chosen units just as the confirm button does, so leaving
// this way does not discard them. Without one it only closes.
void CPanelMeterialUnitSelect::keyBackClicked() {
  if (handler_ == nullptr) return Close();
  CloseAndReport(handler_, kChosen, &chosen_);
}

CPanelLimitRaiseMaterialUnitSelect* CPanelLimitRaiseMaterialUnitSelect::create(CSceneBase* scene, uint64_t base,
                                                                               uint8_t needed) {
  auto* panel = new CPanelLimitRaiseMaterialUnitSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, base, needed));
}

bool CPanelLimitRaiseMaterialUnitSelect::initWithSceneBase(CSceneBase* scene, uint64_t base, uint8_t needed) {
  // Both values are set before the list is made, because LeftOut() needs the base and
  // UpdateBottom(), called during the setup, reads the two.
  base_ = base;
  needed_ = needed;
  return initMaterialList(scene, kLayout);
}

// Kind 2 is not refused here as it is in the enhancement's list, since it can be a partner of the
// base.
uint8_t CPanelLimitRaiseMaterialUnitSelect::GetUnitEnableStatus(const CUnitCard& card) const {
  if (card.IsMainUnit() || unit_pick::IsBusy(card)) return 1;
  return card.GetUsage() == CUnitCard::eUsage_OOB || card.GetDBInfo().LimitRaise > 0 ? 2 : 0;
}

// A unit stays if it shares the base's SpecID, or if it is of kind 2 and has the base's grade. For
// a base of grade 4, a kind 2 unit of grade 4 stays whatever its spec, while one of grade 3 and
// another spec goes. Without a base nothing is left out.
bool CPanelLimitRaiseMaterialUnitSelect::LeftOut(const CUnitCard& card) const {
  const CUnitCard* base = Base();
  if (base == nullptr) return false;
  // Only the base's partners are listed (those that let the base list offer it).
  return card.GetDBInfo().SpecID != base->GetDBInfo().SpecID &&
         !(unit_pick::KindOf(card) == 2 && card.GetGrade() == base->GetGrade());
}

uint32_t CPanelLimitRaiseMaterialUnitSelect::ChosenPoints() const {
  uint32_t points = 0;
  for (const CUnitCard* card : ChosenCards()) points = army_rules::SaturatingSum(points, unit_pick::PointsOf(*card));
  return points;
}

bool CPanelLimitRaiseMaterialUnitSelect::MayAdd(const CUnitCard& card) {
  // True lets OnRowChosen go on to its own status test, which opens the warning; false would end
  // the touch with no message.
  if (GetUnitEnableStatus(card) == 1) return true;  // refused with its error
  const CUnitCard* base = Base();
  const uint32_t allowance = army_rules::LimitRaiseAllowance(needed_, base ? base->GetDBInfo().LimitRaise : 0);
  // The new unit's points count here, so the total may meet the allowance but not pass it. With an
  // allowance of 5 and 4 points chosen, a unit of 1 point is taken and one of 2 is refused.
  if (army_rules::SaturatingSum(ChosenPoints(), unit_pick::PointsOf(card)) <= allowance) return true;
  // Cleared so that the refused unit does not stay in focus.
  selected_ = 0;
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kTooManyPoints), nullptr,
            0, nullptr);
  return false;
}

// Label 1310 holds the cost here, where the enhancement's list shows its count, so the base
// version must not run as well.
void CPanelLimitRaiseMaterialUnitSelect::UpdateBottom() {
  const CUnitCard* base = Base();
  const uint32_t points = ChosenPoints();
  const uint32_t cost =
      base ? army_rules::LimitRaiseCost(base->GetDBInfo().LimitRaise, base->GetGrade(), points) : 0;
  SetLabelAt(this, {1000, 1300, 1320}, Count(static_cast<int>(points), needed_));
  SetLabelAt(this, {1000, 1300, 1310}, std::to_string(cost));
  SetLabelAt(this, {1000, 1300, 1330}, Count(static_cast<int>(cardCount_), User().GetNumofUnitSlot()));
}

engine::Node* CPanelLimitRaiseMaterialUnitSelect::FindChild(int id) {
  constexpr int kFirstRow = 49, kConfirmButton = 50;
  // The anchor is null while there are no rows, so a caller has to allow for that.
  if (id == kFirstRow) return rows_.empty() ? nullptr : rows_.front();
  if (id == kConfirmButton) return unit_pick::ConfirmItem(this);
  return nullptr;
}

void CPanelLimitRaiseMaterialUnitSelect::onExitTransitionDidStart() {
  CPanelMeterialUnitSelect::onExitTransitionDidStart();
  TutorialHook::NextStepIfRunning(1);
}
