#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

class CUserInfoMgr;

// The arrangement of learned battle commands into a deck kind's four slots (tag 400058, layout
// "ui/xml/panelbccollocate.xml"), above the order of battle: the tree menus 2 > 1000 > 1001..1003
// and the slot menu 1004 (buttons made here), the command box 2 > 2000 > 2100. The arrangement
// goes into the player state at once (over a battle scene, the one that battle reads); closing
// rebuilds the battle scene's command bar.
class CPanelBCCollocate : public CKitPanel {
 public:
  static constexpr int kTag = 400058;
  static constexpr const char* kLayout = "ui/xml/panelbccollocate.xml";
  static constexpr uint8_t kSlotLevels[4] = {1, 5, 10, 15};  // headquarters level that opens a slot

  // The deck kind (0 campaign and joint operation, 1 versus and alliance war); null above 1.
  static CPanelBCCollocate* create(CSceneBase* scene, uint8_t deckKind);
  bool initWithSceneBase(CSceneBase* scene, uint8_t deckKind);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  engine::Node* FindChild(int id) override;
  void onEnter() override;
  void onExit() override;
  void keyBackClicked() override { OnConfirm(nullptr); }

  bool IsSlotLocked(uint8_t slot) const { return slot < 4 && locked_[slot]; }
  bool IsBadgeShown(uint8_t tree, uint8_t command) const;

  void OnSelectBC(engine::Ref* sender);
  void OnSelectSlot(engine::Ref* sender);
  void OnConfirm(engine::Ref*);

 private:
  void InitBCButton();
  void SetSelectBCInfo(uint8_t tree, uint8_t command);
  void SetCollocateBC();
  void SetSelectedStateInitialize(bool showBadge);
  void SlotSwitchState(uint8_t slot);
  void ShowBox(bool shown);
  engine::Node* CommandButton(uint8_t tree, uint8_t command) const;
  void SetBadge(uint8_t tree, uint8_t command, bool shown);

  CUserInfoMgr* user_ = nullptr;  // not owned
  uint8_t deckKind_ = 0;
  uint8_t tree_ = 0, command_ = 0, slot_ = 0;
  bool commandSelected_ = false;
  bool slotSelected_[4] = {};
  bool locked_[4] = {};
};
