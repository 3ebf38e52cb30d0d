/*
 * Offers clan administration according to the player's grade and runs leaving and disbanding as
 * chains of dialogs. The grade gives a mode, which picks one of two button sets and the buttons
 * disabled in it. Dialogs and opened screens get this panel as receiver and report to
 * CallbackMethod, whose id decides the next step. Disbanding asks twice and leaving once before a
 * request is sent; SecessionComplete or DismissComplete then shows a notice, and closing that
 * notice runs CleanUp, which clears the shared clan state.
 */
#include "panels/clan/PanelClanManagement.h"

#include <string>

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

// Grade names follow each other from kFirstGradeName by mode, so mode 1 takes UI text 611.
constexpr int kGradeTitle = 12953, kMemberTitle = 12954, kFirstGradeName = 610;  // UI
constexpr int kLeftTitle = 12955, kDisbandedTitle = 12949;                        // UI
constexpr int kLeftText = 12044, kDisbandedText = 12025;                          // system
// Covers item tags 1 to 7, from admission to secession. The buildings button has tag 8, lies
// outside the table and is not touched by the mode.
constexpr int kButtons = 7;

// The buttons each mode disables (by their item tag).
constexpr bool kDisabled[4][kButtons] = {{false, false, false, false, false, false, false},
                                         {false, false, false, false, false, true, false},
                                         {false, false, true, true, true, true, false},
                                         {true, true, true, true, true, true, false}};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelClanManagement* CPanelClanManagement::create(CSceneBase* scene) {
  auto* panel = new CPanelClanManagement;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelClanManagement::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetManagementMode(ModeOfOwnGrade());
  NotifyAdmission(false);
  CheckAdmissionNotify();
  return true;
}

void CPanelClanManagement::HandlerRegisterStep() {
  RegisterHandler(eAdmission, engine::menuSelector(&CPanelClanManagement::onAdmission));
  RegisterHandler(eGradeChange, engine::menuSelector(&CPanelClanManagement::onGradeChange));
  RegisterHandler(eSetting, engine::menuSelector(&CPanelClanManagement::onSetting));
  RegisterHandler(eBanMember, engine::menuSelector(&CPanelClanManagement::onBanMember));
  RegisterHandler(eMandate, engine::menuSelector(&CPanelClanManagement::onMandate));
  RegisterHandler(eDismiss, engine::menuSelector(&CPanelClanManagement::onDismiss));
  RegisterHandler(eSecession, engine::menuSelector(&CPanelClanManagement::onSecession));
  RegisterHandler(eBuildingDevelop, engine::menuSelector(&CPanelClanManagement::onBuildingDevelop));
  RegisterHandler(eOkButton, engine::menuSelector(&CPanelClanManagement::onOK));
  RegisterHandler(eCancelButton, engine::menuSelector(&CPanelClanManagement::onCancel));
}

// Grades 0 to 2 have the same numbers as their modes, so the cast is enough: grade 1 becomes
// eGrade1, grade 5 becomes eOther. A missing record also gives eOther, the mode with the fewest
// rights.
CPanelClanManagement::eMode CPanelClanManagement::ModeOfOwnGrade() {
  const _sClanMemberInfo* me = OwnClanMember();
  return me && me->Grade <= eGrade2 ? static_cast<eMode>(me->Grade) : eOther;
}

// Prepares the buttons of one set and then selects that set in the group. The limit on the first
// line keeps the mode within the four rows of the table.
void CPanelClanManagement::SetManagementMode(eMode mode) {
  mode_ = mode > eOther ? eOther : mode;  // a mode past the table is an ordinary member's
  mode = mode_;
  const int set = mode == eMaster ? eMasterSet : eMemberSet;
  for (int item = 1; item <= kButtons; ++item) {
    // Tags start at 1 and columns at 0. For eGrade2, tags 3 to 6 are disabled: settings, banning,
    // mandate and dismissal. For eOther, secession alone stays enabled among the seven.
    if (auto* button = FindAs<engine::MenuItem>(this, {eContent, eGroup, set, item})) button->setEnabled(!kDisabled[mode][item - 1]);
  }
  SetLabelAt(this, {eContent, eTitle},
             mode == eOther ? UiText(kMemberTitle) : FormatUiText(kGradeTitle, {UiText(kFirstGradeName + mode)}));
  CMacro::SelectComboItem(FindByTagPath(this, {eContent, eGroup}), set);
}

// The set is chosen from the player's own record, not from mode_, so the badge follows the real
// grade even if another mode was set on the panel.
void CPanelClanManagement::NotifyAdmission(bool on) {
  const int set = ModeOfOwnGrade() == eMaster ? eMasterSet : eMemberSet;
  if (engine::Node* badge = FindByTagPath(this, {eContent, eGroup, set, eAdmission, eBadge})) badge->setVisible(on);
}

void CPanelClanManagement::CheckAdmissionNotify() {
  NotifyAdmission(HasApplicantsToManage(User().GetMyClanMembers(), OwnClanMember()));
}

// The clan main may be absent from the scene; then this panel alone changes.
void CPanelClanManagement::ShowWithMain(bool shown) {
  setVisible(shown);
  CSceneBase* scene = GetSceneBase();
  if (engine::Node* main = scene ? scene->getChildByTag(IPanelClanMain::kTag) : nullptr) main->setVisible(shown);
}

// Nothing is hidden unless the screen was created and added, otherwise the player would face an
// empty scene. The way back is the screen reporting kScreenClosedId to CallbackMethod.
void CPanelClanManagement::HideForScreen(CPanelBase* screen, int tag) {
  CSceneBase* scene = GetSceneBase();
  if (screen == nullptr || scene == nullptr) return;
  scene->addChild(screen, 0, tag);
  ShowWithMain(false);
}

void CPanelClanManagement::onAdmission(engine::Ref*) {
  if (CSceneBase* scene = GetSceneBase()) HideForScreen(CPanelClanAdmission::create(scene, this), IPanelClanAdmission::kTag);
}

void CPanelClanManagement::onBuildingDevelop(engine::Ref*) {
  if (CSceneBase* scene = GetSceneBase()) HideForScreen(CPanelClanBuildingInfo::create(scene, this), IPanelClanBuildingInfo::kTag);
}

// The mode is passed on by number, so the values of eUserListMode must stay equal to those of the
// member list's own mode type.
void CPanelClanManagement::OpenUserList(eUserListMode mode) {
  if (CSceneBase* scene = GetSceneBase()) {
    HideForScreen(CPanelClanUserList::create(scene, static_cast<CPanelClanUserList::eMode>(mode), this), IPanelClanUserList::kTag);
  }
}

// The settings are given no receiver, so they could not report their closing to this panel; the
// menu therefore stays visible beneath them.
void CPanelClanManagement::onSetting(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (CPanelClanInfoSetting* settings = scene ? CPanelClanInfoSetting::create(scene, false) : nullptr) {
    scene->addChild(settings, 0, IPanelClanInfoSetting::kTag);
  }
}

// The dialog is created, filled by the given member function and only then added to the scene. The
// callback id is what CallbackMethod later uses to tell which question was answered.
void CPanelClanManagement::OpenClanDialog(unsigned long callbackId, void (CPanelPopup_Clan::*open)(), int tag) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Clan* dialog = scene ? CPanelPopup_Clan::create(scene, callbackId, this) : nullptr;
  if (dialog == nullptr) return;
  (dialog->*open)();
  scene->addChild(dialog, 0, tag);
}

// Starts the disbanding chain: an OK to id 4 opens the second question with id 5, and an OK to
// that sends the request.
void CPanelClanManagement::onDismiss(engine::Ref*) { OpenClanDialog(kBreakQuestionId, &CPanelPopup_Clan::OpenClanBreak); }
void CPanelClanManagement::onSecession(engine::Ref*) { OpenClanDialog(kLeaveQuestionId, &CPanelPopup_Clan::OpenClanSecession); }

void CPanelClanManagement::CallbackMethod(unsigned long id, void* data) {
  // The dialogs pass a pointer to the pressed button's number. Null or another button counts as
  // not OK, which ends a question without any request.
  const bool ok = data && *static_cast<int*>(data) == CPanelPopup_Clan::eOk;
  switch (id) {
    case kScreenClosedId: ShowWithMain(true); break;
    case kBreakQuestionId:
      if (ok) OpenClanDialog(kBreakConfirmId, &CPanelPopup_Clan::OpenClanBreakConfirm, CPanelPopup_Clan::kFindTag);
      break;
    case kBreakConfirmId:
      if (ok) SendGameRequest(&C2GS::Proxy::RQ_ClanDisband);
      break;
    case kLeaveQuestionId:
      if (ok) SendGameRequest(&C2GS::Proxy::RQ_ClanLeave);
      break;
    case kDisbandedId:
    // The notices about leaving and disbanding lead here however they are closed, because the
    // membership has already ended and the button does not matter.
    case kLeftId: CleanUp(); break;
    default: break;
  }
}

// The clan state is left alone until the notice is closed; the id kLeftId then brings
// CallbackMethod to CleanUp. DismissComplete works the same way with kDisbandedId.
void CPanelClanManagement::SecessionComplete() {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kLeftTitle), SystemText(kLeftText), nullptr, kLeftId, this);
}

void CPanelClanManagement::DismissComplete() {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kDisbandedTitle), SystemText(kDisbandedText), nullptr,
            kDisbandedId, this);
}

// The hub's countdown is stopped and the hub removed before the clan record is emptied, so no open
// hub goes on showing a clan the player no longer has. Close comes last, after the shared state is
// reset.
void CPanelClanManagement::CleanUp() {
  CSceneBase* scene = GetSceneBase();
  if (auto* bottom = OpenClanPanel<IPanelBottomMenu>(scene, IPanelBottomMenu::kTag)) bottom->SetEtcMenuVisible(true);
  if (auto* main = OpenClanPanel<CPanelClanMain>(scene, IPanelClanMain::kTag)) {
    main->StopClanAttendance();
    main->removeFromParent();
  }
  CUserInfoMgr& user = User();
  user.rankedClanCount = 0;
  user.basic.Profile.ClanID = 0;
  user.clanJoinStatus = 0;
  user.ClearMyClanMemberInfo();
  // Zero load times make the clan data count as not loaded, so it is fetched again when next
  // needed.
  user.loadTimes.myClan = user.loadTimes.topClans = user.loadTimes.recommendClans = 0;
  // The whole record: a war identifier left behind would still open the war panel.
  user.clanMain = _sClanMainInfo{};
  Close();
}
