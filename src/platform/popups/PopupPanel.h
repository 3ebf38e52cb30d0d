#pragma once

#include "ui/PanelBase.h"

// The base of the message popups: it keeps the opener's handler and callback id and answers
// once. Answering leaves the parent (and the scene's panel stack) first and reports after, with
// the popup kept alive until the report returns: a handler that closes the front panel or opens
// another popup finds this one gone already, and a second press reports nothing.
class CPopupPanel : public CPanelBase {
 public:
  void SetAnswer(unsigned long callbackId, ICallBackHandler* handler) {
    callbackId_ = callbackId;
    handler_ = handler;
    answered_ = false;
  }
  unsigned long GetCallbackId() const { return callbackId_; }
  ICallBackHandler* GetHandler() const { return handler_; }

 protected:
  // Leaves the parent, then reports `result` (1 OK, 2 Cancel) when a handler is set; nothing
  // after the first answer, nor (unless `evenHidden`) while the popup is hidden by its opener.
  void Answer(int result, bool evenHidden = false);
  // Leaves the parent without reporting.
  void Dismiss();

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  bool answered_ = false;
};
