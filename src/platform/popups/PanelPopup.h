#pragma once

#include <cstdint>

#include "platform/popups/PopupPanel.h"

// The message box of the whole client. Its layout "ui/xml/panel_popup.xml" (writable folder)
// holds one direct child per style, tagged with the style; opening shows that node and fills
// its labels: 102 the title (unchanged), 103 the text (escapes replaced), 107 a second text or
// the first number, 108 the second number. Buttons: control id 1 OK (reports 1), 2 Cancel
// (reports 2); the back key is Cancel even on a one-button notice.
class CPanelPopup : public CPopupPanel {
 public:
  enum ePopupStyle {
    ePopupStyle_Notice = 1,
    ePopupStyle_Question = 2,
    ePopupStyle_GoldShortage = 6,
    ePopupStyle_GoldPayment = 14
  };
  enum eTag { eTitle = 102, eText = 103, eButtons = 104, eSecond = 107, eThird = 108 };
  static constexpr int kTag = 400047;  // where an opener must find it
  static constexpr const char* kLayout = "ui/xml/panel_popup.xml";

  static CPanelPopup* create(CSceneBase* scene);
  // False when the base or the layout fails.
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Shows only the direct child tagged with the style.
  void SetPopupStyle(ePopupStyle style);
  // A null second text leaves label 107 as it is.
  void OpenPopupPanel(ePopupStyle style, const char* title, const char* text, const char* second,
                      unsigned long callbackId, ICallBackHandler* handler);
  // The numbers go to labels 107 and 108 (unsigned); the parent is not used.
  void OpenPopupPanel(engine::Node* parent, ePopupStyle style, const char* title, const char* text,
                      unsigned long callbackId, ICallBackHandler* handler, uint32_t first,
                      uint32_t second);
  // Style 14 with the texts unchanged and the frame's sprite at (50 %, 60 %) of the node.
  void OpenPopupIcon(const char* title, const char* text, const char* iconFrame,
                     unsigned long callbackId, ICallBackHandler* handler);

  void onOk(engine::Ref*) { Answer(1); }
  void onCancel(engine::Ref*) { Answer(2); }
  void keyBackClicked() override { Answer(2); }
  void onEnterTransitionDidFinish() override;
  // 73 and 80: the style-1 button; 14: the style-2 button tagged 2.
  engine::Node* FindChild(int target) override;

 private:
  engine::Node* Open(ePopupStyle style, const char* title, unsigned long callbackId,
                     ICallBackHandler* handler);
};
