/*
 * Lists the joined members and runs three actions on the selected one: ban, handing over the
 * master role and grade change. UpdateList requests the members' unit art, and the update-complete
 * callback then rebuilds the rows. Each action asks through a dialog, CallbackMethod sends the
 * request on OK, and a completion method later shows a confirmation. Closing that confirmation
 * comes back to CallbackMethod, which refreshes the list. The shared state is selected_, which a
 * rebuild clears, so the steps that use it test it first.
 */
#include "panels/clan/PanelClanUserList.h"

#include <algorithm>
#include <string>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanUserMenuItem.h"

namespace {

// A lower number is a higher grade, with the master at 0.
constexpr uint8_t kJoined = 1, kMasterGrade = 0, kLowestGrade = 5;
constexpr int kNoticeTitle = 110, kBannedTitle = 12911, kMandatedTitle = 12945;  // UI
constexpr int kNotChangeable = 12056, kBannedText = 12054, kMandatedText = 12055;  // system

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelClanUserList* CPanelClanUserList::create(CSceneBase* scene, eMode mode, ICallBackHandler* backHandler) {
  auto* panel = new CPanelClanUserList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, mode, backHandler));
}

bool CPanelClanUserList::initWithSceneBase(CSceneBase* scene, eMode mode, ICallBackHandler* backHandler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  backHandler_ = backHandler;
  list_ = FindAs<CCScrollMenu>(this, {eContent, eListGroup, eList});
  // Comes after the layout is loaded, since it switches nodes found in it by tag.
  SetListMode(mode);
  return true;
}

void CPanelClanUserList::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // Asked once in the tree: art already there completes at once, and the answer reaches a
  // panel only while it runs.
  UpdateList();
}

void CPanelClanUserList::HandlerRegisterStep() {
  RegisterHandler(eUserItem, engine::menuSelector(&CPanelClanUserList::onUserItemSelected));
  RegisterHandler(eMoreInfo, engine::menuSelector(&CPanelClanUserList::onMoreInfo));
  RegisterHandler(eBanButton, engine::menuSelector(&CPanelClanUserList::onBanMember));
  RegisterHandler(eMandateButton, engine::menuSelector(&CPanelClanUserList::onMandate));
  RegisterHandler(eGradeButton, engine::menuSelector(&CPanelClanUserList::onGradeChange));
}

void CPanelClanUserList::keyBackClicked() { LeaveToClanMain(this, backHandler_); }

void CPanelClanUserList::SetListMode(eMode mode) {
  mode_ = mode;
  CMacro::SelectComboItem(FindByTagPath(this, {eContent, eButtonGroup, eButtonSwitch}), mode);
  CMacro::SelectComboItem(getChildByTag(eTitleSwitch), mode);
}

void CPanelClanUserList::UpdateList() {
  // Only the art is requested here; the rows on screen stay until the update-complete callback
  // reaches RebuildRows.
  std::vector<uint16_t> units;
  for (const auto& [guid, member] : User().GetMyClanMembers()) {
    if (member.JoinStatus == kJoined) units.push_back(member.MainUnitSpecID);
  }
  art_.Request(units);
}

void CPanelClanUserList::RebuildRows() {
  // Both the selection and rows_ point at rows that are about to be removed from the list, so they
  // are dropped first.
  selected_ = nullptr;
  rows_.clear();
  if (list_ == nullptr) return;
  list_->removeAllChildren();
  for (const auto& [guid, member] : User().GetMyClanMembers()) {
    if (member.JoinStatus != kJoined) continue;
    if (CClanUserMenuItem* row = CClanUserMenuItem::create(
            guid, member, this, engine::menuSelector(&CPanelClanUserList::onUserItemSelected))) {
      rows_.push_back(row);
    }
  }
  // Sorts by grade upward, then by level downward: a master of level 20 comes before a grade 2
  // member of level 50, who comes before a grade 2 member of level 30. Members equal in both keep
  // the order of the member container.
  std::stable_sort(rows_.begin(), rows_.end(), [](const CClanUserMenuItem* a, const CClanUserMenuItem* b) {
    const _sClanMemberInfo& x = a->GetClanMemberInfo();
    const _sClanMemberInfo& y = b->GetClanMemberInfo();
    return x.Grade != y.Grade ? x.Grade < y.Grade : x.Level > y.Level;
  });
  for (CClanUserMenuItem* row : rows_) list_->addChild(row);
  list_->setScrollOffset(0);
}

void CPanelClanUserList::onUserItemSelected(engine::Ref* sender) {
  selected_ = ToggleSelection(selected_, dynamic_cast<CClanUserMenuItem*>(sender));
}

void CPanelClanUserList::onMoreInfo(engine::Ref*) {
  if (selected_) OpenMemberUnitInfo(GetSceneBase(), *selected_);
}

// Adds the still empty dialog to the scene and returns it for the caller to fill. Its answer
// arrives in CallbackMethod under callbackId; null means there was no scene or no dialog.
CPanelPopup_Clan* CPanelClanUserList::OpenClanDialog(unsigned long callbackId, int tag) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Clan* dialog = scene ? CPanelPopup_Clan::create(scene, callbackId, this) : nullptr;
  if (dialog) scene->addChild(dialog, 0, tag);
  return dialog;
}

void CPanelClanUserList::onBanMember(engine::Ref*) {
  if (selected_ == nullptr) return;
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kBanQuestionId)) {
    dialog->OpenMemberBanConfirm(selected_->GetUserID(), selected_->GetClanMemberInfo());
  }
}

void CPanelClanUserList::onMandate(engine::Ref*) {
  // The master already has the role, so a tap with that row selected does nothing.
  if (selected_ == nullptr || selected_->GetClanMemberInfo().Grade == kMasterGrade) return;
  const _sClanMemberInfo& member = selected_->GetClanMemberInfo();
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kMandateQuestionId, CPanelPopup_Clan::kFindTag)) {
    dialog->OpenClanMasterMandate(member.Level, ClanText(member.Name));
  }
}

void CPanelClanUserList::onGradeChange(engine::Ref*) {
  if (selected_ == nullptr) return;
  const _sClanMemberInfo& member = selected_->GetClanMemberInfo();
  // Compared by user id, so the player's own row is refused whatever its grade.
  const bool own = selected_->GetUserID() == singleton<CServerClock>::InstancePtr()->GetUserGuid();
  if (member.Grade == kMasterGrade || own) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kNotChangeable), nullptr,
              0, nullptr);
    return;
  }
  // Kept as a member because the callback delivers just the button pressed, and the chosen grade
  // must be read from the dialog itself. A failed opening leaves null here.
  gradeDialog_ = OpenClanDialog(kGradeChoiceId, CPanelPopup_Clan::kFindTag);
  if (gradeDialog_) gradeDialog_->OpenMemberGradeChange(member.Grade, member.Level, ClanText(member.Name));
}

void CPanelClanUserList::Refreshed() {
  UpdateList();
  if (auto* main = OpenClanPanel<CPanelClanMain>(GetSceneBase(), IPanelClanMain::kTag)) main->SetClanInfo();
}

void CPanelClanUserList::CallbackMethod(unsigned long id, void* data) {
  // Missing data counts as a refusal.
  const bool ok = data && *static_cast<int*>(data) == CPanelPopup_Clan::eOk;
  switch (id) {
    case kBanQuestionId:
      // The list may have been rebuilt while the question was open. The selection is then null and
      // nothing is sent.
      if (ok && selected_) SendGameRequest(&C2GS::Proxy::RQ_ClanExile, selected_->GetUserID());
      break;
    case kMandateQuestionId:
      if (ok && selected_) SendGameRequest(&C2GS::Proxy::RQ_ClanEntrust, selected_->GetUserID());
      break;
    case kGradeChoiceId: {
      // The dialog has left the scene by now: its choice is read from the one this list opened.
      const uint8_t grade = gradeDialog_ ? gradeDialog_->SelectedGrade() : 0;
      gradeDialog_ = nullptr;
      // Grades 1 to 5 can be given here; 0, the master's, goes only through the mandate. For a
      // member of grade 3, choosing 4 sends a request, while choosing 3 again or having no dialog
      // to read sends none.
      if (ok && selected_ && grade >= 1 && grade <= kLowestGrade && grade != selected_->GetClanMemberInfo().Grade) {
        SendGameRequest(&C2GS::Proxy::RQ_ClanMemberChangeGrade, selected_->GetUserID(), grade);
      }
      break;
    }
    case kMandatedId:
      // The member list is refreshed before the management panel, where OpenClanPanel yields one,
      // is switched to the eGrade1 mode.
      Refreshed();
      if (auto* management = OpenClanPanel<CPanelClanManagement>(GetSceneBase(), IPanelClanManagement::kTag)) {
        management->SetManagementMode(CPanelClanManagement::eGrade1);
      }
      break;
    case kGradeChangedId:
    // Any answer refreshes, since these dialogs only report a change already made.
    case kBannedId: Refreshed(); break;
    case CB_UPDATE_COMPLETE: RebuildRows(); break;
    default: break;
  }
}

// The refresh waits until the confirmation is answered, because the dialog takes the member's name
// and level from the selected row. With no selection there is nobody to name, so the list is
// refreshed at once.
void CPanelClanUserList::MemberBanComplete() {
  if (selected_ == nullptr) return Refreshed();
  const _sClanMemberInfo& member = selected_->GetClanMemberInfo();
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kBannedId)) {
    dialog->OpenApplyConfirm(UiText(kBannedTitle), member.Level, ClanText(member.Name), SystemText(kBannedText));
  }
}

void CPanelClanUserList::MemberGradeChange(uint8_t grade) {
  if (selected_ == nullptr) return Refreshed();
  const _sClanMemberInfo& member = selected_->GetClanMemberInfo();
  if (CPanelPopup_Clan* dialog = OpenClanDialog(kGradeChangedId, CPanelPopup_Clan::kFindTag)) {
    // Set before the dialog is filled, as the call below has no argument for the new grade.
    dialog->SetSelectedGrade(grade);
    dialog->OpenMemberGradeChangeConfirm(member.Grade, member.Level, ClanText(member.Name));
  }
}

void CPanelClanUserList::MasterMandateComplete() {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kMandatedTitle), SystemText(kMandatedText), nullptr,
            kMandatedId, this);
}
