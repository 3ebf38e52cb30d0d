/*
 * Shows the friend offers received and sends the player's answer to the server. The rows are built
 * by UpdateOffers from the player state, after a request if that state is out of date. OnAccept
 * and OnDecline only ask a question; CallbackMethod sends the request once it is confirmed, and
 * FriendAccepted or OfferRefused shows the outcome and rebuilds the rows. The selected row carries
 * the user from the button to the request, so a rebuild in between cancels the answer.
 */
#include "panels/social/PanelFriendOfferList.h"

#include "data/Singleton.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/PanelTexts.h"
#include "panels/social/FriendRules.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/UISound.h"
#include "ui/rows/OtherUserMenuItem.h"

namespace {

constexpr int kNoticeTitle = 2, kDeclineTitle = 12013, kResultTitle = 12010;  // UI
constexpr int kAcceptQuestion = 51004, kListFull = 51011, kDeclineQuestion = 51021;  // system
constexpr int kAccepted = 51005, kRefused = 51007;                                   // system

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelFriendOfferList* CPanelFriendOfferList::create(CSceneBase* scene) {
  auto* panel = new CPanelFriendOfferList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelFriendOfferList::initWithSceneBase(CSceneBase* scene) {
  if (!InitFriendPanel(scene, kLayout, {kContent, eListGroup, eList})) return false;
  LoadUserDataFromServer();
  return true;
}

void CPanelFriendOfferList::HandlerRegisterStep() {
  RegisterHandler(eDeclineControl, engine::menuSelector(&CPanelFriendOfferList::OnDecline));
  RegisterHandler(eInfoControl, engine::menuSelector(&CPanelFriendOfferList::OnPlayerInfo));
  RegisterHandler(eAcceptControl, engine::menuSelector(&CPanelFriendOfferList::OnAccept));
  RegisterHandler(eItemControl, engine::menuSelector(&CPanelFriendOfferList::OnItemSelected));
}

void CPanelFriendOfferList::LoadUserDataFromServer() {
  if (User().IsOfferUserInfoDirty(ServerNow())) {
    SendGameRequest(&C2GS::Proxy::RQ_FriendOfferList);
  } else {
    UpdateOffers();
  }
}

void CPanelFriendOfferList::UpdateOffers() {
  // The selection refers to a row, so it is cleared before the rows are released.
  ClearSelection();
  rows_.clear();
  for (const auto& [guid, offer] : User().GetOfferUserInfo()) {
    if (COtherUserMenuItem* row =
            COtherUserMenuItem::create(guid, &offer, this, engine::menuSelector(&CPanelFriendOfferList::OnItemSelected))) {
      rows_.emplace_back(row);
    }
  }
  if (List()) List()->setScrollOffset(0);
  ShowRows(rows_, true);
}

void CPanelFriendOfferList::OnAccept(engine::Ref*) {
  PlayUISound(kSoundConfirm);
  if (Selected() == nullptr) return;
  const records::UserProfile& own = User().basic.Profile;
  const int loud = CPanelPopup_SignalCorps::ePopupStyle_Loud, two = CPanelPopup_SignalCorps::ePopupBtnStyle_Two;
  // The test uses the player's own friend count and capacity from the profile, not those of the
  // offering user.
  if (CanAcceptOffer(own.FriendCount, own.FriendCapacity)) {
    Ask(loud, two, UserName(Selected()->GetUserInfo()), SystemText(kAcceptQuestion), "", kAcceptQuestionId);
  } else {
    // Id 0 matches neither question in CallbackMethod, so whichever button closes this message, no
    // request is sent.
    Ask(loud, two, UiText(kNoticeTitle), SystemText(kListFull), "", 0);
  }
}

void CPanelFriendOfferList::OnDecline(engine::Ref*) {
  PlayUISound(kSoundDelete);
  if (Selected() == nullptr) return;
  Ask(CPanelPopup_SignalCorps::ePopupStyle_Loud, CPanelPopup_SignalCorps::ePopupBtnStyle_Two, UiText(kDeclineTitle),
      UserName(Selected()->GetUserInfo()), SystemText(kDeclineQuestion), kDeclineQuestionId);
}

// Both questions end here and are told apart by id, 5 for accept and 6 for decline. An answer
// other than 1, or a lost selection, sends nothing.
void CPanelFriendOfferList::CallbackMethod(unsigned long id, void* data) {
  const int* result = static_cast<const int*>(data);
  if (result == nullptr || *result != 1 || Selected() == nullptr) return;
  if (id == kAcceptQuestionId) SendGameRequest(&C2GS::Proxy::RQ_FriendOfferAccept, Selected()->GetUserID());
  if (id == kDeclineQuestionId) SendGameRequest(&C2GS::Proxy::RQ_FriendOfferRefuse, Selected()->GetUserID());
}

// The name comes from the reply, so the message is right even if the selection has changed. The
// rows then follow the offers the player state holds at this moment; nothing is removed from it
// here.
void CPanelFriendOfferList::FriendAccepted(const _sFriendInfo& friendInfo) {
  Notify(UiText(kResultTitle), UserName(friendInfo.User), SystemText(kAccepted));
  ClearSelection();
  UpdateOffers();
}

void CPanelFriendOfferList::OfferRefused() {
  if (COtherUserMenuItem* row = Selected()) {
    // The row supplies the name and the id, so both are used before the selection is cleared and
    // the rows are rebuilt.
    Notify(UiText(kResultTitle), UserName(row->GetUserInfo()), SystemText(kRefused));
    User().RemoveOfferUserInfo(row->GetUserID());
    ClearSelection();
  }
  UpdateOffers();
}

void CPanelFriendOfferList::keyBackClicked() {
  // The badge flag falls only when no offer is left: after declining one of two it stays set. This
  // comes before the switch because the friend list reads the flag when it builds its badge.
  if (User().GetOfferUserInfo().empty()) User().notify.Flags[_sNotifyInfo::kFriendOffer] = false;
  SwitchTo(IPanelFriendList::kTag);
}
