#pragma once

#include <cstdint>
#include <string>

#include "panels/army/PanelMessagePopup.h"

// The research lab's own message popup (layout "ui/xml/panelpopup_researchlab.xml", no tag):
// the training centre popup's nodes, with the message's second line 1300 > 1 > 2 and the
// not-enough notice 1300 > 2 (texts 1 and 2, icon 3). Titles and texts pass through the
// escapes of CMacro::XmlStringSymbolCorrect.
class CPanelPopup_ResearchLab : public CPanelMessagePopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_researchlab.xml";

  static CPanelPopup_ResearchLab* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return initPopup(scene, kLayout); }

  using CPanelMessagePopup::OpenPopupMessage;
  // With a second line (unchanged when the layout has no label for it).
  void OpenPopupMessage(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                        const std::string& text, const std::string& second, uint32_t callbackId,
                        ICallBackHandler* handler);
  // The two UI texts and the icon of the frame name (kept as loaded when there is no such frame).
  void OpenPopupNotEnough(ePopupStyle style, ePopupBtnStyle buttons, const std::string& title,
                          const std::string& iconFrame, uint32_t firstText, uint32_t secondText,
                          uint32_t callbackId, ICallBackHandler* handler);
};
