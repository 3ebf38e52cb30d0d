#pragma once

#include <cstdint>
#include <vector>

#include "panels/kit/KitPanel.h"
#include "panels/kit/NationPanels.h"

// The shape the nation popups share: under node 1000 the background choice 1100, the button
// set choice 1400, the title 1200 and the content 1300. Controls 1 OK and 2 cancel act only
// while visible; cancel and the back key report 2 to the handler (when there is one) and close.
class CNationPopupBase : public CKitPanel {
 public:
  bool LoadLayout(CSceneBase* scene, const char* layout);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { OnCancel(nullptr); }

  virtual void OnOk(engine::Ref*) = 0;
  void OnCancel(engine::Ref*);

 protected:
  void Keep(unsigned long callbackId, ICallBackHandler* handler);
  void SelectBG(int child);
  void SelectBtn(int child);
  void SetTitle(int uiText);
  // Closes, then reports the answer when there is a handler.
  void Answer(int answer);
  engine::Node* Content();

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  int answer_ = 0;
};

// The nations a mission admits (registry key 400203, on screen 400047, layout
// "ui/xml/panelpopup_enablenation.xml"), each a flag button in the content's menu 1310 with the
// number of units the player owns of it; an empty slot (255) a disabled flag of 97. OK goes on
// (1) only when they own any; otherwise it explains why and reports nothing. Control 3 a flag:
// its nation's description.
class CPanelPopup_EnableNation : public CNationPopupBase, public IEnableNationPopup {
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
class CPanelPopup_DisableNation : public CNationPopupBase, public IDisableNationPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_disablenation.xml";

  static CPanelPopup_DisableNation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return LoadLayout(scene, kLayout); }

  void OpenPopup(const std::vector<uint8_t>& nations, unsigned long callbackId, ICallBackHandler* handler) override;
  void OnOk(engine::Ref*) override;
};
