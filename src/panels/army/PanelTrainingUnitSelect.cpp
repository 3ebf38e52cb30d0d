/*
 * Keeps a set of chosen units while the player touches rows of a list, and hands it to a listener
 * at the end. chosen_ is the shared state: touches, preselected units and the caution's Cancel
 * change it, and UpdateSelectedUnits brings row marks and count labels into line with it. The
 * allowed number starts at one, so SetMaxUnits has to come before SetSelectUnit when more units
 * are to be preselected.
 */
#include "panels/army/PanelTrainingUnitSelect.h"

#include <algorithm>

#include "data/Singleton.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kCountText = 11403;  // UI text, a format of two numbers
constexpr int kFirstRowAnchor = 65, kConfirmAnchor = 66;
constexpr unsigned kErrorKind = 0, kCautionKind = 2;
constexpr int kLastSort = 4;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }
// 0 means no unit, here and in selected_, so a row without a card cannot be chosen.
uint64_t UnitOf(const CUnitMenuItem* row) { return row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0; }
std::string Count(size_t first, size_t second) {
  return FormatUiText(kCountText, {static_cast<int>(first), static_cast<int>(second)});
}

}  // namespace

// Shared by all instances, so a sort picked in one panel still holds in the next.
CUnitSelectList::SortState CPanelTrainingUnitSelect::sorting_{eSort_Level};

CPanelTrainingUnitSelect* CPanelTrainingUnitSelect::create(CSceneBase* scene, uint8_t unitType) {
  auto* panel = new CPanelTrainingUnitSelect;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, unitType));
}

bool CPanelTrainingUnitSelect::initWithSceneBase(CSceneBase* scene, uint8_t unitType) {
  // Set before initList, because ListedCards filters by it and may run while the list is built.
  unitType_ = unitType;
  if (!initList(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  ChangeComboItemSort(sorting_.sort);
  UpdateBottom();
  return true;
}

void CPanelTrainingUnitSelect::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelTrainingUnitSelect::OnConfirm));
}

UnitCardList CPanelTrainingUnitSelect::ListedCards() const {
  UnitCardList cards = CUnitSelectList::ListedCards();
  std::erase_if(cards, [this](const CUnitCard* card) {
    return card->GetType() != unitType_ || card->GetDBInfo().Level == card->GetMaxLevel();
  });
  return cards;
}

eSort CPanelTrainingUnitSelect::SortForComboTag(int tag) const {
  // Tags 1 to 3 become the sort values 2 to 4; tag 4 and anything else come back to eSort_Level.
  return tag >= 1 && tag < kLastSort ? static_cast<eSort>(tag + 1) : eSort_Level;
}

uint8_t CPanelTrainingUnitSelect::GetUnitEnableStatus(const CUnitCard& card) const {
  // 1 refuses the unit, 2 takes it with a caution, 0 takes it plainly. Refusal is tested first, so
  // a busy unit that is also in an order of battle gets 1.
  if (card.IsMainUnit() || unit_pick::IsBusy(card) || unit_pick::KindOf(card) != 0) return 1;
  return card.GetUsage() == CUnitCard::eUsage_OOB ? 2 : 0;
}

bool CPanelTrainingUnitSelect::Chosen(uint64_t dbId) const {
  return std::find(chosen_.begin(), chosen_.end(), dbId) != chosen_.end();
}

void CPanelTrainingUnitSelect::Unchoose(uint64_t dbId) { std::erase(chosen_, dbId); }

// Removal comes first and addition second; selected_ becomes 0 where a removal must not be
// followed by an addition. With one unit allowed and A chosen, touching a free B leaves B and
// touching A leaves none. With three allowed and A and B chosen, touching A leaves B. When the
// choice is full, touching a further unit adds nothing.
void CPanelTrainingUnitSelect::OnRowChosen(CUnitMenuItem* row) {
  selected_ = UnitOf(row);
  if (!chosen_.empty() && most_ <= 1) {
    // One unit allowed: the touch replaces it, or clears it when it is the touched one.
    const uint64_t first = chosen_.front();
    chosen_.erase(chosen_.begin());
    Sound(3);
    if (first == selected_) selected_ = 0;
  } else if (selected_ != 0 && Chosen(selected_)) {
    Unchoose(selected_);
    Sound(3);
    selected_ = 0;
  }
  const CUnitCard* card = row->GetCard();
  if (chosen_.size() < most_ && selected_ != 0 && card) {
    const uint8_t status = GetUnitEnableStatus(*card);
    if (status == 1) {
      selected_ = 0;
      OpenUnitWarning(0, nullptr, kErrorKind, CPanelPopup_MeterialAlret::eTraining);
      return;
    }
    // Added before the caution opens, so that its Cancel only has to take the unit out of chosen_
    // again.
    chosen_.push_back(selected_);
    if (status == 2) {
      OpenUnitWarning(eCaution, this, kCautionKind,
                      card->GetUsage() == CUnitCard::eUsage_OOB ? CPanelPopup_MeterialAlret::kInDeck : 0);
    }
  }
  UpdateSelectedUnits();
}

void CPanelTrainingUnitSelect::UpdateSelectedUnits() {
  MarkChosen(chosen_);
  CheckAllUnitSlotNotify();
  UpdateBottom();
}

void CPanelTrainingUnitSelect::UpdateBottom() {
  SetLabelAt(this, {1000, 1300, 1310}, Count(chosen_.size(), most_));
  SetLabelAt(this, {1000, 1300, 1330}, Count(cardCount_, User().GetNumofUnitSlot()));
}

void CPanelTrainingUnitSelect::SetMaxUnits(uint16_t most) {
  most_ = most;
  UpdateBottom();
}

void CPanelTrainingUnitSelect::SetSelectUnit(uint64_t dbId) {
  // Drops 0, a duplicate and anything beyond the allowed number silently. Below, a unit of another
  // type or at its maximum level falls out as well, since ListedCards lacks it.
  if (dbId == 0 || Chosen(dbId) || chosen_.size() >= most_) return;
  const UnitCardList listed = ListedCards();
  if (std::none_of(listed.begin(), listed.end(),
                   [dbId](const CUnitCard* card) { return card->GetDBInfo().UnitDBID == dbId; })) {
    return;
  }
  chosen_.push_back(dbId);
  UpdateSelectedUnits();
}

void CPanelTrainingUnitSelect::OnConfirm(engine::Ref*) {
  if (listener_ == nullptr) return Close();
  // The pointer leads into this panel, which is leaving, so the listener has to read or copy the
  // ids during the call.
  CloseAndReport(listener_, eChosen, &chosen_);
}

void CPanelTrainingUnitSelect::keyBackClicked() {
  if (listener_ == nullptr) return Close();
  CloseAndReport(listener_, eBack, nullptr);
}

engine::Node* CPanelTrainingUnitSelect::FindChild(int id) {
  if (id == kFirstRowAnchor) {
    const uint64_t main = User().basic.Profile.MainUnitDBID;
    for (CUnitMenuItem* row : rows_) {
      // The main unit's row is passed over, as GetUnitEnableStatus refuses that unit.
      if (row->GetCard() && UnitOf(row) != main) return row;
    }
    return nullptr;
  }
  if (id == kConfirmAnchor) {
    engine::Node* menu = FindByTagPath(this, {2000, 2100});
    return menu && menu->getChildren().size() > 1 ? menu->getChildren()[1] : nullptr;
  }
  return nullptr;
}

void CPanelTrainingUnitSelect::onEnterTransitionDidFinish() {
  CUnitSelectList::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelTrainingUnitSelect::onExitTransitionDidStart() {
  CUnitSelectList::onExitTransitionDidStart();
  // Called on leaving as well as on entering, so a tutorial running across this panel is notified
  // twice.
  TutorialHook::NextStepIfRunning(1);
}
