/*
 * Lets the player pick one unit from the barracks rows to become the main unit. A touch on a row
 * moves selected_, the change button asks for confirmation in a question popup, and the answer
 * comes back through CallbackMethod, which sends the request. MainUnitChangeComplete then takes
 * the new main unit from selected_, so the choice has to survive until the reply. The sort choice
 * is static and outlasts the panel.
 */
#include "panels/army/PanelMainUnitChange.h"

#include "data/Singleton.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kUnitCountText = 11403;  // UI text, a format of units and slots
constexpr int kConfirmTitle = 11203;   // UI text
constexpr int kConfirmText = 11204;    // UI text
constexpr int kRefusal = 3;            // the material warning's error for a unit that cannot lead

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

uint64_t MainUnit() { return User().basic.Profile.MainUnitDBID; }

}  // namespace

CUnitSelectList::SortState CPanelMainUnitChange::sorting_{eSort_Level};

CPanelMainUnitChange* CPanelMainUnitChange::create(CSceneBase* scene) {
  auto* panel = new CPanelMainUnitChange;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelMainUnitChange::initWithSceneBase(CSceneBase* scene) {
  if (!initList(scene, kLayout)) return false;
  SetFullScreen(true);
  ChangeComboItemSort(sorting_.sort);
  UpdateBottom();
  return true;
}

void CPanelMainUnitChange::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eChange, engine::menuSelector(&CPanelMainUnitChange::OnMainUnitChange));
}

eSort CPanelMainUnitChange::SortForComboTag(int tag) const { return unit_pick::CycledSort(tag); }

// 1 marks a unit that cannot lead, 0 one that can. The conditional binds looser than ||, so one
// true test out of the three is enough for 1.
uint8_t CPanelMainUnitChange::GetUnitEnableStatus(const CUnitCard& card) const {
  // A unit in an order of battle may lead.
  return card.IsMainUnit() || unit_pick::IsBusy(card) || unit_pick::KindOf(card) != 0 ? 1 : 0;
}

void CPanelMainUnitChange::OnRowChosen(CUnitMenuItem* row) {
  CUnitMenuItem* selectedRow = FindItemByDBID(rows_, selected_);
  if (selectedRow) selectedRow->unselected();
  CUnitCard* card = row->GetCard();
  const uint64_t unit = card ? card->GetDBInfo().UnitDBID : 0;
  if (unit == selected_) {
    selected_ = 0;
    return;
  }
  if (card && GetUnitEnableStatus(*card) == 1) {
    OpenUnitWarning(0, nullptr, 0, kRefusal);
    // The highlight came off before the status test, so a refusal has to put it back; selected_
    // itself has not changed.
    if (selectedRow) selectedRow->selected();  // the choice stays
    return;
  }
  selected_ = unit;
  row->selected();
}

void CPanelMainUnitChange::UpdateBottom() {
  SetLabelAt(this, {1000, 1300, 1310},
             FormatUiText(kUnitCountText, {static_cast<int>(cardCount_), static_cast<int>(User().GetNumofUnitSlot())}));
}

void CPanelMainUnitChange::OnMainUnitChange(engine::Ref*) {
  if (selected_ == 0 || selected_ == MainUnit()) return;
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kConfirmTitle), UiText(kConfirmText), nullptr,
            eConfirm, this);
}

void CPanelMainUnitChange::CallbackMethod(unsigned long id, void* data) {
  if (id == eConfirm) {
    // The answer is a pointer to an int, 1 for yes; a null pointer counts as no.
    const bool ok = data != nullptr && *static_cast<int*>(data) == 1;
    if (ok && selected_ != 0) SendGameRequest(&C2GS::Proxy::RQ_ChangeMainUnit, selected_);
    return;
  }
  CUnitSelectList::CallbackMethod(id, data);
}

void CPanelMainUnitChange::MainUnitChangeComplete() {
  // The local id is set before the player information opens, so the new main unit is already in
  // place for it.
  User().SetMainUnitID(selected_);
  OpenRegisteredPanel(GetSceneBase(), kPlayerInfoTag);
  Close();
}
