/*
 * Builds one reward's confirmation from its XML layout, binds both buttons to handlers inherited
 * from CRewardConfirmPopup, and fills in title, icon and text when OpenPopupPanel is called.
 */
#include "panels/social/PanelPopupAchievement.h"

#include "panels/kit/NodeText.h"
#include "platform/Macro.h"
#include "ui/UIXmlParser.h"

CPanelPopup_Achievement* CPanelPopup_Achievement::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_Achievement;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_Achievement::initWithSceneBase(CSceneBase* scene) {
  if (!CRewardConfirmPopup::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup_Achievement::HandlerRegisterStep() {
  RegisterHandler(eOkControl, engine::menuSelector(&CRewardConfirmPopup::OnConfirm));
  RegisterHandler(eCancelControl, engine::menuSelector(&CRewardConfirmPopup::OnClose));
}

void CPanelPopup_Achievement::OpenPopupPanel(const std::string& title, const std::string& iconFrame,
                                             const std::string& text, unsigned long callbackId,
                                             ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  // Each path goes down by tag from the popup: content 1, then 101, 102 or 103, so these numbers
  // must match the tags in the layout.
  SetLabelAt(this, {eContent, eTitle}, title);
  SetFrameAt(this, {eContent, eIcon}, iconFrame);
  SetLabelAt(this, {eContent, eText}, text);
}
