/*
 * Popup base whose layout holds one child per style, each with its own title and text.
 * OpenPopupPanel stores who is to be told, fills the labels and shows the style; Answer closes the
 * popup and reports the choice.
 */
#include "panels/clan/ClanStyledPopup.h"

#include "engine/MenuItem.h"
#include "panels/kit/NodeText.h"
#include "platform/Macro.h"

bool CClanStyledPopup::InitWithLayout(CSceneBase* scene, const char* layout) {
  if (!CKitPanel::InitWithLayout(scene, layout)) return false;
  ignoreAnchorPointForPosition(false);
  return true;
}

void CClanStyledPopup::HandlerRegisterStep() {
  RegisterHandler(eOk, engine::menuSelector(&CClanStyledPopup::onOk));
  RegisterHandler(eCancel, engine::menuSelector(&CClanStyledPopup::onCancel));
}

void CClanStyledPopup::SetAnswer(unsigned long callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
}

void CClanStyledPopup::Answer(int answer) {
  // A hidden popup neither closes nor reports.
  if (!isVisible()) return;
  // The handler receives the address of a local, so it must read the answer during the call.
  CloseAndReport(handler_, callbackId_, &answer);
}

void CClanStyledPopup::SetPopupStyle(int style) { CMacro::SelectComboItem(this, style); }

void CClanStyledPopup::OpenPopupPanel(int style, const std::string& title, const std::string& text,
                                      unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  // The style number is also the tag of the child whose labels are filled.
  SetLabelAt(this, {style, eTitle}, title);
  SetLabelAt(this, {style, eText}, text);
  SetPopupStyle(style);
}
