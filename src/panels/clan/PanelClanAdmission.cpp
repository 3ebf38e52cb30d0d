#include "panels/clan/PanelClanAdmission.h"

#include <string>

#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanUserMenuItem.h"

namespace {

constexpr uint8_t kApplicant = 2;
constexpr int kApplyTitle = 12932, kRejectedTitle = 110;                        // UI
constexpr int kAcceptQuestion = 12036, kAcceptedText = 12040, kRejectedText = 12051;  // system

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelClanAdmission* CPanelClanAdmission::create(CSceneBase* scene, ICallBackHandler* backHandler) {
  auto* panel = new CPanelClanAdmission;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, backHandler));
}

bool CPanelClanAdmission::initWithSceneBase(CSceneBase* scene, ICallBackHandler* backHandler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  backHandler_ = backHandler;
  list_ = FindAs<CCScrollMenu>(this, {eContent, eListGroup, eList});
  UpdateList();
  return true;
}

void CPanelClanAdmission::HandlerRegisterStep() {
  RegisterHandler(eUserItem, engine::menuSelector(&CPanelClanAdmission::onUserItemSelected));
  RegisterHandler(eMoreInfo, engine::menuSelector(&CPanelClanAdmission::onMoreInfo));
  RegisterHandler(eJoinDeny, engine::menuSelector(&CPanelClanAdmission::onJoinDeny));
  RegisterHandler(eJoinAdmission, engine::menuSelector(&CPanelClanAdmission::onJoinAdmission));
}

void CPanelClanAdmission::keyBackClicked() { LeaveToClanMain(this, backHandler_); }

void CPanelClanAdmission::UpdateList() {
  selected_ = nullptr;
  if (list_ == nullptr) return;
  list_->removeAllChildren();
  for (const auto& [guid, member] : User().GetMyClanMembers()) {
    if (member.JoinStatus != kApplicant) continue;
    if (CClanUserMenuItem* row = CClanUserMenuItem::create(
            guid, member, this, engine::menuSelector(&CPanelClanAdmission::onUserItemSelected))) {
      list_->addChild(row);
    }
  }
  list_->setScrollOffset(0);
}

void CPanelClanAdmission::UpdateClanManageNotify() {
  if (auto* main = OpenClanPanel<CPanelClanMain>(GetSceneBase(), IPanelClanMain::kTag)) main->CheckClanManageNotify();
  if (auto* management = OpenClanPanel<CPanelClanManagement>(GetSceneBase(), IPanelClanManagement::kTag)) {
    management->CheckAdmissionNotify();
  }
}

void CPanelClanAdmission::onUserItemSelected(engine::Ref* sender) {
  selected_ = ToggleSelection(selected_, dynamic_cast<CClanUserMenuItem*>(sender));
}

void CPanelClanAdmission::onMoreInfo(engine::Ref*) {
  if (selected_) OpenMemberUnitInfo(GetSceneBase(), *selected_);
}

void CPanelClanAdmission::onJoinDeny(engine::Ref*) {
  if (selected_) SendGameRequest(&C2GS::Proxy::RQ_ClanRejectJoin, selected_->GetUserID());
}

void CPanelClanAdmission::OpenApplyDialog(unsigned long callbackId, int systemText) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Clan* dialog = scene ? CPanelPopup_Clan::create(scene, callbackId, this) : nullptr;
  if (dialog == nullptr || selected_ == nullptr) return;
  const _sClanMemberInfo& member = selected_->GetClanMemberInfo();
  dialog->OpenApplyConfirm(UiText(kApplyTitle), member.Level, ClanText(member.Name), SystemText(systemText));
  scene->addChild(dialog);
}

void CPanelClanAdmission::onJoinAdmission(engine::Ref*) {
  if (selected_) OpenApplyDialog(kAcceptQuestionId, kAcceptQuestion);
}

void CPanelClanAdmission::CallbackMethod(unsigned long id, void* data) {
  const int result = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case kAcceptQuestionId:
      if (result == CPanelPopup_Clan::eOk && selected_) {
        SendGameRequest(&C2GS::Proxy::RQ_ClanAcceptJoin, selected_->GetUserID());
      }
      break;
    case kAcceptedId:
      UpdateList();
      if (auto* main = OpenClanPanel<CPanelClanMain>(GetSceneBase(), IPanelClanMain::kTag)) main->SetClanInfo();
      break;
    case kRejectedId:
      UpdateList();
      UpdateClanManageNotify();
      break;
    default: break;
  }
}

void CPanelClanAdmission::AcceptJoin() {
  UpdateClanManageNotify();
  if (selected_) OpenApplyDialog(kAcceptedId, kAcceptedText);
}

void CPanelClanAdmission::RejectJoin() {
  const std::string name = selected_ ? ClanText(selected_->GetClanMemberInfo().Name) : "";
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kRejectedTitle),
            FormatSystemText(kRejectedText, {name}), nullptr, kRejectedId, this);
}

void CPanelClanAdmission::AcceptJoinError() {
  // The selection is kept until the next rebuild: without one nothing is removed.
  if (selected_) {
    const std::string name = ClanText(selected_->GetClanMemberInfo().Name);
    for (const auto& [guid, member] : User().GetMyClanMembers()) {
      if (ClanText(member.Name) == name) {
        User().RemoveClanMemberInfo(selected_->GetUserID());
        break;
      }
    }
  }
  UpdateClanManageNotify();
  UpdateList();
}
