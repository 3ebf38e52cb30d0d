#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPanel.h"
#include "platform/RuntimeBridge.h"

// The base camp's options: settings (music, effects, push notices, the unit-upgrade notice and
// the openers of the language, quality, terms and credits), account linking with an outside
// sign-in, and the coupon. Confirm saves the edited copy; close and back drop it. A sign-in that
// succeeds while another request holds the lock is linked once the lock frees, while the panel
// is open; a panel that leaves by any road ends the credits and withdraws from the bridge.
class CPanelOption : public CKitPanel, public IPanelIntegrate, public CAuthorizationCallback {
 public:
  static constexpr const char* kLayout = "ui/xml/paneloption.xml";
  static constexpr int kCreditsTag = 400022;
  static constexpr float kCreditsSeconds = 52;
  static constexpr uint8_t kTutorial = 16;
  static constexpr int kAccountTabTarget = 84;
  enum eTag {
    eContent = 1000,
    eTabMenu = 1100,
    eSettingTabButton = 1101,
    eAccountTabButton = 1102,
    eSettingPage = 1200,
    eToggleRow = 1210,
    ePushToggle = 1211,
    eMusicToggle = 1212,
    eUpgradeToggle = 1213,
    eEffectToggle = 1214,
    eAccountPage = 1300,
    eLinkRow = 1310,
    eFacebookButton = 1311,
    eGoogleButton = 1312,
    eCouponPage = 1400
  };
  enum eControl : uint16_t {
    eCloseControl = 1, eConfirmControl, eSettingTab, eAccountTab, eCouponControl,
    eNotification = 10, eBGM, eUnitUpgradeNotify, eSoundEffect, eCredit, ePolicy, eLanguage,
    eGraphicQuality, eAchievement, eCustomerService,
    eFacebook = 30, eGoogle
  };
  enum eAccountType : int { eFacebookAccount = 2, eGoogleAccount = 3 };
  // Answers the panel hears: the coupon popup's close and a touch on the credits.
  enum eCallback : unsigned long { eCouponClosed = 1, eCreditsTouched = 2 };

  static CPanelOption* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  // Tutorial target 84: the account tab.
  engine::Node* FindChild(int target) override;

  void ShowOptionTabAtIndex(uint8_t index);
  uint8_t GetTabIndex() const { return tab_; }
  void LoadSettingInfo();
  void IntegrateSuccess() override;
  void CallbackAuthorization(int target, int code, const std::string& first,
                             const std::string& second) override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;

  void OnClose(engine::Ref* sender);
  void OnConfirm(engine::Ref* sender);
  void OnSettingTab(engine::Ref* sender);
  void OnAccountTab(engine::Ref* sender);
  void OnCoupon(engine::Ref* sender);
  void OnNotification(engine::Ref* sender);
  void OnBGM(engine::Ref* sender);
  void OnUnitUpgradeNotify(engine::Ref* sender);
  void OnSoundEffect(engine::Ref* sender);
  void OnCredit(engine::Ref* sender);
  void OnPolicy(engine::Ref* sender);
  void OnLanguage(engine::Ref* sender);
  void OnGraphicQuality(engine::Ref* sender);
  void OnAchievement(engine::Ref* sender);
  void OnCustomerService(engine::Ref*) {}
  void OnLoginWithFacebook(engine::Ref* sender);
  void OnLoginWithGoogle(engine::Ref* sender);

  // Every open unit panel redraws its upgradable badges.
  void UpdateUnitSlotNotify();
  void RunCreditAction();
  void EndCreditAction();
  bool IsSignInBusy() const { return busy_; }
  bool IsLinkPending() const { return link_.IsPending(); }

 private:
  struct Edited {
    bool music = true;
    bool effect = true;
    bool push = true;
    bool upgradeNotice = true;
  };

  void SetToggle(int tag, bool on);
  void EnableLink(int tag, bool enabled);
  void SignIn(int accountType);
  void HideForChild(int tag);

  Edited edited_;
  uint8_t tab_ = 0;
  bool busy_ = false;
  int accountType_ = 0;
  std::string accountId_;  // never logged
  CPendingRequest link_{this};
};
