/*
 * Lets the player choose, post or remove the unit of one support slot. A tap on a row changes only
 * the local selection, its bonus and the buttons; posting sends a request, and the player's record
 * is written when SupportUnitDeployComplete receives the answer. Removal is in two steps: the
 * remove button clears posted_ locally, and leaving by the back key sends the request if the
 * record still holds a unit. Each way out goes through BackToSupport, which swaps this panel for
 * the support panel.
 */
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/SupportBonus.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kBody = 1000, kBonus = 1300, kButtons = 2000, kButtonRow = 2100;
constexpr int kBonusName = 11812, kCountFormat = 11403;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const _sUnit_Spec_Data* SpecOf(const CUnitCard& card) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(card.GetDBInfo().SpecID);
}
// 0 stands for no unit throughout this panel, so a missing row and a row without a card are
// treated alike.
uint64_t RowUnit(const CUnitMenuItem* row) {
  const CUnitCard* card = row ? row->GetCard() : nullptr;
  return card ? card->GetDBInfo().UnitDBID : 0;
}

}  // namespace

// One sort state serves all instances and outlives each panel, but opening a panel overwrites its
// sort key and damage filter according to the slot.
CUnitSelectList::SortState CPanelSupportUnitDeploy::sorting_{};

CPanelSupportUnitDeploy* CPanelSupportUnitDeploy::create(CSceneBase* scene, uint8_t slot) {
  // Rejecting the slot here keeps the later indexing of the record by slot within its range.
  if (slot >= kSupportSlots) return nullptr;
  auto* panel = new CPanelSupportUnitDeploy;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, slot));
}

bool CPanelSupportUnitDeploy::initWithSceneBase(CSceneBase* scene, uint8_t slot) {
  // Must be set before the list is set up, because ListedCards filters by slot_.
  slot_ = slot;
  if (!initList(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  // Slot 0 lists by durability, the others by attack power.
  sorting_.sort = slot == 0 ? eSort_Durability : eSort_Damage;
  sorting_.damageFilter = eFilter_AttackPower;
  // Until a row is chosen, the panel shows the bonus already recorded for the slot.
  selectedBonus_ = StoredSupportBonus(User().baseCamp.CombatSupport, slot);
  CMacro::SelectComboItem(FindByTagPath(this, {kBody, 1100}), slot);
  bonusName_ = UiText(kBonusName + slot) + " : ";
  posted_ = User().baseCamp.CombatSupport.SupportUnitDBIDs[slot];
  SetControlButton(posted_ != 0, false);
  UpdateUnitCount();
  return true;
}

void CPanelSupportUnitDeploy::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(ePost, engine::menuSelector(&CPanelSupportUnitDeploy::OnSelectDeployUnit));
  RegisterHandler(eRemove, engine::menuSelector(&CPanelSupportUnitDeploy::OnUnSelectDeployUnit));
}

void CPanelSupportUnitDeploy::CallbackMethod(unsigned long id, void* data) {
  if (id == kWarningClosed) {
    TutorialHook::NextStepIfRunning(1);
    return;
  }
  CUnitSelectList::CallbackMethod(id, data);
}

engine::Node* CPanelSupportUnitDeploy::FindChild(int id) {
  return id == kTutorialFirstRow && !rows_.empty() ? rows_.front() : nullptr;
}

UnitCardList CPanelSupportUnitDeploy::ListedCards() const {
  UnitCardList cards;
  // Narrows the base list to cards whose type equals the slot number. Cards without a spec record
  // are dropped, since no bonus can be worked out for them.
  for (CUnitCard* card : CUnitSelectList::ListedCards()) {
    if (SpecOf(*card) && card->GetType() == slot_) cards.push_back(card);
  }
  return cards;
}

// Despite the name, 1 means the unit cannot be posted and 0 means it can: OnRowChosen answers 1
// with a warning.
uint8_t CPanelSupportUnitDeploy::GetUnitEnableStatus(const CUnitCard& card) const {
  if (card.GetUsage() == CUnitCard::eUsage_OOB || card.GetUsage() == CUnitCard::eUsage_Training) return 1;
  const _sUnit_Spec_Data* spec = SpecOf(card);
  return spec && spec->materialGroup != 0 ? 1 : 0;  // the record's byte 6 bars posting
}

void CPanelSupportUnitDeploy::OnRowChosen(CUnitMenuItem* row) {
  const uint64_t unit = RowUnit(row);
  // Past this check both the row and its card are known to exist, so they are used below without
  // further tests.
  if (unit == 0) return;
  CUnitMenuItem* had = FindItemByDBID(rows_, selected_);
  // A second tap on the selected row clears the selection. This is tested before the enable
  // status, so a selected unit can be released even if its status bars posting.
  if (unit == selected_) {
    if (had) had->unselected();
    selected_ = 0;
    SetControlButton(false, false);
  } else if (GetUnitEnableStatus(*row->GetCard()) == 1) {
    // Returning here leaves the former selection, its bonus and the buttons as they were.
    OpenUnitWarning(kWarningClosed, this, 0, 5);
    return;
  } else {
    if (had) had->unselected();
    selected_ = unit;
    row->selected();
    // Selecting the posted unit brings up the remove button; another unit brings up the enabled
    // post button.
    SetControlButton(unit == posted_, true);
  }
  selectedBonus_ = selected_ ? CalcSupportBonus(row->GetCard()) : 0;
  UpdateUnitCount();
}

void CPanelSupportUnitDeploy::OnRowsSorted() {
  MarkChosen({posted_});
  UpdateUnitCount();
}

// The two buttons exclude each other: posted shows remove and hides post. The enable flag acts on
// the post button alone.
void CPanelSupportUnitDeploy::SetControlButton(bool posted, bool enable) {
  if (auto* post = FindAs<engine::MenuItem>(this, {kButtons, kButtonRow, 2102})) {
    post->setVisible(!posted);
    post->setEnabled(enable);
  }
  if (engine::Node* remove = FindByTagPath(this, {kButtons, kButtonRow, 2103})) remove->setVisible(posted);
}

// Redraws the bonus kind and value as well as the count, so it has to follow each change of
// selectedBonus_.
void CPanelSupportUnitDeploy::UpdateUnitCount() {
  CMacro::SelectComboItem(FindByTagPath(this, {kBody, kBonus, 1310}), slot_);
  SetLabelAt(this, {kBody, kBonus, 1320}, bonusName_ + SupportBonusText(slot_, selectedBonus_));
  SetLabelAt(this, {kBody, kBonus, 1330},
             FormatUiText(kCountFormat, {unsigned(cardCount_), unsigned(User().GetNumofUnitSlot())}));
}

void CPanelSupportUnitDeploy::OnSelectDeployUnit(engine::Ref*) {
  if (selected_ == 0) return;
  // The unit is already posted, so no request is needed and no completion notice is shown.
  if (selected_ == posted_) {
    BackToSupport(false);
    return;
  }
  SendGameRequest(&C2GS::Proxy::RQ_CombatSupportUnitSet, slot_, static_cast<unsigned long long>(selected_));
}

// Changes only this panel and sends nothing. With posted_ at 0 while the record keeps its unit,
// keyBackClicked recognises the pending removal.
void CPanelSupportUnitDeploy::OnUnSelectDeployUnit(engine::Ref*) {
  if (selected_ == 0 || selected_ != posted_) return;
  if (CUnitMenuItem* row = FindItemByDBID(rows_, posted_)) {
    row->UnLock();
    row->unselected();
  }
  selected_ = posted_ = 0;
  SetControlButton(false, false);
}

void CPanelSupportUnitDeploy::keyBackClicked() {
  if (posted_ == 0 && User().baseCamp.CombatSupport.SupportUnitDBIDs[slot_] != 0) {
    // Unit id 0 asks for the slot to be emptied. The panel stays open until the answer arrives.
    SendGameRequest(&C2GS::Proxy::RQ_CombatSupportUnitSet, slot_, 0ull);
    return;
  }
  TutorialHook::NextStepIfRunning(1);
  BackToSupport(false);
}

void CPanelSupportUnitDeploy::SupportUnitDeployComplete(uint8_t slot, uint64_t unit) {
  if (slot != slot_) return;
  // A selection still pending becomes the posted unit and its row is locked. After a removal
  // through the remove button selected_ is already 0, so this step is passed over.
  if (selected_ != 0) {
    posted_ = selected_;
    if (CUnitMenuItem* row = FindItemByDBID(rows_, posted_)) {
      row->Lock();
      row->unselected();
    }
    selected_ = 0;
    SetControlButton(false, false);
  }
  _sCombatSupportInfo& record = User().baseCamp.CombatSupport;
  record.SupportUnitDBIDs[slot_] = unit;
  // The stored bonus is the one worked out when the row was chosen. A removal stores 0, whatever
  // selectedBonus_ still holds.
  StoreSupportBonus(record, slot_, unit != 0 ? selectedBonus_ : 0);
  BackToSupport(unit != 0);
}

void CPanelSupportUnitDeploy::BackToSupport(bool deployed) {
  // The reference is needed because slot_ is read after the panel has left its parent. The scene
  // is fetched beforehand for the same reason of order.
  const engine::RefPtr<CPanelSupportUnitDeploy> keep(this);
  CSceneBase* scene = GetSceneBase();
  removeFromParent();
  auto* support = dynamic_cast<CPanelCombatSupport*>(OpenRegisteredPanel(scene, kSupportTag));
  if (support && deployed) support->OpenDeployCompletePopup(slot_);
}
