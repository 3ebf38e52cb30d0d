// The order of battle's list half: the own-unit and support lists, their sort and filter
// options, the friends who lend support units, the cool-down timers and the national bonus.

#include <algorithm>
#include <cstdio>
#include <string>

#include "battlescene/scene/BattleScene.h"
#include "data/DataFileLoader.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/kit/NationPanels.h"
#include "panels/kit/NodeText.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/SupportUserMenuItem.h"
#include "ui/rows/UnitMenuItem.h"


namespace {

constexpr uint16_t kUnitRowHandler = 5;
constexpr uint8_t kSelectSound = 2;
constexpr uint8_t kUnselectSound = 3;
// Doubles as the highest damage filter value and as what the own rows get when the sort is not by
// damage.
constexpr uint8_t kNoDamageType = 5;
// Sort options are numbered from 1 to this value; 0 is not an option.
constexpr uint32_t kSortOptions = 6;
constexpr uint8_t kFlags = 4;
constexpr uint8_t kOwnDeployType = 0;
constexpr uint8_t kFriendDeployType = 2;
constexpr uint8_t kRecommendedDeployType = 3;
constexpr int kEffectZOrder = 100;
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;

// A pattern with one placeholder ignores b. Names longer than 63 characters are cut off, and would
// then not match their frame.
std::string Frame(const char* pattern, unsigned a, unsigned b = 0) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

// One sprite of the bonus effect: centred at x 50 % and the height, transparent at first.
engine::Sprite* EffectSprite(engine::Node* layer, const std::string& frame, float y, float scale) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) return nullptr;  // art missing: the timing is the layer's
  const engine::Size size = layer->getContentSize();
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setPosition(size.width * 0.5f, size.height * y);
  sprite->setScale(scale);
  sprite->setOpacity(0);
  layer->addChild(sprite);
  return sprite;
}

template <class Row>
bool Holds(const std::vector<Row*>& rows, const CUnitMenuItem* row) {
  return row && std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Ends at scale 1 whatever the start, so a sprite made at 1.2 shrinks into place and one made at
// 0.5 grows.
engine::FiniteTimeAction* Appear(float seconds) {
  return engine::Spawn::create(
      {engine::ScaleTo::create(seconds, 1.0f), engine::FadeIn::create(seconds)});
}

}  // namespace

// ---- Rows and cards.

uint64_t CPanelOrderOfBattle::RowUnitID(const CUnitMenuItem* row) const {
  // 0 stands for "no unit" throughout: an empty row and a null row both give it, and callers test
  // for it before they compare ids.
  const CUnitCard* card = row ? row->GetCard() : nullptr;
  return card ? card->GetDBInfo().UnitDBID : 0;
}

CUnitMenuItem* CPanelOrderOfBattle::GetUnitItem(std::size_t index) const {
  return index < m_ownRows.size() ? m_ownRows[index] : nullptr;
}

CUnitMenuItem* CPanelOrderOfBattle::GetSupportItem(std::size_t index) const {
  return index < m_supportRows.size() ? m_supportRows[index] : nullptr;
}

uint64_t CPanelOrderOfBattle::GetSelectedUnitDBID() const { return RowUnitID(m_selectedRow); }

// Keeps at most one row highlighted. The old row is still called here, so a selection has to be
// dropped before its row is released.
void CPanelOrderOfBattle::SetSelectedRow(CUnitMenuItem* row) {
  if (m_selectedRow) m_selectedRow->unselected();
  m_selectedRow = row;
  if (row) row->selected();
}

void CPanelOrderOfBattle::UnSelectUnit() { SetSelectedRow(nullptr); }

bool CPanelOrderOfBattle::FirstContactDeployedCheck(uint64_t unitDBID) const {
  // m_phaseStart is the snapshot InitNationalBonus takes of the formation; until then this check
  // has no starting units to find.
  return oob_rules::IsPhaseStartUnit(m_phaseStart, unitDBID);
}

bool CPanelOrderOfBattle::ListsUnit(const _sUnit_Spec_Data& spec) const {
  return TypeUsable(spec.unitType) && m_manager->IsAvailableNation(spec.nation);
}

// The order matters: the selection goes first because it points at a row, each row lets go of its
// card before the cards are destroyed, and release balances the retain made in InitMyUnits. The
// cards themselves die with m_ownCards; m_ownOrder merely points at them.
void CPanelOrderOfBattle::ClearMyUnits() {
  UnSelectUnit();
  for (COOBUnitMenuItem* row : m_ownRows) {
    row->PurgeCard();
    row->removeFromParent();
    row->release();
  }
  m_ownRows.clear();
  m_ownOrder.clear();
  m_ownCards.clear();
}

void CPanelOrderOfBattle::ClearSupprotUnits() {
  // A selected own unit survives this, unlike in ClearMyUnits, which drops the selection whichever
  // list it is in.
  if (Holds(m_supportRows, m_selectedRow)) UnSelectUnit();
  for (CSupportUserMenuItem* row : m_supportRows) {
    row->PurgeCard();
    row->removeFromParent();
    row->release();
  }
  m_supportRows.clear();
  m_supportOrder.clear();
  m_supportCards.clear();
}

// Rebuilds the own list from the user's unit slots. Units that cannot be deployed now get no card,
// yet a row is made for each slot, so that a unit which later comes back through AddUnitItem has a
// row to appear in.
void CPanelOrderOfBattle::InitMyUnits() {
  SelectUnitList(eList_Own);
  ClearMyUnits();
  const CUserInfoMgr& user = *m_scene->Services().user;
  const CBattleCalculator* calculator = m_manager->GetCalculator();
  const unsigned short slots = user.GetNumofUnitSlot();
  // Unit slots are counted from 1 here, unlike the rows below, and a slot without a card is passed
  // over.
  for (unsigned short index = 1; index <= slots; ++index) {
    const CUnitCard* card = user.GetUnitCardByIndex(index);
    if (!card) continue;
    const uint64_t id = card->GetDBInfo().UnitDBID;
    const _sUnit_Spec_Data* spec = m_scene->Services().loader
                                       ? m_scene->Services().loader->GetUnitSpecData(card->GetSpecID())
                                       : nullptr;
    if (!spec || calculator->AttackRecords().count(id) || !ListsUnit(*spec) ||
        FirstContactDeployedCheck(id) || card->GetUsage() == CUnitCard::eUsage_Training ||
        card->GetUsage() == CUnitCard::eUsage_Support || spec->materialGroup != 0) {
      continue;  // fought already, barred, deployed, busy, a material unit (spec byte 6) or closed type
    }
    // The panel works on its own copies, so the battle state that AddUnitItem puts on a card does
    // not touch the user's card. Sorting moves the pointers in m_ownOrder, while m_ownCards keeps
    // the ownership.
    if (std::unique_ptr<CUnitCard> copy = CUnitCard::create(card->GetDBInfo())) {
      m_ownOrder.push_back(copy.get());
      m_ownCards.push_back(std::move(copy));
    }
  }
  for (unsigned short index = 0; index < slots; ++index) {
    COOBUnitMenuItem* row = COOBUnitMenuItem::create(this, GetControlHandler(kUnitRowHandler));
    if (!row) break;  // no row art: the list stays short
    // The panel holds its own reference, so m_ownRows stays valid even if the menu drops its
    // children; ClearMyUnits gives it back.
    row->retain();
    m_ownRows.push_back(row);
    if (m_ownMenu) m_ownMenu->addChild(row);
  }
  if (m_ownMenu) m_ownMenu->setScrollOffset(0);
  UpdateUnitList();
}

// Collects the units lent by friends and then those of recommended users, leaving out units that
// already stand in a slot. It needs the user's friend data to be loaded, which
// LoadFriendFromServer sees to.
void CPanelOrderOfBattle::InitSupportUnits() {
  ClearSupprotUnits();
  const CUserInfoMgr& user = *m_scene->Services().user;
  const oob_rules::Formation slots = Formation();
  const auto add = [&](const CUserInfoMgr::FriendMap& users, bool isFriend) {
    for (const auto& [guid, info] : users) {
      const uint64_t lent = info.User.MainUnit.UnitDBID;
      // A lent unit already in the formation would otherwise be offered a second time.
      if (std::any_of(slots.begin(), slots.end(), [lent](const oob_rules::SlotUnit& unit) {
            return unit.present && unit.id == lent;
          })) {
        continue;
      }
      const _sUnit_Spec_Data* spec =
          m_scene->Services().loader ? m_scene->Services().loader->GetUnitSpecData(info.User.MainUnit.SpecID)
                                     : nullptr;
      if (!spec || !ListsUnit(*spec)) continue;
      if (std::unique_ptr<CSupportUnitCard> card = CSupportUnitCard::create(guid, info, isFriend)) {
        m_supportOrder.push_back(card.get());
        m_supportCards.push_back(std::move(card));
      }
    }
  };
  add(user.GetFriendInfo(), true);
  add(user.GetRecommandUserInfo(), false);
  if (m_supportMenu) m_supportMenu->removeAllChildren();
  // Rounds the card count up to an even number and adds one more pair, so there are always at
  // least two spare rows: 5 cards give 6 + 2 = 8 rows, 4 give 6 and none gives 2.
  const std::size_t rows = (m_supportCards.size() + 1) / 2 * 2 + 2;
  for (std::size_t index = 0; index < rows; ++index) {
    CSupportUserMenuItem* row =
        CSupportUserMenuItem::create(this, GetControlHandler(kUnitRowHandler));
    if (!row) break;
    row->retain();
    m_supportRows.push_back(row);
    if (m_supportMenu) m_supportMenu->addChild(row);
  }
  if (m_supportMenu) m_supportMenu->setScrollOffset(0);
  UpdateUnitList();
  TutorialHook::NextStepIfRunning(1);
}

// Any value other than eList_Support selects the own list. The own list is redrawn at once,
// whereas the support list may first need data from the server and shows its earlier rows until
// then.
void CPanelOrderOfBattle::SelectUnitList(uint8_t listType) {
  m_listType = listType == eList_Support ? eList_Support : eList_Own;
  CMacro::SelectTapItem(Node(eListTabs), m_listType);
  UnSelectUnit();
  const bool own = m_listType == eList_Own;
  if (engine::Node* box = Node(eOwnBox)) box->setVisible(own);
  if (engine::Node* box = Node(eSupportBox)) box->setVisible(!own);
  m_shownMenu = own ? m_ownMenu : m_supportMenu;
  // The newly shown menu takes over the panel's enabled state, so changing tabs does not wake a
  // list while the contents are disabled.
  if (m_shownMenu) m_shownMenu->setEnabled(m_contentsEnabled);
  if (own) {
    UpdateUnitList();
  } else {
    LoadFriendFromServer();
  }
}

void CPanelOrderOfBattle::OnChangeUnitList(engine::Ref* sender) {
  auto* tab = dynamic_cast<engine::Node*>(sender);
  // The sender's tag names the list being left: own leads to support, and anything else, a sender
  // that is no node included, leads to own.
  SelectUnitList(tab && tab->getTag() == eList_Own ? eList_Support : eList_Own);
}

// Each call deals with the first thing still outstanding: the friend list, then the recommended
// users, then the unit art. After a request it returns, so it has to be called again once the
// answer is in to reach the next stage.
void CPanelOrderOfBattle::LoadFriendFromServer() {
  IBattleSession* session = m_scene->Services().session;
  if (!session || session->IsLock()) return;  // the list stays as it was
  const CUserInfoMgr& user = *m_scene->Services().user;
  // Staleness is judged by the server's clock, the same one that update uses for the friend rows.
  const int64_t now = session->ServerNow();
  if (user.IsFriendInfoDirty(now)) {
    session->RequestWhenUnlocked(BattleRequest(eBattleRequest::FriendList));
    return;
  }
  if (user.IsRecommandUserInfoDirty(now)) {
    session->RequestWhenUnlocked(BattleRequest(eBattleRequest::FriendRecommendList));
    return;
  }
  std::vector<uint16_t> art;
  for (const CUserInfoMgr::FriendMap* users : {&user.GetFriendInfo(), &user.GetRecommandUserInfo()}) {
    for (const auto& entry : *users) art.push_back(entry.second.User.MainUnit.SpecID);
  }
  m_artGate.Request(art);  // then CB_UPDATE_COMPLETE builds the list
}

// Deals the sorted cards out to the rows again. Rows are not tied to units, so the selection is
// remembered by unit id and given to whichever row shows that unit afterwards; if none does,
// nothing stays selected.
void CPanelOrderOfBattle::UpdateUnitList() {
  // Has to be read first: the id comes from the selected row's card, which the unselecting and
  // purging below take away.
  const uint64_t remembered = GetSelectedUnitDBID();
  UnSelectUnit();
  // Just two of the sorts have a filter of their own; the others pass a fixed one.
  const eFilter filter = s_sort == eSort_Damage     ? eFilter(s_damageFilter)
                         : s_sort == eSort_UnitType ? eFilter(s_typeFilter)
                                                    : eFilter_AttackPower;
  CUnitMenuItem* reselect = nullptr;
  if (m_listType == eList_Support) {
    for (CSupportUserMenuItem* row : m_supportRows) row->PurgeCard();
    SortByOption(m_supportOrder, eSort(s_sort), filter);
    // Bounded by both sizes, since cards and rows are counted separately; rows past the last card
    // stay purged and empty.
    for (std::size_t i = 0; i < m_supportOrder.size() && i < m_supportRows.size(); ++i) {
      // The cast holds because InitSupportUnits and AddUnitItem put nothing but CSupportUnitCard
      // into m_supportOrder. Code that adds another kind of card there would break it.
      m_supportRows[i]->SetSupportCard(static_cast<CSupportUnitCard*>(m_supportOrder[i]));
      if (remembered && RowUnitID(m_supportRows[i]) == remembered) reselect = m_supportRows[i];
    }
  } else {
    for (COOBUnitMenuItem* row : m_ownRows) row->PurgeCard();
    SortByOption(m_ownOrder, eSort(s_sort), filter);
    // Rows show a damage type just while the list is sorted by damage.
    const uint8_t damageType = s_sort == eSort_Damage ? uint8_t(s_damageFilter) : kNoDamageType;
    for (std::size_t i = 0; i < m_ownOrder.size() && i < m_ownRows.size(); ++i) {
      m_ownRows[i]->SetCard(m_ownOrder[i]);
      m_ownRows[i]->SetDamageType(damageType);
      if (remembered && RowUnitID(m_ownRows[i]) == remembered) reselect = m_ownRows[i];
    }
  }
  SetSelectedRow(reselect);
  // These follow the selection and the formation, so they are refreshed after the new row is
  // selected. The last one can start the bonus effect.
  UpdateChangeableCount();
  UpdateAssign();
  UpdateNationalBonus();
}

// ---- Sort and filter.

void CPanelOrderOfBattle::ChangeComboItemSort(uint32_t option) {
  // An option outside 1 to 6 falls back to sorting by level. Neither this method nor
  // ChangeComboItemFilter redraws the list; the tap handlers call UpdateUnitList afterwards.
  s_sort = option >= 1 && option <= kSortOptions ? option : uint32_t(eSort_Level);
  CMacro::SelectComboItem(Node(eSortButton), int(s_sort));
  // Passes the filter last used with this sort, so returning to a sort restores it. The 0 for the
  // other sorts is not stored.
  ChangeComboItemFilter(s_sort == eSort_Damage     ? s_damageFilter
                        : s_sort == eSort_UnitType ? s_typeFilter
                                                   : 0);
}

void CPanelOrderOfBattle::ChangeComboItemFilter(uint32_t value) {
  engine::Node* damageTabs = Node(eDamageTabs);
  engine::Node* typeTabs = Node(eTypeTabs);
  const bool damage = s_sort == eSort_Damage;
  const bool type = s_sort == eSort_UnitType;
  // Each sort keeps its own filter, and a value past the end becomes the last tab: 9 is stored as
  // 5 for damage. Under any other sort both stored filters stay as they are.
  if (damage) s_damageFilter = std::min<uint32_t>(value, kNoDamageType);
  if (type) s_typeFilter = std::min<uint32_t>(value, oob_rules::kUnitTypes - 1);
  if (damageTabs) damageTabs->setVisible(damage);
  if (typeTabs) typeTabs->setVisible(type);
  if (damage) CMacro::SelectTapItem(damageTabs, int(s_damageFilter));
  if (type) CMacro::SelectTapItem(typeTabs, int(s_typeFilter));
}

void CPanelOrderOfBattle::OnSortItemSelected(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  const uint32_t shown = button ? uint32_t(std::max(button->getTag(), 0)) : s_sort;
  // Steps to the next option and wraps round: tag 1 gives 1 % 6 + 1 = 2, and tag 6 gives 0 + 1 =
  // 1. A negative tag counts as 0 and gives 1.
  ChangeComboItemSort(shown % kSortOptions + 1);
  UpdateUnitList();
}

void CPanelOrderOfBattle::OnFilterItemSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  // A negative tag would turn into a huge unsigned number and end up as the last filter, so it is
  // refused.
  if (!item || item->getTag() < 0) return;
  ChangeComboItemFilter(uint32_t(item->getTag()));
  UpdateUnitList();
}

// ---- Row selection and the lists' contents.

void CPanelOrderOfBattle::OnUnitItemSelected(engine::Ref* sender) {
  auto* row = dynamic_cast<CUnitMenuItem*>(sender);
  if (!row || !row->GetCard()) return;
  // Only a row of the list shown: the checks (supply, deploy type) are the shown list's.
  if (m_listType == eList_Support ? !Holds(m_supportRows, row) : !Holds(m_ownRows, row)) return;
  CSoundManager& sound = *singleton<CSoundManager>::InstancePtr();
  // Remembered before the unselecting clears m_selectedRow, because the test below needs it to
  // tell a second tap on the same row from a move to another. A move plays both sounds.
  CUnitMenuItem* was = m_selectedRow;
  if (was) {
    UnSelectUnit();
    sound.PlayUIEffectSound(kUnselectSound);
  }
  if (was == row) return;  // the second tap leaves nothing selected
  SetSelectedRow(row);
  sound.PlayUIEffectSound(kSelectSound);
  // With a slot chosen beforehand the tap goes to that slot, and the brief info is not opened.
  if (m_selectedSlot != oob_rules::kNoSlot) {
    UnitSlotSelected(m_selectedSlot, false);
    return;
  }
  uint8_t type = kOwnDeployType;
  if (m_listType == eList_Support) {
    // The cast relies on the check above: in the support list the row is known to be one of
    // m_supportRows.
    const auto* support = static_cast<const CSupportUserMenuItem*>(row)->GetSupportCard();
    type = support && support->IsFriend() ? kFriendDeployType : kRecommendedDeployType;
  }
  m_scene->OpenBriefInfoByOOB(row->GetCard()->GetRevision(), type, false);
}

// Adds the card of a unit to the list it belongs to, without redrawing; the card shows up at the
// next UpdateUnitList. Units of a nation or type that is not usable, or that the user data does
// not know, are left out.
void CPanelOrderOfBattle::AddUnitItem(const CBattleUnitRevision& unit) {
  const _sUnit_Spec_Data* spec = unit.Spec();
  if (!spec || !m_manager->IsAvailableNation(spec->nation)) return;
  const CUserInfoMgr& user = *m_scene->Services().user;
  if (unit.IsFriendSupport()) {
    const Net::Guid lender = user.GetSupportUserGuid(unit.UnitDBID());
    const auto add = [&](const CUserInfoMgr::FriendMap& users, bool isFriend) {
      const auto found = users.find(lender);
      if (found == users.end()) return false;
      if (std::unique_ptr<CSupportUnitCard> card = CSupportUnitCard::create(lender, found->second, isFriend)) {
        m_supportOrder.push_back(card.get());
        m_supportCards.push_back(std::move(card));
      }
      // True means the lender was found, even if no card could be made, so the recommended users
      // are searched just when the lender is not a friend.
      return true;
    };
    if (!add(user.GetFriendInfo(), true)) add(user.GetRecommandUserInfo(), false);
    return;
  }
  if (!TypeUsable(spec->unitType)) return;
  const CUnitCard* owned = user.GetUnitCardByDBID(unit.UnitDBID());
  if (!owned) return;
  if (std::unique_ptr<CUnitCard> card = CUnitCard::create(owned->GetDBInfo())) {
    card->SetRevision(unit);  // the card shows the unit's state in this battle
    m_ownOrder.push_back(card.get());
    m_ownCards.push_back(std::move(card));
  }
}

namespace {

// Takes the cards (all with the id, or the first only) out of a list; rows showing them are
// purged first, since a row draws its card's views.
template <class Card, class Row>
void TakeOut(std::vector<std::unique_ptr<Card>>& cards, UnitCardList& order,
             const std::vector<Row*>& rows, uint64_t id, bool firstOnly) {
  for (auto it = cards.begin(); it != cards.end();) {
    if ((*it)->GetDBInfo().UnitDBID != id) {
      ++it;
      continue;
    }
    CUnitCard* card = it->get();
    for (Row* row : rows) {
      // A row that kept the card would point at freed memory after the erase below.
      if (row->GetCard() == card) row->PurgeCard();
    }
    // The sorted list gives up its pointer while the card still exists; the erase that follows
    // destroys it.
    order.erase(std::remove(order.begin(), order.end(), card), order.end());
    it = cards.erase(it);
    if (firstOnly) return;
  }
}

}  // namespace

void CPanelOrderOfBattle::RemoveUnitItem(uint64_t unitDBID) {
  // 0 is the id of an empty row, not of a unit.
  if (unitDBID == 0) return;
  if (m_selectedRow && RowUnitID(m_selectedRow) == unitDBID) UnSelectUnit();
  TakeOut(m_ownCards, m_ownOrder, m_ownRows, unitDBID, false);
  TakeOut(m_supportCards, m_supportOrder, m_supportRows, unitDBID, false);
}

void CPanelOrderOfBattle::RemoveSelectedItem() {
  // The id is read through the selected row, so it has to be taken before the selection is
  // dropped.
  const uint64_t id = GetSelectedUnitDBID();
  UnSelectUnit();
  if (id == 0) return;
  // Takes out the first match in each list, where RemoveUnitItem takes out all of them.
  TakeOut(m_ownCards, m_ownOrder, m_ownRows, id, true);
  TakeOut(m_supportCards, m_supportOrder, m_supportRows, id, true);
}

void CPanelOrderOfBattle::update(float) {
  if (m_listType != eList_Support) return;
  IBattleSession* session = m_scene->Services().session;
  if (!session) return;
  const int64_t now = session->ServerNow();
  // One reading of the server time serves all rows, so their timers agree. Rows with a recommended
  // user's card, or with none, are passed over.
  for (CSupportUserMenuItem* row : m_supportRows) {
    const CSupportUnitCard* card = row->GetSupportCard();
    if (card && card->IsFriend()) row->UpdateTimmer(now);
  }
}

// ---- National bonus.

std::array<uint8_t, oob_rules::kSlots> CPanelOrderOfBattle::NationCells() const {
  // Empty slots and AI units keep kNoNation, so they do not count towards a bonus.
  std::array<uint8_t, oob_rules::kSlots> cells;
  cells.fill(CNationalBunusCalculator::kNoNation);
  const oob_rules::Formation slots = Formation();
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    if (slots[slot].present && !slots[slot].ai) cells[slot] = slots[slot].nation;
  }
  return cells;
}

// Takes the snapshot of who stood in which slot at the start. It has to run before InitMyUnits,
// which leaves those units out of the own list, and before the first UpdateNationalBonus.
void CPanelOrderOfBattle::InitNationalBonus() {
  engine::Node* flags = Node(eBonusFlags);
  for (int flag = 1; flag <= kFlags && flags; ++flag) {
    if (engine::Node* node = flags->getChildByTag(flag)) node->setVisible(false);
  }
  if (engine::Node* area = Node(eListArea)) m_listHome = area->getPosition();
  const oob_rules::Formation slots = Formation();
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    // 0 marks a slot that was empty or held an AI unit; IsPhaseStartUnit never matches it.
    m_phaseStart[slot] = slots[slot].present && !slots[slot].ai ? slots[slot].id : 0;
  }
  m_bonus.Calculate(NationCells());  // bonuses the starting formation has play no effect
}

void CPanelOrderOfBattle::UpdateNationalBonus() {
  m_bonus.Reset();
  m_bonus.Calculate(NationCells());
  const std::vector<uint32_t>& list = m_bonus.GetCurrentList();
  engine::Node* flags = Node(eBonusFlags);
  for (int flag = 1; flag <= kFlags && flags; ++flag) {
    engine::Node* node = flags->getChildByTag(flag);
    if (!node) continue;
    // Flag tags start at 1 and list entries at 0, so flag 3 shows entry 2 and needs at least three
    // entries. Bonuses past the fourth have no flag.
    const bool shown = list.size() > std::size_t(flag - 1);
    node->setVisible(shown);
    if (!shown) continue;
    const uint32_t entry = list[std::size_t(flag - 1)];
    SetFrameAt(flags, {flag}, Frame("image_common_flag_normal_%02u.png", NationalBonusNation(entry)));
    SetLabelAt(flags, {flag, 1}, std::to_string(NationalBonusLevel(entry)));
  }
  // The value packs nation and level together, as the list entries do, and 0 means that there is
  // no effect to play.
  if (const uint32_t reached = m_bonus.GetCurrentNation()) {
    ActiveNationalBunusEffect(NationalBonusNation(reached), NationalBonusLevel(reached));
  }
}

void CPanelOrderOfBattle::OnClickBonusUnit(engine::Ref*) {
  CPanelBase* panel = CPanelRegistry::Instance().Create(kNationalBonusPanelTag, m_scene);
  auto* bonus = dynamic_cast<INationalBonusPanel*>(panel);
  if (!bonus) return;  // a family not built is skipped
  // A panel still open from an earlier tap is removed first, so two never lie on top of each
  // other.
  m_scene->removeChildByTag(kNationalBonusPanelTag);
  m_scene->addChild(panel, kEffectZOrder, kNationalBonusPanelTag);
  bonus->ShowBonusList(m_bonus.GetCurrentList());
}

// Plays the effect on a dimmed layer whose own sequence ends it after 0.1 + 2.6 + 0.2 = 2.9 s. The
// sprites are gone by then, the flag for instance at 0.1 + 0.4 + 2.0 + 0.2 = 2.7 s; lengthening
// one of them means lengthening the layer's delay too.
void CPanelOrderOfBattle::ActiveNationalBunusEffect(uint16_t nation, uint16_t level) {
  onNationalBonusEffectEnded();  // one effect at a time
  if (CPanelModal* modal = CPanelModal::create(m_scene)) {
    modal->SetEvent(kEffectTouched, this, false);
    m_scene->addChild(modal, kEffectZOrder, kEffectModalTag);
  }
  engine::LayerColor* layer =
      engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, kDesignWidth, kDesignHeight);
  if (!layer) return;
  layer->ignoreAnchorPointForPosition(false);
  layer->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = getContentSize();
  layer->setPosition(size.width * 0.5f, size.height * 0.5f);
  addChild(layer, kEffectZOrder, eEffectLayer);
  layer->runAction(engine::Sequence::create(
      {engine::FadeTo::create(0.1f, 128), engine::DelayTime::create(2.6f),
       engine::FadeTo::create(0.2f, 0),
       engine::CallFunc::create([this] { onNationalBonusEffectEnded(); })}));

  // The sprites below are created by frame name, so their sheets have to be in the cache first.
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : {"ui/image/common/effect/etc.plist", "ui/image/common/flag/large.plist",
                            "ui/image/battle/ui/oob.plist"}) {
    sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Temporary);
  }
  constexpr float kFlagY = 0.5277f;
  constexpr float kTitleY = 0.2888f;
  const float turns[2] = {-16.0f, 8.0f};
  // Two glows turn in opposite directions at different speeds. The first uses frame 1 and turns by
  // -16 degrees a second, the second uses frame 0 and turns by 8.
  for (int glow = 0; glow < 2; ++glow) {
    if (engine::Sprite* sprite =
            EffectSprite(layer, Frame("image_common_effect_etc_001_%u.png", unsigned(1 - glow)),
                         kFlagY, 0.5f)) {
      sprite->runAction(engine::Sequence::create(
          {engine::DelayTime::create(0.5f), Appear(0.2f), engine::DelayTime::create(1.5f),
           engine::FadeOut::create(0.3f)}));
      // Runs beside the sequence, since an endless turn cannot be a step in it; it stops when the
      // layer is removed.
      sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, turns[glow])));
    }
  }
  if (engine::Sprite* flag =
          EffectSprite(layer, Frame("image_common_flag_large_%02u.png", nation), kFlagY, 1.2f)) {
    flag->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), Appear(0.4f),
                                              engine::DelayTime::create(2.0f),
                                              engine::FadeOut::create(0.2f)}));
  }
  if (engine::Sprite* frame = EffectSprite(layer, "image_common_flag_large_frame.png", kFlagY, 1.0f)) {
    frame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::FadeIn::create(0.1f),
         engine::DelayTime::create(1.9f), engine::FadeOut::create(0.2f)}));
  }
  if (engine::Sprite* title =
          EffectSprite(layer, Frame("image_battle_ui_oob_nb_%02u_%u.png", nation, level), kTitleY, 1.2f)) {
    title->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), Appear(0.1f),
                                               engine::DelayTime::create(1.9f),
                                               engine::FadeOut::create(0.2f)}));
  }
}

// Each part is looked up before it is removed, so this may be called when no effect is showing, as
// happens at the start of each new one.
void CPanelOrderOfBattle::onNationalBonusEffectEnded() {
  if (m_scene && m_scene->getChildByTag(kEffectModalTag)) m_scene->removeChildByTag(kEffectModalTag);
  if (getChildByTag(eEffectLayer)) removeChildByTag(eEffectLayer);
}
