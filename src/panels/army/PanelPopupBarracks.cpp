/*
 * Builds the sale popup from its layout, binds its two buttons and, once OpenPopupPanel is called,
 * turns it into one of its styles. The receiver of the answer is stored first, then the root's
 * children are walked: the one tagged with the style is shown and filled, the others are hidden.
 */
#include "panels/army/PanelPopupBarracks.h"

#include "data/Singleton.h"
#include "panels/kit/NodeText.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "ui/UIXmlParser.h"

CPanelPopupBarracks* CPanelPopupBarracks::create(CSceneBase* scene) {
  auto* popup = new CPanelPopupBarracks;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopupBarracks::initWithSceneBase(CSceneBase* scene) {
  if (!CPopupPanel::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  setOpacity(100);
  return true;
}

void CPanelPopupBarracks::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopupBarracks::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopupBarracks::OnCancel));
}

void CPanelPopupBarracks::OpenPopupPanel(eBarracksPopupStlye style, const std::string& title, const std::string& text,
                                         unsigned long callbackId, ICallBackHandler* handler, uint32_t number) {
  SetAnswer(callbackId, handler);
  for (engine::Node* child : getChildren()) {
    // The loop goes on after a match, so opening again in another style hides the child shown
    // before; without a match no child shows, yet the sound still plays.
    const bool shown = child->getTag() == style;
    child->setVisible(shown);
    if (!shown) continue;
    std::string corrected = text;
    CMacro::XmlStringSymbolCorrect(corrected);
    SetLabelAt(child, {eTitle}, title);
    SetLabelAt(child, {eText}, corrected);
    SetLabelAt(child, {eNumber}, std::to_string(number));
  }
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(5);
}
