#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The clan dialogs made of one layout node per style (the node's tag): OK (control 1) reports 1
// and Cancel (control 2, and the back key) 2 to the handler with the opener's callback id,
// after the dialog has left; nothing while it is hidden.
class CClanStyledPopup : public CKitPanel {
 public:
  enum eControl : uint16_t { eOk = 1, eCancel };
  enum eAnswer : int { eAnswerOk = 1, eAnswerCancel = 2 };
  enum eMessageTag : int { eTitle = 102, eText = 103 };

  void HandlerRegisterStep() override;
  void keyBackClicked() override { onCancel(nullptr); }
  void CallbackMethod(unsigned long, void*) override {}

  // Shows only the node of the style.
  void SetPopupStyle(int style);
  // A message: title and text in the style's labels 102 and 103.
  void OpenPopupPanel(int style, const std::string& title, const std::string& text, unsigned long callbackId,
                      ICallBackHandler* handler);
  void onOk(engine::Ref*) { Answer(eAnswerOk); }
  void onCancel(engine::Ref*) { Answer(eAnswerCancel); }

 protected:
  bool InitWithLayout(CSceneBase* scene, const char* layout);
  void SetAnswer(unsigned long callbackId, ICallBackHandler* handler);
  ICallBackHandler* Handler() const { return handler_; }

 private:
  void Answer(int answer);

  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
};
