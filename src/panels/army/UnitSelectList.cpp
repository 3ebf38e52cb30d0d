/*
 * Runs a sortable list of unit rows with one focused unit. Entering the panel requests the art of
 * the listed cards; the update-complete callback then makes the rows, and later refreshes hand new
 * cards to those same rows. Card, sort and filter changes end in UpdateUnitList, which sorts the
 * rows, restores the highlight and recomputes the enable statuses. The focus is kept as a DB id,
 * with 0 for none, so it survives a re-sort and is looked up again afterwards. Subclasses steer
 * this through the virtual hooks for listing, filters, statuses and taps.
 */
#include "panels/army/UnitSelectList.h"

#include <vector>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UnitCardView.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Yields 0 both for no row and for a row without a card, the same value selected_ uses for no
// unit.
uint64_t RowUnit(const CUnitMenuItem* row) {
  const CUnitCard* card = row ? row->GetCard() : nullptr;
  return card ? card->GetDBInfo().UnitDBID : 0;
}

// The row's card view (content child 3) shows whether the unit can be upgraded now.
void SetNotify(CUnitMenuItem* row) {
  // The row's content shows the card's view as child 3.
  const CUnitCard* card = row->GetCard();
  engine::Node* content = row->GetContent();
  auto* view = content ? dynamic_cast<CUnitCardView*>(content->getChildByTag(3)) : nullptr;
  if (card && view) view->SetIsNotify(User().IsUpgradableUnit(card));
}

}  // namespace

bool CUnitSelectList::initList(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  menu_ = FindAs<CCScrollMenu>(this, {1000, 1200, 1210});
  // Later code uses menu_ without testing it, so a layout lacking the scroll menu has to fail
  // here.
  if (menu_ == nullptr) return false;
  SetTouchOnChildrenOnly(true);
  return true;
}

void CUnitSelectList::HandlerRegisterStep() {
  RegisterHandler(eSortItem, engine::menuSelector(&CUnitSelectList::OnSortItemSelected));
  RegisterHandler(eFilterItem, engine::menuSelector(&CUnitSelectList::OnFilterItemSelected));
  RegisterHandler(eUnitItem, engine::menuSelector(&CUnitSelectList::OnUnitItemSelected));
  RegisterHandler(eDetail, engine::menuSelector(&CUnitSelectList::OnOpenUnitDetailInfo));
}

size_t CUnitSelectList::RowCount() const { return User().GetNumofUnitSlot(); }

UnitCardList CUnitSelectList::ListedCards() const {
  UnitCardList cards;
  const unsigned short slots = User().GetNumofUnitSlot();
  // Slot numbers start at 1. Empty slots are skipped, so the cards come out packed: with only
  // slots 1 and 3 filled, they become entries 0 and 1.
  for (unsigned short n = 1; n <= slots; ++n) {
    if (CUnitCard* card = User().GetUnitCardByIndex(n)) cards.push_back(card);
  }
  return cards;
}

// Tag 0 gives sort 1; a tag outside the sorts falls back to eSort_Default.
eSort CUnitSelectList::SortForComboTag(int tag) const {
  return tag >= 0 && tag + 1 <= static_cast<int>(eSort_SupplyPoint) ? static_cast<eSort>(tag + 1) : eSort_Default;
}

void CUnitSelectList::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  std::vector<uint16_t> specs;
  for (const CUnitCard* card : ListedCards()) specs.push_back(card->GetSpecID());
  art_.Request(specs);
}

void CUnitSelectList::CallbackMethod(unsigned long id, void* data) {
  // Tested before the switch because the id comes from the subclass. An empty optional equals no
  // id, so lists without a caution go straight on.
  if (CautionCallback() == id) return AnswerCaution(data);
  switch (id) {
    case CB_UPDATE_COMPLETE:
      InitUnitList();
      // Brings the combo and tabs in line with the kept sort. It does not sort the rows itself,
      // hence the UpdateUnitList after it.
      ChangeComboItemSort(Sorting().sort);
      UpdateUnitList();
      TutorialHook::NextStepIfRunning(1);
      break;
    case CB_SERVER_JOINED: UpdateUnitListView(); break;
    case IPanelUnitDetailInfo::kPrevious:
    case IPanelUnitDetailInfo::kNext:
      // The sender must pass its IPanelUnitDetailInfo pointer as data, since the cast from void*
      // cannot check or adjust it.
      StepDetail(id == IPanelUnitDetailInfo::kNext, static_cast<IPanelUnitDetailInfo*>(data));
      break;
    case IPanelUnitDetailInfo::kUpgraded: CheckAllUnitSlotNotify(); break;
    default: break;
  }
}

CUnitMenuItem* CUnitSelectList::MakeRow(size_t index) {
  CUnitMenuItem* row = CUnitMenuItem::create(this, GetControlHandler(eUnitItem));
  if (row == nullptr) return nullptr;
  menu_->addChild(row, static_cast<int>(index));
  rows_.push_back(row);
  return row;
}

void CUnitSelectList::AddRows(size_t count) {
  while (rows_.size() < count) {
    if (MakeRow(rows_.size()) == nullptr) {
      engine::platformLog(engine::LogPriority::Warn, "UnitSelectList", "a unit row cannot be made; the list stays short");
      // A failed row does not grow rows_, so without this return the loop would never end.
      return;
    }
  }
}

void CUnitSelectList::InitUnitList() {
  if (!rows_.empty()) return UpdateUnitListView();  // rows are made once
  const UnitCardList cards = ListedCards();
  cardCount_ = cards.size();
  AddRows(RowCount());
  // Bounded by both counts: 10 rows and 7 cards leave the last 3 rows empty, while cards beyond
  // the last row are not shown.
  for (size_t i = 0; i < rows_.size() && i < cards.size(); ++i) {
    rows_[i]->SetCard(cards[i]);
    SetNotify(rows_[i]);
  }
  menu_->setScrollOffset(0);
  UpdateUnitList();
}

void CUnitSelectList::UpdateUnitListView() {
  const UnitCardList cards = ListedCards();
  cardCount_ = cards.size();
  // All rows are emptied first. When the list shrinks from 7 cards to 5, the 2 rows left over
  // would otherwise go on showing old units.
  for (CUnitMenuItem* row : rows_) row->PurgeCard();
  for (size_t i = 0; i < rows_.size() && i < cards.size(); ++i) rows_[i]->SetCard(cards[i]);
  menu_->setScrollOffset(0);
  UpdateUnitList();
}

// The old highlight comes off before the sort and is put back by DB id after it. Statuses follow,
// and OnRowsSorted runs last so that overlays see the final order, focus and statuses.
void CUnitSelectList::UpdateUnitList() {
  OnListUpdated();
  if (CUnitMenuItem* row = FindItemByDBID(rows_, selected_)) row->unselected();
  const eSort sort = Sorting().sort;
  SortUnitList(rows_, sort, FilterFor(sort));
  if (CUnitMenuItem* row = FindItemByDBID(rows_, selected_)) {
    row->selected();
  } else {
    selected_ = 0;  // the unit left the list
  }
  UpdateUnitEnableStatus();
  OnRowsSorted();
}

eFilter CUnitSelectList::FilterFor(eSort sort) {
  if (sort == eSort_Damage) return Sorting().damageFilter;
  if (sort == eSort_UnitType) return Sorting().typeFilter;
  return OtherFilter();
}

void CUnitSelectList::ChangeComboItemSort(eSort sort) {
  // Stored first because FilterFor's result is passed to ChangeComboItemFilter, which reads the
  // sort from the same state to pick the tabs.
  Sorting().sort = sort;
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1100, 1110}), static_cast<int>(sort));
  ChangeComboItemFilter(FilterFor(sort));
}

// The filter is remembered only under the damage or unit-type sort, each in its own field, so
// switching between them keeps both choices. Under other sorts the argument is ignored and both
// tab groups are hidden.
void CUnitSelectList::ChangeComboItemFilter(eFilter filter) {
  SortState& state = Sorting();
  engine::Node* damageTabs = FindByTagPath(this, {1000, 1100, 1120});
  engine::Node* typeTabs = FindByTagPath(this, {1000, 1100, 1130});
  const bool damage = state.sort == eSort_Damage;
  const bool type = state.sort == eSort_UnitType;
  if (damage) state.damageFilter = filter;
  if (type) state.typeFilter = filter;
  if (damageTabs) damageTabs->setVisible(damage);
  if (typeTabs) typeTabs->setVisible(type);
  if (damage || type) CMacro::SelectTapItem(damage ? damageTabs : typeTabs, static_cast<int>(filter));
}

void CUnitSelectList::UpdateUnitEnableStatus() {
  for (CUnitMenuItem* row : rows_) {
    // Rows without a card get status 0, so the subclass's check only ever sees a real card.
    row->SetEnableStatus(row->GetCard() ? GetUnitEnableStatus(*row->GetCard()) : 0);
  }
}

void CUnitSelectList::CheckAllUnitSlotNotify() {
  for (CUnitMenuItem* row : rows_) SetNotify(row);
}

void CUnitSelectList::OnSortItemSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr) return;
  ChangeComboItemSort(SortForComboTag(item->getTag()));
  UpdateUnitList();
}

void CUnitSelectList::OnFilterItemSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr || item->getTag() < 0) return;
  ChangeComboItemFilter(static_cast<eFilter>(item->getTag()));
  UpdateUnitList();
}

void CUnitSelectList::OnUnitItemSelected(engine::Ref* sender) {
  auto* row = dynamic_cast<CUnitMenuItem*>(sender);
  if (row == nullptr) return;
  OnRowChosen(row);
  TutorialHook::NextStepIfRunning(1);
}

// With unit 7 focused, tapping 9 moves the focus to 9, and tapping 7 again clears it. Tapping an
// empty slot also clears the focus but highlights that slot; with nothing focused before, it
// changes nothing.
void CUnitSelectList::OnRowChosen(CUnitMenuItem* row) {
  const uint64_t had = selected_;
  if (CUnitMenuItem* selectedRow = FindItemByDBID(rows_, selected_)) selectedRow->unselected();
  const uint64_t unit = RowUnit(row);
  if (unit != 0 && unit != had) {
    selected_ = unit;
    row->selected();
    return;
  }
  selected_ = 0;
  if (unit == 0 && had != 0) row->selected();  // an empty slot shows the tap
}

void CUnitSelectList::OnOpenUnitDetailInfo(engine::Ref*) {
  constexpr uint8_t kDetailSound = 4;
  if (DetailSounds()) singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kDetailSound);
  if (selected_ == 0) return;
  auto* detail = CPanelRegistry::Instance().CreateAs<IPanelUnitDetailInfo>(IPanelUnitDetailInfo::kTag, GetSceneBase());
  auto* panel = dynamic_cast<CPanelBase*>(detail);
  if (panel == nullptr) return;  // the list stays as it is
  // The panel gets its unit, its callback target and its step buttons before it joins the scene.
  detail->ShowUnit(selected_, this, DetailSteps());
  panel->setTag(IPanelUnitDetailInfo::kTag);
  if (GetSceneBase()) GetSceneBase()->addChild(panel);
}

void CUnitSelectList::StepDetail(bool next, IPanelUnitDetailInfo* detail) {
  if (selected_ == 0) return;
  CUnitMenuItem* row = next ? FindNextItem(rows_, selected_) : FindPrevItem(rows_, selected_);
  if (row == nullptr) return;
  const bool focusOnly = StepsFocusOnly();
  // The focus moves before OnFocusStepped so that the hook already sees the new unit. In the other
  // mode selected_ stays untouched here, because OnRowChosen compares it with the tapped unit.
  if (focusOnly) selected_ = RowUnit(row);
  if (detail) detail->UpdateUnitInfo(RowUnit(row));
  if (focusOnly) return OnFocusStepped();
  OnRowChosen(row);
}

void CUnitSelectList::AnswerCaution(void* data) {
  constexpr int kCancel = 2;
  constexpr uint8_t kRemovedSound = 3;
  // data points to an int holding the answer. Any answer but Cancel keeps both the focus and the
  // chosen units.
  if (data == nullptr || *static_cast<int*>(data) != kCancel || selected_ == 0) return;
  if (std::vector<uint64_t>* chosen = CautionedFrom()) {
    std::erase(*chosen, selected_);
    singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kRemovedSound);
  }
  if (CUnitMenuItem* row = FindItemByDBID(rows_, selected_)) row->unselected();
  // Cleared before the update, which would otherwise find the unit's row and select it again.
  selected_ = 0;
  UpdateUnitList();
}

void CUnitSelectList::OpenUnitWarning(uint32_t callbackId, ICallBackHandler* handler, unsigned kind, int value) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  if (auto* popup = CPanelPopup_MeterialAlret::create(scene, callbackId, handler, kind, value)) scene->addChild(popup);
}

// Locks and highlights are reset before being applied, so units dropped from the choice lose their
// lock. Chosen ids without a row are skipped. The focus comes last, so a unit both chosen and
// focused ends up locked and selected.
void CUnitSelectList::MarkChosen(const std::vector<uint64_t>& chosen) {
  for (CUnitMenuItem* row : rows_) {
    if (row->GetCard() == nullptr) continue;
    row->unselected();
    row->UnLock();
  }
  for (uint64_t unit : chosen) {
    if (CUnitMenuItem* row = FindItemByDBID(rows_, unit)) row->Lock();
  }
  if (CUnitMenuItem* row = FindItemByDBID(rows_, selected_)) row->selected();
}
