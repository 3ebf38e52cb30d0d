/*
 * Opens popups and panels on a scene layer and hands back the opened object, or null when it could
 * not be made. Message popups and description bubbles replace an open one with the same tag, while
 * registered panels are made by the registry from their tag. OpenInPlaceOfPanels also closes the
 * panels already open, and OpenShopAt builds on it unless a shop is there already. In each case
 * the new panel is created first, so a failed creation leaves the layer's panels as they were.
 */
#include "panels/kit/KitPopups.h"

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "panels/kit/PanelTexts.h"
#include "platform/PanelRegistry.h"
#include "platform/SceneHost.h"
#include "platform/popups/PanelPopupDescription.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

namespace {

// The layer holds one panel per tag: a new one takes the old one's place.
void PlaceTagged(CSceneBase* layer, engine::Node* panel, int tag) {
  // The old panel is looked up before the new one joins the layer; afterwards two children would
  // share the tag and the lookup could return either.
  if (engine::Node* old = layer->getChildByTag(tag)) old->removeFromParent();
  panel->setTag(tag);
  layer->addChild(panel);
}

constexpr int kGoldShortageTitle = 105;  // UI text
constexpr int kGoldShortageText = 3302;  // system text

}  // namespace

CPanelPopup* OpenPopup(CSceneBase* layer, CPanelPopup::ePopupStyle style, const std::string& title,
                       const std::string& text, const char* second, unsigned long callbackId,
                       ICallBackHandler* handler) {
  if (layer == nullptr) return nullptr;
  CPanelPopup* popup = CPanelPopup::create(layer);
  if (popup == nullptr) return nullptr;
  // The popup gets its style, texts and handler before it joins the layer, so it is already filled
  // when it enters the tree.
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
  // Unlike PlaceTagged, this does not remove a panel that already has the tag; a caller that wants
  // only one must see to that itself.
  layer->addChild(panel);
  return panel;
}

CPanelBase* OpenInPlaceOfPanels(CSceneBase* scene, int tag, eBattleButton button,
                                const std::function<void(CPanelBase*)>& prepare) {
  if (scene == nullptr) return nullptr;
  // Created before anything else is touched: for an unregistered tag or refused arguments the
  // battle button and the open panels stay unchanged.
  CPanelBase* panel = CPanelRegistry::Instance().Create(tag, scene);
  if (panel == nullptr) return nullptr;
  if (button != eBattleButton::Keep) SetBattleButton(scene, button == eBattleButton::On);
  // Comes before addChild, so the new panel is not yet among the scene's children when the others
  // are closed.
  CloseOpenedPanels(scene);
  // Runs while the panel is still outside the tree, so what the caller sets here is in place
  // before the panel's onEnter.
  if (prepare) prepare(panel);
  panel->setTag(tag);
  scene->addChild(panel);
  return panel;
}

void CloseOpenedPanels(CSceneBase* scene) {
  // The cast gives null for a null scene and for one that is no host, and then nothing is closed.
  if (auto* host = dynamic_cast<ISceneHost*>(scene)) host->CloseAllOpenedPanel();
}

void SetBattleButton(CSceneBase* scene, bool set) {
  if (scene == nullptr) return;
  // Without a bottom menu under that tag in the scene, the state is dropped and not remembered for
  // a later menu.
  if (auto* bottom =
          dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag))) {
    bottom->SetBattleBtnState(set);
  }
}

IPanelShopCategory* OpenShopAt(CSceneBase* layer, uint8_t category, eBattleButton button) {
  if (layer == nullptr) return nullptr;
  // A shop already open only changes its category: the other panels stay open and `button` is not
  // applied.
  if (engine::Node* open = layer->getChildByTag(IPanelShop::kTag)) {
    auto* shop = dynamic_cast<IPanelShopCategory*>(open);
    if (shop) shop->SetCategory(category);
    // Null if the node under the shop's tag does not offer the category interface, even though it
    // stays open.
    return shop;
  }
  IPanelShopCategory* shop = nullptr;
  // The lambda may capture the local `shop` by reference because it is called before
  // OpenInPlaceOfPanels returns. If no panel is made it does not run, and `shop` stays null.
  OpenInPlaceOfPanels(layer, IPanelShop::kTag, button, [&](CPanelBase* made) {
    shop = dynamic_cast<IPanelShopCategory*>(made);
    if (shop) shop->SetCategory(category);
  });
  return shop;
}

CPanelPopup* OpenGoldShortage(CSceneBase* layer, unsigned long callbackId, ICallBackHandler* handler) {
  return OpenPopup(layer, CPanelPopup::ePopupStyle_GoldShortage, UiText(kGoldShortageTitle),
                   SystemText(kGoldShortageText), nullptr, callbackId, handler);
}
