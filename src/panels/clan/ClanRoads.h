#pragma once

#include <cstdint>

#include "ui/SceneBase.h"

class CClanUserMenuItem;
class CPanelBase;
class ICallBackHandler;

// The road back from a clan screen: the opener hears CallbackMethod(1) when the screen was
// opened with one; otherwise a new clan main opens on the screen's scene. Then the screen
// closes.
void LeaveToClanMain(CPanelBase* screen, ICallBackHandler* opener = nullptr);

// The shop level: clan building 0's own level, the one the row draws read too (the clan's
// separate shop levels are never written by any reply).
unsigned ClanShopLevel();

// A list's selection after a tap on `tapped`: the old selection is shown unselected; the selected
// row tapped again clears the selection, another row becomes it and is shown selected.
template <class Row>
Row* ToggleSelection(Row* selected, Row* tapped) {
  if (selected) selected->unselected();
  if (tapped == nullptr || tapped == selected) return nullptr;
  tapped->selected();
  return tapped;
}

// The stat sheet of a member's representative unit (through the registry), with UI sound 4.
void OpenMemberUnitInfo(CSceneBase* scene, const CClanUserMenuItem& row);

// The clan panel of the type open on the scene under the tag, or null.
template <class Panel>
Panel* OpenClanPanel(CSceneBase* scene, int tag) {
  return scene ? dynamic_cast<Panel*>(scene->getChildByTag(tag)) : nullptr;
}
