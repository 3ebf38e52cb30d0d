/*
 * Drives the log-in as a numbered state machine whose position is step_. LogInFSM stores the
 * following step and runs the current one; steps 0 to 4 chain by themselves up to the wait for
 * Start at 5, with a stop for the terms if they are not yet accepted. From there the network steps
 * send a request and return, and the matching RS_ reply or join callback checks step_ before it
 * moves on. Server choice and saved accounts live in the shared settings, while pendingType_ and
 * pendingAccountId_ hold an outside account until the account server accepts it.
 */
#include "app/LogInScene.h"

#include <algorithm>
#include <bitset>
#include <cstdarg>
#include <cstdio>

#include "app/GameTexts.h"
#include "app/LogInSession.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopup.h"
#include "session/Session.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "tutorial/TutorialMgr.h"
#include "ui/UIXmlParser.h"
#include "update/KelmUpdater.h"
#include "update/UpdateScene.h"

namespace {

constexpr const char* kLogTag = "LogInScene";
// Out of 255, so the cover is about 30% opaque (77 / 255 = 0.30).
constexpr uint8_t kCoverOpacity = 77;
constexpr uint8_t kClosedStatus = 0;
constexpr uint8_t kDefaultStatus = 4;  // offered when no server is chosen yet
// Goes with a null handler: nobody acts on the answer to such a notice.
constexpr int kNoteCallback = 0;

// The step stored while each reply is awaited (the step after the one that sent its request).
constexpr int8_t kAwaitStart = 5;  // the terms accepted and the network made
// Step 5 connects to the account server with 6 already stored, so its join is expected at 6.
constexpr int8_t kAwaitAccountJoin = 6;
constexpr int8_t kAwaitCreateAccount = 8;
constexpr int8_t kAwaitLogInAS = 9;
constexpr int8_t kAwaitGSAddress = 10;
constexpr int8_t kAwaitGameJoin = 11;
constexpr int8_t kAwaitLogInGS = 12;
// No reply is awaited at 13: step 12 loads a file and goes straight on to step 13, which sends
// this request.
constexpr int8_t kAwaitDailyQuestInfo = 14;
constexpr int8_t kAwaitNotifyInfo = 15;
constexpr int8_t kAwaitGSSettingInfo = 16;
// Reached only from step 17, after the game server refused the sign-in; the normal path leaves the
// scene at step 16.
constexpr int8_t kAwaitCreateNewUser = 18;

// The attribute makes the compiler check the arguments against the format; it stands on a separate
// declaration because GCC does not accept it there on a definition.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  engine::platformLogv(engine::LogPriority::Info, kLogTag, format, args);
  va_end(args);
}

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

// The popup passes its result as a pointer to int; a null pointer counts as not OK.
bool IsOk(const void* data) { return data && *static_cast<const int*>(data) == ePopupResult_OK; }

// The first node with the tag below the node, depth first (layouts nest their widgets).
engine::Node* FindTagged(engine::Node* node, int tag) {
  // The start node itself is not tested. A child's whole subtree is searched before its next
  // sibling, and null means no match.
  for (engine::Node* child : node->getChildren()) {
    if (child->getTag() == tag) return child;
    if (engine::Node* found = FindTagged(child, tag)) return found;
  }
  return nullptr;
}

}  // namespace

engine::Scene* CLogInScene::scene() { return SceneWithLayer(create(), kLayerTag); }

CLogInScene* CLogInScene::create() {
  auto* layer = new CLogInScene();
  return engine::finishCreate(layer, layer->init());
}

CLogInScene::~CLogInScene() {
  // A sign-in may still be running when the scene goes; without the withdrawal its result would be
  // delivered to a deleted object. The instance is read directly because the bridge may not exist
  // at this point.
  if (CRuntimeBridge* bridge = singleton<CRuntimeBridge>::s_Instance) {
    bridge->WithdrawAuthorization(this);
  }
}

bool CLogInScene::init() {
  if (!CSceneBase::initWithColor(engine::Color4B{0, 0, 0, 255})) return false;
  setTouchEnabled(true);
  CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
  // The label comes from the layout, so the search must follow the XML load; a layout without it
  // just shows no version.
  if (auto* version = dynamic_cast<engine::LabelTTF*>(FindTagged(this, kVersionLabelTag))) {
    char text[32];
    // Gives "Version 1.02.07", 15 characters, well inside the 32-byte buffer.
    std::snprintf(text, sizeof text, "Version %d.%02d.%02d", 1, 2, 7);
    version->setString(text);
  }
  CTutorialMgr& tutorial = *singleton<CTutorialMgr>::InstancePtr();
  tutorial.SetRequests(&ServerSession());
  tutorial.Init();
  return true;
}

void CLogInScene::registerWithTouchDispatcher() {
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

void CLogInScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  LogInFSM();
}

// The numbers are a contract with the code that builds the lists: it fetches 1, 8 and 9 for the
// server list and 5, 6 and 10 for the account list through GetControlHandler.
void CLogInScene::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CLogInScene::OnClose));
  RegisterHandler(2, engine::menuSelector(&CLogInScene::OnStart));
  RegisterHandler(3, engine::menuSelector(&CLogInScene::OnAnoherAccount));
  RegisterHandler(4, engine::menuSelector(&CLogInScene::OnServerList));
  RegisterHandler(5, engine::menuSelector(&CLogInScene::OnLoginFacebook));
  RegisterHandler(6, engine::menuSelector(&CLogInScene::OnLoginGoogle));
  RegisterHandler(7, engine::menuSelector(&CLogInScene::OnLoginGameCenter));
  RegisterHandler(8, engine::menuSelector(&CLogInScene::OnSelectServer));
  RegisterHandler(9, engine::menuSelector(&CLogInScene::OnSelectAccountServerConfirm));
  RegisterHandler(10, engine::menuSelector(&CLogInScene::OnClostAnotherAccount));
}

void CLogInScene::NextScene() {
  engine::Scene* camp = MakeBaseCampScene();
  // Without a camp scene the log-in scene stays up at step 17, and Start can sign in again from
  // the connection step.
  if (!camp) {
    Log("CLogInScene::NextScene no base camp scene");
    return;
  }
  engine::Director::instance().replaceScene(camp);
}

std::vector<_sAccountServerInfo> CLogInScene::ServerRows() {
  std::vector<_sAccountServerInfo> rows;
  // One bit for each index from 0 to 255; test() throws for a larger one. Rows with indexes 3, 0,
  // 3, 5 come out as the first 3 and then 5.
  std::bitset<256> seen;
  for (const _sAccountServerInfo& server :
       singleton<CKelmUpdater>::InstancePtr()->GetAccountServers()) {
    if (server.index == 0 || seen.test(server.index)) {
      Log("CLogInScene::ServerRows skips a row with index %d", server.index);
      continue;
    }
    seen.set(server.index);
    rows.push_back(server);
  }
  return rows;
}

// --- the machine --------------------------------------------------------------------------

void CLogInScene::LogInFSM() {
  // The next step is stored before the action runs because actions call LogInFSM again or set
  // step_ themselves; storing it afterwards would overwrite their value. With the terms already
  // accepted, the first call nests through steps 0 to 4 and leaves step_ at 5.
  const int8_t step = step_;
  step_ = static_cast<int8_t>(step + 1);
  RunStep(step);
}

void CLogInScene::RunStep(int8_t step) {
  // May be null. The steps then send nothing and the machine rests at the step already stored.
  ILogInSession* session = InstalledLogInSession();
  switch (step) {
    case 0:
      LogInFSM();
      break;
    case 1:
      SetServerName();
      LogInFSM();
      break;
    case 2:
      singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
      LogInFSM();
      break;
    case 3:
      // While the terms panel is open step_ stays at 4, so PastTheTerms refuses Start and the
      // outside sign-ins; the panel's kAccepted callback then runs step 4.
      if (Settings().settings.useTerms) {
        LogInFSM();
      } else if (auto* terms = CPanelRegistry::Instance().CreateAs<IUseTermsPanel>(
                     IUseTermsPanel::kTag, this)) {
        terms->OpenForLogIn(this);
        // IUseTermsPanel is not a node, so this is a cross-cast: the registered panel class must
        // derive from both.
        addChild(dynamic_cast<engine::Node*>(terms), kFrontZ, IUseTermsPanel::kTag);
      } else {  // the terms stay unagreed (asked again at the next log-in); the log-in goes on
        LogInFSM();
      }
      break;
    case 4:
      // The chain ends here on purpose: step_ is now 5 and only the player's Start or an outside
      // sign-in moves it on.
      if (session) session->InitNetwork();
      break;
    case 5:
      ConnectAccountServer();
      break;
    case 6:
      CheckAccountStatus();
      break;
    case 7:
      RQ_CreateAccount();
      break;
    case 8:
      RQ_LogInAS();
      break;
    case 9:
      RQ_GSAddress();
      break;
    case 10:
      // The machine now waits at 11 for the game server's join, which arrives through
      // CallbackMethod.
      if (session && !session->IsLock()) Connect(ILogInSession::GameServer);
      break;
    case 11:
      RQ_LogInGS();
      break;
    case 12:
      LoadServerGroup();
      break;
    case 13:
      if (session) session->SendRequest(&C2GS::Proxy::RQ_UserDailyQuestInfo);
      break;
    case 14:
      if (session) session->SendRequest(&C2GS::Proxy::RQ_NotifyInfo);
      break;
    case 15:
      if (session) session->SendRequest(&C2GS::Proxy::RQ_GameServerSettingInfo);
      break;
    case 16:
      NextScene();
      break;
    case 17:
      RQ_CreateNewUser();
      break;
    default:
      break;
  }
}

void CLogInScene::ConnectAccountServer() {
  const uint8_t current = Settings().settings.currentAccountServerIndex;
  for (const _sAccountServerInfo& server : ServerRows()) {
    // The status comes from the downloaded list, not from the saved server record. Going back to 5
    // lets the player pick another server or press Start again.
    if (server.index == current && server.status == kClosedStatus) {
      step_ = 5;
      OpenClosedServerPopup();
      return;
    }
  }
  ILogInSession* session = InstalledLogInSession();
  if (!session) return;
  // The old connection is dropped first and joined_ cleared with it, so OnStart cannot resume on a
  // connection that no longer exists.
  session->DisconnectServer();
  joined_ = ILogInSession::None;
  if (!session->IsLock()) Connect(ILogInSession::AccountServer);
}

void CLogInScene::Connect(ILogInSession::eServer server) {
  // Recorded before the request, since CallbackMethod compares it with step_ to decide whether a
  // join counts. Callers must have checked that a session is installed.
  connecting_ = server;
  InstalledLogInSession()->ReadyToConnectServer(server);
}

void CLogInScene::OpenClosedServerPopup() {
  OpenPopup(CPanelPopup::ePopupStyle_Notice, kListZ, UIText(9010), SystemText(100), kQuitAnswered,
            this);
}

void CLogInScene::CheckAccountStatus() {
  // An outside account waiting to be tried, or any account type used before, goes to the sign-in
  // (8); a player with neither first gets a new account (7).
  step_ = (pendingType_ != 0 || Settings().GetLastAccountType() != 0) ? 8 : 7;
  LogInFSM();
}

void CLogInScene::RQ_CreateAccount() {
  // Set here as well because RS_LogInASError calls this directly at step 9; without it the reply
  // would fail the check for 8.
  step_ = 8;
  if (ILogInSession* session = InstalledLogInSession()) {
    session->SendRequest(&C2AS::Proxy::RQ_CreateAccount);
  }
}

void CLogInScene::RQ_LogInAS() {
  // RS_CreateAccount calls this directly at step 8, so the awaited step has to be set here.
  step_ = 9;
  std::string id = pendingAccountId_;
  int type = pendingType_;
  // A pending outside account wins. Otherwise the last used type and the id saved for it on the
  // current server are taken.
  if (pendingType_ == 0) {
    type = Settings().GetLastAccountType();
    id = Settings().GetAccountID(Settings().settings.currentAccountServerIndex,
                                 static_cast<uint8_t>(type));
    // No id for this server means nothing to send; the machine returns to its wait for Start.
    if (id.empty()) {
      step_ = 5;
      return;
    }
  }
  if (ILogInSession* session = InstalledLogInSession()) {
    session->SendRequest(&C2AS::Proxy::RQ_LogInAS, id, type, std::string());
  }
}

void CLogInScene::RQ_GSAddress() {
  // RS_LogInAS calls this directly at step 9, so the step that RS_GSAddress checks is set here.
  step_ = 10;
  if (ILogInSession* session = InstalledLogInSession()) {
    session->SendRequest(&C2AS::Proxy::RQ_GSAddress);
  }
}

void CLogInScene::RQ_LogInGS() {
  ILogInSession* session = InstalledLogInSession();
  if (!session) return;
  session->SendRequest(&C2GS::Proxy::RQ_LogInGS, session->UserGuid(), Settings().GetSessionText(),
                       1);
}

void CLogInScene::RQ_CreateNewUser() {
  if (ILogInSession* session = InstalledLogInSession()) {
    session->SendRequest(&C2GS::Proxy::RQ_CreateNewUser);
  }
}

void CLogInScene::LoadServerGroup() {
  const uint8_t group = Settings().GetAccountServerInfo().group;
  // A result of 0 means the group's file did not load. The machine stops at 13 without sending a
  // request, and OK in the notice ends the application.
  if (singleton<CDataFileMgr>::InstancePtr()->LoadServerGroupDataFile(group) == 0) {
    OpenPopup(CPanelPopup::ePopupStyle_Notice, kListZ, UIText(2), SystemText(500), kQuitAnswered,
              this);
    return;
  }
  singleton<CRuntimeBridge>::InstancePtr()->ReportAdbrixActivity(3, 1, 0);
  LogInFSM();
}

// Signing in needs the terms accepted: the machine has reached its wait for Start.
bool CLogInScene::PastTheTerms(const char* action) const {
  // With the terms panel open step_ is 4, so the action is refused; from 5 on it may run.
  if (step_ >= kAwaitStart) return true;
  Log("CLogInScene::%s refused before the terms at step %d", action, step_);
  return false;
}

// --- replies -------------------------------------------------------------------------------

// A reply counts only in the step that awaits it: one that comes twice, late (after another
// server was chosen) or unasked would otherwise skip steps or send requests out of turn.
bool CLogInScene::Awaiting(int8_t step, const char* reply) const {
  if (step_ == step) return true;
  Log("CLogInScene::%s ignored at step %d", reply, step_);
  return false;
}

void CLogInScene::RS_CreateAccount(const std::string& accountGuidText) {
  if (!Awaiting(kAwaitCreateAccount, "RS_CreateAccount")) return;
  // Stored before the sign-in is sent, because RQ_LogInAS reads the id back from the settings when
  // no outside account is pending.
  Settings().SetAccountID(eGuest, accountGuidText);
  Settings().Save();
  RQ_LogInAS();
}

void CLogInScene::RS_LogInAS() {
  if (!Awaiting(kAwaitLogInAS, "RS_LogInAS")) return;
  // The outside account replaces the saved one only now that the server has accepted it; a refused
  // one leaves the saved account as it was.
  if (pendingType_ != 0) {
    Settings().SetAccountID(pendingType_, pendingAccountId_);
    Settings().Save();
  }
  RQ_GSAddress();
}

// A refused outside account only puts the machine back. For a saved account, code 9 repeats the
// outside authorization and code 10 asks for a new account; with other codes the machine stays at
// 9 until the player acts.
void CLogInScene::RS_LogInASError(int code) {
  if (!Awaiting(kAwaitLogInAS, "RS_LogInASError")) return;
  if (pendingType_ != 0) {
    if (code == 10) {
      const bool saved = !Settings()
                              .GetAccountID(Settings().settings.currentAccountServerIndex,
                                            Settings().GetLastAccountType())
                              .empty();
      // The wording depends on whether the last used account type still has an id on this server.
      OpenPopup(CPanelPopup::ePopupStyle_Notice, kFrontZ, UIText(2), SystemText(saved ? 601 : 600),
                kNoteCallback, nullptr);
    }
    // The step is 9 here, so it becomes 7. That is past 6, which lets OnStart reuse the account
    // server connection if it is still the joined one.
    step_ = step_ > 6 ? 7 : 5;
    return;
  }
  if (code == 9) {
    // pendingType_ is 0 on this path, so CallbackAuthorization writes the renewed id straight into
    // the settings and starts again from the connection.
    OpenCover(kFrontZ);
    if (singleton<CRuntimeBridge>::InstancePtr()->executeAuthorization(
            this, Settings().GetLastAccountType())) {
      Log("CLogInScene::RS_LogInASError retry executeAuthorization");
    } else {
      removeChildByTag(kListTag);
    }
  } else if (code == 10) {
    RQ_CreateAccount();
  }
}

void CLogInScene::RS_GSAddress() {
  if (Awaiting(kAwaitGSAddress, "RS_GSAddress")) LogInFSM();
}

void CLogInScene::RS_LogInGS(bool ok) {
  if (!Awaiting(kAwaitLogInGS, "RS_LogInGS")) return;
  // 12 goes on to the server group's file; 17 first asks for a new user, whose reply is awaited at
  // 18.
  step_ = ok ? 12 : 17;
  LogInFSM();
}

// The session decides how often a refused creation is repeated: after the last repeat it shows
// its restart notice instead of calling here, and Start signs in again.
void CLogInScene::RS_CreateNewUser(bool ok) {
  if (!Awaiting(kAwaitCreateNewUser, "RS_CreateNewUser")) return;
  // A new user joins the normal path at 12. After a refusal, step 17 sends the request again and
  // 18 is awaited once more.
  step_ = ok ? 12 : 17;
  LogInFSM();
}

void CLogInScene::RS_GSSettingInfo(const _sGameServerSettingInfo& info) {
  if (!Awaiting(kAwaitGSSettingInfo, "RS_GSSettingInfo")) return;
  // The last of the three state blocks: it is stored before LogInFSM runs step 16, which replaces
  // this scene with the base camp.
  singleton<CUserInfoMgr>::InstancePtr()->SetGSSettingInfo(info);
  LogInFSM();
}

void CLogInScene::RS_NotifyInfo(const _sNotifyInfo& info) {
  if (!Awaiting(kAwaitNotifyInfo, "RS_NotifyInfo")) return;
  singleton<CUserInfoMgr>::InstancePtr()->SetNotifyInfo(info);
  LogInFSM();
}

void CLogInScene::RS_DailyQuestInfo(const _sUserDailyQuestInfo& info) {
  if (!Awaiting(kAwaitDailyQuestInfo, "RS_DailyQuestInfo")) return;
  // The blocks load one after another: each reply stores its data, and LogInFSM then sends the
  // next request.
  singleton<CUserInfoMgr>::InstancePtr()->SetDailyQuestInfo(info);
  LogInFSM();
}

// --- callbacks, buttons ----------------------------------------------------------------------

void CLogInScene::CallbackMethod(unsigned long id, void* data) {
  switch (id) {
    case kQuitAnswered:
      if (IsOk(data)) CUpdateScene::EndApplication();
      break;
    case kGuestWarningAnswered:
      if (IsOk(data)) MakeLoginList();
      break;
    case CB_SERVER_JOINED:
      // A join counts only for the connection the machine waits on; a recovered connection
      // joins again in a later step.
      if ((connecting_ == ILogInSession::AccountServer && step_ == kAwaitAccountJoin) ||
          (connecting_ == ILogInSession::GameServer && step_ == kAwaitGameJoin)) {
        // Noted before the machine moves on; OnStart later uses it to tell a reusable account
        // server connection from a game server one.
        joined_ = connecting_;
        LogInFSM();
      } else {
        Log("CLogInScene::CallbackMethod join ignored at step %d", step_);
      }
      break;
    case IUseTermsPanel::kAccepted:
      LogInFSM();
      break;
    default:
      break;
  }
}

void CLogInScene::CallbackAuthorization(int target, int code, const std::string&,
                                        const std::string& accountId) {
  // The busy cover comes off first, whatever the result, or it would stay over the buttons after a
  // failure.
  if (dynamic_cast<CPanelModal*>(getChildByTag(kListTag))) removeChildByTag(kListTag);
  Log("CallbackAuthorization target:%d code:%d", target, code);
  if (code == 0 && accountId.empty()) code = 1;  // no account to sign in with: a failure
  if (code == 0) {
    // A newly chosen account waits in pendingAccountId_ until RS_LogInAS accepts it. With nothing
    // pending this is the renewal of a saved account, stored at once if its type lies between 1
    // and 4.
    if (pendingType_ != 0) {
      pendingAccountId_ = accountId;
    } else if (target >= eGuest && target <= eGameCenter) {
      Settings().SetAccountID(static_cast<uint8_t>(target), accountId);
    }
    // Both kinds start again with a fresh account server connection, whatever step the machine had
    // reached meanwhile.
    step_ = 5;
    LogInFSM();
  } else if (code == 1 || code == 2) {
    // After a failure the machine waits for Start, and clearing the type makes the next sign-in
    // use the saved account.
    step_ = 5;
    pendingType_ = 0;
  }
}

void CLogInScene::keyBackClicked() {
  if (dynamic_cast<CPanelPopup*>(getChildByTag(kPopupTag))) return;
  OpenPopup(CPanelPopup::ePopupStyle_Question, kFrontZ, UIText(1), SystemText(1), kQuitAnswered,
            this);
}

// The style comes as an int because the class header does not declare CPanelPopup. All popups
// opened here share kPopupTag, which is how keyBackClicked sees that one is open.
void CLogInScene::OpenPopup(int style, int z, const char* title, const char* text,
                            unsigned long callbackId, ICallBackHandler* handler) {
  CPanelPopup* popup = CPanelPopup::create(this);
  if (!popup) return;
  popup->OpenPopupPanel(static_cast<CPanelPopup::ePopupStyle>(style), title, text, nullptr,
                        callbackId, handler);
  addChild(popup, z, kPopupTag);
}

CPanelModal* CLogInScene::OpenCover(int z) {
  // The lists and the busy cover share one tag, so at most one of them is up; opening one closes
  // the other. Callers must handle a null result.
  if (getChildByTag(kListTag)) removeChildByTag(kListTag);
  CPanelModal* cover = CPanelModal::create(this);
  if (!cover) return nullptr;
  cover->setColor({0, 0, 0});
  cover->SetOpacity(kCoverOpacity);
  addChild(cover, z, kListTag);
  return cover;
}

void CLogInScene::OnClose(engine::Ref*) {
  if (dynamic_cast<CPanelModal*>(getChildByTag(kListTag))) removeChildByTag(kListTag);
}

void CLogInScene::OnClostAnotherAccount(engine::Ref*) { removeChildByTag(kListTag); }

void CLogInScene::OnStart(engine::Ref*) {
  if (!PastTheTerms("OnStart")) return;
  // Start means the saved account, so an outside choice left from before is dropped. At step 7
  // after a refused sign-in the machine resumes at 6 on the same connection; at step 12, joined to
  // the game server, it goes back to 5 and reconnects.
  pendingType_ = 0;
  // Account requests go only to the account server: past step 6 the machine resumes there
  // only while joined to it.
  step_ = (step_ > 6 && joined_ == ILogInSession::AccountServer) ? 6 : 5;
  LogInFSM();
}

void CLogInScene::StartOutsideSignIn(uint8_t type) {
  if (!PastTheTerms("StartOutsideSignIn")) return;
  OpenCover(kFrontZ);
  // The type becomes pending only once the sign-in has really begun, so a failed start does not
  // change which account is tried next.
  if (singleton<CRuntimeBridge>::InstancePtr()->executeAuthorization(this, type)) {
    pendingType_ = type;
  } else {
    removeChildByTag(kListTag);  // no sign-in runs: nothing would ever lift the cover
  }
}

void CLogInScene::OnLoginFacebook(engine::Ref*) { StartOutsideSignIn(eFacebook); }
void CLogInScene::OnLoginGoogle(engine::Ref*) { StartOutsideSignIn(eGoogle); }
void CLogInScene::OnLoginGameCenter(engine::Ref*) { StartOutsideSignIn(eGameCenter); }
void CLogInScene::OnServerList(engine::Ref*) { MakeServerList(); }

void CLogInScene::SetServerName() {
  CSettingInfoMgr& settings = Settings();
  const uint8_t current = settings.settings.currentAccountServerIndex;
  const std::vector<_sAccountServerInfo> rows = ServerRows();
  // A saved server that the list no longer names counts as none saved: its address is gone
  // and connecting would fail on every start.
  const auto row = [&rows](auto matches) -> const _sAccountServerInfo* {
    // The pointer leads into rows, a constant local, so it holds until the method returns.
    const auto found = std::find_if(rows.begin(), rows.end(), matches);
    return found == rows.end() ? nullptr : &*found;
  };
  const _sAccountServerInfo* winner =
      current != 0 ? row([current](const auto& server) { return server.index == current; })
                   : nullptr;
  // With 7 saved and only servers 3 (status 0) and 5 (status 4) listed, 5 is taken and saved. A
  // listed saved server is kept whatever its status.
  if (!winner) {
    if (current != 0) Log("CLogInScene::SetServerName server %d is no longer listed", current);
    winner = row([](const auto& server) { return server.status == kDefaultStatus; });
  }
  // With neither a saved nor a default server, the label and the settings keep their values.
  if (winner) {
    settings.settings.currentAccountServerIndex = winner->index;
    if (auto* label = dynamic_cast<engine::LabelTTF*>(FindTagged(this, kServerNameTag))) {
      label->setString(winner->name);
    }
    // LoadServerGroup later takes the group number from the server record in the settings.
    settings.SetAccountServerInfo(*winner);
  }
  settings.Save();
}
