/*
 * Fills one prepared layout node per message and turns the pressed button into an answer.
 * Initialisation generates the nodes from the layout file. Each opening method then goes through
 * Open, which stores the callback, switches the style and sets the title, and adds its own labels
 * to the node it gets back. Presses reach onOk and onCancel through the control ids registered in
 * HandlerRegisterStep.
 */
#include "platform/popups/PanelPopup.h"

#include <string>

#include "data/Singleton.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "platform/Macro.h"
#include "platform/popups/Placement.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "ui/UIGenerator.h"
#include "ui/UIXmlParser.h"

namespace {

// Null becomes an empty string first, as a std::string must not be built from a null pointer; the
// replacement then works in place on the copy.
std::string Corrected(const char* text) {
  std::string corrected = text ? text : "";
  CMacro::XmlStringSymbolCorrect(corrected);
  return corrected;
}

void PlaySound(unsigned char n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(n); }

}  // namespace

CPanelPopup* CPanelPopup::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup::onOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup::onCancel));
}

void CPanelPopup::SetPopupStyle(ePopupStyle style) { CMacro::SelectComboItem(this, style); }

// Returns the style's node, or null when there is no child with that tag. The callback is stored
// before the lookup, so it is set even then.
engine::Node* CPanelPopup::Open(ePopupStyle style, const char* title, unsigned long callbackId,
                                ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  SetPopupStyle(style);
  engine::Node* node = getChildByTag(style);
  if (node) SetChildLabel(node, eTitle, title ? title : "");
  return node;
}

void CPanelPopup::OpenPopupPanel(ePopupStyle style, const char* title, const char* text,
                                 const char* second, unsigned long callbackId,
                                 ICallBackHandler* handler) {
  if (engine::Node* node = Open(style, title, callbackId, handler)) {
    SetChildLabel(node, eText, Corrected(text));
    if (second) SetChildLabel(node, eSecond, Corrected(second));
  }
  // A question plays sound 6, the other styles 5, also when the style's node was not found.
  PlaySound(style == ePopupStyle_Question ? 6 : 5);
}

void CPanelPopup::OpenPopupPanel(engine::Node*, ePopupStyle style, const char* title,
                                 const char* text, unsigned long callbackId,
                                 ICallBackHandler* handler, uint32_t first, uint32_t second) {
  if (engine::Node* node = Open(style, title, callbackId, handler)) {
    SetChildLabel(node, eText, Corrected(text));
    SetChildLabel(node, eSecond, std::to_string(first));
    SetChildLabel(node, eThird, std::to_string(second));
  }
  PlaySound(style == ePopupStyle_Question ? 6 : 5);
}

void CPanelPopup::OpenPopupIcon(const char* title, const char* text, const char* iconFrame,
                                unsigned long callbackId, ICallBackHandler* handler) {
  if (engine::Node* node = Open(ePopupStyle_GoldPayment, title, callbackId, handler)) {
    SetChildLabel(node, eText, text ? text : "");
    if (engine::Sprite* icon = CUIGenerator::CreateSprite(node, 0, 50, 60, 0, 0, 50, 50, iconFrame)) {
      node->addChild(icon, 10);
    }
  }
  PlaySound(6);
}

void CPanelPopup::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Target 80, say, selects style 1, then child 104 of that node, then the first of its children;
// the empty check is needed because front() on an empty container is undefined. A target other
// than these three gives style 0 and so null.
engine::Node* CPanelPopup::FindChild(int target) {
  const int style = target == 14 ? ePopupStyle_Question
                    : target == 73 || target == 80 ? ePopupStyle_Notice
                                                   : 0;
  engine::Node* node = style ? getChildByTag(style) : nullptr;
  engine::Node* buttons = node ? node->getChildByTag(eButtons) : nullptr;
  if (!buttons) return nullptr;
  if (style == ePopupStyle_Question) return buttons->getChildByTag(2);
  return buttons->getChildren().empty() ? nullptr : buttons->getChildren().front();
}
