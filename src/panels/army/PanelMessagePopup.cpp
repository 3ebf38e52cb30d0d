/*
 * Gives message popups their shared behaviour: load a layout, show the parts that fit the
 * requested style, and report one answer to a handler. initPopup has to succeed first, because
 * Select and the label writes look up nodes of the loaded layout. OpenPopupMessage then stores the
 * handler, fills in the texts and plays the sound, and a button or the back key ends in Answer.
 */
#include "panels/army/PanelMessagePopup.h"

#include "data/Singleton.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/Macro.h"

namespace {

constexpr int kBackgrounds = 1100, kTitle = 1200, kButtonSets = 1400;
constexpr uint8_t kOpacity = 100;

}  // namespace

bool CPanelMessagePopup::initPopup(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(kOpacity);
  return true;
}

void CPanelMessagePopup::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelMessagePopup::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelMessagePopup::OnCancel));
}

void CPanelMessagePopup::Select(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                                int content) {
  if (style == ePopupStyle_1 || style == ePopupStyle_2) {
    // An item's tag is the group's tag plus the style: style 2 selects 1100 + 2 = 1102.
    CMacro::SelectComboItem(FindByTagPath(this, {kContent, kBackgrounds}), kBackgrounds + style);
  }
  if (buttons == ePopupBtnStyle_1 || buttons == ePopupBtnStyle_2) {
    // Button sets are ten apart: style 2 selects 1400 + 10 * 2 = 1420.
    CMacro::SelectComboItem(FindByTagPath(this, {kContent, kButtonSets}), kButtonSets + 10 * buttons);
  }
  SetLabelAt(this, {kContent, kTitle}, Shown(title));
  CMacro::SelectComboItem(FindByTagPath(this, {kContent, kContents}), content);
}

std::string CPanelMessagePopup::Shown(const std::string& text) {
  std::string shown = text;
  CMacro::XmlStringSymbolCorrect(shown);
  return shown;
}

void CPanelMessagePopup::PlayOpenSound(ePopupStyle style) {
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(style == ePopupStyle_2 ? 6 : 5);
}

void CPanelMessagePopup::OpenPopupMessage(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                                          const std::string& text, uint32_t callbackId,
                                          ICallBackHandler* handler) {
  SetHandler(callbackId, handler);
  Select(style, buttons, title, kMessage);
  SetLabelAt(this, {kContent, kContents, kMessage, 1}, Shown(text));
  PlayOpenSound(style);
}

void CPanelMessagePopup::Answer(int result) {
  if (!Answers()) return;
  // Kept in a member because its address is handed on and read only after the popup has left, when
  // a local would be gone.
  result_ = result;
  CloseAndReport(handler_, callbackId_, &result_);
}
