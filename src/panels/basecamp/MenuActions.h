#pragma once

#include <functional>

class CPanelBase;
class CSceneBase;

// How the base camp's menus change what is open on the scene layer.

// What an opening does to the bottom menu's battle button (IPanelBottomMenu::SetBattleBtnState).
enum class eBattleButton { Keep, Off, On };

// The panel registered under the tag made for the scene; then, in order, the battle button set
// as asked, the scene's open panels closed, `prepare` run on the panel, the panel tagged and
// added. Null and nothing changed when no layer is given or the panel cannot be made (a family
// not built yet).
CPanelBase* OpenInPlaceOfPanels(CSceneBase* scene, int tag,
                                eBattleButton button = eBattleButton::Keep,
                                const std::function<void(CPanelBase*)>& prepare = {});

// The scene's own panel stack, closed newest first (CloseAllOpenedPanel); frame menus stay.
void CloseOpenedPanels(CSceneBase* scene);

// True when the layer is the base camp scene's own (some menu buttons act only there).
bool IsBaseCamp(const CSceneBase* scene);

// True while the base camp's panel stack holds a panel; other layers keep no stack (false).
bool AnyPanelOpen(const CSceneBase* scene);

// The bottom menu's battle button on the scene, when the menu is there.
void SetBattleButton(CSceneBase* scene, bool set);
