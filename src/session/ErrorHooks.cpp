// The error replies with their own algorithm: the clan and friend errors that change the
// player state or open the clan and alliance-war panels' popups.
#include <string>

#include "data/TextFormat.h"
#include "platform/PanelRegistry.h"
#include "protocol/SceneSinks.h"
#include "session/PanelContracts.h"
#include "session/RoutedReplies.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kErrorTitle = 2;

}  // namespace

// Clears the clan id, the member data and the join status together, so that no part of the player
// state still points to a clan. RS_MyClanInfoError and RS_ClanJoinCancelError use it for codes 8
// and 9.
void CReplySteps::ForgetMyClan() {
  CUserInfoMgr& user = UserInfo();
  user.basic.Profile.ClanID = 0;
  user.ClearMyClanMemberInfo();
  user.clanJoinStatus = 0;
}

bool CRoutedReplies::RS_UserClanJoinStatusError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  if (code == 8 || code == 9) {
    // Codes 8 and 9 show no error here: the status is reset first, so that the steps that follow
    // already see 0.
    UserInfo().clanJoinStatus = 0;
    ContinueAfterJoinStatus();
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

bool CRoutedReplies::RS_MyClanInfoError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  // No early return: codes 8 and 9 also go through the common error handling and then the load
  // check below. The clan data is cleared before that check reads the player state.
  if (code == 8 || code == 9) ForgetMyClan();
  CatchCommonProtocolError(code);
  // While the base camp's load chain runs (a block still to load) it goes on; otherwise the
  // clan is asked for again on the next visit.
  if (UserInfo().FirstNeedsLoad() != eNeedsLoad_Count) {
    if (IBaseCampLoadChainReplies* chain = LoadChainReplies()) chain->RS_LoadUserDataFromServer();
  } else {
    UserInfo().loadTimes.myClan = 0;
  }
  return true;
}

bool CRoutedReplies::RS_ClanJoinCancelError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  if (code == 8 || code == 9) {
    // The state is cleared before the clan receiver is told, so that whatever it reads is already
    // without a clan.
    ForgetMyClan();
    if (IBaseCampClanReplies* clan = ClanReplies()) clan->RS_ClanJoinCancle();
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

bool CRoutedReplies::RS_ClanCreateError(Net::HostID, Net::RmiContext&, const int& code,
                                        const bool& nameRefused, const bool& introductionRefused,
                                        const bool& noticeRefused) {
  UnLock();
  if (code == 8) {
    OpenNotice(12924, 12010);
  } else if (code >= 9 && code <= 11) {
    OpenActionErrPopup(code);
  } else if (code == 12) {
    // Code 12 alone uses the three flags. Each refused text adds its bit, so a refused name and
    // notice give kClanName | kNotice; the cast brings the int result of the | operators back to a
    // byte.
    OpenCannotUseWord(static_cast<uint8_t>((nameRefused ? IPanelPopupClan::kClanName : 0) |
                                           (introductionRefused ? IPanelPopupClan::kIntroduction : 0) |
                                           (noticeRefused ? IPanelPopupClan::kNotice : 0)));
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

void CRoutedReplies::RS_ClanIntroductionChangeErrorHook(const int&) {
  OpenCannotUseWord(IPanelPopupClan::kIntroduction);
}

void CRoutedReplies::RS_ClanNoticeChangeErrorHook(const int&) {
  OpenCannotUseWord(IPanelPopupClan::kNotice);
}

void CReplySteps::OpenCannotUseWord(uint8_t bits) {
  CControlLayer* layer = SceneLayer();
  auto* scene = dynamic_cast<CSceneBase*>(layer);
  // This one check covers both a missing layer and a layer that is not a CSceneBase, since
  // dynamic_cast gives null for either.
  if (scene == nullptr) return;
  auto* popup = CPanelRegistry::Instance().CreateAs<IPanelPopupClan>(IPanelPopupClan::kRegistryTag, scene);
  if (popup == nullptr) return;
  // The registry returns the popup by its interface, so the cast reaches its node side for
  // addChild. It joins the layer before it is opened.
  layer->addChild(dynamic_cast<engine::Node*>(popup));
  popup->OpenCannotUseWord(bits);
}

void CRoutedReplies::RS_UpgradeUnitErrorHook(const int&) {
  CControlLayer* layer = SceneLayer();
  auto* scene = dynamic_cast<CSceneBase*>(layer);
  if (scene == nullptr) return;
  auto* popup = CPanelRegistry::Instance().CreateAs<IPanelPopupUnitUpgrade>(
      IPanelPopupUnitUpgrade::kRegistryTag, scene);
  if (popup == nullptr) return;
  layer->addChild(dynamic_cast<engine::Node*>(popup));
  // Callback id 0 and a null handler: no one is told how this popup is answered.
  popup->OpenPopup_ImpossibleUpgrade(SystemText(30001), 0, nullptr);
}

void CRoutedReplies::RS_ClanShopPurchaseUnitErrorHook(const int&) {
  ShowPopup(SystemText(12061), SystemText(12062), nullptr, 0, nullptr);
}

void CRoutedReplies::RS_ClanShopPurchaseResourceErrorHook(const int&) {
  ShowPopup(SystemText(12061), SystemText(12062), nullptr, 0, nullptr);
}

bool CRoutedReplies::RS_ClanATW_OpponentInfoError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  if (code == 12) {
    // The same popup and callback id as code 12 in RS_StartATWBattleError, so the alliance-war
    // panel gets the same id from both.
    OpenAllianceWarPopup(13266, 12919, 2);
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

// Codes 12 to 14 open popups that report to the alliance-war panel, with id 2 for 12 and id 1 for
// 13 and 14. Codes 16 to 19 share one popup without a handler. Code 15 has no case and goes to the
// common handling.
bool CRoutedReplies::RS_StartATWBattleError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  if (code == 12) {
    OpenAllianceWarPopup(13266, 12919, 2);
  } else if (code == 13) {
    OpenAllianceWarPopup(13265, 12917, 1);
  } else if (code == 14) {
    OpenAllianceWarPopup(13264, 12913, 1);
  } else if (code >= 16 && code <= 19) {
    ShowPopup(UiText(13263), SystemText(12912), "", 0, nullptr);
  } else if (code == 20) {
    // Calls the panel at once with id 1, the id used for codes 13 and 14, but without a popup and
    // with null data. Nothing happens when the panel is not on the layer.
    if (auto* panel = LayerChildAs<ICallBackHandler>(kAllianceWarPanelTag)) panel->CallbackMethod(1, nullptr);
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

void CReplySteps::OpenAllianceWarPopup(int titleUi, int messageSystem, unsigned long callbackId) {
  ShowPopup(UiText(titleUi), SystemText(messageSystem), "", callbackId,
            LayerChildAs<ICallBackHandler>(kAllianceWarPanelTag));
}

void CRoutedReplies::RS_SearchUserErrorHook(const int& code) {
  // The message id follows from the code: 8 gives 3205. The texts must therefore stay in the order
  // of the codes.
  OpenNotice(kErrorTitle, 3197 + code);
}

void CRoutedReplies::RS_FriendOfferErrorHook(const int& code) {
  // The same scheme from another base: code 8 gives 3200 here.
  OpenNotice(kErrorTitle, 3192 + code);
}

bool CRoutedReplies::RS_FriendOfferAcceptError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  // The offer list is told for any code, even those left to the common handling.
  if (IBaseCampSocialReplies* social = SocialReplies()) social->RS_FriendOfferList();
  if (code >= 8 && code <= 10) UserInfo().loadTimes.offers = 0;
  // These message ids do not rise with the code (9 gives 3205, 11 gives 3204), so they are listed
  // one by one.
  switch (code) {
    case 8: OpenNotice(kErrorTitle, 3201); break;
    case 9: OpenNotice(kErrorTitle, 3205); break;
    case 10: OpenActionErrPopup(code); break;
    case 11: OpenNotice(kErrorTitle, 3204); break;
    case 12: OpenNotice(kErrorTitle, 3200); break;
    case 13: OpenNotice(kErrorTitle, 3207); break;
    default: CatchCommonProtocolError(code); break;
  }
  return true;
}

bool CRoutedReplies::RS_FriendDeleteError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  // Codes 8 and 9 also reset the offers' load time and tell the offer list; code 10 only shows its
  // notice and leaves both alone.
  if (code == 8 || code == 9) {
    UserInfo().loadTimes.offers = 0;
    if (IBaseCampSocialReplies* social = SocialReplies()) social->RS_FriendOfferList();
    OpenActionErrPopup(code);
  } else if (code == 10) {
    OpenNotice(kErrorTitle, 3208);
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}
