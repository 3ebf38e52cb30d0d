#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/Geometry.h"
#include "platform/popups/PanelPopup.h"

class CPanelBase;
class CPanelPopup_Description;
class IPanelShopCategory;
class CSceneBase;
class ICallBackHandler;

// The generic popup (tag 400047) on the scene layer, answering `handler` with `callbackId`
// (a null second text leaves its label as it is). Null without a layer or when it cannot be
// made; an open one of the tag is replaced.
CPanelPopup* OpenPopup(CSceneBase* layer, CPanelPopup::ePopupStyle style, const std::string& title,
                       const std::string& text, const char* second, unsigned long callbackId,
                       ICallBackHandler* handler);

// The panel registered under the tag, made for the scene layer (with the registration's
// arguments), tagged and added to it; null (nothing added) without a layer or a registration:
// a panel of a family not built is skipped.
CPanelBase* OpenRegisteredPanel(CSceneBase* layer, int tag, std::initializer_list<int> arguments = {});

// The description bubble (tag 400035) at a world point on the scene layer; an open one is
// replaced. Null without a layer or when it cannot be made.
CPanelPopup_Description* OpenDescriptionAt(CSceneBase* layer, const std::string& title,
                                           const std::string& text, engine::Vec2 point);

// What an opening does to the base camp bottom menu's battle button (SetBattleBtnState).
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

// The bottom menu's battle button on the scene, when the menu is there.
void SetBattleButton(CSceneBase* scene, bool set);

// The shop (tag 400019) turned to the category: an open one is turned in place; otherwise one
// is opened in place of the scene's panels (OpenInPlaceOfPanels with the button as asked).
// Null when the layer holds another node at the tag or no shop can be made.
IPanelShopCategory* OpenShopAt(CSceneBase* layer, uint8_t category, eBattleButton button);

// The not-enough-gold popup (style 6, title UI text 105, text system text 3302), answering
// `handler` with `callbackId`; as OpenPopup.
CPanelPopup* OpenGoldShortage(CSceneBase* layer, unsigned long callbackId, ICallBackHandler* handler);
