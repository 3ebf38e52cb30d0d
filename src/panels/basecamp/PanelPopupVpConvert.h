#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The VP conversion's result and the VP kinds' help (layout "ui/xml/panelpopup_vpconvert.xml"):
// its children 1 to 5 are the pages, one shown (1 the result, 2 to 5 the help of the unit
// resources, the building resources, the credit and the unit enhance material), each with the
// title 100 and the amounts 200 on. OK (control 1) reports 1 and cancel (control 2) 2 to the
// handler, both only while visible, and close; the back key reports 2 as well, so that what
// follows the result (a reload after units came) comes however the popup closes.
class CPanelPopup_VpConvert : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_vpconvert.xml";
  static constexpr int kIconTag = 220;

  static CPanelPopup_VpConvert* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  // The VP type (0 to 6) converted, what it gained and the depot's reward slot it came from.
  void OpenConvertResult(uint8_t type, uint32_t gained, uint32_t slot, unsigned long id, ICallBackHandler* handler);
  void OpenUnitResourceHelp();
  void OpenBuildingResourceHelp();
  void OpenCreditHelp();
  void OpenUnitEnhanceMaterialHelp();

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);
  void keyBackClicked() override;

  int GetPage() const { return page_; }

 private:
  // Shows the page with its title: UI text 12343 as a format of the name text.
  engine::Node* ShowHelp(int page, int nameText);

  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  int page_ = 0;
  int result_ = 0;
};
