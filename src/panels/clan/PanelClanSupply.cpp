/*
 * Loads the reward popup and fills its labels by tag path, so UpdateInfo has an effect only after
 * the layout is in place.
 */
#include "panels/clan/PanelClanSupply.h"

#include <string>

#include "engine/MenuItem.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"

CPanelClanSupply* CPanelClanSupply::create(CSceneBase* scene) {
  auto* panel = new CPanelClanSupply;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelClanSupply::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  return true;
}

void CPanelClanSupply::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelClanSupply::OnClose));
}

void CPanelClanSupply::UpdateInfo(uint16_t attendanceCount, uint8_t, const uint32_t (&gains)[5]) {
  SetLabelAt(this, {eContent, eCountText}, FormatUiText(12992, {int(attendanceCount)}));
  SetLabelAt(this, {eContent, eCount}, std::to_string(attendanceCount));
  // Gain i goes to the label tagged eFirstGain + i, which is 1003 for the first and 1007 for the
  // fifth; the layout must keep these tags consecutive.
  for (int i = 0; i < 5; ++i) SetLabelAt(this, {eContent, eFirstGain + i}, std::to_string(gains[i]));
}
