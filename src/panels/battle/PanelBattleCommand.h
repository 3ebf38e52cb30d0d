#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "data/records/BattleRecords.h"
#include "ui/PanelBase.h"

class CBattleScene;
class CCScrollMenu;
class CDataFileLoader;
namespace engine {
class MenuItem;
}

// The BAP cost a slot entry shows: its command's base cost with the learned levels' cost steps
// applied, never below 0; 0 for an empty entry or a command without a record.
uint16_t BattleCommandCost(const CDataFileLoader& loader,
                           const _sBattleCommandSlotInfoList::Entry& entry);

// The command bar of the battle scene (tag 600002): the player's BAP with its gauge, the four
// battle-command slots of the deck kind with their costs, glowing while usable, and the
// unit-information switch. Tapping a slot asks the battle manager to select its command; the
// scene then passes the tapped tile on.
class CPanelBattleCommand : public CPanelBase, public IBattleCommandPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattlecommand.xml";
  static constexpr uint8_t kSlots = 4;
  static constexpr uint8_t kReadySound = 42;
  enum eNode : int {
    eCommandHolder = 1000,
    eFirstCost = 1001,  // 1001 to 1004
    eCommandMenu = 1100,
    eActionPoints = 2000,
    eBapGauge = 2001,
    eBapLabel = 2002,
    eBapMaximum = 2003,
    eUnitInfoMenu = 3000,
    eEffectBack = 4000,
    eEffectFront = 4001
  };
  // What glows on a command item.
  enum eEffect : uint8_t { eEffect_None = 0, eEffect_Ready = 1, eEffect_Selection = 2 };

  static CPanelBattleCommand* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  engine::Node* FindChild(int id) override;

  // IBattleCommandPanel.
  void UpdateBAP() override;
  void UpdateCommandSlot() override;
  void UpdateBattleCommand() override;
  void SetEnable(bool enabled) override;
  void InitBattleCommand(const _sBattleCommandSlotInfoList* slots) override;
  void HideActionPoint(bool hide) override;
  void OnSelectUnitInfo() override { OnSelectUnitInfoButton(nullptr); }
  void ExecuteCommand() override;
  bool IsUnitInfoMode() const override { return m_unitInfoMode; }
  uint8_t ChosenCommandSlot() const override { return m_selected; }

  // The command item of slot 1 to 4; null when the layout lacks it.
  engine::MenuItem* CommandItem(uint8_t slot) const;
  uint16_t Cost(uint8_t slot) const { return slot >= 1 && slot <= kSlots ? m_costs[slot - 1] : 0; }
  eEffect EffectOf(uint8_t slot) const {
    return slot >= 1 && slot <= kSlots ? m_effects[slot - 1] : eEffect_None;
  }

  void OnSelectBattleCommand(engine::Ref* sender);
  void OnSelectUnitInfoButton(engine::Ref* sender);

 private:
  void SelectBattleCommand();
  void UnselectCommandMenu();
  engine::MenuItem* UnitInfoButton() const;
  // On a command item of the menu (tag 1 to 4).
  void SetEffect(engine::MenuItem* item, eEffect effect);
  void StopBattleCommandEffect(engine::MenuItem* item);

  CBattleScene* m_scene = nullptr;          // not owned
  CCScrollMenu* m_commandMenu = nullptr;    // in the panel's tree
  CCScrollMenu* m_unitInfoMenu = nullptr;   // in the panel's tree
  uint16_t m_costs[kSlots] = {};
  uint8_t m_selected = 0;
  bool m_unitInfoMode = false;
  bool m_usable[kSlots] = {};
  eEffect m_effects[kSlots] = {};
};
