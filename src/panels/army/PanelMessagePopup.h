#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The base of the training centre's and the research lab's popups: under content node 1000 the
// backgrounds 1100 (1101, 1102), the title 1200, the contents 1300 (child 1 the message, its
// label 1) and the button sets 1400 (1410, 1420; OK control 1, Cancel control 2); titles and
// texts are shown with their escapes replaced. Buttons and the back key report 1 or 2 with the
// callback id once the popup has left; a hidden popup (or one its class holds) does not answer.
class CPanelMessagePopup : public CKitPanel {
 public:
  enum ePopupStyle : uint8_t { ePopupStyle_1 = 1, ePopupStyle_2 = 2 };
  enum ePopupBtnStyle : uint8_t { ePopupBtnStyle_1 = 1, ePopupBtnStyle_2 = 2 };

  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { OnCancel(nullptr); }

  // UI sound 6 for background style 2, else 5.
  void OpenPopupMessage(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                        const std::string& text, uint32_t callbackId, ICallBackHandler* handler);

  void OnOk(engine::Ref*) { Answer(1); }
  void OnCancel(engine::Ref*) { Answer(2); }
  ICallBackHandler* GetHandler() const { return handler_; }

 protected:
  static constexpr int kContent = 1000, kContents = 1300, kMessage = 1;
  // Loads the layout (opacity 100, anchor point not ignored); false when it cannot.
  bool initPopup(CSceneBase* scene, const char* layout);
  // Styles other than 1 and 2 leave the layout's backgrounds and buttons as loaded.
  void Select(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title, int content);
  void SetHandler(uint32_t callbackId, ICallBackHandler* handler) {
    callbackId_ = callbackId;
    handler_ = handler;
  }
  static void PlayOpenSound(ePopupStyle style);
  // The text as shown: the texts files' escapes (a line break, a tab, an ampersand) become
  // their characters.
  static std::string Shown(const std::string& text);
  virtual bool Answers() const { return isVisible(); }

 private:
  void Answer(int result);
  uint32_t callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  int result_ = 0;
};
