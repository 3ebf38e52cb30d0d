/*
 * Fills a scroll menu with one row per unit kind and narrows and orders what the rows show.
 * MakeCards builds cards and rows in pairs; a filter change leaves both in place and only hands
 * the cards out to the rows again, in the order SortUnitList gives. Rows hold plain pointers to
 * cards the panel owns, so they must let go before cards are freed. Touching a row requests its
 * art, and the detail panel opens when the completion callback arrives.
 */
#include "panels/army/MuseumCardList.h"

#include <algorithm>
#include <limits>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

uint8_t NationOf(const CUnitCard* card) {
  const _sUnit_Spec_Data* spec = unit_pick::SpecOf(*card);
  // A card without a spec counts as nation 0, so the filter for nation 7 drops it.
  return spec ? spec->nation : 0;
}

uint8_t SubTypeOf(const CUnitCard* card) {
  const _sUnit_Spec_Data* spec = unit_pick::SpecOf(*card);
  return spec ? spec->unitClass : 0;
}

}  // namespace

CMuseumCardList::~CMuseumCardList() {
  // The rows forget the cards before they go.
  for (CMuseumMenuItem* row : rows_) row->PurgeCard();
}

bool CMuseumCardList::initBook(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  menu_ = FindAs<CCScrollMenu>(this, {1000, 1200, 1210});
  // MakeCards and UpdateUnitList use the menu without testing it, so a layout lacking it fails
  // here.
  if (menu_ == nullptr) return false;
  // The id must not be 0: the type filter in SortUnitList drops cards whose UnitDBID is 0.
  template_.UnitDBID = std::numeric_limits<uint64_t>::max();
  template_.Level = 1;
  template_.ReservedUpgradeSlot = 9;
  SetTouchOnChildrenOnly(true);
  return true;
}

void CMuseumCardList::HandlerRegisterStep() {
  RegisterHandler(eUnit, engine::menuSelector(&CMuseumCardList::OnUnitSelected));
  RegisterHandler(eTypeFilter, engine::menuSelector(&CMuseumCardList::OnTypeFilterSelected));
  RegisterHandler(eNationFilter, engine::menuSelector(&CMuseumCardList::OnNationFilterSelected));
}

void CMuseumCardList::MakeCards(const std::vector<uint16_t>& specs) {
  // Order matters: rows release their cards, the menu drops the rows, the plain pointers to rows
  // are cleared, and only then are the cards freed.
  for (CMuseumMenuItem* row : rows_) row->PurgeCard();
  menu_->removeAllChildren();
  rows_.clear();
  selected_ = nullptr;
  cards_.clear();
  for (uint16_t specId : specs) {
    template_.SpecID = specId;
    std::unique_ptr<CUnitCard> card = CUnitCard::create(template_);
    CMuseumMenuItem* row = card ? CMuseumMenuItem::create(this, GetControlHandler(eUnit)) : nullptr;
    // A kind whose card or row cannot be made is skipped before either is stored, so rows_ and
    // cards_ keep equal lengths.
    if (row == nullptr) continue;
    card->Update();
    row->SetCard(card.get());
    menu_->addChild(row, static_cast<int>(rows_.size()));
    rows_.push_back(row);
    // Moving the owner leaves the card at its address, so the pointer given to the row stays
    // valid.
    cards_.push_back(std::move(card));
  }
  menu_->setScrollOffset(0);
}

void CMuseumCardList::SortUnitList(UnitCardList& cards, uint8_t type, uint8_t nation) {
  constexpr uint8_t kSingle[] = {0, 1, 3, 4, 6};
  const auto single = [&](uint8_t n) { return std::find(std::begin(kSingle), std::end(kSingle), n) != std::end(kSingle); };
  if (single(nation)) {
    std::erase_if(cards, [&](const CUnitCard* card) { return NationOf(card) != nation; });
  } else if (nation == 7) {
    std::erase_if(cards, [&](const CUnitCard* card) { return single(NationOf(card)); });
  }
  if (type != kAllTypes) {
    std::erase_if(cards, [&](const CUnitCard* card) { return card->GetDBInfo().UnitDBID == 0 || card->GetType() != type; });
  }
  // The least important key is sorted first. Each stable pass keeps the earlier order among
  // equals, so the last one, grade, decides first; swapping passes changes the priority.
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->GetSpecID() < b->GetSpecID(); });
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return NationOf(a) < NationOf(b); });
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return SubTypeOf(a) < SubTypeOf(b); });
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->GetType() < b->GetType(); });
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->GetGrade() > b->GetGrade(); });
}

uint8_t CMuseumCardList::NationForComboTag(int tag) {
  // Tags 4 and 6 both give 7. A tag outside the table gives 0, which SortUnitList takes as nation
  // 0 and not as all nations.
  constexpr uint8_t kNations[] = {1, 3, 4, 6, 7, 8, 7};
  return tag >= 0 && tag < static_cast<int>(std::size(kNations)) ? kNations[tag] : 0;
}

int CMuseumCardList::ComboEntryForNation(uint8_t nation) {
  // For tags 0 to 5 the entry is the tag plus one: tag 2 gives nation 4, whose entry is 3. Nations
  // 2 and 5 have no entry of their own and give 0.
  constexpr int kEntries[] = {1, 0, 2, 3, 0, 4, 5, 6};
  return nation >= 1 && nation <= 8 ? kEntries[nation - 1] : 0;
}

UnitCardList CMuseumCardList::Shown() {
  UnitCardList cards;
  // The pointers are borrowed from cards_ and hold until the next MakeCards.
  for (const auto& card : cards_) cards.push_back(card.get());
  SortUnitList(cards, type_, NationFilter());
  return cards;
}

void CMuseumCardList::UpdateUnitList() {
  const UnitCardList cards = Shown();
  // All rows are emptied first, so with 10 rows and 4 matching cards the last 6 stay without a
  // card, and OnUnitSelected ignores them.
  for (CMuseumMenuItem* row : rows_) row->PurgeCard();
  for (size_t i = 0; i < rows_.size() && i < cards.size(); ++i) rows_[i]->SetCard(cards[i]);
  menu_->setScrollOffset(0);
}

void CMuseumCardList::ChangeComboItemType(uint8_t type) {
  type_ = type;
  CMacro::SelectTapItem(FindByTagPath(this, {1000, 1100, TypeTabs()}), type);
  // Runs with type_ already set but the rows not yet refilled; that is left to the caller.
  OnTypeChanged();
}

void CMuseumCardList::ChangeComboItemNation(uint8_t nation) {
  NationFilter() = nation;
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1100, NationCombo()}), ComboEntryForNation(nation));
}

void CMuseumCardList::OnTypeFilterSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  // The range is tested before the tag is narrowed to eight bits, where 256 would read as type 0.
  if (item == nullptr || item->getTag() < 0 || item->getTag() > kAllTypes) return;
  ChangeComboItemType(static_cast<uint8_t>(item->getTag()));
  UpdateUnitList();
}

void CMuseumCardList::OnNationFilterSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr) return;
  ChangeComboItemNation(NationForComboTag(item->getTag()));
  UpdateUnitList();
}

void CMuseumCardList::OnUnitSelected(engine::Ref* sender) {
  auto* row = dynamic_cast<CMuseumMenuItem*>(sender);
  if (row == nullptr || row->GetCard() == nullptr) return;
  if (selected_) selected_->unselected();
  selected_ = row;
  row->selected();
  // The template keeps the chosen kind until the art is there; OpenDetailInfo builds the detail
  // from it.
  template_.SpecID = row->GetCard()->GetDBInfo().SpecID;
  const uint16_t specs[] = {template_.SpecID};
  art_.Request(specs);
}

void CMuseumCardList::CallbackMethod(unsigned long id, void*) {
  // MakeCards may have cleared the selection while the art was loading, and then there is no row
  // to reload.
  if (id != CB_UPDATE_COMPLETE || selected_ == nullptr) return;
  selected_->ReloadTexture();
  OpenDetailInfo();
}

void CMuseumCardList::OpenDetailInfo() {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  auto* detail = CPanelUnitDetailInfo::create(
      scene, template_, static_cast<CPanelUnitDetailInfo::eDetailInfoOpenMode>(DetailMode()));
  if (detail == nullptr) return;
  detail->SetCallbackHandler(DetailHandler());
  scene->addChild(detail, 0, IPanelUnitDetailInfo::kTag);
}
