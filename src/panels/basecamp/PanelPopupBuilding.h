#pragma once

#include <cstdint>
#include <string>

#include "platform/popups/PanelPopup.h"
#include "platform/popups/PopupPanel.h"

// The building panels' popup (layout "ui/xml/panelpopup_building.xml"): under the root 1000
// the background combo 1100, the title 1200, the body combo 1300 and the button combo 1400,
// each showing one child by its tag. Body 1 is a message (labels 1 and 2), body 2 a shortage
// (labels 1 and 2, sprite 5), body 3 the special effect (labels 1 to 4) with the VIP box 1001
// (grade 1002) and the effect's extra over a day 1003. Controls: 1 OK, 2 Cancel (also the back
// key); each answers the opener once with 1 or 2 and leaves, and neither answers while the
// popup is hidden.
class CPanelPopup_Building : public CPopupPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_building.xml";
  enum eNode {
    eRoot = 1000, eVipBox = 1001, eVipGrade = 1002, eExtraPercent = 1003, eBackground = 1100,
    eTitle = 1200, eBody = 1300, eButtons = 1400
  };
  enum eBodyStyle { eBody_Message = 1, eBody_NotEnough = 2, eBody_SpecialEffect = 3 };
  enum ePopupBtnStyle { eBtn_Ok = 1, eBtn_OkCancel = 2, eBtn_Effect = 3 };

  static CPanelPopup_Building* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SelectLayerStyle(int comboTag, int index);
  void SelectBackgroundStyle(CPanelPopup::ePopupStyle style) { SelectLayerStyle(eBackground, style); }
  void SelectButtonStyle(ePopupBtnStyle style) { SelectLayerStyle(eButtons, style); }
  // The VIP box and the extra percent show only with the special effect's body; without a VIP
  // record of the grade the effect counts 0 and the extra reads 0.
  void SelectBodyStyle(int body);

  // The special effect: title, text and its three figures in labels 2 to 4. No sound.
  void OpenPopupSEffect(const std::string& title, const std::string& text, uint32_t first,
                        uint32_t second, uint32_t third, unsigned long callbackId,
                        ICallBackHandler* handler);
  // A message in body 1 (the second text, when given, in its label 2); UI sound 6 for the
  // question style, else 5.
  void OpenPopupMessage(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                        const std::string& text, const char* second, unsigned long callbackId,
                        ICallBackHandler* handler);
  // A shortage: the two UI texts in body 2 and the image's frame on its sprite 5.
  void OpenPopupNotEnough(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                          const std::string& image, int firstText, int secondText,
                          unsigned long callbackId, ICallBackHandler* handler);

  void OnOk(engine::Ref*) { Answer(1); }
  void OnCancel(engine::Ref*) { Answer(2); }
  void keyBackClicked() override { Answer(2); }
  void CallbackMethod(unsigned long, void*) override {}

 private:
  engine::Node* Body(int body) const;
  void Begin(CPanelPopup::ePopupStyle style, ePopupBtnStyle buttons, int body, const std::string& title,
             unsigned long callbackId, ICallBackHandler* handler);
};
