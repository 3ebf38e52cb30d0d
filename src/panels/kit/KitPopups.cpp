#include "panels/kit/KitPopups.h"

#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopupDescription.h"
#include "ui/SceneBase.h"

namespace {

// The layer holds one panel per tag: a new one takes the old one's place.
void PlaceTagged(CSceneBase* layer, engine::Node* panel, int tag) {
  if (engine::Node* old = layer->getChildByTag(tag)) old->removeFromParent();
  panel->setTag(tag);
  layer->addChild(panel);
}

}  // namespace

CPanelPopup* OpenPopup(CSceneBase* layer, CPanelPopup::ePopupStyle style, const std::string& title,
                       const std::string& text, const char* second, unsigned long callbackId,
                       ICallBackHandler* handler) {
  if (layer == nullptr) return nullptr;
  CPanelPopup* popup = CPanelPopup::create(layer);
  if (popup == nullptr) return nullptr;
  popup->OpenPopupPanel(style, title.c_str(), text.c_str(), second, callbackId, handler);
  PlaceTagged(layer, popup, CPanelPopup::kTag);
  return popup;
}

CPanelPopup_Description* OpenDescriptionAt(CSceneBase* layer, const std::string& title,
                                           const std::string& text, engine::Vec2 point) {
  if (layer == nullptr) return nullptr;
  CPanelPopup_Description* bubble = CPanelPopup_Description::create(layer, title, text, point);
  if (bubble == nullptr) return nullptr;
  PlaceTagged(layer, bubble, CPanelPopup_Description::kTag);
  return bubble;
}

CPanelBase* OpenRegisteredPanel(CSceneBase* layer, int tag, std::initializer_list<int> arguments) {
  if (layer == nullptr) return nullptr;
  CPanelBase* panel = CPanelRegistry::Instance().Create(tag, layer, arguments);
  if (panel == nullptr) return nullptr;
  panel->setTag(tag);
  layer->addChild(panel);
  return panel;
}
