/*
 * Takes a coupon code, typed or pasted, and sends it to the game server. Confirm stays disabled
 * while there is no text, and OnConfirm checks the characters before the request goes out. The
 * replies come in through RegistrationComplete and RegistrationFailed. A close and an accepted
 * code both call Report before Close, so that a waiting handler, such as the hidden options panel,
 * learns that the popup is finished.
 */
#include "panels/options/PanelPopupOption.h"

#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/RuntimeBridge.h"

namespace {

constexpr int kPlaceholderText = 12803;
constexpr int kRewardTitle = 110;
constexpr int kRewardFormat = 12400;
constexpr int kRefusedCodeText = 12401;
constexpr int kFirstErrorText = 12394;  // + the error code
constexpr int kClipboardRefusedCode = 8;  // its text, 12402, says the code is not usable
constexpr float kRise = 150;
constexpr float kRiseSeconds = 0.5f;

// Unlike std::isalnum, this gives the same result in every locale.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

CPanelPopup_Option* CPanelPopup_Option::create(CSceneBase* scene, unsigned long callbackId,
                                               ICallBackHandler* handler) {
  auto* popup = new CPanelPopup_Option;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene, callbackId, handler));
}

bool CPanelPopup_Option::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                           ICallBackHandler* handler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  SetAnswer(callbackId, handler);
  Init();
  return true;
}

void CPanelPopup_Option::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelPopup_Option::OnClose));
  RegisterHandler(eConfirmControl, engine::menuSelector(&CPanelPopup_Option::OnConfirm));
  RegisterHandler(ePasteControl, engine::menuSelector(&CPanelPopup_Option::OnPasteFromClipboard));
}

// Replaces the answer given at creation; an opener that creates the popup by tag alone calls it
// afterwards.
void CPanelPopup_Option::SetAnswer(unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
}

void CPanelPopup_Option::Init() {
  EditBoxStyle style;
  style.fontSize = 28;
  style.placeholderColor = engine::Color3B{150, 255, 0};
  style.placeholder = UiText(kPlaceholderText);
  style.maxLength = kMaxLength;
  style.inputMode = engine::EditBoxInputMode::SingleLine;
  style.inputFlag = engine::EditBoxInputFlag::InitialCapsWord;
  style.returnType = engine::KeyboardReturnType::Done;
  edit_ = SetUpEditBox(this, {eContent, eEdit}, style, this);
  raise_ = CEditBoxRaise(getChildByTag(eContent), kRise, kRiseSeconds);
  EnableConfirm(false);
}

void CPanelPopup_Option::EnableConfirm(bool enabled) {
  if (auto* button = FindAs<engine::MenuItem>(this, {eContent, eConfirmRow, eConfirmButton})) {
    button->setEnabled(enabled);
  }
}

// Works byte by byte, so a character outside ASCII fails at its first UTF-8 byte. An empty code
// passes, which is why OnConfirm tests for that separately.
bool CPanelPopup_Option::CouponCodeCheck(const std::string& code) {
  for (unsigned char c : code) {
    if (!IsAsciiAlnum(c)) return false;
  }
  return true;
}

void CPanelPopup_Option::Report() {
  // The handler gets a pointer to this local, so it must read the value during the call and not
  // keep the pointer.
  int result = 1;
  ReportTo(handler_, callbackId_, &result);
}

void CPanelPopup_Option::OnClose(engine::Ref*) {
  // A hidden popup neither reports nor closes.
  if (!isVisible()) return;
  Report();
  Close();
}

// Takes the same road as the close button, so the handler gets its answer here too.
void CPanelPopup_Option::keyBackClicked() { OnClose(nullptr); }

void CPanelPopup_Option::OnConfirm(engine::Ref*) {
  const std::string code = edit_ ? edit_->getText() : "";
  if (code.empty()) return;
  // Needed for pasted text above all, as the paste checks only the length. A refused code stays in
  // the box for correction.
  if (!CouponCodeCheck(code)) {
    SetLabelAt(this, {eContent, eMessage}, SystemText(kRefusedCodeText));
    return;
  }
  SendGameRequest(&C2GS::Proxy::RQ_UseCoupon, code);
}

void CPanelPopup_Option::OnPasteFromClipboard(engine::Ref*) {
  const std::string text = singleton<CRuntimeBridge>::InstancePtr()->getTextInClipboard();
  const int length = CMacro::GetUTF8TextActualLength(text);
  // The word "null" counts as an empty clipboard, and a negative length as unusable text. A
  // missing edit box ends in the same message.
  if (text == "null" || text.empty() || length < 0 || length > kMaxLength || !edit_) {
    RegistrationFailed(kClipboardRefusedCode);
    return;
  }
  edit_->setText(text);
  // Setting the text is not relied on to enable the button; for typed text editBoxReturn does it.
  EnableConfirm(true);
}

void CPanelPopup_Option::editBoxEditingDidBegin(engine::EditBox*) { raise_.Raise(); }

void CPanelPopup_Option::editBoxReturn(engine::EditBox*) {
  EnableConfirm(edit_ && !edit_->getText().empty());
  if (raise_.IsRaised()) raise_.Lower();
}

void CPanelPopup_Option::RegistrationComplete(const std::string& rewardText) {
  if (!isVisible()) return;
  // Reports first, so the handler can bring its panel back before the notice opens over the scene.
  // The notice has no handler, as nothing waits for its answer.
  Report();
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kRewardTitle),
            FormatSystemText(kRewardFormat, {rewardText}), nullptr, 0, nullptr);
  SendGameRequest(&C2GS::Proxy::RQ_NotifyInfo);
  Close();
}

// The texts lie in code order from 12394: code 7 shows 12401, the same text OnConfirm uses for a
// refused code.
void CPanelPopup_Option::RegistrationFailed(int code) {
  SetLabelAt(this, {eContent, eMessage}, SystemText(kFirstErrorText + code));
}
