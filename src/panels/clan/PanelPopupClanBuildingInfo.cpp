/*
 * Fills the labels of one style of the clan buildings' dialog with a building's name, text and
 * levels, and then switches to that style.
 */
#include "panels/clan/PanelPopupClanBuildingInfo.h"

#include "panels/kit/NodeText.h"

CPanelPopup_ClanBuildingInfo* CPanelPopup_ClanBuildingInfo::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_ClanBuildingInfo;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

void CPanelPopup_ClanBuildingInfo::OpenPopupPanel(int style, const std::string& name, const std::string& text, uint8_t level,
                                                  unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  SetLabelAt(this, {style, eName}, name);
  SetLabelAt(this, {style, eEffect}, text);
  SetLabelAt(this, {style, eLevel}, std::to_string(level));
  // The sum is an int, so level 255 prints 256 and does not wrap to 0.
  SetLabelAt(this, {style, eNextLevel}, std::to_string(level + 1));
  SetPopupStyle(style);
}
