#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/NationalBonusCalculator.h"
#include "battlescene/scene/BattlePanels.h"
#include "engine/Geometry.h"
#include "panels/battle/OrderOfBattleRules.h"
#include "panels/kit/UnitArt.h"
#include "state/UnitCard.h"
#include "ui/PanelBase.h"

class CBattleScene;
class CCScrollMenu;
class COOBUnitMenuItem;
class CSupportUnitCard;
class CSupportUserMenuItem;
class CUnitMenuItem;
namespace engine {
class Ref;
}

// The deployment panel of the battle scene (tag 600004), open before the first phase and before
// each re-deployment: the player fills the nine own formation slots (which the battle
// calculator holds) from the own-unit list or with one lent support unit, switches between the
// four saved decks, and starts the phase once the type limits, the supply and the nation limits
// pass. Taps on own tiles reach it through the scene (UnitSlotSelected); it claims only touches
// on its own children, so the tiles under it stay usable. The list half (lists, sorting and
// filters, the friends' support units, the national bonus) is in OrderOfBattleLists.cpp.
class CPanelOrderOfBattle : public CPanelBase, public IOrderOfBattlePanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelorderofbattle.xml";
  enum eNode : int {
    eBonusFlags = 1000,
    eTypeCounts = 2000,  // labels 2001 to 2004
    eSupply = 3000,
    eSupplyLimitLabel = 3001,
    eBonusBadge = 3002,
    eBonusAmountLabel = 3003,
    eSupplyGauge = 3004,
    eSupplyLeftLabel = 3005,
    eListArea = 4000,
    eListTabs = 4100,
    eDamageTabs = 4200,
    eTypeTabs = 4210,
    eSortButton = 4300,
    eOwnBox = 4400,
    eOwnMenu = 4410,
    eSupportBox = 4500,
    eSupportMenu = 4510,
    eCommandArea = 5000,
    eCommandButton = 5100,
    eChangeable = 6000,
    eChangeableLabel = 6001,
    eButtons = 7000,
    eReconButton = 7100,
    eReconAway = 7101,
    eReconHome = 7102,
    eStartButton = 7200,
    eDecks = 8000,
    eDeckTabs = 8100,
    eEffectLayer = 1100  // the national bonus effect, on the panel
  };
  enum eListType : uint8_t { eList_Own = 1, eList_Support = 2 };
  // Callback ids the panel hears.
  enum eCallback : unsigned long {
    kEffectTouched = 1,
    kSaveDeckQuestion = 2,
    kNoCommandQuestion = 3
  };
  static constexpr int kEffectModalTag = 400022;
  static constexpr int kCommandArrangementTag = 400058;

  static CPanelOrderOfBattle* create(CSceneBase* scene);
  ~CPanelOrderOfBattle() override;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  // Ends a running bonus effect and closes an open question: both report to this panel.
  void onExit() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void update(float dt) override;

  // IOrderOfBattlePanel.
  void Bind(CBattleMgr* manager) override;
  bool UnitSlotSelected(uint8_t slot, bool remove) override;
  uint64_t GetSelectedUnitDBID() const override;
  void UnSelectUnit() override;
  void LoadFriendFromServer() override;
  void SaveDeck() override;
  void SetEnableAllContents(bool enabled) override;
  void UpdateUnitList() override;
  void SetSlotChoice(uint8_t slot) override { m_selectedSlot = slot; }

  // The list options of the class, kept through one battle's panels: sort 1 to 6, the
  // damage-type filter (with sort 3) and the unit-type filter (with sort 5).
  static void initSortOption();
  static uint32_t SortOption() { return s_sort; }
  static uint32_t DamageFilter() { return s_damageFilter; }
  static uint32_t TypeFilter() { return s_typeFilter; }

  // Start check; shows its popups when it fails.
  bool CheckBattleStatable();
  void BattleStart();
  // Shows the deck's tab; with apply the deck's stored units come onto the grid.
  void SetFormation(uint8_t deck, bool apply);
  void SelectUnitList(uint8_t listType);
  void ChangeComboItemSort(uint32_t option);
  void ChangeComboItemFilter(uint32_t value);

  uint8_t SelectedSlot() const { return m_selectedSlot; }
  uint8_t ListType() const { return m_listType; }
  uint8_t CurrentDeck() const { return m_currentDeck; }
  int32_t UsedSupply() const { return m_usedSupply; }
  int32_t SupplyLimit() const { return m_supplyLimit; }
  int32_t ChangeableCount() const { return m_changeableCount; }
  const std::array<uint8_t, oob_rules::kUnitTypes>& TypeLimits() const { return m_limits; }
  // The listed cards in shown order.
  const UnitCardList& OwnCards() const { return m_ownOrder; }
  const UnitCardList& SupportCards() const { return m_supportOrder; }
  std::size_t OwnRowCount() const { return m_ownRows.size(); }
  std::size_t SupportRowCount() const { return m_supportRows.size(); }
  CUnitMenuItem* GetUnitItem(std::size_t index) const;
  CUnitMenuItem* GetSupportItem(std::size_t index) const;
  const CNationalBunusCalculator& NationalBonus() const { return m_bonus; }

  // A row's press (control id 5): selection, deployment or the unit's brief panel.
  void OnUnitItemSelected(engine::Ref* sender);

 private:
  CPanelOrderOfBattle();

  // Handlers.
  void OnStartBattle(engine::Ref*);
  void OnChangeUnitList(engine::Ref* sender);
  void OnFilterItemSelected(engine::Ref* sender);
  void OnSortItemSelected(engine::Ref* sender);
  void OnClickRecon(engine::Ref*);
  void OnClickBonusUnit(engine::Ref*);
  void OnBattleCommandCollocate(engine::Ref*);
  void OnDeckItemSelected(engine::Ref* sender);

  // The formation.
  oob_rules::Formation Formation() const;
  bool IsFirstContact() const;
  bool IsTutorialBattle() const;
  void InitUsableUnitType();
  bool TypeUsable(uint8_t type) const;
  void DeployUnit(uint8_t slot, uint64_t unitDBID, bool support);
  bool CheckSupplyPoint(uint8_t slot, const CUnitMenuItem* row) const;
  void ResetSelection();
  void UpdateAssign();
  void UpdateChangeableCount();
  void UpdateBattleCommand();
  // Style 1 is the one-button notice, 2 the question.
  void ShowPopup(uint16_t title, uint16_t text, unsigned long id = 0,
                 ICallBackHandler* handler = nullptr, int style = 1);
  std::array<uint64_t, oob_rules::kSlots> StoredDeck(uint8_t deck) const;
  void SendSaveDeck();

  // The lists (OrderOfBattleLists.cpp).
  void InitMyUnits();
  void InitSupportUnits();
  void AddUnitItem(const CBattleUnitRevision& unit);
  void RemoveUnitItem(uint64_t unitDBID);
  void RemoveSelectedItem();
  void ClearMyUnits();
  void ClearSupprotUnits();
  bool FirstContactDeployedCheck(uint64_t unitDBID) const;
  void InitNationalBonus();
  void UpdateNationalBonus();
  void ActiveNationalBunusEffect(uint16_t nation, uint16_t level);
  void onNationalBonusEffectEnded();
  std::array<uint8_t, oob_rules::kSlots> NationCells() const;
  bool ListsUnit(const _sUnit_Spec_Data& spec) const;
  uint64_t RowUnitID(const CUnitMenuItem* row) const;
  void SetSelectedRow(CUnitMenuItem* row);

  engine::Node* Node(int tag) const;

  CBattleScene* m_scene = nullptr;     // not owned
  CBattleMgr* m_manager = nullptr;     // not owned
  CCScrollMenu* m_shownMenu = nullptr; // a descendant
  CCScrollMenu* m_ownMenu = nullptr;
  CCScrollMenu* m_supportMenu = nullptr;
  // Cards are owned here and listed in shown order beside; rows are retained while held.
  std::vector<std::unique_ptr<CUnitCard>> m_ownCards;
  UnitCardList m_ownOrder;
  std::vector<std::unique_ptr<CSupportUnitCard>> m_supportCards;
  UnitCardList m_supportOrder;
  std::vector<COOBUnitMenuItem*> m_ownRows;
  std::vector<CSupportUserMenuItem*> m_supportRows;
  CUnitMenuItem* m_selectedRow = nullptr;  // one of the rows, or null
  engine::Vec2 m_listHome;
  bool m_contentsEnabled = true;
  int32_t m_usedSupply = 0;
  int32_t m_supplyLimit = 0;
  int32_t m_changeableCount = 0;
  uint8_t m_selectedSlot = oob_rules::kNoSlot;
  std::array<uint64_t, oob_rules::kSlots> m_phaseStart{};
  CNationalBunusCalculator m_bonus;
  uint8_t m_listType = eList_Own;
  uint8_t m_currentDeck = 0;
  uint8_t m_chosenDeck = 0;
  bool m_savePending = false;  // a deck save was sent and its reply not yet heard
  std::array<uint8_t, oob_rules::kUnitTypes> m_limits{};
  bool m_limitsFound = false;  // the mission or joint-operation record exists
  CUnitArtGate m_artGate;

  static uint32_t s_sort;
  static uint32_t s_damageFilter;
  static uint32_t s_typeFilter;
  static uint32_t s_optionsBattle;  // the battle scene generation the options belong to
};
