/*
 * Lists the player's units that suit a research and lets one main unit or several materials be
 * picked, depending on the mode. Listed decides which cards appear, and OnRowChosen records a
 * press: main mode keeps one id in selected_, sub mode a set of ids in chosen_. In sub mode
 * UsedCount turns that set into the number shown at the bottom and tested on confirming.
 * Confirming and the back key both end in Report, which hands the panel itself to the listener as
 * the choice.
 */
#include "panels/army/PanelResearchMeterialSelect.h"

#include <algorithm>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/ResearchRules.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/popups/PanelPopup.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/UISound.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr uint8_t kResearchLab = 5;
constexpr int kCountText = 11403, kMostText = 11402, kTooManyTitle = 12326;  // UI texts
constexpr int kTooManyText = 13004;                                           // system text
constexpr int kBottom = 1300, kMainBottom = 1310, kSubBottom = 1320;
constexpr engine::Color3B kOverColor{255, 0, 0}, kCountColor{255, 254, 187};
constexpr int kRemovedSound = 3;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// A row without a card gives 0, which the methods below treat as no unit.
uint64_t UnitOf(const CUnitMenuItem* row) { return row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0; }

}  // namespace

// Shared by all panels of this class, so a chosen sort order outlasts the panel it was chosen in.
CUnitSelectList::SortState CPanelResearchMeterialSelect::sorting_{eSort_Level};

CPanelResearchMeterialSelect* CPanelResearchMeterialSelect::create(CSceneBase* scene, uint8_t mode, uint8_t type,
                                                                   uint8_t lowGrade, uint8_t highGrade,
                                                                   uint8_t lowLevel, uint8_t highLevel,
                                                                   uint8_t extra) {
  auto* panel = new CPanelResearchMeterialSelect;
  return engine::finishCreate(
      panel, panel->initWithSceneBase(scene, mode, type, lowGrade, highGrade, lowLevel, highLevel, extra));
}

bool CPanelResearchMeterialSelect::initWithSceneBase(CSceneBase* scene, uint8_t mode, uint8_t type,
                                                     uint8_t lowGrade, uint8_t highGrade, uint8_t lowLevel,
                                                     uint8_t highLevel, uint8_t extra) {
  if (mode != eMain && mode != eSub) return false;
  if (!initList(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  // The mode and limits have to be stored before UpdateBottom runs below, since it picks its nodes
  // by mode and counts extra_.
  mode_ = mode;
  type_ = type;
  lowGrade_ = lowGrade;
  highGrade_ = highGrade;
  lowLevel_ = lowLevel;
  highLevel_ = highLevel;
  extra_ = extra;
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1100, 1101}), mode);
  engine::Node* bottom = FindByTagPath(this, {1000, kBottom});
  if (bottom) {
    for (int child : {kMainBottom, kSubBottom}) {
      if (engine::Node* node = bottom->getChildByTag(child)) node->setVisible(child == (mode == eMain ? kMainBottom : kSubBottom));
    }
  }
  ChangeComboItemSort(Sorting().sort);
  UpdateBottom();
  return true;
}

void CPanelResearchMeterialSelect::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelResearchMeterialSelect::OnConfirm));
}

bool CPanelResearchMeterialSelect::Listed(const CUnitCard& card) const {
  const _sDBUnitInfo& unit = card.GetDBInfo();
  if (unit.UnitDBID == excluded_ || unit_pick::IsBusy(card)) return false;
  const unsigned grade = card.GetGrade();
  if (grade < lowGrade_ || grade > highGrade_) return false;
  if (type_ != kAllTypes && card.GetType() != type_) return false;
  // Sub mode uses the given level range at both ends. Main mode ignores lowLevel_: its lower bound
  // depends on the card's grade, the lab's level and whether the lab's special effect is running.
  if (mode_ == eSub) return unit.Level >= lowLevel_ && unit.Level <= highLevel_;
  const _sResearchLabData* lab =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingResearchLabData();
  const _sBuildingBasicInfo& building = User().baseCamp.Buildings[kResearchLab];
  // The effect still counts in the very second it ends. Without lab data or a requirement for the
  // grade, the card is not listed.
  const std::optional<research_rules::RequiredLevel> required =
      lab ? research_rules::RequiredLevelOf(*lab, grade, building.Level, ServerNow() <= building.SpecialEffectEndTime)
          : std::nullopt;
  return required && unit.Level >= required->level && unit.Level <= highLevel_;
}

UnitCardList CPanelResearchMeterialSelect::ListedCards() const {
  UnitCardList cards = CUnitSelectList::ListedCards();
  std::erase_if(cards, [this](const CUnitCard* card) { return !Listed(*card); });
  return cards;
}

// Combo tags count from 0 and sort values from 1. Tag 4 is sort 5 in main mode, but in sub mode,
// which has four entries, it falls back to sorting by level.
eSort CPanelResearchMeterialSelect::SortForComboTag(int tag) const {
  const int last = mode_ == eMain ? 5 : 4;
  return tag >= 0 && tag < last ? static_cast<eSort>(tag + 1) : eSort_Level;
}

eFilter CPanelResearchMeterialSelect::OtherFilter() const {
  return sorting_.sort == eSort_Level ? eFilter_Ascending : eFilter_AttackPower;
}

// Returns 1 for a unit that is refused, 2 for one taken with a caution and 0 for one taken freely.
// The refusal is tested first, so a main unit with limit raises gives 1, not 2.
uint8_t CPanelResearchMeterialSelect::GetUnitEnableStatus(const CUnitCard& card) const {
  if (card.IsMainUnit() || unit_pick::IsBusy(card) || unit_pick::KindOf(card) != 0) return 1;
  return card.GetUsage() == CUnitCard::eUsage_OOB || card.GetDBInfo().LimitRaise > 0 ? 2 : 0;
}

void CPanelResearchMeterialSelect::SetDisableUnit(uint64_t dbId) {
  excluded_ = dbId;
  // A unit already picked is dropped as well, or it would go on counting without a row to press.
  std::erase(chosen_, dbId);
  if (!GetRows().empty()) UpdateUnitListView();
}

void CPanelResearchMeterialSelect::SetSelectUnit(uint64_t dbId) {
  if (dbId == 0) return;
  if (mode_ == eMain) {
    // Stored even when no row shows the unit; only the highlight depends on the row.
    selected_ = dbId;
    if (CUnitMenuItem* row = FindItemByDBID(rows_, dbId)) row->selected();
    return;
  }
  if (dbId == excluded_ || std::find(chosen_.begin(), chosen_.end(), dbId) != chosen_.end()) return;
  // This limit compares the number of picked units alone, without the limit raises and extra_ that
  // UsedCount adds.
  if (chosen_.size() >= most_) return;
  const CUnitCard* card = User().GetUnitCardByDBID(dbId);
  if (card == nullptr || !Listed(*card)) return;
  chosen_.push_back(dbId);
  OnRowsSorted();
}

// Each unit counts as one plus its limit raises. With extra_ 1 and two units that have 0 and 2
// raises, the result is 1 + 2 + 2 = 5. A picked unit whose card is gone still counts as one.
unsigned CPanelResearchMeterialSelect::UsedCount() const {
  unsigned used = extra_ + static_cast<unsigned>(chosen_.size());
  for (uint64_t unit : chosen_) {
    if (const CUnitCard* card = User().GetUnitCardByDBID(unit)) used += card->GetDBInfo().LimitRaise;
  }
  return used;
}

// Rows are marked from chosen_, which holds ids and not rows, so the picks survive a new order.
void CPanelResearchMeterialSelect::OnRowsSorted() {
  if (mode_ == eSub) MarkChosen(chosen_);
  UpdateBottom();
}

void CPanelResearchMeterialSelect::UpdateBottom() {
  engine::Node* bottom = FindByTagPath(this, {1000, kBottom, mode_ == eMain ? kMainBottom : kSubBottom});
  if (bottom == nullptr) return;
  const std::string units =
      FormatUiText(kCountText, {static_cast<int>(cardCount_), static_cast<int>(User().GetNumofUnitSlot())});
  SetLabelAt(bottom, {3}, units);
  if (mode_ == eMain) return;
  const unsigned used = UsedCount();
  // Red appears only above the limit: 5 of 5 keeps the normal colour, in line with the test in
  // OnConfirm.
  SetLabelAt(bottom, {1}, FormatUiText(kCountText, {static_cast<int>(used), static_cast<int>(most_)}),
             used > most_ ? kOverColor : kCountColor);
  SetLabelAt(bottom, {2}, FormatUiText(kMostText, {static_cast<int>(most_)}));
}

void CPanelResearchMeterialSelect::OpenCaution(const CUnitCard& card) {
  // The reasons are joined as bits, so a unit that is both in a deck and limit-raised is reported
  // with both.
  const int reasons = (card.GetUsage() == CUnitCard::eUsage_OOB ? CPanelPopup_MeterialAlret::kInDeck : 0) |
                      (card.GetDBInfo().LimitRaise > 0 ? CPanelPopup_MeterialAlret::kLimitRaised : 0);
  OpenUnitWarning(eCaution, this, 1, reasons);
}

void CPanelResearchMeterialSelect::OnRowChosen(CUnitMenuItem* row) {
  const uint64_t unit = UnitOf(row);
  const CUnitCard* card = row->GetCard();
  if (mode_ == eSub) {
    if (unit == 0 || card == nullptr) return;
    // A second press takes the unit out again, and this comes before the status test, so a picked
    // unit can be removed whatever its status has become.
    if (std::find(chosen_.begin(), chosen_.end(), unit) != chosen_.end()) {
      std::erase(chosen_, unit);
      PlayUISound(kRemovedSound);
      selected_ = 0;
    } else if (GetUnitEnableStatus(*card) == 1) {
      OpenUnitWarning(0, nullptr, 0, CPanelPopup_MeterialAlret::eNoMaterial);
    } else {
      chosen_.push_back(unit);  // no limit here: confirming asks
      selected_ = unit;
      if (GetUnitEnableStatus(*card) == 2) OpenCaution(*card);
    }
    // Runs after a refused press too, so the marks follow chosen_ and not the press.
    MarkChosen(chosen_);
    UpdateBottom();
    return;
  }
  // Found before selected_ changes. It is null when nothing is selected or the selected unit has
  // no row.
  CUnitMenuItem* previous = FindItemByDBID(rows_, selected_);
  if (unit != 0 && unit == selected_) {
    if (previous) previous->unselected();
    selected_ = 0;
    return;
  }
  if (card == nullptr) return;
  // A refused unit leaves the earlier selection and its highlight in place.
  if (GetUnitEnableStatus(*card) == 1) {
    OpenUnitWarning(0, nullptr, 0, CPanelPopup_MeterialAlret::eNoMaterial);
    return;
  }
  if (previous) previous->unselected();
  selected_ = unit;
  row->selected();
  if (GetUnitEnableStatus(*card) == 2) OpenCaution(*card);
}

void CPanelResearchMeterialSelect::OnConfirm(engine::Ref*) {
  // Using exactly the limit passes. Above it the player is asked first, and the report waits for
  // the answer in CallbackMethod.
  if (mode_ == eSub && UsedCount() > most_) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kTooManyTitle), SystemText(kTooManyText),
              nullptr, eTooMany, this);
    return;
  }
  Report();
}

void CPanelResearchMeterialSelect::Report() {
  if (listener_ == nullptr) {
    Close();
    return;
  }
  // The cast matters because the listener receives an untyped pointer: it has to be the address of
  // the interface part, which may differ from that of the panel.
  CloseAndReport(listener_, callbackId_, static_cast<IResearchMaterialChoice*>(this));
}

void CPanelResearchMeterialSelect::keyBackClicked() {
  // Both kinds of choice are emptied before reporting, so going back never hands over a pick.
  selected_ = 0;
  chosen_.clear();
  Report();  // the lab takes the empty choice
}

void CPanelResearchMeterialSelect::CallbackMethod(unsigned long id, void* data) {
  if (id != eTooMany) return CUnitSelectList::CallbackMethod(id, data);
  // Only the answer 1 goes on with too many units. Any other answer, or none, leaves the list open
  // with the picks kept.
  if (data && *static_cast<int*>(data) == 1) Report();
}
