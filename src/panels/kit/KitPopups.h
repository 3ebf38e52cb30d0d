#pragma once

#include <initializer_list>
#include <string>

#include "engine/Geometry.h"
#include "platform/popups/PanelPopup.h"

class CPanelBase;
class CPanelPopup_Description;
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
