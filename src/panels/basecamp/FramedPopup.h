#pragma once

#include <string>

#include "panels/kit/KitPanel.h"

// The shape the framed popups (nations, signal corps) share: under node 1000 the background
// choice 1100, the button set choice 1400, the title 1200 and the content 1300. Controls 1 OK
// and 2 cancel act only while visible; cancel and the back key report 2 to the handler (when
// there is one) and close.
class CFramedPopup : public CKitPanel {
 public:
  bool LoadLayout(CSceneBase* scene, const char* layout);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { OnCancel(nullptr); }

  virtual void OnOk(engine::Ref*) = 0;
  void OnCancel(engine::Ref*);
  // Whom the answer goes to (null: no one).
  const ICallBackHandler* GetHandler() const { return handler_; }

 protected:
  void Keep(unsigned long callbackId, ICallBackHandler* handler);
  void SelectBG(int child);
  void SelectBtn(int child);
  void SetTitle(const std::string& title);
  // Closes, then reports the answer when there is a handler.
  void Answer(int answer);
  engine::Node* Content();

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  int answer_ = 0;
};
