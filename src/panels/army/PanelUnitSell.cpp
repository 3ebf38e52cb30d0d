/*
 * Collects units for sale from the barracks rows and sends them off in one request. Tapping a row
 * changes two pieces of shared state, sellList_ with the chosen unit ids in order and selected_
 * with the row last tapped, and UpdateSelectedUnits then redraws the marks, counts and total from
 * the list. OnSell leads through an extra question for high grades to the confirmation, and the
 * confirmed answer sends the request. The cards are removed only in UnitSellComplete.
 */
#include "panels/army/PanelUnitSell.h"

#include <algorithm>

#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelPopupBarracks.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kCountText = 11403;       // UI text, a format of two numbers
constexpr int kLimitText = 11402;       // UI text, a format of the limit
constexpr int kConfirmTitle = 11404;    // UI text
constexpr int kHighGradeTitle = 11408;  // UI text
constexpr int kConfirmText = 8;         // system text
constexpr int kHighGradeText = 9;       // system text
constexpr uint8_t kHighGrade = 5;       // from this grade the sale asks first
constexpr int kCautionKind = 3;         // the material warning's sale caution

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

}  // namespace

// Starts on the level sort; being static, it keeps the last choice for the next opening, where
// init applies it again.
CUnitSelectList::SortState CPanelUnitSell::sorting_{eSort_Level};

CPanelUnitSell* CPanelUnitSell::create(CSceneBase* scene) {
  auto* panel = new CPanelUnitSell;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelUnitSell::initWithSceneBase(CSceneBase* scene) {
  if (!initList(scene, kLayout)) return false;
  SetFullScreen(true);
  ChangeComboItemSort(sorting_.sort);
  UpdateSellInfo();
  return true;
}

void CPanelUnitSell::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(eSell, engine::menuSelector(&CPanelUnitSell::OnSell));
}

eSort CPanelUnitSell::SortForComboTag(int tag) const { return unit_pick::CycledSort(tag); }

eFilter CPanelUnitSell::OtherFilter() const {
  return unit_pick::WeakestFirst(sorting_.sort, sorting_.damageFilter);
}

// Returns 1 for a unit that cannot be sold, 2 for one in an order of battle, which needs a
// caution, and 0 for a free one. The refusals are tested first, so the main unit gets 1 even when
// it also stands in an order of battle.
uint8_t CPanelUnitSell::GetUnitEnableStatus(const CUnitCard& card) const {
  if (card.IsMainUnit() || unit_pick::IsBusy(card) || unit_pick::KindOf(card) != 0) return 1;
  return card.GetUsage() == CUnitCard::eUsage_OOB ? 2 : 0;
}

bool CPanelUnitSell::Chosen(uint64_t unit) const {
  return std::find(sellList_.begin(), sellList_.end(), unit) != sellList_.end();
}

// Keeps the order of the remaining units and does nothing for an id that is not in the list.
void CPanelUnitSell::Unchoose(uint64_t unit) {
  sellList_.erase(std::remove(sellList_.begin(), sellList_.end(), unit), sellList_.end());
}

// The first part moves the selection, the second adds or removes the unit. Tapping A adds it and
// selects it; tapping A again clears the selection and removes it. After A, then B, a tap on A
// removes A at once, because membership is tested before anything is added. An empty row has id 0
// and only clears the selection. With 20 units chosen a further one is selected but not added.
void CPanelUnitSell::OnRowChosen(CUnitMenuItem* row) {
  CUnitCard* card = row->GetCard();
  const uint64_t unit = card ? card->GetDBInfo().UnitDBID : 0;
  if (unit != 0 && unit != selected_) {
    selected_ = unit;
  } else {
    if (unit != 0 || selected_ == 0) Sound(3);
    selected_ = 0;
  }
  if (unit != 0 && Chosen(unit)) {
    Unchoose(unit);
    Sound(3);
    selected_ = 0;
  } else if (sellList_.size() < kMaxUnits && selected_ != 0 && card) {
    switch (GetUnitEnableStatus(*card)) {
      case 1: OpenUnitWarning(0, nullptr, 0, CPanelPopup_MeterialAlret::eSale); break;
      case 2:
        // The unit is added before the caution is answered. A cancel takes it out again by way of
        // selected_, which therefore has to stay on this unit until then.
        sellList_.push_back(unit);
        OpenUnitWarning(eCaution, this, kCautionKind, CPanelPopup_MeterialAlret::kInDeck);
        break;
      default: sellList_.push_back(unit); break;
    }
  }
  UpdateSelectedUnits();
}

void CPanelUnitSell::UpdateSelectedUnits() {
  MarkChosen(sellList_);
  UpdateSellInfo();
  CheckAllUnitSlotNotify();
}

// Recomputes the total from the whole list each time instead of adjusting it. An id without a card
// adds nothing to the price but still counts as chosen; a kind without spec data enters with price
// 0 and grade 0. The confirmation popup later shows the total stored here.
void CPanelUnitSell::UpdateSellInfo() {
  std::vector<army_rules::SaleUnit> units;
  for (uint64_t unit : sellList_) {
    const CUnitCard* card = User().GetUnitCardByDBID(unit);
    if (card == nullptr) continue;
    const _sUnit_Spec_Data* spec = unit_pick::SpecOf(*card);
    units.push_back({spec ? spec->salePrice : 0, card->GetDBInfo().Experience, spec ? spec->grade : uint8_t{0}});
  }
  total_ = army_rules::SaleTotal(units);
  const int limit = static_cast<int>(kMaxUnits);
  SetLabelAt(this, {1000, 1300, 1310}, FormatUiText(kCountText, {static_cast<int>(sellList_.size()), limit}));
  SetLabelAt(this, {1000, 1300, 1320}, FormatUiText(kLimitText, {limit}));
  SetLabelAt(this, {1000, 1300, 1330},
             FormatUiText(kCountText, {static_cast<int>(cardCount_), static_cast<int>(User().GetNumofUnitSlot())}));
  SetLabelAt(this, {2000, 2100, 2120, 2121}, std::to_string(total_));
}

void CPanelUnitSell::OnSell(engine::Ref*) {
  if (sellList_.empty()) return;
  // One unit of high grade is enough to bring up the extra question for the whole sale.
  const bool highGrade = std::any_of(sellList_.begin(), sellList_.end(), [](uint64_t unit) {
    const CUnitCard* card = User().GetUnitCardByDBID(unit);
    return card && card->GetGrade() >= kHighGrade;
  });
  if (highGrade) {
    Ask(CPanelPopupBarracks::eStyle_HighGrade, UiText(kHighGradeTitle), SystemText(kHighGradeText), eHighGrade, 0);
  } else {
    Confirm();
  }
}

void CPanelUnitSell::Confirm() {
  Ask(CPanelPopupBarracks::eStyle_SellConfirm, UiText(kConfirmTitle), SystemText(kConfirmText), eConfirm, total_);
}

// Both sale questions open through here. Without a scene or a popup the sale stops at this point,
// since only an answer from the popup carries it further.
void CPanelUnitSell::Ask(int style, const std::string& title, const std::string& text, unsigned long id,
                         uint32_t number) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopupBarracks* popup = scene ? CPanelPopupBarracks::create(scene) : nullptr;
  if (popup == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "UnitSell", "the sale popup cannot be made; nothing is sold");
    return;
  }
  scene->addChild(popup);
  popup->OpenPopupPanel(static_cast<CPanelPopupBarracks::eBarracksPopupStlye>(style), title, text, id, this, number);
}

void CPanelUnitSell::CallbackMethod(unsigned long id, void* data) {
  const int result = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case eCaution:
      // Result 2 is the cancel and 1 the consent; null data reads as 0, which matches neither.
      if (result == 2 && selected_ != 0) {
        Unchoose(selected_);
        Sound(3);
        selected_ = 0;
        UpdateSelectedUnits();
      }
      break;
    case eConfirm:
      if (result == 1 && !sellList_.empty()) {
        SendGameRequest(&C2GS::Proxy::RQ_SellUnit, unit_pick::Indexed(sellList_));
      }
      break;
    case eHighGrade: Confirm(); break;
    default: CUnitSelectList::CallbackMethod(id, data); break;
  }
}

// Runs once the sale has gone through, and relies on sellList_ still naming the units that were
// sent. The order matters: the cards are deleted while the list still holds their ids, and the
// list is emptied before the rows are rebuilt, because OnRowsSorted marks rows from it.
void CPanelUnitSell::UnitSellComplete() {
  for (uint64_t unit : sellList_) User().DeleteUnitCard(unit);
  sellList_.clear();
  selected_ = 0;
  InitUnitList();
  UpdateSellInfo();
}
