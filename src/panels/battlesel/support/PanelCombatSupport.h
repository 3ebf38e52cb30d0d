#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

class CUnitCard;

// The combat-support building's four slots (tag 400025, layout "ui/xml/panelcombatsupport.xml"):
// 1000 > 1100 the slot sprites 1101 to 1104 (a posted unit's large card as child), 1000 > 1200
// the slot buttons 1201 to 1204 (control 1), 1000 > 1300 the lock texts 1301 to 1304 and the
// bonus labels 1305 to 1308. Slot t takes a unit of type t; slots open with the building level.
// Showing a posted unit stores its bonus in the player's combat-support record.
class CPanelCombatSupport : public CKitPanel {
 public:
  static constexpr int kTag = 400025;
  static constexpr int kDeployTag = 400026;  // the deploy panel, made with {slot}
  static constexpr const char* kLayout = "ui/xml/panelcombatsupport.xml";
  static constexpr const char* kSheet = "ui/image/basecamp/building/combatsupport.plist";
  static constexpr const char* kOpenSlotFrame = "image_basecamp_building_combatsupport_deploy.png";
  static constexpr int kTutorialSlotButton = 53;

  static CPanelCombatSupport* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  // The deploy panel's id redraws and shows the panel; other ids are ignored.
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  void keyBackClicked() override { Close(); }

  // The notice that the slot's unit is posted.
  void OpenDeployCompletePopup(uint8_t slot);
  uint8_t OpenSlotCount() const { return openSlots_; }

  // Opens the deploy panel for the sender's slot in place of this one; without a deploy panel
  // this one stays.
  void OnSelectSlot(engine::Ref* sender);

 private:
  void InitSupportView();
  void UpdateSupportView();
  void SetSupportSlot(engine::Node* slotSprite, uint8_t slot, CUnitCard* card);
  void SetSupportBonus(uint8_t slot, bool on);

  uint8_t openSlots_ = 0;
};
