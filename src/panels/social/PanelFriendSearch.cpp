/*
 * Finds users to befriend, from the server's recommendations or by a typed name, and sends them
 * friend offers. Two sets of rows are kept side by side: recommended_ is built from the player
 * state, found_ from result_, this panel's own copy of the last search reply. searchMode_ tells
 * which set is in use, and the Build methods only fill a set, while UpdateList puts one on
 * display. An offer goes from OnOffer through the popup's answer in CallbackMethod to the request,
 * and OfferSucceed then refreshes the set in use.
 */
#include "panels/social/PanelFriendSearch.h"

#include "data/Singleton.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/GuardedRequest.h"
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

constexpr int kOfferTitle = 12007, kPlaceholder = 12011, kRecommendedTitle = 12002, kFoundTitle = 12003;  // UI
constexpr int kAlreadyFriend = 51013, kTheirListFull = 51012, kOfferQuestion = 51002;                     // system

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelFriendSearch* CPanelFriendSearch::create(CSceneBase* scene) {
  auto* panel = new CPanelFriendSearch;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelFriendSearch::initWithSceneBase(CSceneBase* scene) {
  if (!InitFriendPanel(scene, kLayout, {kContent, eListGroup, eList})) return false;
  EditBoxStyle style;
  style.placeholder = UiText(kPlaceholder);
  // The box must be set up on the loaded layout, so this follows InitFriendPanel. Its finished
  // input is handled in editBoxReturn.
  SetUpEditBox(this, {kContent, eListGroup, eNameBox}, style, this);
  LoadUserDataFromServer();
  return true;
}

void CPanelFriendSearch::HandlerRegisterStep() {
  RegisterHandler(eItemControl, engine::menuSelector(&CPanelFriendSearch::OnSearchItemSelected));
  RegisterHandler(eInfoControl, engine::menuSelector(&CPanelFriendSearch::OnOpenInfo));
  RegisterHandler(eOfferControl, engine::menuSelector(&CPanelFriendSearch::OnOffer));
}

// Id 58 is the first child of the list, so it exists only while a row is shown; id 59 is the
// second child of the node at 2000, 2100. Other ids leave the parent null and give null.
engine::Node* CPanelFriendSearch::FindChild(int id) {
  engine::Node* parent = id == 58 ? List() : id == 59 ? FindByTagPath(this, {2000, 2100}) : nullptr;
  const size_t index = id == 58 ? 0 : 1;
  return parent && index < parent->getChildren().size() ? parent->getChildren()[index] : nullptr;
}

void CPanelFriendSearch::LoadUserDataFromServer() {
  if (User().IsRecommandUserInfoDirty(ServerNow())) {
    SendGameRequest(&C2GS::Proxy::RQ_FriendRecommendList);
  } else {
    UpdateRecommandUsers();
  }
}

void CPanelFriendSearch::editBoxReturn(engine::EditBox* box) {
  const std::string text = box ? box->getText() : std::string();
  if (!text.empty()) {
    // The mode changes only if the request was really sent; otherwise the present mode and rows
    // stay. The found rows appear later, when UpdateSearchUsers receives the reply.
    if (SendGameRequest(&C2GS::Proxy::RQ_SearchUser, text)) searchMode_ = true;
  } else {
    // An empty name goes back to the recommended rows already built, without asking the server
    // again.
    searchMode_ = false;
    UpdateList();
  }
}

void CPanelFriendSearch::BuildRecommended() {
  ClearSelection();
  recommended_.clear();
  for (const auto& [guid, user] : User().GetRecommandUserInfo()) {
    // A recommendation wraps the user's record, hence user.User here, whereas result_ holds the
    // records directly.
    if (COtherUserMenuItem* row = COtherUserMenuItem::create(
            guid, &user.User, this, engine::menuSelector(&CPanelFriendSearch::OnSearchItemSelected))) {
      recommended_.emplace_back(row);
    }
  }
}

void CPanelFriendSearch::BuildFound() {
  ClearSelection();
  found_.clear();
  for (const auto& [guid, user] : result_) {
    if (COtherUserMenuItem* row = COtherUserMenuItem::create(
            guid, &user, this, engine::menuSelector(&CPanelFriendSearch::OnSearchItemSelected))) {
      found_.emplace_back(row);
    }
  }
}

void CPanelFriendSearch::UpdateRecommandUsers() {
  SetLabelAt(this, {kContent, eListGroup, eTitle}, UiText(kRecommendedTitle));
  BuildRecommended();
  UpdateList();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelFriendSearch::UpdateSearchUsers(const Users& users) {
  SetLabelAt(this, {kContent, eListGroup, eTitle}, UiText(kFoundTitle));
  // A caller may pass result_ itself, which needs no copy. The rows are built after the assignment
  // because they are given addresses of entries in result_, and the assignment replaces those
  // entries.
  if (&users != &result_) result_ = users;
  BuildFound();
  UpdateList();
}

void CPanelFriendSearch::UpdateList() {
  // A selection in the other mode's rows would act on a user no longer shown.
  ClearSelection();
  ShowRows(ShownRows(), false);
}

void CPanelFriendSearch::OnSearchItemSelected(engine::Ref* sender) {
  OnItemSelected(sender);
  TutorialHook::NextStepIfRunning(1);
}

void CPanelFriendSearch::OnOffer(engine::Ref*) {
  PlayUISound(kSoundConfirm);
  if (Selected() == nullptr) return;
  const _sOtherUserInfo& user = Selected()->GetUserInfo();
  const bool friendAlready = User().GetFriendInfo().count(Selected()->GetUserID()) != 0;
  const int normal = CPanelPopup_SignalCorps::ePopupStyle_Normal;
  const int one = CPanelPopup_SignalCorps::ePopupBtnStyle_One, two = CPanelPopup_SignalCorps::ePopupBtnStyle_Two;
  // The friend check looks in the player's own list, while the count and capacity are those of the
  // selected user. The first two outcomes are plain messages with one button and id 0, which
  // CallbackMethod ignores; only the last can lead to an offer.
  switch (OfferStepFor(friendAlready, user.Profile.FriendCount, user.Profile.FriendCapacity)) {
    case eOfferStep::AlreadyFriend:
      Ask(normal, one, UiText(kOfferTitle), UserName(user), SystemText(kAlreadyFriend), 0);
      break;
    case eOfferStep::TheirListFull:
      Ask(normal, one, UiText(kOfferTitle), UserName(user), SystemText(kTheirListFull), 0);
      break;
    case eOfferStep::Ask:
      Ask(normal, two, UiText(kOfferTitle), UserName(user), SystemText(kOfferQuestion), kOfferQuestionId);
      break;
  }
}

void CPanelFriendSearch::CallbackMethod(unsigned long id, void* data) {
  const int* result = static_cast<const int*>(data);
  // The selection may have been cleared while the popup was open, for example by a search reply;
  // then no offer is sent.
  if (id == kOfferQuestionId && result && *result == 1 && Selected()) {
    SendGameRequest(&C2GS::Proxy::RQ_FriendOffer, Selected()->GetUserID());
  }
}

void CPanelFriendSearch::OfferSucceed() {
  if (Selected() == nullptr) return;
  if (searchMode_) {
    // Takes the user out of the local search result, so three found users become two without a new
    // search. BuildFound must follow at once, since the old row was made from the erased entry.
    result_.erase(Selected()->GetUserID());
    BuildFound();
  } else {
    // Recommendations belong to the player state, so the rows are rebuilt from what it holds now
    // and nothing is erased here.
    BuildRecommended();
  }
  UpdateList();
}
