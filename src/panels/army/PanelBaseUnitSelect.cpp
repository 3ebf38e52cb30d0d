/*
 * Fills and drives two lists from which one unit is chosen: units below their maximum level, and
 * units that have a partner for a limit raise. Both are built through initBaseList; the second
 * list supplies its own filter, touch rule, sort state and count label through virtual methods. A
 * touch ends in OnRowChosen, which keeps selected_ and the highlighted row in step, and OnConfirm
 * or the back key closes the list and reports to handler_. The sort states are static, one for
 * each class, so a new panel starts with the order its predecessor left.
 */
#include "panels/army/PanelBaseUnitSelect.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "data/Singleton.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kCountText = 11403;  // UI text, a format of units and slots

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

uint64_t UnitOf(const CUnitMenuItem* row) { return row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0; }

}  // namespace

CUnitSelectList::SortState CPanelBaseUnitSelect::sorting_{eSort_Level};
CUnitSelectList::SortState CPanelLimitRaiseBaseUnitSelect::sorting_{eSort_Level};

CPanelBaseUnitSelect* CPanelBaseUnitSelect::create(CSceneBase* scene) {
  auto* panel = new CPanelBaseUnitSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBaseUnitSelect::initWithSceneBase(CSceneBase* scene) { return initBaseList(scene, kLayout); }

bool CPanelBaseUnitSelect::initBaseList(CSceneBase* scene, const char* layout) {
  if (!initList(scene, layout)) return false;
  ChangeComboItemSort(Sorting().sort);
  UpdateBottom();
  return true;
}

void CPanelBaseUnitSelect::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelBaseUnitSelect::OnConfirm));
}

UnitCardList CPanelBaseUnitSelect::ListedCards() const {
  UnitCardList cards = CUnitSelectList::ListedCards();
  std::erase_if(cards, [](const CUnitCard* card) { return card->GetDBInfo().Level == card->GetMaxLevel(); });
  return cards;
}

eSort CPanelBaseUnitSelect::SortForComboTag(int tag) const { return unit_pick::CycledSort(tag); }

// Returns 1 for a refused unit and 0 for one that may be chosen; being busy or being of a kind
// other than 0 is enough to refuse it.
uint8_t CPanelBaseUnitSelect::GetUnitEnableStatus(const CUnitCard& card) const {
  return unit_pick::IsBusy(card) || unit_pick::KindOf(card) != 0 ? 1 : 0;
}

void CPanelBaseUnitSelect::OnRowChosen(CUnitMenuItem* row) {
  if (CUnitMenuItem* selectedRow = FindItemByDBID(rows_, selected_)) selectedRow->unselected();
  // The old choice is dropped before the new unit is tested, so a refused unit leaves nothing
  // chosen and a Confirm after it reports 0.
  selected_ = 0;
  if (row->GetCard() && GetUnitEnableStatus(*row->GetCard()) == 1) {
    OpenUnitWarning(0, nullptr, 0, CPanelPopup_MeterialAlret::eNoBase);
  } else {
    row->selected();
    selected_ = UnitOf(row);
  }
  UpdateBottom();
}

void CPanelBaseUnitSelect::SetSelectUnit(uint64_t dbId) {
  if (rows_.empty()) {
    // Before the rows are made: the rows take the choice when they are.
    const UnitCardList listed = ListedCards();
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [dbId](const CUnitCard* card) { return card->GetDBInfo().UnitDBID == dbId; });
    // An unfit unit is passed over without a warning here, and selected_ keeps its value.
    if (found != listed.end() && GetUnitEnableStatus(**found) != 1) selected_ = dbId;
    return;
  }
  // Once rows exist the choice goes through the same handler as a touch, and the search ends at
  // the first match.
  for (CUnitMenuItem* row : rows_) {
    if (row->isEnabled() && row->GetCard() && UnitOf(row) == dbId) return OnUnitItemSelected(row);
  }
}

void CPanelBaseUnitSelect::OnConfirm(engine::Ref*) {
  if (handler_ == nullptr) return;
  // The handler gets a pointer to this local, so it must read the id before the call returns.
  uint64_t chosen = selected_;
  CloseAndReport(handler_, eChosen, &chosen);
}

void CPanelBaseUnitSelect::keyBackClicked() {
  // Without a handler the back key still closes the list, whereas Confirm does nothing.
  if (handler_ == nullptr) return Close();
  CloseAndReport(handler_, eClosed, nullptr);
}

void CPanelBaseUnitSelect::UpdateBottom() {
  SetLabelAt(this, {1000, 1300, CountLabel()},
             FormatUiText(kCountText, {static_cast<int>(cardCount_), static_cast<int>(User().GetNumofUnitSlot())}));
}

CPanelLimitRaiseBaseUnitSelect* CPanelLimitRaiseBaseUnitSelect::create(CSceneBase* scene) {
  auto* panel = new CPanelLimitRaiseBaseUnitSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelLimitRaiseBaseUnitSelect::initWithSceneBase(CSceneBase* scene) {
  // The grade order is forced just once; later openings find the flag set and keep the order last
  // used.
  if (!sorting_.opened) {
    sorting_.sort = eSort_Grade;
    sorting_.opened = true;
  }
  return initBaseList(scene, kLayout);
}

UnitCardList CPanelLimitRaiseBaseUnitSelect::ListedCards() const {
  // The call skips the parent's filter on purpose of the rule here: a unit at its maximum level
  // can still be a candidate.
  UnitCardList candidates = CUnitSelectList::ListedCards();
  std::erase_if(candidates, [](const CUnitCard* card) { return card->IsMaxLimitRaise() && unit_pick::KindOf(*card) == 0; });
  // A partner is another candidate of the same spec, or any of kind 2 and the same grade.
  std::unordered_map<uint16_t, unsigned> perSpec;
  std::unordered_set<uint8_t> kindTwoGrades;
  for (const CUnitCard* card : candidates) {
    // The count includes the card itself, so 2 means one other candidate. Two cards of spec 70
    // list each other; a lone card of spec 71 and grade 3 is listed only if a kind 2 card of grade
    // 3 is present.
    ++perSpec[card->GetDBInfo().SpecID];
    if (unit_pick::KindOf(*card) == 2) kindTwoGrades.insert(card->GetGrade());
  }
  // Cards of other kinds are dropped only now, because they had to be present above to count as
  // partners.
  std::erase_if(candidates, [&](const CUnitCard* card) {
    if (unit_pick::KindOf(*card) != 0) return true;
    return perSpec[card->GetDBInfo().SpecID] < 2 && !kindTwoGrades.contains(card->GetGrade());
  });
  return candidates;
}

void CPanelLimitRaiseBaseUnitSelect::OnRowChosen(CUnitMenuItem* row) {
  CUnitMenuItem* selectedRow = FindItemByDBID(rows_, selected_);
  if (selectedRow) selectedRow->unselected();
  const uint64_t unit = UnitOf(row);
  // A row without a card gives 0, which also means no choice, so the test for 0 keeps it from
  // passing as a second touch.
  if (unit != 0 && unit == selected_) {
    selected_ = 0;
  } else if (row->GetCard() && GetUnitEnableStatus(*row->GetCard()) == 1) {
    OpenUnitWarning(0, nullptr, 0, CPanelPopup_MeterialAlret::eNoBase);
    // selected_ was not changed on this path, so the highlight removed above goes back to the same
    // row.
    if (selectedRow) selectedRow->selected();
  } else {
    selected_ = unit;
    row->selected();
  }
  UpdateBottom();
}

engine::Node* CPanelLimitRaiseBaseUnitSelect::FindChild(int id) {
  constexpr int kFirstRow = 46, kConfirmButton = 47;
  if (id == kFirstRow) return rows_.empty() ? nullptr : rows_.front();
  if (id == kConfirmButton) return unit_pick::ConfirmItem(this);
  return nullptr;
}

void CPanelLimitRaiseBaseUnitSelect::onExitTransitionDidStart() {
  CPanelBaseUnitSelect::onExitTransitionDidStart();
  TutorialHook::NextStepIfRunning(1);
}
