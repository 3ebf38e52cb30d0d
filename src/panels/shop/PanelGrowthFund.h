#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// The growth fund (tag 400111): bought once for 870 gold from VIP level 3, it pays a reward at
// each of the player levels 10 to 60. The panel shows whether it can be bought and the state of
// each of the six rewards, and sends the purchase and the claims; the server decides the
// rewards. It keeps no state of its own but reads the player's.
class CPanelGrowthFund : public CKitPanel, public IPanelGrowthFund {
 public:
  static constexpr const char* kLayout = "ui/xml/panelgrowthfund.xml";
  static constexpr uint32_t kPrice = 870;
  static constexpr uint8_t kSteps = 6;
  static constexpr uint8_t kFirstVipLevel = 3;
  enum eTag { eContent = 1000, eBoughtMark = 1010, eBuyMenu = 1100, eBuyButton = 1110, eRows = 1200, eFirstRow = 1210 };
  enum eCallback : unsigned long { ePurchaseAsked = 1, eGoldShortage = 2 };
  // What CheckPurchaseStatus gives.
  enum ePurchaseStatus : uint8_t { eBuyable = 0, eBought = 1, eNotAvailable = 2 };
  // What CheckRewardStatus gives.
  enum eRewardStatus : uint8_t {
    eReady = 0, eNoStep = 1, eVipTooLow = 2, eNotBought = 3, eLevelTooLow = 4, eTaken = 5
  };

  static CPanelGrowthFund* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;

  static uint8_t CheckPurchaseStatus();
  static uint8_t CheckRewardStatus(uint8_t step);
  void UpdatePurchaseStatus();
  void UpdateRewardStatus();

  void OnCancel(engine::Ref* sender);
  void OnPurchase(engine::Ref* sender);
  // A row's receive button: its row (the button's parent's parent) names the step.
  void OnReward(engine::Ref* sender);

  void PurchaseComplete() override;
  // A step above 5 is dropped (logged).
  void RewardComplete(uint8_t step) override;

 private:
  void MakeRewardButton();
};
