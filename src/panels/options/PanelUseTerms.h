#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/LogInScene.h"
#include "panels/kit/KitPanel.h"

// The terms of use and the personal-information policy side by side, paged. In log-in mode the
// player must tick both agrees before confirm works, and confirming saves the agreement and
// reports kAccepted; in options mode (as the registry makes it) the agrees are disabled and
// confirm or back shows the options panel again.
class CPanelUseTerms : public CKitPanel, public IUseTermsPanel {
 public:
  static constexpr const char* kLayout = "useterms/paneluserterms.xml";
  static constexpr const char* kTermsFile = "useterms/useterms.xml";
  static constexpr const char* kPolicyFile = "useterms/personalinfopolicy.xml";
  enum eTag {
    eContent = 1000,
    eTermsView = 1100,
    eTermsAgreeRow = 1150,
    eTermsAgree = 1151,
    ePolicyView = 1200,
    ePolicyAgreeRow = 1250,
    ePolicyAgree = 1251,
    eConfirmMenu = 1300,
    eTermsLabel = 100,
    ePolicyLabel = 101
  };
  enum eControl : uint16_t {
    eTermsPrev = 1,
    eTermsAgreeControl,
    eTermsNext,
    ePolicyPrev,
    ePolicyAgreeControl,
    ePolicyNext,
    eConfirm
  };

  static CPanelUseTerms* create(CSceneBase* scene, bool logIn);
  bool initWithSceneBase(CSceneBase* scene, bool logIn);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void OpenForLogIn(ICallBackHandler* handler) override;

  void OnUseTermsPrev(engine::Ref* sender);
  void OnUseTermsAgree(engine::Ref* sender);
  void OnUseTermsNext(engine::Ref* sender);
  void OnPersnalInfoPolicyPrev(engine::Ref* sender);
  void OnPersnalInfoPolicyAgree(engine::Ref* sender);
  void OnPersnalInfoPolicyNext(engine::Ref* sender);
  void OnConfirm(engine::Ref* sender);
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

 private:
  // One side: its pages, the page shown and the agreement.
  struct Side {
    std::vector<std::string> pages;
    uint8_t page = 0;
    bool agreed = false;
  };

  void ApplyMode();
  void LoadUseTerms();
  void Refresh(const Side& side, int view, int label);
  void Turn(Side& side, int step, int view, int label);
  void Agree(Side& side, int row, int button);
  void ShowOptions();

  Side terms_;
  Side policy_;
  bool logIn_ = false;
  ICallBackHandler* handler_ = nullptr;  // not owned
};
