#pragma once

#include <cstdint>

#include "platform/popups/PopupPanel.h"

// The message box for the time before any download: its whole layout is built in code from the
// packaged sheet "internalui/ui.plist" (without it the buttons are plain texts, so the popup can
// still be answered) and its openers pass packaged language strings. OK
// reports 1; Cancel, the close button and the back key report 2.
class CPanelPopupSimple : public CPopupPanel {
 public:
  enum eBGStyle { eBG_Notice = 1, eBG_Alert = 2, eBG_SelectLanguage = 3, eBG_Plain = 4 };
  enum eBtnStyle { eBtn_Confirm = 1, eBtn_CancelOk = 2 };
  enum eTag {
    eContent = 1000,
    eBackgrounds = 1100,
    eTitle = 1200,
    eMessage = 1300,
    eButtonRows = 1400,
    eCloseMenu = 1500,
    eCloseButton = 1600
  };
  static constexpr int kTag = 400112;  // where an opener must find it

  static CPanelPopupSimple* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Shows only that background and plays UI sound 6 for the plain one, else 5.
  void SelectBgStyle(eBGStyle style);
  void SelectBtnStyle(eBtnStyle style);
  void SetCloseBtn(bool shown);

  // Null texts show "nullstr"; the message's escapes are replaced, the title's are not.
  void OpenPopupMessage(eBGStyle bg, eBtnStyle buttons, bool closeButton, const char* title,
                        const char* text, unsigned long callbackId, ICallBackHandler* handler);
  // As OpenPopupMessage, with the message lower and the flag card of the language.
  void OpenPopupSelectLanguage(eBGStyle bg, eBtnStyle buttons, uint8_t language, bool closeButton,
                               const char* title, const char* text, unsigned long callbackId,
                               ICallBackHandler* handler);

  void OnOk(engine::Ref* sender);
  void OnCancel(engine::Ref* sender);
  void keyBackClicked() override { Answer(2); }
  void onEnterTransitionDidFinish() override;

 private:
  void Open(eBGStyle bg, eBtnStyle buttons, bool closeButton, const char* title,
            unsigned long callbackId, ICallBackHandler* handler);
  engine::Node* AddMessage(const char* text, float yPercent, uint8_t grey);
};
