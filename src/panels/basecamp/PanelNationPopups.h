#pragma once

#include <cstdint>
#include <vector>

#include "panels/basecamp/FramedPopup.h"
#include "panels/kit/NationPanels.h"

// The nations a mission admits (registry key 400203, on screen 400047, layout
// "ui/xml/panelpopup_enablenation.xml"), each a flag button in the content's menu 1310 with the
// number of units the player owns of it; an empty slot (255) a disabled flag of 97. OK goes on
// (1) only when they own any; otherwise it explains why and reports nothing. Control 3 a flag:
// its nation's description.
class CPanelPopup_EnableNation : public CFramedPopup, public IEnableNationPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_enablenation.xml";
  static constexpr uint8_t kEmptySlot = 255, kEmptyFlag = 97;

  static CPanelPopup_EnableNation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return LoadLayout(scene, kLayout); }
  void HandlerRegisterStep() override;

  void OpenPopup(uint16_t campaign, uint16_t mission, unsigned long callbackId, ICallBackHandler* handler) override;
  void OnOk(engine::Ref*) override;
  void OnItemSelected(engine::Ref* sender);
  uint16_t GetTotal() const { return total_; }

 private:
  void CreateItem(engine::Node* menu, uint8_t nation, unsigned units);

  uint16_t total_ = 0;
};

// The nations a battle bars (registry key 400202, on screen 400047, layout
// "ui/xml/panelpopup_disablenation.xml"): the k-th nation's flag and name in the slot k of the
// content's node 1310 (slots the layout lacks are skipped). OK reports 1.
class CPanelPopup_DisableNation : public CFramedPopup, public IDisableNationPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_disablenation.xml";

  static CPanelPopup_DisableNation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return LoadLayout(scene, kLayout); }

  void OpenPopup(const std::vector<uint8_t>& nations, unsigned long callbackId, ICallBackHandler* handler) override;
  void OnOk(engine::Ref*) override;
};
