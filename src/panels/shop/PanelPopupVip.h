#pragma once

#include "panels/kit/KitPanel.h"

struct _sItemData;

// The item card the VIP panel opens for a support-pack item: its picture and amount, name and
// description; OK and Cancel (the back key too) report 1 or 2 and close.
class CPanelPopup_Vip : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_vip.xml";

  static CPanelPopup_Vip* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { Answer(2); }

  void OpenPopupPanel(const _sItemData& item, unsigned long callbackId, ICallBackHandler* handler);

 private:
  void OnOk(engine::Ref*) { Answer(1); }
  void OnCancel(engine::Ref*) { Answer(2); }
  // Only while shown.
  void Answer(int result);

  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;
  int result_ = 0;
};
