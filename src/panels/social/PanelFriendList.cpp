/*
 * Lists the player's friends and lets one be deleted after a question. Opening the panel either
 * requests the list or, while the player state is fresh, goes straight to UpdateFriends, which
 * rebuilds the rows, the offer badge and the count. A deletion runs from OnDeleteFriend through
 * the popup's answer in CallbackMethod to a server request, and FriendDeleted then updates the
 * player state and the rows. These steps share the current selection, which can be gone by the
 * time an answer or reply arrives, so they test it anew.
 */
#include "panels/social/PanelFriendList.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/social/FriendRules.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/UISound.h"
#include "ui/rows/OtherUserMenuItem.h"

namespace {

constexpr int kNoticeTitle = 2, kDeleteTitle = 12008, kCountFormat = 11403;            // UI
constexpr int kDescriptionTitle = 12004, kDescriptionText = 12005, kDescriptionName = 12006;  // UI
constexpr int kDeleteQuestion = 51000, kDeleted = 51001, kTooSoon = 3208;             // system
// Used both as the record id in the data tables and as the index into the camp's buildings.
constexpr uint8_t kSignalCorps = 4;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelFriendList* CPanelFriendList::create(CSceneBase* scene) {
  auto* panel = new CPanelFriendList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelFriendList::initWithSceneBase(CSceneBase* scene) {
  if (!InitFriendPanel(scene, kLayout, {kContent, eListGroup, eList})) return false;
  LoadUserDataFromServer();
  return true;
}

void CPanelFriendList::HandlerRegisterStep() {
  RegisterHandler(eOfferListControl, engine::menuSelector(&CPanelFriendList::OnOpenOfferList));
  RegisterHandler(eSearchControl, engine::menuSelector(&CPanelFriendList::OnSearch));
  RegisterHandler(eItemControl, engine::menuSelector(&CPanelFriendList::OnItemSelected));
  RegisterHandler(eDescriptionControl, engine::menuSelector(&CPanelFriendList::OnFriendDescription));
  RegisterHandler(eDeleteControl, engine::menuSelector(&CPanelFriendList::OnDeleteFriend));
  RegisterHandler(eDetailControl, engine::menuSelector(&CPanelFriendList::OnOpenDetailInfo));
}

// The tutorial step waits for the end of the scene transition, after the base class has handled
// it.
void CPanelFriendList::onEnterTransitionDidFinish() {
  CFriendPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Maps 56 to the first tab and 57 to the second, by position among the menu's children and not by
// tag. Other ids, a missing menu or too few children give null.
engine::Node* CPanelFriendList::FindChild(int id) {
  if (id != 56 && id != 57) return nullptr;
  engine::Node* tabs = FindByTagPath(this, {kContent, eTabs, eTabMenu});
  const size_t index = id == 56 ? 0 : 1;
  return tabs && index < tabs->getChildren().size() ? tabs->getChildren()[index] : nullptr;
}

void CPanelFriendList::LoadUserDataFromServer() {
  if (User().IsFriendInfoDirty(ServerNow())) {
    SendGameRequest(&C2GS::Proxy::RQ_FriendList);
  } else {
    UpdateFriends();
  }
}

void CPanelFriendList::UpdateFriends() {
  // The selection is dropped before the rows, since it refers to one of them.
  ClearSelection();
  rows_.clear();
  for (const auto& [guid, info] : User().GetFriendInfo()) {
    if (CFriendMenuItem* row = CFriendMenuItem::createWithFriendInfo(
            guid, &info, this, engine::menuSelector(&CPanelFriendList::OnItemSelected))) {
      rows_.emplace_back(row);
    }
  }
  if (List()) List()->setScrollOffset(0);
  UpdateList();
  // The flag is cleared by the offer panel when it is left with no offers remaining, so a rebuild
  // after that hides the badge.
  if (engine::Node* badge = FindByTagPath(this, {kContent, eTabs, eTabMenu, eOfferTab, eOfferBadge})) {
    badge->setVisible(User().notify.Flags[_sNotifyInfo::kFriendOffer]);
  }
}

void CPanelFriendList::UpdateList() {
  ShowRows(rows_, true);
  UpdateBottom();
}

// Levels count from 1 and the capacities from 0: level 3 reads friendCapacity[2], and level 0
// means no limit entry to read. The upper check uses sizeof, a size in bytes, so it equals the
// number of entries as long as an entry is one byte.
uint8_t CPanelFriendList::FriendLimit() {
  const auto* corps = static_cast<const _sSignalCorpsData*>(
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(kSignalCorps,
                                                                                           eDataType_SignalCorps));
  const uint8_t level = User().baseCamp.Buildings[kSignalCorps].Level;
  if (corps == nullptr || level == 0 || level > sizeof corps->friendCapacity) return 0;
  return corps->friendCapacity[level - 1];
}

void CPanelFriendList::UpdateBottom() {
  // The first number is taken from the player state and not from rows_, so a row that could not be
  // created still counts as a friend.
  SetLabelAt(this, {kContent, eBottom, eCount},
             FormatUiText(kCountFormat, {int(User().GetFriendInfo().size()), int(FriendLimit())}));
}

void CPanelFriendList::OnFriendDescription(engine::Ref*) {
  if (CPanelPopup_SignalCorps* popup = OpenSignalCorps()) {
    popup->OpenFriendShipDescription(UiText(kDescriptionTitle), UiText(kDescriptionText), UiText(kDescriptionName), 0,
                                     nullptr);
  }
}

void CPanelFriendList::OnDeleteFriend(engine::Ref*) {
  PlayUISound(kSoundDelete);
  if (Selected() == nullptr) return;
  // The friend's own record by the row's user (a unit id may match another list's user).
  const auto& friends = User().GetFriendInfo();
  const auto found = friends.find(Selected()->GetUserID());
  // The row can outlast the record, for instance if the player state changed since the list was
  // built; then nothing is asked.
  if (found == friends.end()) return;
  if (IsFriendDeletable(found->second.DeletionGuardTime, ServerNow())) {
    Ask(CPanelPopup_SignalCorps::ePopupStyle_Loud, CPanelPopup_SignalCorps::ePopupBtnStyle_Two, UiText(kDeleteTitle),
        UserName(found->second.User), SystemText(kDeleteQuestion), kDeleteQuestionId);
  } else {
    // This notice carries id 0 and no receiver, so it cannot start a deletion.
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kTooSoon), nullptr,
              0, nullptr);
  }
}

void CPanelFriendList::CallbackMethod(unsigned long id, void* data) {
  const int* result = static_cast<const int*>(data);
  // Deletes on answer 1 alone. The selection is tested again because the list may have been
  // rebuilt while the question was open.
  if (id == kDeleteQuestionId && result && *result == 1 && Selected()) {
    SendGameRequest(&C2GS::Proxy::RQ_FriendDelete, Selected()->GetUserID());
  }
}

// The name and id are read from the row before its record and the selection go. With no selection
// the player state is left as it is and the rows are simply rebuilt from it.
void CPanelFriendList::FriendDeleted() {
  if (COtherUserMenuItem* row = Selected()) {
    Notify(UiText(kDeleteTitle), UserName(row->GetUserInfo()), SystemText(kDeleted));
    User().RemoveFriendInfo(row->GetUserID());
    ClearSelection();
  }
  UpdateFriends();
}
