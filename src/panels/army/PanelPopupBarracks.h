#pragma once

#include <cstdint>
#include <string>

#include "platform/popups/PopupPanel.h"

// The sale's confirmation and warning (layout "ui/xml/panelpopupbarracks.xml"): the root's
// child whose tag is the style shows alone, with title label 100, text 101 and number 102.
// Controls: 1 OK, 2 Cancel (also the back key); each leaves and then answers the opener once
// with 1 or 2, and neither answers while the popup is hidden.
class CPanelPopupBarracks : public CPopupPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopupbarracks.xml";
  enum eBarracksPopupStlye : int { eStyle_SellConfirm = 1, eStyle_HighGrade = 2 };
  enum eNode : int { eTitle = 100, eText = 101, eNumber = 102 };

  static CPanelPopupBarracks* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  // UI sound 5.
  void OpenPopupPanel(eBarracksPopupStlye style, const std::string& title, const std::string& text,
                      unsigned long callbackId, ICallBackHandler* handler, uint32_t number);

  void OnOk(engine::Ref*) { Answer(1); }
  void OnCancel(engine::Ref*) { Answer(2); }
  void keyBackClicked() override { Answer(2); }
};
