#pragma once

#include <cstdint>
#include <string>

#include "engine/EditBox.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPanel.h"
#include "session/PanelContracts.h"

// The coupon entry of the options: the code typed or pasted, checked for letters and digits,
// sent to the game server; the reward or the error is shown. Closing and success both report
// 1 to the opener's handler.
class CPanelPopup_Option : public CKitPanel, public IPanelPopupOption, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_option.xml";
  enum eTag { eContent = 1000, eMessage = 1001, eEdit = 1100, eConfirmRow = 1200, eConfirmButton = 1300 };
  enum eControl : uint16_t { eCloseControl = 1, eConfirmControl = 2, ePasteControl = 3 };
  static constexpr int kMaxLength = 16;  // characters of a code

  static CPanelPopup_Option* create(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  // The opener's answer, for a popup the registry made.
  void SetAnswer(unsigned long callbackId, ICallBackHandler* handler);

  // True when every byte is an ASCII letter or digit (an empty code passes).
  static bool CouponCodeCheck(const std::string& code);

  void OnClose(engine::Ref* sender);
  void OnConfirm(engine::Ref* sender);
  void OnPasteFromClipboard(engine::Ref* sender);
  void keyBackClicked() override;
  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxReturn(engine::EditBox* box) override;
  void CallbackMethod(unsigned long, void*) override {}
  void RegistrationComplete(const std::string& rewardText) override;
  void RegistrationFailed(int code) override;

 private:
  void Init();
  void EnableConfirm(bool enabled);
  void Report();

  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::EditBox* edit_ = nullptr;
  CEditBoxRaise raise_{nullptr, 0, 0};
};
