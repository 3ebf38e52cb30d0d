#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"
#include "state/Subscription.h"
#include "panels/kit/KitPopups.h"

// The bar across the top of the base camp (tag 400001, layout "ui/xml/paneltopmenu.xml"):
// nickname, level, experience and rank; gold and credit; TP and CP with the countdown to the
// next point; the VIP grade; the shop, purchase, post, option, VIP, daily quest and player
// buttons and four badges. Created once with the scene and never in its panel stack; while it
// is in the tree it restarts its recovery timers whenever the client state stores new points.
class CPanelTopMenu : public CKitPanel, public IPanelTopMenu {
 public:
  static constexpr int kTag = 400001;
  static constexpr uint8_t kGoldPage = 1;  // shop pages: 0 main, 1 gold, 2 credit
  static constexpr int kVipTag = 400068;
  static constexpr int kOptionTag = 400071;
  static constexpr const char* kLayout = "ui/xml/paneltopmenu.xml";
  // Popup callback ids of the purchases.
  enum eCallback : unsigned long { eConfirmTP = 0, eConfirmCP = 1, eGoldPage = 2 };
  enum ePending : uint8_t { ePendingNone = 0, ePendingTP = 3, ePendingCP = 4 };

  static CPanelTopMenu* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void UpdateInfo() override;
  void UpdateCredit();
  void UpdateGold();
  void UpdateTP();
  void UpdateCP();
  void UpdateVipGrade();
  void UpdatePlayer();

  void NotifyShop(bool on) override;
  void NotifyOption(bool on) override;
  void NotifyPost(bool on) override;
  void NotifyDailyQuest(bool on) override;
  void CheckNotifyDailyQuest();
  void CheckIsRemainDailyQuest() override;

  void CheckTPScheduler();
  void CheckCPScheduler();
  void UpdateTPRecoveryTime(float dt);
  void UpdateCPRecoveryTime(float dt);
  void SetTPRecoveryTime(int64_t seconds);
  void SetCPRecoveryTime(int64_t seconds);

  // Stale daily counters first ask the server (RQ_CheckVipSystemInfo) and stop; the scene calls
  // again after the reply (the re-entry never asks again). Then the limit notice or the price
  // question.
  void CheckPurchasableTP(bool shortage) override;
  void CheckPurchasableCP(bool shortage) override;
  uint8_t GetPendingKind() const { return pendingKind_; }
  bool GetPendingShortage() const { return pendingShortage_; }
  bool IsPending() const { return pending_ != 0; }

  void OnOpen_ShopSubCategory(uint8_t page);
  void SetBackButtonEnable(bool enabled);

  void OnOpenShop(engine::Ref*) { OnOpen_ShopSubCategory(0); }
  void OnChargingCredit(engine::Ref*) { OnOpen_ShopSubCategory(2); }
  void OnChargingGold(engine::Ref*) { OnOpen_ShopSubCategory(1); }
  void OnChargingTP(engine::Ref*) { CheckPurchasableTP(false); }
  void OnChargingCP(engine::Ref*) { CheckPurchasableCP(false); }
  void OnOpenPostBox(engine::Ref*);
  void OnOpenOption(engine::Ref*);
  void OnBackButtonClick(engine::Ref*);
  void OnOpenVipPanel(engine::Ref*);
  void OnOpenDailyQuest(engine::Ref*);
  void OnOpenPlayerInfo(engine::Ref*);

  // Popup answers: 0 confirms a TP purchase, 1 a CP purchase, 2 opens the shop's gold page.
  void CallbackMethod(unsigned long id, void* data) override;
  // 20 the back button, 77 the first child of node 6000.
  engine::Node* FindChild(int target) override;

  // Out of the scene's panel stack.
  void onEnter() override;
  void onExit() override;

 private:
  struct Recovery;
  static const Recovery kTacticRecovery;
  static const Recovery kCommandRecovery;
  void CheckScheduler(const Recovery& kind);
  void Tick(const Recovery& kind);
  // Counters reset before now: asks for fresh ones and says whether it asked.
  bool AskFreshCounters(ePending kind, bool shortage);
  void ConfirmTP();
  void ConfirmCP();

  uint8_t pendingKind_ = ePendingNone;
  bool pendingShortage_ = false;
  uint8_t pending_ = 0;
  // The point changes this panel hears while it is on screen; ended with it.
  Subscription pointTimer_;
};
