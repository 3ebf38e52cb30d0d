#pragma once

#include <cstdint>

#include "panels/social/RewardConfirmPopup.h"

// The confirmation before one daily quest's reward is taken: the reward item's icon and amount
// (timed goods in whole days). Confirm reports 1, Close (and the back key) 2, with the opener's
// callback id.
class CPanelPopup_DailyQuest : public CRewardConfirmPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_dailyquest.xml";
  enum eControl : uint16_t { eCloseControl = 1, eConfirmControl };
  enum eTag : int { eContent = 1, eIcon = 100, eAmount = 110, eMessage = 111 };

  static CPanelPopup_DailyQuest* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void OpenReceiveReward(uint16_t item, unsigned long callbackId, ICallBackHandler* handler);
};
