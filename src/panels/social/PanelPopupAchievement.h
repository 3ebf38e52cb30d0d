#pragma once

#include <cstdint>
#include <string>

#include "panels/social/RewardConfirmPopup.h"

// The confirmation of one achievement level's reward: a title, the item's icon and its amount.
// OK reports 1, Cancel (and the back key) 2, with the opener's callback id.
class CPanelPopup_Achievement : public CRewardConfirmPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_achievement.xml";
  enum eControl : uint16_t { eOkControl = 1, eCancelControl };
  enum eTag : int { eContent = 1, eTitle = 101, eIcon = 102, eText = 103 };

  static CPanelPopup_Achievement* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void OpenPopupPanel(const std::string& title, const std::string& iconFrame, const std::string& text,
                      unsigned long callbackId, ICallBackHandler* handler);
};
