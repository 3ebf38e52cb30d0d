/*
 * Runs the join, cancel and creation flows of a clan list, with the differences between its users
 * read from rules_. A tap sets selected_, a button either sends a request or opens a question, and
 * the answer returns through CallbackMethod under one of the ids in rules_. Server replies arrive
 * in ClanJoinApplyComplete and ClanJoinCancleComplete, which move applied_ and switch the buttons.
 * Both row pointers refer to children of the list, so they must be dropped whenever the list is
 * emptied.
 */
#include "panels/clan/ClanJoinPanel.h"

#include <string>

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelClanInfo.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

using namespace clan_join_text;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }
bool CanPayCreation() { return Credit() >= kCreationFee; }
uint8_t JoinMode(const CClanMenuItem& row) { return row.GetClanInfo().JoinCondition.JoinMode; }
std::string NameOf(const CClanMenuItem& row) { return row.GetClanInfo().Basic.Name; }

}  // namespace

bool CClanJoinPanel::InitJoinPanel(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  // The list is looked up once, after the layout exists. It may be null, which is why the row
  // methods test it.
  list_ = FindAs<CCScrollMenu>(this, {kContent, kListGroup, kList});
  SetPanelMode(User().clanJoinStatus == kOwnStatusJoined ? 1 : 0);
  SetMyClanRank();
  return true;
}

void CClanJoinPanel::SetPanelMode(uint8_t mode) {
  // The buttons follow the stored join status, not the mode passed in.
  SetJoinBtnState(User().clanJoinStatus == kOwnStatusApplied);
  CMacro::SelectComboItem(getChildByTag(kModeSwitch), mode);
}

// Of the two buttons one is shown and the other hidden. A button absent from the layout is
// skipped, and the enabled state is touched only where the rules ask for it.
void CClanJoinPanel::SetJoinBtnState(bool pending) {
  const struct {
    int tag;
    bool shown;
  } buttons[] = {{rules_.joinButton, !pending}, {rules_.cancelButton, pending}};
  for (const auto& b : buttons) {
    auto* item = FindAs<engine::MenuItem>(this, {kModeSwitch, 0, rules_.buttonGroup, b.tag});
    if (item == nullptr) continue;
    item->setVisible(b.shown);
    if (rules_.enableButtons) item->setEnabled(b.shown);
  }
}

void CClanJoinPanel::SetMyClanRank() {
  SetLabelAt(this, {kModeSwitch, 1, rules_.rankLabel}, std::to_string(User().clanMain.Basic.Rank));
}

void CClanJoinPanel::ClearRows() {
  // Both pointers are cleared along with the rows, otherwise the next tap would call unselected()
  // on a removed row.
  selected_ = applied_ = nullptr;
  if (list_) list_->removeAllChildren();
}

CClanMenuItem* CClanJoinPanel::AddRow(const _sClanMainInfo& clan) {
  if (list_ == nullptr) return nullptr;
  CClanMenuItem* row = CClanMenuItem::create(clan, User().rankedClanCount, this,
                                             engine::menuSelector(&CClanJoinPanel::onItemSelected));
  if (row) list_->addChild(row);
  return row;
}

void CClanJoinPanel::MarkApplied(CClanMenuItem* row) {
  if (row == nullptr) return;
  row->SetVisibleClanJoinApply(true);
  row->selected();
  // Recording the row as selected as well lets a later tap on another row unselect it through
  // ToggleSelection.
  selected_ = applied_ = row;
}

void CClanJoinPanel::ScrollToTop() {
  if (list_) list_->setScrollOffset(0);
}

void CClanJoinPanel::onItemSelected(engine::Ref* sender) {
  // A sender that is not a clan row casts to null, which clears the selection. The applied row is
  // left alone.
  selected_ = ToggleSelection(selected_, dynamic_cast<CClanMenuItem*>(sender));
}

std::string CClanJoinPanel::AppliedName() const {
  return applied_ ? NameOf(*applied_) : std::string(User().clanMain.Basic.Name);
}

// A pending application takes precedence: with an applied row the button offers to cancel,
// whatever is selected. Otherwise a join mode other than 0 sends the request at once, and mode 0
// asks first. With nothing selected the press does nothing.
void CClanJoinPanel::onJoin(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (applied_) {
    OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kJoinTitle), SystemText(kCancelQuestion), nullptr,
              rules_.cancelFromJoinId, this);
  } else if (selected_ && JoinMode(*selected_) != 0) {
    SendJoin();
  } else if (selected_) {
    OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kJoinTitle),
              FormatSystemText(kFreeJoinQuestion, {NameOf(*selected_)}), nullptr, rules_.freeJoinId, this);
  }
}

void CClanJoinPanel::onInfo(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (CPanelClanInfo* info = scene && selected_ ? CPanelClanInfo::create(scene, selected_->GetClanInfo()) : nullptr) {
    scene->addChild(info, 0, CPanelClanInfo::kTag);
  }
}

void CClanJoinPanel::onJoinCancle(engine::Ref*) {
  if (applied_ == nullptr) return;
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(rules_.cancelTitle),
            FormatSystemText(kCancelNamed, {NameOf(*applied_)}), nullptr, rules_.cancelQuestionId, this);
}

void CClanJoinPanel::onCreateClan(engine::Ref*) {
  // This tests the stored status rather than applied_, because the applied clan need not be among
  // the rows; AppliedName then falls back on the clan record. The fee is checked after the answer,
  // in CreateAfterCancelOrShortage.
  if (User().clanJoinStatus == kOwnStatusApplied) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kCreateTitle),
              FormatSystemText(kCreateWhileApplied, {AppliedName()}), nullptr, rules_.createAfterCancelId, this);
  } else if (CanPayCreation()) {
    OpenCreation();
  } else if (rules_.shortageThroughClanDialog) {
    CSceneBase* scene = GetSceneBase();
    CPanelPopup_Clan* dialog = scene ? CPanelPopup_Clan::create(scene, rules_.shopId, this) : nullptr;
    if (dialog == nullptr) return;
    // The dialog was created with shopId and this panel as handler, so its answer comes back to
    // CallbackMethod and leads to OpenShop.
    dialog->OpenNotEnoughClanCreateCost(kCreationFee);
    scene->addChild(dialog);
  } else {
    OpenCreditShortage();
  }
}

void CClanJoinPanel::CallbackMethod(unsigned long id, void* data) {
  // An answer is a pointer to an int, and 1 is the one value acted on; null or another number
  // leaves everything as it is.
  if (data == nullptr || *static_cast<int*>(data) != 1) return;
  // The ids are run-time members of rules_, so they cannot be case labels. Within one rule set
  // they must differ, or the earlier branch would take the other's answer.
  if (id == rules_.freeJoinId) {
    SendJoin();
  } else if (id == rules_.cancelFromJoinId || id == rules_.cancelQuestionId) {
    SendCancel();
  } else if (id == rules_.shopId) {
    OpenShop();
  } else if (id == rules_.createAfterCancelId) {
    CreateAfterCancelOrShortage();
  }
}

void CClanJoinPanel::SendJoin() {
  // The clan is read when the request goes out, so a selection cleared while the question was open
  // sends nothing.
  if (selected_) SendGameRequest(&C2GS::Proxy::RQ_ClanJoin, selected_->GetClanInfo().Basic.ClanID);
}

void CClanJoinPanel::SendCancel() { SendGameRequest(&C2GS::Proxy::RQ_ClanJoinCancel); }

// The fee is checked before the cancel request, so a player who cannot pay keeps the application.
// The flag is set only once the request was sent; ClanJoinCancleComplete reads it to open the
// creation form.
void CClanJoinPanel::CreateAfterCancelOrShortage() {
  if (!CanPayCreation()) {
    OpenCreditShortage();
  } else if (SendGameRequest(&C2GS::Proxy::RQ_ClanJoinCancel)) {
    createAfterCancel_ = 1;
  }
}

void CClanJoinPanel::OpenCreation() {
  CSceneBase* scene = GetSceneBase();
  if (CPanelClanInfoSetting* form = scene ? CPanelClanInfoSetting::create(scene, true) : nullptr) {
    scene->addChild(form, 0, IPanelClanInfoSetting::kTag);
  }
}

void CClanJoinPanel::OpenCreditShortage() {
  CPanelBase* panel = OpenRegisteredPanel(GetSceneBase(), IPanelPopupShop::kShopPopupKey);
  auto* popup = dynamic_cast<IPanelPopupShop*>(panel);
  if (popup == nullptr) {
    // The registry may return a panel of another type, which is taken off again instead of being
    // left open.
    if (panel) panel->removeFromParent();
    return;
  }
  constexpr uint8_t kCreditShortageStyle = 7;
  popup->OpenPopupPanel(kCreditShortageStyle, UiText(kShortageTitle), SystemText(kShortage), nullptr, rules_.shopId,
                        this);
}

void CClanJoinPanel::OpenShop() {
  OpenShopAt(GetSceneBase(), kShopCreditCategory, eBattleButton::Keep);
  Close();
}

// The reply carries a status but no clan, so the selected row is taken as the one applied to.
// Applied stores the clan id and marks the row; joined asks for the player's clan data.
void CClanJoinPanel::ClanJoinApplyComplete(uint8_t status) {
  if (selected_) {
    applied_ = selected_;
    if (status == kOwnStatusApplied) {
      User().basic.Profile.ClanID = applied_->GetClanInfo().Basic.ClanID;
      applied_->SetVisibleClanJoinApply(true);
      OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kJoinTitle),
                FormatSystemText(kApplied, {NameOf(*applied_)}), nullptr, 0, nullptr);
    } else if (status == kOwnStatusJoined) {
      SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
    }
  }
  SetJoinBtnState(true);
}

void CClanJoinPanel::ClanJoinCancleComplete() {
  // The mark is removed while applied_ still points to the row.
  if (applied_) applied_->SetVisibleClanJoinApply(false);
  applied_ = nullptr;
  if (createAfterCancel_) OpenCreation();
  SetJoinBtnState(false);
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kCancelledTitle), SystemText(kCancelled), nullptr,
            0, nullptr);
}
