#pragma once

#include <functional>
#include <string>

#include "protocol/SceneSinks.h"
#include "session/SessionCore.h"
#include "ui/SceneBase.h"

// The scripted player at the login: the layer (under the login scene's tag) that presses Start
// and walks the session's login road. A guest account is created on the first run and its id
// kept in the settings; later runs sign in with the kept id. Then the game server: sign-in
// (a new player made when the server knows none) and its settings.
class CScriptedLogIn : public CSceneBase, public ILogInSceneSink {
 public:
  static constexpr uint8_t kGuestAccountType = 1;

  using Report = std::function<void(const std::string& line)>;
  static CScriptedLogIn* create(Report report);

  void onEnterTransitionDidFinish() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}

  void RS_CreateAccount(const std::string& accountGuidText) override;
  void RS_LogInAS() override;
  void RS_LogInASError(int code) override;
  void RS_GSAddress() override;
  void RS_LogInGS(bool ok) override;
  void RS_CreateNewUser(bool ok) override;
  void RS_GSSettingInfo(const _sGameServerSettingInfo& settings) override;

  bool IsDone() const { return done_; }
  // Empty while nothing went wrong.
  const std::string& Failure() const { return failure_; }
  // The step taken last (a connect or a request), for a failure's report.
  const std::string& LastStep() const { return lastStep_; }

 private:
  void LogInAS();
  void LogInGS();
  void Connect(CSessionCore::eConnectServerType server);
  void Fail(const std::string& why) { failure_ = why; }
  // Sends through the session; a request the session refuses fails the road.
  void SendAS(const char* name, const CSessionCore::AccountRequest& send);
  void SendGS(const char* name, const CSessionCore::GameRequest& send);

  Report report_;
  std::string accountId_;
  std::string lastStep_;
  std::string failure_;
  bool onGameServer_ = false;
  bool done_ = false;
};
