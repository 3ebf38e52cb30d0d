// The order of battle's formation half: slots and selection, deployment through the battle
// manager, the supply and start checks, the counters, decks and the start requests.

#include "panels/battle/PanelOrderOfBattle.h"

#include <string>
#include <utility>

#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "panels/battle/PanelNodes.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/NationPanels.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/Gauge.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/SupportUserMenuItem.h"
#include "ui/rows/UnitMenuItem.h"

using battle_panels::EnableItems;
using battle_panels::FindNode;

namespace {

// Runs the formation half of the deployment screen: it reads the player's slots from the battle
// calculator, changes them through the battle manager and shows the resulting counts, supply and
// start button. The grid is not kept here; Formation() takes a fresh snapshot for each check,
// while the panel holds the selection, the deck numbers, the limits and the supply figures. A unit
// is deployed once a slot and a list row are both chosen. A start passes CheckBattleStatable,
// perhaps a question answered through CallbackMethod, and then BattleStart. Setup must load the
// limits before anything asks which unit types are open.
enum eControlId : uint16_t {
  eControl_Start = 1,
  eControl_ChangeList = 2,
  eControl_Filter = 3,
  eControl_Sort = 4,
  eControl_Unit = 5,
  eControl_Recon = 6,
  eControl_Bonus = 7,
  eControl_Command = 8,
  eControl_Deck = 9
};

constexpr uint8_t kDecks = 4;
constexpr int kQuestionStyle = 2;
constexpr uint16_t kRedeployTitle = 20302;
constexpr uint16_t kRedeployText = 10015;
constexpr uint16_t kSupplyTitle = 20306;
constexpr uint16_t kSupplyText = 10001;
constexpr uint16_t kSecondSupportTitle = 20307;
constexpr uint16_t kSecondSupportText = 10017;
constexpr uint16_t kNoCommandTitle = 20309;
constexpr uint16_t kNoCommandQuestionText = 10024;
constexpr uint16_t kNoCommandSetText = 10025;
constexpr uint16_t kNoCommandLearnedText = 10026;
constexpr uint16_t kDeckChangedTitle = 2;
constexpr uint16_t kDeckChangedText = 10016;
constexpr int32_t kBoostSupply = 5;
constexpr float kReconSlideSeconds = 0.3f;
constexpr float kReconPauseSeconds = 0.2f;
constexpr float kTimerSeconds = 1.0f;
constexpr uint8_t kChallengeMode = 2;
// Caps for battles that are neither campaign nor joint operation, indexed by unit type: nine units
// each for types 0 to 2 and three for type 3.
constexpr uint8_t kVersusLimits[oob_rules::kUnitTypes] = {9, 9, 9, 3};

const engine::Color3B kWithinLimit{255, 255, 255};
const engine::Color3B kOverLimit{255, 0, 0};
const engine::Color3B kSupplyOver{239, 19, 19};
const engine::Color3B kSupplyLeft{150, 255, 0};

std::string Number(long long value) { return std::to_string(value); }

// A missing node, or one that is not a label, is skipped silently, so a layout may leave the label
// out. With no colour given the label keeps the one it had.
void ShowLabel(engine::Node* root, int tag, const std::string& text,
               const engine::Color3B* color = nullptr) {
  engine::Node* node = FindNode(root, tag);
  auto* label = dynamic_cast<engine::LabelProtocol*>(node);
  if (!label) return;
  label->setString(text);
  if (color) node->setColor(*color);
}

// The first menu item below the node, or null.
engine::MenuItem* FirstItem(engine::Node* node) {
  if (!node) return nullptr;
  for (engine::Node* child : node->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) return item;
    // Depth first: a child's whole subtree is searched before the next sibling, so the item found
    // is the first in tree order, not the shallowest.
    if (engine::MenuItem* found = FirstItem(child)) return found;
  }
  return nullptr;
}

// A null sender or one that is not a node gives -1, which callers must reject before narrowing the
// tag to an unsigned number.
int TagOf(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  return node ? node->getTag() : -1;
}

}  // namespace

// Held by the class, so the choices survive this panel being closed and created again within one
// battle.
uint32_t CPanelOrderOfBattle::s_sort = eSort_Level;
uint32_t CPanelOrderOfBattle::s_damageFilter = 0;
uint32_t CPanelOrderOfBattle::s_typeFilter = 0;
uint32_t CPanelOrderOfBattle::s_optionsBattle = 0;

CPanelOrderOfBattle::CPanelOrderOfBattle() : m_artGate(this) {}

// The row vectors hold raw, retained pointers that their own destruction would not release, so
// both lists are emptied here.
CPanelOrderOfBattle::~CPanelOrderOfBattle() {
  ClearMyUnits();
  ClearSupprotUnits();
}

CPanelOrderOfBattle* CPanelOrderOfBattle::create(CSceneBase* scene) {
  auto* panel = new CPanelOrderOfBattle;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

void CPanelOrderOfBattle::initSortOption() {
  s_sort = eSort_Level;
  s_damageFilter = 0;
  s_typeFilter = 0;
}

bool CPanelOrderOfBattle::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::BattleSceneOf(scene);
  // Later methods use the user, the manager and its calculator without null checks, so the panel
  // refuses to exist without them.
  if (!m_scene || !m_scene->Services().user || !m_scene->Manager().GetCalculator() ||
      !CPanelBase::initWithSceneBase(scene)) {
    return false;
  }
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  // The options last through one battle's panels: the next battle starts from the defaults.
  if (s_optionsBattle != m_scene->Generation()) {
    initSortOption();
    s_optionsBattle = m_scene->Generation();
  }
  m_manager = &m_scene->Manager();
  m_scene->SetAssignStatus(true);
  // Read once. Every later supply check and label compares against this copy, so a change in the
  // scene's points during the panel's life is not seen.
  m_supplyLimit = int32_t(m_scene->DeploymentPoints());
  m_ownMenu = dynamic_cast<CCScrollMenu*>(FindNode(Node(eOwnBox), eOwnMenu));
  m_supportMenu = dynamic_cast<CCScrollMenu*>(FindNode(Node(eSupportBox), eSupportMenu));

  InitNationalBonus();
  InitUsableUnitType();
  InitMyUnits();
  // A saved unit-type filter naming a closed type moves to the highest open one.
  if (!TypeUsable(uint8_t(s_typeFilter))) {
    // With limits 9, 9, 0, 0 and a saved filter of 3, the scan rejects 3 and 2 and stops at 1. If
    // every type is closed the filter stays as it was.
    for (int type = oob_rules::kUnitTypes - 1; type >= 0; --type) {
      if (TypeUsable(uint8_t(type))) {
        s_typeFilter = uint32_t(type);
        break;
      }
    }
  }
  ChangeComboItemSort(s_sort);
  UpdateBattleCommand();
  if (TutorialHook::IsRunning() && m_ownMenu) m_ownMenu->setScrollingEnabled(false);
  SetEnableAllContents(true);
  CUserInfoMgr& user = *m_scene->Services().user;
  const uint8_t kind = m_manager->GetOOBType();
  // The last deck is remembered per formation kind, and a number above 3 falls back to deck 0.
  // Passing false only marks the tab: the units already on the grid stay there.
  SetFormation(user.lastDeck[kind] < kDecks ? user.lastDeck[kind] : 0, false);
  UpdateUnitList();
  return true;
}

void CPanelOrderOfBattle::HandlerRegisterStep() {
  RegisterHandler(eControl_Start, engine::menuSelector(&CPanelOrderOfBattle::OnStartBattle));
  RegisterHandler(eControl_ChangeList, engine::menuSelector(&CPanelOrderOfBattle::OnChangeUnitList));
  RegisterHandler(eControl_Filter, engine::menuSelector(&CPanelOrderOfBattle::OnFilterItemSelected));
  RegisterHandler(eControl_Sort, engine::menuSelector(&CPanelOrderOfBattle::OnSortItemSelected));
  RegisterHandler(eControl_Unit, engine::menuSelector(&CPanelOrderOfBattle::OnUnitItemSelected));
  RegisterHandler(eControl_Recon, engine::menuSelector(&CPanelOrderOfBattle::OnClickRecon));
  RegisterHandler(eControl_Bonus, engine::menuSelector(&CPanelOrderOfBattle::OnClickBonusUnit));
  RegisterHandler(eControl_Command,
                  engine::menuSelector(&CPanelOrderOfBattle::OnBattleCommandCollocate));
  RegisterHandler(eControl_Deck, engine::menuSelector(&CPanelOrderOfBattle::OnDeckItemSelected));
}

// The lookup wants a mutable root, so the cast lets const methods use it. The node returned can be
// changed even through a const panel.
engine::Node* CPanelOrderOfBattle::Node(int tag) const {
  return FindNode(const_cast<CPanelOrderOfBattle*>(this), tag);
}

// Null is ignored, so the manager set during initialization remains and m_manager never becomes
// null afterwards.
void CPanelOrderOfBattle::Bind(CBattleMgr* manager) {
  if (manager) m_manager = manager;
}

void CPanelOrderOfBattle::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
  const bool tutorial = TutorialHook::IsRunning();
  // From the second phase on, the player is told at once when no newcomer may be brought in any
  // more.
  if (m_manager->GetCalculator()->Phase() != 0 && m_changeableCount < 1) {
    ShowPopup(kRedeployTitle, kRedeployText);
  }
  // The check is called for its popups too: a formation that cannot start is reported on opening.
  // The notice about commands follows only when the formation could start, no command is in use
  // and no tutorial runs.
  if (CheckBattleStatable() && !m_scene->BattleCommandUseCheck() && !tutorial) {
    ShowPopup(0, m_scene->BattleCommandLearnCheck() ? kNoCommandSetText : kNoCommandLearnedText);
  }
  schedule(&CPanelOrderOfBattle::update, kTimerSeconds);
}

void CPanelOrderOfBattle::onExit() {
  onNationalBonusEffectEnded();
  // A question still open would answer a panel that is gone (a reply closes this one at any
  // time): it goes with it.
  auto* question =
      m_scene ? dynamic_cast<CPanelPopup*>(m_scene->getChildByTag(CPanelPopup::kTag)) : nullptr;
  // Only a popup that answers to this panel is closed. Plain notices carry no handler and may stay
  // open after the panel has gone.
  if (question && question->GetHandler() == this) question->removeFromParent();
  CPanelBase::onExit();
}

bool CPanelOrderOfBattle::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  return CPanelBase::ccTouchBegan(touch, event) && TouchesVisibleChild(this, touch->getLocation());
}

// Any id not listed gives null, and so does a listed one whose node is absent, so callers have to
// expect null.
engine::Node* CPanelOrderOfBattle::FindChild(int id) {
  switch (id) {
    case 3: return GetUnitItem(0);
    case 4: return FirstItem(Node(eStartButton));
    case 28: return FirstItem(Node(eCommandButton));
    case 83: {
      engine::Node* tabs = Node(eListTabs);
      return tabs && !tabs->getChildren().empty() ? tabs->getChildren()[0] : nullptr;
    }
    default: return nullptr;
  }
}

void CPanelOrderOfBattle::CallbackMethod(unsigned long id, void* data) {
  // Non-null data is read as an int before the id is looked at, so every sender must pass either
  // null or a pointer to an int. Null counts as a refusal.
  const bool ok = data && *static_cast<int*>(data) == ePopupResult_OK;
  switch (id) {
    case kEffectTouched:
      onNationalBonusEffectEnded();
      break;
    case kSaveDeckQuestion:
      if (ok) {
        // The deck does not change yet. SaveDeck() first stores the grid when the reply comes and
        // then applies the chosen deck; switching here would store the new deck's units under the
        // old number.
        SendSaveDeck();
      } else {
        // Refusing the save still switches decks, and the unsaved changes to the old one are
        // dropped.
        SetFormation(m_chosenDeck, true);
      }
      break;
    case kNoCommandQuestion:
      if (ok) BattleStart();
      break;
    case CB_UPDATE_COMPLETE:
      InitSupportUnits();
      break;
    default:
      break;
  }
}

// ---- The formation.

oob_rules::Formation CPanelOrderOfBattle::Formation() const {
  // The result is a copy: deployments made afterwards do not show in it, so callers need a new one
  // to see them. Empty slots keep present false, and a unit without a spec is present but keeps
  // the default type, cost and nation.
  oob_rules::Formation slots{};
  const CBattleCalculator* calculator = m_manager->GetCalculator();
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    const CBattleUnitRevision* unit = calculator->GetUnit(kPlayerSide, slot);
    if (!unit) continue;
    oob_rules::SlotUnit& entry = slots[slot];
    entry.present = true;
    entry.ai = unit->IsComputerControlled();
    entry.support = unit->IsFriendSupport();
    entry.id = unit->UnitDBID();
    if (const _sUnit_Spec_Data* spec = unit->Spec()) {
      entry.type = spec->unitType;
      entry.cost = spec->supplyCost;
      entry.nation = spec->nation;
      entry.nationAllowed = m_manager->IsAvailableNation(spec->nation);
    }
  }
  return slots;
}

bool CPanelOrderOfBattle::IsFirstContact() const { return m_scene->IsDeploying(); }

bool CPanelOrderOfBattle::IsTutorialBattle() const {
  return m_manager->BattleKind() == eBattleKind_Campaign &&
         m_scene->StartInfo().SubKind == _sBattleStartInfomation::kTutorialSubKind;
}

// When the campaign or joint-operation record is missing, the limits stay zero and m_limitsFound
// stays false. TypeUsable then closes every type and the start check refuses.
void CPanelOrderOfBattle::InitUsableUnitType() {
  m_limits = {};
  m_limitsFound = false;
  switch (m_manager->BattleKind()) {
    case eBattleKind_Campaign:
      if (const _sMission_Data* mission = m_manager->MissionData()) {
        // The whole record array is copied, so it must not have more entries than m_limits.
        std::copy(std::begin(mission->deckLimits), std::end(mission->deckLimits), m_limits.begin());
        m_limitsFound = true;
      }
      break;
    case eBattleKind_JointOperation:
      if (const _sJointOperation_Data* operation = m_manager->JointOperationData()) {
        std::copy(std::begin(operation->deckLimits), std::end(operation->deckLimits),
                  m_limits.begin());
        m_limitsFound = true;
      }
      break;
    default:
      std::copy(std::begin(kVersusLimits), std::end(kVersusLimits), m_limits.begin());
      m_limitsFound = true;
      break;
  }
}

// Only a limit of zero closes a type. Numbers past the last type count as usable, and testing them
// first keeps the array index in range.
bool CPanelOrderOfBattle::TypeUsable(uint8_t type) const {
  return type >= oob_rules::kUnitTypes || m_limits[type] != 0;
}

// Id 0 with support false empties the slot. A support id is looked up among the lent units instead
// of the player's own, so the flag must match where the id came from.
void CPanelOrderOfBattle::DeployUnit(uint8_t slot, uint64_t unitDBID, bool support) {
  // Sampled before the manager is called: if a deployment was already playing, its completion will
  // give the controls back, and doing so here would enable them in the middle of it.
  const bool playing = m_manager->IsDeploymentPlaying();
  m_scene->SetAssignStatus(false);
  if (support) {
    m_manager->DeployFriendUnit(slot, m_scene->Services().user->GetSupportUserUnitInfo(unitDBID));
  } else {
    m_manager->DeployUnit(slot, unitDBID);
  }
  m_selectedSlot = oob_rules::kNoSlot;
  m_scene->SetUnitIndicateInfo(2);
  // Only a deploy-complete node turns the controls back on: a deployment that changed nothing
  // plays none, so they come back at once.
  if (!playing && !m_manager->IsDeploymentPlaying()) m_scene->SetAssignStatus(true);
}

bool CPanelOrderOfBattle::CheckSupplyPoint(uint8_t slot, const CUnitMenuItem* row) const {
  // Rows of the support list are not held to the supply limit here. For own rows, a missing row or
  // card counts as costing 0.
  if (m_listType == eList_Support) return true;
  const CUnitCard* card = row ? row->GetCard() : nullptr;
  return oob_rules::SupplyFits(Formation(), slot, card ? card->GetSupplyPoint() : 0, m_supplyLimit);
}

// Drops the tile, the brief panel, the row and the slot together, so after a refused deployment
// the next tap starts from nothing.
void CPanelOrderOfBattle::ResetSelection() {
  if (m_scene->HasSelectedTile()) {
    m_scene->UnSelectTile();
    m_scene->CloseBriefPanel();
  }
  UnSelectUnit();
  m_selectedSlot = oob_rules::kNoSlot;
}

// Handles a tap on an own slot. Computer-controlled units cannot be touched, nor a support unit
// after first contact. With another slot already chosen, the tap may remove or move a unit;
// otherwise it settles the chosen slot, and a selected row is then deployed there. True is
// returned after a deployment, move or removal, and also after a supply refusal; the other
// refusals and a mere selection return false.
bool CPanelOrderOfBattle::UnitSlotSelected(uint8_t slot, bool remove) {
  const CBattleCalculator* calculator = m_manager->GetCalculator();
  if (slot >= oob_rules::kSlots) return false;
  const CBattleUnitRevision* tapped = calculator->GetUnit(kPlayerSide, slot);
  if (tapped && tapped->IsComputerControlled()) return false;
  if (tapped && tapped->IsFriendSupport() && !IsFirstContact()) return false;

  if (m_selectedSlot == oob_rules::kNoSlot) {
    m_selectedSlot = slot;
  } else {
    const CBattleUnitRevision* chosen = calculator->GetUnit(kPlayerSide, m_selectedSlot);
    if (remove && tapped) {
      // The unit goes back to the list while its slot still holds it, because DeployUnit with id 0
      // then empties that slot.
      AddUnitItem(*tapped);
      DeployUnit(slot, 0, false);
      UpdateUnitList();
      return true;
    }
    // With slot 2 chosen and holding a unit, a tap on slot 5 deploys that unit to 5. If slot 2 is
    // empty, the choice just moves to 5 further down.
    if (slot != m_selectedSlot && chosen) {
      DeployUnit(slot, chosen->UnitDBID(), chosen->IsFriendSupport());
      UpdateUnitList();
      return true;
    }
    if (slot == m_selectedSlot) {
      // With a row selected the second tap keeps the slot and goes on to deploy the row's unit
      // there.
      if (!m_selectedRow) m_selectedSlot = oob_rules::kNoSlot;  // the second tap deselects
    } else {
      m_selectedSlot = slot;
    }
  }
  if (!m_selectedRow || m_selectedSlot == oob_rules::kNoSlot) return false;

  const uint8_t target = m_selectedSlot;
  if (!CheckSupplyPoint(target, m_selectedRow)) {
    ShowPopup(kSupplyTitle, kSupplyText);
    ResetSelection();
    return true;
  }
  const uint64_t id = RowUnitID(m_selectedRow);
  const CBattleUnitRevision* occupant = calculator->GetUnit(kPlayerSide, target);
  const CUserInfoMgr& user = *m_scene->Services().user;
  // A support unit comes from the support list only: a lender may name the id of an own unit.
  const bool support = m_listType == eList_Support && user.GetSupportUserUnitInfo(id) != nullptr;
  if (calculator->Phase() != 0 && m_changeableCount < 1) {
    // The newcomer allowance is used up, so the incoming unit is judged against the units that
    // stood at the phase start and the one it would replace; an empty slot is passed as id 0. What
    // passes is always deployed as an own unit.
    if (!oob_rules::MayRedeploy(m_phaseStart, id, occupant ? occupant->UnitDBID() : 0)) {
      ShowPopup(kRedeployTitle, kRedeployText);
      ResetSelection();
      return false;
    }
    if (occupant) AddUnitItem(*occupant);
    DeployUnit(target, id, false);
  } else {
    const oob_rules::Formation slots = Formation();
    bool supportElsewhere = false;
    for (uint8_t other = 0; other < oob_rules::kSlots; ++other) {
      // The target slot is left out, so one support unit may replace another in place. With a lent
      // unit on slot 3, a second one is accepted on 3 but refused on 5.
      supportElsewhere |= other != target && slots[other].present && slots[other].support;
    }
    if (support && supportElsewhere) {
      ShowPopup(kSecondSupportTitle, kSecondSupportText);
      if (m_scene->HasSelectedTile()) {
        m_scene->UnSelectTile();
        m_scene->CloseBriefPanel();
      }
      // Unlike ResetSelection, this leaves the row selected, so the next tap can still put the
      // lent unit on the slot of the present one.
      m_selectedSlot = oob_rules::kNoSlot;
      return false;
    }
    if (occupant) AddUnitItem(*occupant);
    DeployUnit(target, id, support);
  }
  TutorialHook::NextStepIfRunning(1);
  RemoveSelectedItem();
  UpdateUnitList();
  m_selectedSlot = oob_rules::kNoSlot;
  m_scene->UnSelectTile();
  m_scene->CloseBriefPanel();
  return true;
}

// ---- Counters.

void CPanelOrderOfBattle::UpdateAssign() {
  // One snapshot feeds the type counts, the supply and the start button, so the three always
  // agree.
  const oob_rules::Formation slots = Formation();
  const std::array<uint32_t, oob_rules::kUnitTypes> counts = oob_rules::TypeCounts(slots);
  m_usedSupply = int32_t(oob_rules::UsedSupply(slots));
  const bool support = oob_rules::HasSupport(slots);
  bool overType = false;
  for (uint8_t type = 0; type < oob_rules::kUnitTypes; ++type) {
    const bool over = counts[type] > m_limits[type];
    overType |= over;
    // Type 0 goes to label 2001, type 3 to 2004. Reaching the limit is still allowed: 3/3 is white
    // and 4/3 is red.
    ShowLabel(this, eTypeCounts + 1 + type, Number(counts[type]) + "/" + Number(m_limits[type]),
              over ? &kOverLimit : &kWithinLimit);
  }
  ShowLabel(this, eSupplyLimitLabel, Number(m_supplyLimit));
  const bool boost = m_scene->DeploymentBoost();
  CMacro::SelectComboItem(Node(eBonusBadge), boost ? 1 : 0);
  // Display only: the boost amount is not added to m_supplyLimit here.
  ShowLabel(this, eBonusAmountLabel, Number(boost ? kBoostSupply : 0));
  if (auto* gauge = dynamic_cast<CGauge*>(Node(eSupplyGauge))) {
    // 60 used of 80 gives 75. The value is not capped here, so 100 of 80 gives 125, and a limit of
    // zero shows an empty gauge instead of dividing by zero.
    gauge->setPercentage(m_supplyLimit > 0 ? float(m_usedSupply) * 100.0f / float(m_supplyLimit)
                                           : 0.0f);
  }
  const bool overSupply = m_usedSupply > m_supplyLimit;
  // The remainder may be negative: a limit of 80 with 95 used shows -15 in the over colour.
  ShowLabel(this, eSupplyLeftLabel, Number(int64_t(m_supplyLimit) - m_usedSupply),
            overSupply ? &kSupplyOver : &kSupplyLeft);
  // The button stays active when locked: the start check runs again on the press.
  const bool locked = overType || overSupply || (m_usedSupply == 0 && !support);
  if (auto* start = dynamic_cast<engine::MenuItemSprite*>(FirstItem(Node(eStartButton)))) {
    const char* normal = locked ? "image_battle_ui_oob_start_d.png" : "image_battle_ui_oob_start_n.png";
    const char* selected = locked ? "image_battle_ui_oob_start_d.png" : "image_battle_ui_oob_start_s.png";
    // If the frame is missing, the button keeps its present image.
    if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(normal)) {
      start->setNormalImage(image);
    }
    if (engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(selected)) {
      start->setSelectedImage(image);
    }
  }
}

// Before the first phase the full allowance is shown. Later, each unit that is not
// computer-controlled and did not stand on the grid at the phase start uses one: an allowance of 3
// with two newcomers leaves 1. Units from the phase start cost nothing, even in a different slot.
// The result can drop below zero, so callers test for less than 1.
void CPanelOrderOfBattle::UpdateChangeableCount() {
  const CBattleCalculator* calculator = m_manager->GetCalculator();
  int32_t newcomers = 0;
  if (calculator->Phase() != 0) {
    for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
      const CBattleUnitRevision* unit = calculator->GetUnit(kPlayerSide, slot);
      if (unit && !unit->IsComputerControlled() &&
          !oob_rules::IsPhaseStartUnit(m_phaseStart, unit->UnitDBID())) {
        ++newcomers;
      }
    }
  }
  m_changeableCount = int32_t(calculator->NewUnitAllowance()) - newcomers;
  ShowLabel(this, eChangeableLabel, Number(m_changeableCount));
}

void CPanelOrderOfBattle::UpdateBattleCommand() {
  // BattleStart sends command slots only with the first-contact request, and the button is hidden
  // once the first phase is past.
  if (m_manager->GetCalculator()->Phase() == 0) return;
  if (engine::Node* button = FindNode(Node(eCommandArea), eCommandButton)) button->setVisible(false);
}

void CPanelOrderOfBattle::ShowPopup(uint16_t title, uint16_t text, unsigned long id,
                                    ICallBackHandler* handler, int style) {
  battle_panels::OpenPopup(*m_scene, style, title, text, id, handler);
}

// ---- Start.

bool CPanelOrderOfBattle::CheckBattleStatable() {
  // The tutorial battle skips all the checks, including the one for a missing limits record.
  if (IsTutorialBattle()) return true;
  if (!m_limitsFound) return false;
  const oob_rules::StartCheck check = oob_rules::CheckStart(Formation(), m_limits, m_supplyLimit);
  // Refused nations come before the general result, because they have a popup of their own that
  // lists them. The start is refused even if that popup cannot be created.
  if (!check.refusedNations.empty()) {
    CPanelBase* panel = CPanelRegistry::Instance().Create(kDisableNationPopupKey, m_scene);
    if (auto* popup = dynamic_cast<IDisableNationPopup*>(panel)) {
      // An earlier popup under the same tag goes first, so repeated presses do not stack them.
      m_scene->removeChildByTag(kDisableNationPopupTag);
      m_scene->addChild(panel, 100, kDisableNationPopupTag);
      popup->OpenPopup(check.refusedNations, 0, nullptr);
    }
    return false;
  }
  if (!check.ok) ShowPopup(check.title, check.text);
  return check.ok;
}

void CPanelOrderOfBattle::OnStartBattle(engine::Ref*) {
  if (!CheckBattleStatable()) return;
  // The question appears only when commands have been learned but none is in use. A yes leads from
  // CallbackMethod straight to BattleStart, without the check above being run again.
  if (!m_scene->BattleCommandUseCheck() && !TutorialHook::IsRunning() &&
      m_scene->BattleCommandLearnCheck()) {
    ShowPopup(kNoCommandTitle, kNoCommandQuestionText, kNoCommandQuestion, this, kQuestionStyle);
    return;
  }
  BattleStart();
}

void CPanelOrderOfBattle::BattleStart() {
  IBattleSession* session = m_scene->Services().session;
  if (!session || session->IsLock()) return;  // the press is lost, never queued
  const oob_rules::Formation slots = Formation();
  BattleRequest request(IsFirstContact() ? eBattleRequest::FirstContactOOB
                                         : eBattleRequest::PhaseStartOOB);
  uint8_t supportSlot = CBattleMgr::kNoSlot;
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    const oob_rules::SlotUnit& unit = slots[slot];
    // Every slot gets an entry, with 0 for an empty or computer-held one. A lent unit's id is sent
    // here too, and the first slot holding one is also named in friendSlot.
    request.formation.emplace(slot, unit.present && !unit.ai ? unit.id : 0);
    if (unit.present && unit.support && supportSlot == CBattleMgr::kNoSlot) supportSlot = slot;
  }
  // Only the formation goes out for a later phase; the deck, the save flag, the support slot and
  // the commands belong to first contact.
  if (request.kind == eBattleRequest::PhaseStartOOB) {
    // Through the scene, which then awaits the phase start's reply.
    m_scene->ContinueBattle(std::move(request.formation));
    return;
  }
  request.deck = m_currentDeck;
  request.saveFormation = !TutorialHook::IsRunning();
  request.friendSlot = supportSlot;
  request.commandSlots = m_manager->BattleCommandSlots();
  session->RequestWhenUnlocked(std::move(request));
}

// ---- Decks.

std::array<uint64_t, oob_rules::kSlots> CPanelOrderOfBattle::StoredDeck(uint8_t deck) const {
  // Zero marks an empty slot, so a deck number out of range reads as an empty deck.
  std::array<uint64_t, oob_rules::kSlots> stored{};
  if (deck >= kDecks) return stored;
  const auto& decks = m_scene->Services().user->oob.UnitDBIDs[m_manager->GetOOBType()];
  std::copy(std::begin(decks[deck]), std::end(decks[deck]), stored.begin());
  return stored;
}

// Without apply only the tab and the two deck numbers change. With it, the list is brought in line
// with the new deck and the present formation is sent into retreat; no unit is deployed directly
// here.
void CPanelOrderOfBattle::SetFormation(uint8_t deck, bool apply) {
  if (deck >= kDecks) deck = 0;
  CMacro::SelectTapItem(Node(eDeckTabs), deck);
  if (apply) {
    CUserInfoMgr& user = *m_scene->Services().user;
    user.lastDeck[m_manager->GetOOBType()] = deck;
    const CBattleCalculator* calculator = m_manager->GetCalculator();
    const std::array<uint64_t, oob_rules::kSlots> stored = StoredDeck(deck);
    // Every own unit back first, then the new deck's out: in one pass a unit the new deck moves
    // to an earlier slot would come back after its removal and stay listed.
    const oob_rules::Formation slots = Formation();
    for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
      const CBattleUnitRevision* unit = calculator->GetUnit(kPlayerSide, slot);
      if (unit && !unit->IsComputerControlled() && !unit->IsFriendSupport()) AddUnitItem(*unit);
    }
    for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
      // Uses the snapshot from before the retreat. Where a computer-controlled or lent unit holds
      // the slot, the stored unit is not taken off the list.
      if (!slots[slot].ai && !slots[slot].support) RemoveUnitItem(stored[slot]);
    }
    const bool playing = m_manager->IsDeploymentPlaying();
    m_scene->SetAssignStatus(false);
    // The chosen tile and the brief belong to the formation that leaves.
    m_scene->UnSelectTile();
    m_scene->CloseBriefPanel();
    m_selectedSlot = oob_rules::kNoSlot;
    m_manager->RetreatAllUnit();
    if (!playing && !m_manager->IsDeploymentPlaying()) m_scene->SetAssignStatus(true);
  }
  // Both numbers are made equal, so no deck switch is left pending after this call.
  m_currentDeck = deck;
  m_chosenDeck = deck;
}

void CPanelOrderOfBattle::OnDeckItemSelected(engine::Ref* sender) {
  const int tag = TagOf(sender);
  if (tag < 0 || tag >= kDecks) return;
  m_chosenDeck = uint8_t(tag);
  // A tap on the current deck only marks its tab again. For another deck, the grid is compared
  // with what is stored for the current one, and the question is asked only if they differ;
  // otherwise the switch happens at once.
  if (m_chosenDeck == m_currentDeck) {
    SetFormation(m_currentDeck, false);
  } else if (oob_rules::DeckDiffers(Formation(), StoredDeck(m_currentDeck))) {
    ShowPopup(kDeckChangedTitle, kDeckChangedText, kSaveDeckQuestion, this, kQuestionStyle);
  } else {
    SetFormation(m_chosenDeck, true);
  }
  UpdateUnitList();
}

void CPanelOrderOfBattle::SendSaveDeck() {
  IBattleSession* session = m_scene->Services().session;
  if (!session || session->IsLock()) return;
  BattleRequest request(eBattleRequest::SaveOOB);
  request.deck = m_currentDeck;
  const oob_rules::Formation slots = Formation();
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    // Empty slots are left out, where BattleStart sends them as 0. Computer-controlled and lent
    // units are not part of a saved deck.
    if (slots[slot].present && !slots[slot].ai && !slots[slot].support) {
      request.formation.emplace(slot, slots[slot].id);
    }
  }
  session->RequestWhenUnlocked(std::move(request));
  // Set only when a request has been handed over, so after the early return above SaveDeck() still
  // ignores any reply.
  m_savePending = true;
}

void CPanelOrderOfBattle::SaveDeck() {
  // Only the reply to this panel's save: a late or repeated one would store what was never sent.
  if (!std::exchange(m_savePending, false)) return;
  const oob_rules::Formation slots = Formation();
  auto& deck = m_scene->Services().user->oob.UnitDBIDs[m_manager->GetOOBType()][m_currentDeck % kDecks];
  for (uint8_t slot = 0; slot < oob_rules::kSlots; ++slot) {
    const oob_rules::SlotUnit& unit = slots[slot];
    // Slots without an own unit are written as 0; otherwise ids from the deck's previous version
    // would remain in them.
    deck[slot] = unit.present && !unit.ai && !unit.support ? unit.id : 0;
  }
  // Must follow the copy, because it changes m_currentDeck and sends the grid just stored into
  // retreat.
  SetFormation(m_chosenDeck, true);
}

// ---- Controls.

void CPanelOrderOfBattle::OnClickRecon(engine::Ref*) {
  // The controls stay off through the slide and the pause, 0.3 and 0.2 seconds, and the last
  // action of the sequence turns them on again. Without a list area there is no sequence, so they
  // are turned on at once.
  SetEnableAllContents(false);
  m_scene->SetBattleStatus(4);
  engine::Node* area = Node(eListArea);
  if (!area) {
    SetEnableAllContents(true);
    return;
  }
  // Any x other than the home position counts as away, and the press then brings the list back.
  // From a home x of 600 and a width of 300, the other direction ends at 900.
  const bool away = area->getPosition().x != m_listHome.x;
  CMacro::SelectComboItem(Node(eReconButton), away ? eReconHome : eReconAway);
  const engine::Vec2 to =
      away ? m_listHome : engine::Vec2{m_listHome.x + area->getContentSize().width, m_listHome.y};
  // A slide still running is stopped so that two moves do not pull on the area; its final callback
  // is lost, but the new sequence ends with the same one.
  area->stopAllActions();
  area->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kReconSlideSeconds, to), engine::DelayTime::create(kReconPauseSeconds),
       engine::CallFunc::create([this] { SetEnableAllContents(true); })}));
}

void CPanelOrderOfBattle::SetEnableAllContents(bool enabled) {
  m_contentsEnabled = enabled;
  const bool firstContact = IsFirstContact();
  // The list-type tabs keep their battle rule: support units only at a first contact where
  // they can be used.
  const CBattleCalculator* calculator = m_manager->GetCalculator();
  const uint8_t kind = m_manager->BattleKind();
  // Lent units can be listed only in a campaign's first contact, before phase 1, outside challenge
  // mode and with no automatic battle running.
  const bool supportUsable = firstContact && kind == eBattleKind_Campaign &&
                             m_scene->StartInfo().SubKind != kChallengeMode &&
                             !m_scene->Services().user->GetAutoBattle().running &&
                             calculator->Phase() == 0;
  EnableItems(Node(eListTabs), enabled && supportUsable);
  EnableItems(Node(eDamageTabs), enabled);
  if (engine::Node* types = Node(eTypeTabs)) {
    for (engine::Node* child : types->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
        // Types closed by the limits stay disabled even when everything else is enabled. The sign
        // is tested before the cast, because -1 would become 255, which TypeUsable accepts.
        item->setEnabled(enabled && child->getTag() >= 0 && TypeUsable(uint8_t(child->getTag())));
      }
    }
  }
  EnableItems(Node(eSortButton), enabled);
  if (m_shownMenu) m_shownMenu->setEnabled(enabled);
  EnableItems(Node(eReconButton), enabled);
  EnableItems(Node(eStartButton), enabled);
  // Decks can be switched only at first contact, the one start request that carries a deck number.
  EnableItems(Node(eDeckTabs), enabled && firstContact);
}

void CPanelOrderOfBattle::OnBattleCommandCollocate(engine::Ref*) {
  CPanelBase* panel = CPanelRegistry::Instance().Create(kCommandArrangementTag, m_scene);
  if (!panel) return;  // a family not built is skipped
  // The old panel is removed only after the new one exists, so a failed creation leaves the old
  // one in place.
  m_scene->removeChildByTag(kCommandArrangementTag);
  m_scene->addChild(panel, 100, kCommandArrangementTag);
}
