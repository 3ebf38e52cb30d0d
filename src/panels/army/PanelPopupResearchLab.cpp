/*
 * Opens the lab's message popup in two further forms beside the inherited one. The longer
 * OpenPopupMessage lets the inherited overload do the whole opening and only adds the second line,
 * while OpenPopupNotEnough runs the steps itself: receiver, selection of the not-enough contents,
 * texts, icon, then sound.
 */
#include "panels/army/PanelPopupResearchLab.h"

#include <climits>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kNotEnough = 2, kIcon = 3;

// UiText is given an int, so an id above INT_MAX would not fit; it yields an empty text instead.
std::string UiTextOf(uint32_t id) { return id <= INT_MAX ? UiText(static_cast<int>(id)) : std::string(); }

}  // namespace

CPanelPopup_ResearchLab* CPanelPopup_ResearchLab::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_ResearchLab;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

void CPanelPopup_ResearchLab::OpenPopupMessage(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                                               const std::string& text, const std::string& second,
                                               uint32_t callbackId, ICallBackHandler* handler) {
  OpenPopupMessage(style, buttons, title, text, callbackId, handler);
  SetLabelAt(this, {kContent, kContents, kMessage, 2}, Shown(second));
}

void CPanelPopup_ResearchLab::OpenPopupNotEnough(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                                                 const std::string& iconFrame, uint32_t firstText,
                                                 uint32_t secondText, uint32_t callbackId,
                                                 ICallBackHandler* handler) {
  SetHandler(callbackId, handler);
  Select(style, buttons, title, kNotEnough);
  engine::Node* notice = FindByTagPath(this, {kContent, kContents, kNotEnough});
  SetLabelAt(notice, {1}, Shown(UiTextOf(firstText)));
  SetLabelAt(notice, {2}, Shown(UiTextOf(secondText)));
  auto* icon = notice ? dynamic_cast<engine::Sprite*>(notice->getChildByTag(kIcon)) : nullptr;
  engine::Sprite* made = singleton<CResourceFileManager>::InstancePtr()->GetSprite(iconFrame.c_str());
  // The sprite fetched by name serves only as a source for its frame, which is put on the layout's
  // own icon so that the icon keeps its position and tag.
  if (icon && made && made->displayFrame()) icon->setDisplayFrame(made->displayFrame());
  PlayOpenSound(style);
}
