#pragma once

#include <cstdint>
#include <string>

#include "panels/clan/ClanStyledPopup.h"

// The clan buildings' dialog: a message (style 1) or a building's upgrade (style 2).
class CPanelPopup_ClanBuildingInfo : public CClanStyledPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_clanbuildinginfo.xml";
  enum ePopupStyle : int { eStyleMessage = 1, eStyleUpgrade = 2 };
  enum eTag : int { eName = 105, eEffect = 106, eLevel = 107, eNextLevel = 108 };

  static CPanelPopup_ClanBuildingInfo* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return InitWithLayout(scene, kLayout); }

  using CClanStyledPopup::OpenPopupPanel;
  // The upgrade of a building from `level` to the next.
  void OpenPopupPanel(int style, const std::string& name, const std::string& text, uint8_t level, unsigned long callbackId,
                      ICallBackHandler* handler);
};
