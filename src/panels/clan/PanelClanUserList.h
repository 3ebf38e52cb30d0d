#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampClanPanels.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CClanUserMenuItem;
class CCScrollMenu;
class CPanelPopup_Clan;

// The joined members of the player's clan, the master first, then by grade and, within one,
// the highest level first. By mode the player looks at a member's representative unit, bans a
// member, entrusts the master role or changes a member's grade, each through the clan dialog and
// a request whose reply rebuilds the list. The back key goes to the opener's handler when one
// was given, else to a new clan main.
class CPanelClanUserList : public CKitPanel, public IPanelClanUserList {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanuserlist.xml";
  enum eMode : uint8_t { eMembers = 0, eBan, eMandate, eGradeChange };
  enum eTag : int { eContent = 1000, eButtonGroup = 1100, eButtonSwitch = 1110, eListGroup = 1200, eList = 1210, eTitleSwitch = 2000 };
  enum eControl : uint16_t { eUserItem = 2, eMoreInfo, eBanButton, eMandateButton, eGradeButton };
  enum eCallback : unsigned long {
    kBanQuestionId = 1, kMandateQuestionId = 2, kMandatedId = 3, kGradeChoiceId = 4, kGradeChangedId = 5, kBannedId = 6
  };

  static CPanelClanUserList* create(CSceneBase* scene, eMode mode, ICallBackHandler* backHandler = nullptr);
  bool initWithSceneBase(CSceneBase* scene, eMode mode, ICallBackHandler* backHandler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void SetListMode(eMode mode);
  // Asks for the members' unit art; the rows are rebuilt when it is in.
  void UpdateList();
  void onUserItemSelected(engine::Ref* sender);
  void onMoreInfo(engine::Ref* sender);
  void onBanMember(engine::Ref* sender);
  void onMandate(engine::Ref* sender);
  void onGradeChange(engine::Ref* sender);
  void MemberBanComplete() override;
  void MemberGradeChange(uint8_t grade) override;
  void MasterMandateComplete() override;

  eMode Mode() const { return mode_; }
  CClanUserMenuItem* Selected() const { return selected_; }
  const std::vector<CClanUserMenuItem*>& Rows() const { return rows_; }

 private:
  // The rows anew from the member map; the selection goes with the old rows.
  void RebuildRows();
  CPanelPopup_Clan* OpenClanDialog(unsigned long callbackId, int tag = 0);
  void Refreshed();

  eMode mode_ = eMembers;
  CCScrollMenu* list_ = nullptr;
  CClanUserMenuItem* selected_ = nullptr;  // a row of the list, not owned
  std::vector<CClanUserMenuItem*> rows_;   // in display order; the list owns them
  ICallBackHandler* backHandler_ = nullptr;  // not owned
  // The grade dialog until it has reported: its choice is read in the report.
  engine::RefPtr<CPanelPopup_Clan> gradeDialog_;
  CUnitArtGate art_{this};
};
