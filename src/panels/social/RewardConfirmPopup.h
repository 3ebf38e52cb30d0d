#pragma once

#include "panels/kit/KitPanel.h"

// The base of the reward confirmations: it keeps the opener's handler and callback id and
// answers 1 (confirm) or 2 (close) once, after leaving its parent; a hidden popup answers
// nothing.
class CRewardConfirmPopup : public CKitPanel {
 public:
  enum eAnswer : int { eConfirm = 1, eClose = 2 };
  void CallbackMethod(unsigned long, void*) override {}
  void OnConfirm(engine::Ref*) { Answer(eConfirm); }
  void OnClose(engine::Ref*) { Answer(eClose); }
  void keyBackClicked() override { OnClose(nullptr); }

 protected:
  void SetAnswer(unsigned long callbackId, ICallBackHandler* handler) {
    callbackId_ = callbackId;
    handler_ = handler;
  }
  void Answer(int answer) {
    if (isVisible()) CloseAndReport(handler_, callbackId_, &answer);
  }

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
};
