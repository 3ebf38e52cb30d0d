#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

class CPanelPopup_Clan;

// The clan's administration menu: admission, grade changes, settings, banning, entrusting the
// master role, disbanding, leaving and the buildings, each working by the player's grade. It
// runs leaving and disbanding to their end and clears the player's clan state. The screens it
// opens hide it and the clan main until they report back (CallbackMethod(1)).
class CPanelClanManagement : public CKitPanel, public IPanelClanManagement {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanmanagement.xml";
  enum eMode : uint8_t { eMaster = 0, eGrade1, eGrade2, eOther };
  enum eTag : int { eContent = 1000, eTitle = 1001, eGroup = 1100, eMasterSet = 1110, eMemberSet = 1120, eBadge = 4000 };
  enum eControl : uint16_t {
    eAdmission = 1, eGradeChange, eSetting, eBanMember, eMandate, eDismiss, eSecession, eBuildingDevelop, eOkButton, eCancelButton
  };
  enum eCallback : unsigned long {
    kScreenClosedId = 1, kBreakQuestionId = 4, kBreakConfirmId = 5, kDisbandedId = 6, kLeaveQuestionId = 7, kLeftId = 8
  };
  // The member list's modes by the management button that opens it.
  enum eUserListMode : int { eListBan = 1, eListMandate = 2, eListGrade = 3 };

  static CPanelClanManagement* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { Close(); }
  void CallbackMethod(unsigned long id, void* data) override;

  // The mode of the player's own record: grades 0 to 2 their own, others and no record 3.
  static eMode ModeOfOwnGrade();
  void SetManagementMode(eMode mode);
  void NotifyAdmission(bool on);
  void CheckAdmissionNotify();
  void SecessionComplete() override;
  void DismissComplete() override;

  void onAdmission(engine::Ref* sender);
  void onGradeChange(engine::Ref*) { OpenUserList(eListGrade); }
  void onSetting(engine::Ref* sender);
  void onBanMember(engine::Ref*) { OpenUserList(eListBan); }
  void onMandate(engine::Ref*) { OpenUserList(eListMandate); }
  void onDismiss(engine::Ref* sender);
  void onSecession(engine::Ref* sender);
  void onBuildingDevelop(engine::Ref* sender);
  void onOK(engine::Ref*) { Close(); }
  void onCancel(engine::Ref*) { Close(); }

  eMode Mode() const { return mode_; }

 private:
  // Hides this panel and the clan main while the opened screen is shown.
  void HideForScreen(CPanelBase* screen, int tag);
  void OpenUserList(eUserListMode mode);
  void OpenClanDialog(unsigned long callbackId, void (CPanelPopup_Clan::*open)(), int tag = 0);
  void ShowWithMain(bool shown);
  void CleanUp();

  eMode mode_ = eOther;
};
