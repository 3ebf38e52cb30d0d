#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/LogInSession.h"
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "protocol/GameRecords.h"
#include "protocol/SceneSinks.h"
#include "state/AccountServerInfo.h"
#include "ui/SceneBase.h"

namespace engine {
class Scene;
}
class CPanelModal;

// The terms-of-use panel as the login scene opens it through the panel registry: in login
// mode it reports kAccepted to the handler once the player accepted.
class IUseTermsPanel {
 public:
  static constexpr int kTag = 400092;
  static constexpr unsigned long kAccepted = 100;
  virtual ~IUseTermsPanel() = default;
  virtual void OpenForLogIn(ICallBackHandler* handler) = 0;
};

// The scene between the logo (or update) scene and the base camp: it shows the version and the
// chosen account server, lets the player pick another server, accept the terms and sign in
// with an outside account, and runs the login machine: account server, account sign-in or
// creation, game-server address, game server, user sign-in or creation, the server group's
// data file, three small state blocks, then the base camp. It reaches the session through the
// installed ILogInSession and is the login replies' sink.
class CLogInScene : public CSceneBase, public CAuthorizationCallback, public ILogInSceneSink {
 public:
  static constexpr int kLayerTag = 300000;
  static constexpr const char* kLayout = "ui/xml/loginscene.xml";
  static constexpr int kVersionLabelTag = 1002;
  static constexpr int kServerNameTag = 1003;
  static constexpr int kListTag = 400022;  // the server list, the account list, the busy cover
  static constexpr int kPopupTag = 400047;
  static constexpr int kListZ = 10;    // the lists and most popups
  static constexpr int kFrontZ = 100;  // the terms, the busy cover, questions
  // Callback ids.
  static constexpr unsigned long kQuitAnswered = 1;
  static constexpr unsigned long kGuestWarningAnswered = 11;

  // Account types.
  enum eAccountType : uint8_t { eGuest = 1, eFacebook = 2, eGoogle = 3, eGameCenter = 4 };

  static engine::Scene* scene();
  static CLogInScene* create();
  ~CLogInScene() override;

  // Black, touch enabled, the layout, the version label; the tutorial engine made and started.
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void HandlerRegisterStep() override;
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  // Claims every touch that reaches the scene layer.
  bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }
  void registerWithTouchDispatcher() override;

  // Advances the login machine: stores step + 1 and runs the action of the step it left.
  void LogInFSM();
  // The base camp, through the shell's factory.
  virtual void NextScene();

  // Buttons (control ids 1 to 10).
  void OnClose(engine::Ref* sender);
  void OnStart(engine::Ref* sender);
  void OnAnoherAccount(engine::Ref* sender);
  void OnServerList(engine::Ref* sender);
  void OnLoginFacebook(engine::Ref* sender);
  void OnLoginGoogle(engine::Ref* sender);
  void OnLoginGameCenter(engine::Ref* sender);
  void OnSelectServer(engine::Ref* sender);
  void OnSelectAccountServerConfirm(engine::Ref* sender);
  void OnClostAnotherAccount(engine::Ref* sender);

  // Replies, from the session.
  void RS_CreateAccount(const std::string& accountGuidText) override;
  void RS_LogInAS() override;
  void RS_LogInASError(int code) override;
  void RS_GSAddress() override;
  void RS_LogInGS(bool ok) override;
  void RS_CreateNewUser(bool ok) override;
  void RS_GSSettingInfo(const _sGameServerSettingInfo& info) override;
  void RS_NotifyInfo(const _sNotifyInfo& info) override;
  void RS_DailyQuestInfo(const _sUserDailyQuestInfo& info) override;

  void CallbackMethod(unsigned long id, void* data) override;
  void CallbackAuthorization(int target, int code, const std::string& unused,
                             const std::string& accountId) override;
  // A quit confirmation, unless a popup is open.
  void keyBackClicked() override;

  void SetServerName();
  void MakeServerList();
  void MakeLoginList();

  int8_t GetStep() const { return step_; }
  void SetStep(int8_t step) { step_ = step; }
  uint8_t GetPendingSignIn() const { return pendingType_; }
  const _sAccountServerInfo& GetSelection() const { return selection_; }

 private:
  // The downloaded server list's rows that name a server: index 0 means none, and of rows
  // sharing an index the first stands (the one saved settings and the list agree on).
  static std::vector<_sAccountServerInfo> ServerRows();
  void RunStep(int8_t step);
  // Whether the machine waits on `step`'s reply; logs the reply's name when not.
  bool Awaiting(int8_t step, const char* reply) const;
  // Whether the machine is past the terms; logs the refused action when not.
  bool PastTheTerms(const char* action) const;
  void ConnectAccountServer();
  void Connect(ILogInSession::eServer server);
  void CheckAccountStatus();
  void RQ_CreateAccount();
  void RQ_LogInAS();
  void RQ_GSAddress();
  void RQ_LogInGS();
  void RQ_CreateNewUser();
  void LoadServerGroup();
  void StartOutsideSignIn(uint8_t type);
  // The black cover (the lists' base, the busy cover) in place of the one before.
  CPanelModal* OpenCover(int z);
  void OpenPopup(int style, int z, const char* title, const char* text, unsigned long callbackId,
                 ICallBackHandler* handler);
  void OpenClosedServerPopup();

  int8_t step_ = 0;
  uint8_t pendingType_ = 0;
  std::string pendingAccountId_;
  _sAccountServerInfo selection_;
  ILogInSession::eServer connecting_ = ILogInSession::None;  // asked for last
  ILogInSession::eServer joined_ = ILogInSession::None;      // joined, as far as this scene knows
};
