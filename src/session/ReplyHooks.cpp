// The routes with their own algorithm: the login road, recovery, the player-state rows that
// decide between the load chain and a panel, and the tutorial rows.
#include <vector>

#include "protocol/ReplyMaps.h"
#include "protocol/SceneSinks.h"
#include "session/PanelContracts.h"
#include "state/TutorialHook.h"
#include "session/RoutedReplies.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"

namespace {

// Tutorials 0 to 12 have a state byte; others (a server's or a running tutorial's id) none.
constexpr unsigned kTutorialStates = sizeof(_sUserTutorialInfo::States);
// RS_TutorialEnd writes this state, and RS_TutorialSetNation compares tutorial 0 with it.
constexpr uint8_t kTutorialFinished = 255;
constexpr int kNationSelectionTag = 400108;
constexpr int kOperationAreaPopupTag = 400066;

// An id without a state byte is ignored; the bound keeps a larger id from writing past States.
void SetTutorialState(unsigned tutorial, uint8_t state) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  if (tutorial < kTutorialStates) user.tutorial.States[tutorial] = state;
}

}  // namespace

bool CRoutedReplies::RS_GSAddress(Net::HostID, Net::RmiContext&, const std::string& host,
                                  const unsigned short& port, const Net::Guid& userId,
                                  const std::string& session) {
  UnLock();
  // The address must be stored before the scene hears of it, because ConnectServer(GameServer)
  // reads m_GSAddress and m_GSPort.
  OnGSAddress(host, port, userId, session);  // keeps the address and sends the push id
  if (ILogInSceneSink* scene = LogInSink()) scene->RS_GSAddress();
  return true;
}

bool CRoutedReplies::RS_LogInGS(Net::HostID, Net::RmiContext&, const long long& serverTime) {
  UnLock();
  // The clock offset is set before the scene is called, so whatever the scene starts from here
  // already reads the server's time.
  SetServerTimeFrom(serverTime);
  if (ILogInSceneSink* scene = LogInSink()) scene->RS_LogInGS(true);
  return true;
}

// Code 9 goes back to the login scene as a failed login, code 10 ends in the quit popup with text
// 501, and other codes take the common error handling.
bool CRoutedReplies::RS_LogInGSError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  if (code == 9) {
    if (ILogInSceneSink* scene = LogInSink()) scene->RS_LogInGS(false);
  } else if (code == 10) {
    OpenQuitPopup(2, 501);
  } else {
    CatchCommonProtocolError(code);
  }
  return true;
}

bool CRoutedReplies::RS_CreateNewUser(Net::HostID, Net::RmiContext&, const long long& serverTime) {
  UnLock();
  // Failures are counted under the id of the failure reply, so the success clears that id; a later
  // failure then starts again from zero.
  CountSuccess(GS2C::Rmi_RS_CreateNewUserError);
  SetServerTimeFrom(serverTime);
  if (ILogInSceneSink* scene = LogInSink()) scene->RS_CreateNewUser(true);
  return true;
}

bool CRoutedReplies::RS_RestoreConnection(Net::HostID, Net::RmiContext&) {
  UnLock();
  // This may take the lock again: a restore begun with retransmission goes straight on to
  // RQ_RetransmitLastPacket. Releasing the lock after this call would therefore be wrong.
  OnRestoreConnection();
  return true;
}

bool CRoutedReplies::RS_RestoreConnectionError(Net::HostID, Net::RmiContext&, const int& code) {
  UnLock();
  // Ends in Fail, which drops the lock and opens the quit popup: text 501 for code 8, text 500 for
  // other codes.
  OnRestoreConnectionError(code);
  return true;
}

bool CRoutedReplies::RS_RetransmitLastPacket(Net::HostID, Net::RmiContext&) {
  // UnLock keeps the lock and m_Retransmitting while a retransmit is awaited.
  // OnRetransmitLastPacket needs that flag to tell an awaited answer from a stray one, then
  // releases the lock itself; a ReleaseLock here would clear the flag and the scene would not
  // repeat its step.
  UnLock();
  OnRetransmitLastPacket();
  return true;
}

bool CRoutedReplies::RS_UserOperationAreaInfo(Net::HostID, Net::RmiContext&,
                                              const _sUserOperationAreaInfo& block) {
  UnLock();
  CUserInfoMgr& user = UserInfo();
  // The count has to be taken before the new block replaces the old one, since the loss is the
  // difference between the two.
  const unsigned before = user.GetOperationAreaOccupiedCount();
  user.SetOperationAreaInfo(block);
  const unsigned after = user.GetOperationAreaOccupiedCount();
  if (BaseCampSink() == nullptr) return true;
  if (auto* panel = LayerChildAs<IPanelOperationArea>(IPanelOperationArea::kTag)) {
    // Going from 12 cells to 9 reports 3. Going from 9 to 12 reports 0; without the comparison the
    // unsigned difference would wrap and arrive as 65533.
    panel->RefreshOperationArea(static_cast<uint16_t>(before > after ? before - after : 0));
  } else if (IBaseCampLoadChainReplies* chain = LoadChainReplies()) {
    chain->RS_LoadUserDataFromServer();
  }
  // Runs whether the panel was refreshed or the load chain went on; only a scene other than the
  // base camp skips it.
  RemoveFromLayer(kOperationAreaPopupTag);
  return true;
}

bool CRoutedReplies::RS_UserEventInfo(
    Net::HostID, Net::RmiContext&,
    const Net::CFastMap<unsigned short, _sUserEventInfo>& eventProgress) {
  UnLock();
  UserInfo().SetMyUserEventInfo(protocol::Ordered(eventProgress));
  if (BaseCampSink() == nullptr) return true;
  // The tag alone decides between panel and load chain. A child with this tag that does not fulfil
  // the contract gets no update, and the chain does not go on either. The layer cannot be null
  // here, as BaseCampSink found its sink on it.
  if (SceneLayer()->getChildByTag(IPanelSelectEventBattle::kTag) != nullptr) {
    if (auto* panel = LayerChildAs<IPanelSelectEventBattle>(IPanelSelectEventBattle::kTag)) {
      panel->UpdateEventBattleList();
    }
  } else if (IBaseCampLoadChainReplies* chain = LoadChainReplies()) {
    chain->RS_LoadUserDataFromServer();
  }
  return true;
}

bool CRoutedReplies::RS_UserClanJoinStatus(Net::HostID, Net::RmiContext&,
                                           const unsigned char& joinStatus) {
  UnLock();
  UserInfo().clanJoinStatus = joinStatus;
  ContinueAfterJoinStatus();
  return true;
}

// The first status continues the load chain and later ones refresh the clan display. The old flag
// is read before it is set, and it is set even without a base camp scene, so a status that arrives
// elsewhere still counts as the first.
void CReplySteps::ContinueAfterJoinStatus() {
  CUserInfoMgr& user = UserInfo();
  const bool known = user.joinStatusKnown;
  user.joinStatusKnown = true;
  IBaseCampSceneSink* scene = BaseCampSink();
  if (scene == nullptr) return;
  if (known) {
    if (IBaseCampClanReplies* clan = scene->ClanReplies()) clan->RS_UserClanJoinStatus();
  } else if (IBaseCampLoadChainReplies* chain = scene->LoadChainReplies()) {
    chain->RS_LoadUserDataFromServer();
  }
}

bool CRoutedReplies::RS_CheckAllReward(
    Net::HostID, Net::RmiContext&, const bool& newPost, const bool& attendance28,
    const unsigned char& rewardSet28, const unsigned char& attendanceCount28,
    const long long& attendanceValue, const bool& attendance10,
    const unsigned char& attendanceCount10,
    const Net::CFastMap<unsigned short, unsigned int>& newStamps) {
  UnLock();
  CUserInfoMgr& user = UserInfo();
  // A false newPost does not clear an earlier true, so the notification below is given the stored
  // flag and not the reply's.
  if (newPost) user.newPost = true;
  user.SetViewEventInfo(protocol::Ordered(newStamps));
  user.SetNeedsLoad(eNeedsLoad_RewardCheck, false);
  if (IBaseCampEventsReplies* events = EventsReplies()) events->CheckIsPostNotify(user.newPost);
  // Each attendance block is written only when its flag is set; otherwise the stored counts and
  // time stay as they were, whatever the reply carries in those fields.
  if (attendance10) {
    user.detail.Attendance[_sUserDetailInfo::kAttendance10Count] = attendanceCount10;
    user.attendanceB = true;
  }
  if (attendance28) {
    user.detail.Attendance[_sUserDetailInfo::kAttendance28RewardSet] = rewardSet28;
    user.detail.Attendance[_sUserDetailInfo::kAttendance28Count] = attendanceCount28;
    user.detail.TimeStamps[_sUserDetailInfo::kAttendance28Time] = attendanceValue;
    user.attendanceA = true;
  }
  // The load chain goes on last, when the stamps, the cleared load flag and the attendance data
  // are all in place.
  if (IBaseCampLoadChainReplies* chain = LoadChainReplies()) chain->RS_LoadUserDataFromServer();
  return true;
}

bool CRoutedReplies::RS_TutorialEnd(Net::HostID, Net::RmiContext&,
                                    const unsigned char& tutorialId) {
  UnLock();
  // The state is written before Finish runs, so code reached from there already finds this
  // tutorial finished.
  SetTutorialState(tutorialId, kTutorialFinished);
  TutorialHook::Finish(tutorialId);
  return true;
}

bool CRoutedReplies::RS_TutorialSetNation(Net::HostID, Net::RmiContext&,
                                          const unsigned short& nation) {
  UnLock();
  CUserInfoMgr& user = UserInfo();
  user.basic.Profile.Nation = nation;
  IBaseCampLoadChainReplies* chain = LoadChainReplies();
  if (BaseCampSink()) RemoveFromLayer(kNationSelectionTag);
  TutorialHook::NextStepIfRunning(1);
  // State 0 is read after the tutorial step above, so a change made by that step counts. The load
  // starts only with tutorial 0 finished and a load chain present.
  if (chain && user.tutorial.States[0] == kTutorialFinished) chain->LoadUserDataFromServer();
  return true;
}

bool CRoutedReplies::RS_ChangeTutorialStatus(
    Net::HostID, Net::RmiContext&, const unsigned char& tutorialState,
    const Net::CFastMap<unsigned long long, _sDBUnitInfo>& rewardUnits, const unsigned int& credit,
    const unsigned int&, const unsigned int& treeResetItems, const unsigned int& upgradeResource) {
  UnLock();
  // The reply names no tutorial, so its state belongs to the one running now. The id is read
  // before NextStepIfRunning, which moves the tutorial on.
  const uint8_t current = TutorialHook::CurrentTutorial();
  engine::platformLogf(engine::LogPriority::Info, "CNetworkMgr",
                       "RS_ChangeTutorialStatus - sequence[%d], status[%d]", current, tutorialState);
  SetTutorialState(current, tutorialState);
  CUserInfoMgr& user = UserInfo();
  // The ids are gathered while the cards are added, and the reward popup opens only after the
  // cards, credit and resources are stored.
  std::vector<unsigned long long> units;
  for (const auto& [id, unit] : rewardUnits) {
    user.AddUnitCard(&unit);
    units.push_back(id);
  }
  user.SetCredit(credit);
  user.inventory.TreeResetItems = treeResetItems;
  user.SetUnitUpgradeResource(0, 0, upgradeResource);
  TutorialHook::NextStepIfRunning(1);
  TutorialHook::PopupRewardUnits(units);
  return true;
}
