#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

class CClanUserMenuItem;
class CCScrollMenu;

// The players who applied to join the clan: an officer accepts the selected one after a
// confirmation, rejects at once, or looks at the applicant's representative unit. The back key
// goes to the opener's handler.
class CPanelClanAdmission : public CKitPanel, public IPanelClanAdmission {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanadmission.xml";
  enum eTag : int { eContent = 1000, eListGroup = 1200, eList = 1210 };
  enum eControl : uint16_t { eUserItem = 1, eMoreInfo, eJoinDeny, eJoinAdmission };
  enum eCallback : unsigned long { kAcceptQuestionId = 1, kAcceptedId = 2, kRejectedId = 3 };

  static CPanelClanAdmission* create(CSceneBase* scene, ICallBackHandler* backHandler);
  bool initWithSceneBase(CSceneBase* scene, ICallBackHandler* backHandler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  // Rebuilds the rows of the applicants (join status 2) in member-map order; the selection is
  // cleared with the rows it pointed at.
  void UpdateList();
  void UpdateClanManageNotify();
  void onUserItemSelected(engine::Ref* sender);
  void onMoreInfo(engine::Ref* sender);
  void onJoinDeny(engine::Ref* sender);
  void onJoinAdmission(engine::Ref* sender);
  void AcceptJoin() override;
  void RejectJoin() override;
  void AcceptJoinError() override;

  CClanUserMenuItem* Selected() const { return selected_; }

 private:
  void OpenApplyDialog(unsigned long callbackId, int systemText);

  CCScrollMenu* list_ = nullptr;
  CClanUserMenuItem* selected_ = nullptr;    // a row of the list, not owned
  ICallBackHandler* backHandler_ = nullptr;  // not owned
};
