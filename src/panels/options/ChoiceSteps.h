#pragma once

#include <cstddef>
#include <vector>

class CControlLayer;
class CPanelPopupSimple;
class CSceneBase;
class ICallBackHandler;
namespace engine {
class MenuItem;
}

// The steps the two choice panels share.

// Builds the packaged layout into the panel; false (logged) when it cannot be built.
bool BuildPackagedLayout(CControlLayer* panel, const char* layout);
// The popup result a report carries (ePopupResult_*), 0 without data.
int PopupResult(const void* data);
// A fresh simple popup (tag 400112, replacing an open one) added to the scene; null without a
// scene or when it cannot be made.
CPanelPopupSimple* AddSimplePopup(CSceneBase* scene);
// The client restarts in the saved settings: a new entry scene replaces the running one.
void RestartAtEntryScene();
// Shows the item at `chosen` selected and every other item unselected (null items skipped).
void SelectOnly(const std::vector<engine::MenuItem*>& items, size_t chosen);
