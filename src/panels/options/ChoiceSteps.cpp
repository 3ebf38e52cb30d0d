/*
 * Stateless helpers for building a layout, showing a popup, reading its result, restarting and
 * marking a choice. A failed layout or popup is told by the return value; a restart for which no
 * entry scene can be made leaves the running scene in place.
 */
#include "panels/options/ChoiceSteps.h"

#include "app/EntryScene.h"
#include "data/CallBackHandler.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "platform/Macro.h"
#include "platform/popups/PanelPopupSimple.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

bool BuildPackagedLayout(CControlLayer* panel, const char* layout) {
  if (CUIXmlParser::UIGenerateFromBuffer(panel, CMacro::GetFileFullPath(layout).c_str())) return true;
  engine::engineLog("Can not build layout - %s", layout);
  return false;
}

// The data is read as an int, so a sender must pass a pointer to one or null.
int PopupResult(const void* data) { return data ? *static_cast<const int*>(data) : 0; }

CPanelPopupSimple* AddSimplePopup(CSceneBase* scene) {
  if (!scene) return nullptr;
  // The old popup goes first, so it is gone even when making the new one fails.
  scene->removeChildByTag(CPanelPopupSimple::kTag);
  CPanelPopupSimple* popup = CPanelPopupSimple::create(scene);
  if (!popup) return nullptr;
  popup->setTag(CPanelPopupSimple::kTag);
  scene->addChild(popup);
  return popup;
}

void RestartAtEntryScene() {
  if (engine::Scene* entry = CEntryScene::scene()) engine::Director::instance().replaceScene(entry);
}

// A chosen index past the end leaves every item unselected.
void SelectOnly(const std::vector<engine::MenuItem*>& items, size_t chosen) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    if (i == chosen) {
      items[i]->selected();
    } else {
      items[i]->unselected();
    }
  }
}
