/*
 * Shared helpers that let battle panels reach layout nodes by tag, build themselves from a layout
 * file and open message boxes. The lookups tolerate gaps: a null root, a missing tag or a node of
 * another type leaves the call without effect, so callers need no checks of their own.
 */
#include "panels/battle/PanelNodes.h"

#include "battlescene/scene/BattleScene.h"
#include "data/DataFileLoader.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "platform/Macro.h"
#include "platform/popups/PanelPopup.h"
#include "ui/PanelBase.h"
#include "ui/UIXmlParser.h"

namespace battle_panels {
namespace {

constexpr int kPopupZOrder = 100;

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// The root itself is not tested. A match deep below the first child wins over a match on the
// second child, so tags should be unique below the root.
engine::Node* FindNode(engine::Node* root, int tag) {
  if (!root) return nullptr;
  for (engine::Node* child : root->getChildren()) {
    if (child->getTag() == tag) return child;
    if (engine::Node* found = FindNode(child, tag)) return found;
  }
  return nullptr;
}

void EnableItems(engine::Node* root, bool enabled) {
  if (!root) return;
  for (engine::Node* child : root->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
    // Goes on below menu items too, so items nested in other items are switched as well.
    EnableItems(child, enabled);
  }
}

void EnableItem(engine::Node* root, int tag, bool enabled) {
  // dynamic_cast turns a null node or a wrong type into null, so one test covers both.
  if (auto* item = dynamic_cast<engine::MenuItem*>(FindNode(root, tag))) item->setEnabled(enabled);
}

void SetLabel(engine::Node* root, int tag, const std::string& text) {
  if (auto* label = dynamic_cast<engine::LabelProtocol*>(FindNode(root, tag))) label->setString(text);
}

CBattleScene* BattleSceneOf(CSceneBase* scene) { return dynamic_cast<CBattleScene*>(scene); }

CBattleScene* InitFromLayout(CPanelBase& panel, CSceneBase* scene, const char* layout) {
  CBattleScene* battle = BattleSceneOf(scene);
  // The qualified call bypasses the virtual override; the panels' own overrides call this
  // function, so a virtual call would recurse without end.
  if (!battle || !panel.CPanelBase::initWithSceneBase(scene)) return nullptr;
  if (!CUIXmlParser::UIGenerateFromXml(&panel, CMacro::GetAppicationFileFullPath(layout).c_str())) {
    return nullptr;
  }
  panel.ignoreAnchorPointForPosition(false);
  return battle;
}

void OpenPopup(CBattleScene& scene, int style, unsigned short uiTitle, unsigned short systemText,
               unsigned long callbackId, ICallBackHandler* handler) {
  CPanelPopup* popup = CPanelPopup::create(&scene);
  if (!popup) return;
  const CDataFileLoader* loader = scene.Services().loader;
  popup->OpenPopupPanel(static_cast<CPanelPopup::ePopupStyle>(style),
                        TextOrEmpty(loader ? loader->GetUIString(uiTitle) : nullptr),
                        TextOrEmpty(loader ? loader->GetSystemString(systemText) : nullptr),
                        nullptr, callbackId, handler);
  // Removing the previous popup under the same tag keeps at most one open; the new one replaces
  // it.
  scene.removeChildByTag(CPanelPopup::kTag);
  scene.addChild(popup, kPopupZOrder, CPanelPopup::kTag);
}

}  // namespace battle_panels
