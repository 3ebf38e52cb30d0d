#pragma once

// Small node helpers the battle panels share.

#include <string>

class CBattleScene;
class CPanelBase;
class CSceneBase;
class ICallBackHandler;
namespace engine {
class Node;
}

namespace battle_panels {

// The first node below `root` (depth first) with the tag; null when none.
engine::Node* FindNode(engine::Node* root, int tag);
// Enables or disables every menu item below `root`.
void EnableItems(engine::Node* root, bool enabled);
// Enables or disables the menu item tagged `tag` below `root`; nothing when it is missing.
void EnableItem(engine::Node* root, int tag, bool enabled);
// The label tagged `tag` below `root` shows the text; nothing when it is missing.
void SetLabel(engine::Node* root, int tag, const std::string& text);

// The battle scene a panel was opened by; null for any other.
CBattleScene* BattleSceneOf(CSceneBase* scene);
// Binds the panel to the scene and builds it from its layout file, the anchor point kept for
// position: the battle scene, or null when the scene is none or the layout cannot be built.
CBattleScene* InitFromLayout(CPanelBase& panel, CSceneBase* scene, const char* layout);

// A message box of the style over the scene (tag 400047, z-order 100) reporting 1 or 2 with the
// callback id; the texts come from the UI and system tables (missing ones are empty).
void OpenPopup(CBattleScene& scene, int style, unsigned short uiTitle, unsigned short systemText,
               unsigned long callbackId, ICallBackHandler* handler);

}  // namespace battle_panels
