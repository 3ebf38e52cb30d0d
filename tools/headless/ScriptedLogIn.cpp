/*
 * Walks the login as a chain of requests in which a reply handler sends the next one. Joining the
 * account server leads to a new guest account or a kept id, then sign-in, then the request for the
 * game server's address; joining the game server leads to sign-in, a new player if needed, and the
 * settings, whose arrival sets done_. A refused request or an error reply stores a failure, and
 * the chain stops there.
 */
#include "ScriptedLogIn.h"

#include "data/Singleton.h"
#include "engine/Ref.h"
#include "session/NetworkMgr.h"
#include "state/SettingInfoMgr.h"

namespace {

CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }
CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

}  // namespace

CScriptedLogIn* CScriptedLogIn::create(Report report) {
  auto* layer = new CScriptedLogIn;
  layer->report_ = std::move(report);
  layer->setTag(CNetworkMgr::kLogInSceneTag);
  return engine::finishCreate(layer, layer->init());
}

void CScriptedLogIn::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  report_("login: Start pressed");
  Connect(CSessionCore::AccountServer);
}

void CScriptedLogIn::Connect(CSessionCore::eConnectServerType server) {
  lastStep_ = server == CSessionCore::AccountServer ? "connect to the account server"
                                                    : "connect to the game server";
  Session().ReadyToConnectServer(server);
}

void CScriptedLogIn::CallbackMethod(unsigned long id, void*) {
  // Other callback ids are ignored. The joined id serves both servers, and onGameServer_ tells
  // which one it was.
  if (id != CSessionCore::kCallbackServerJoined) return;
  if (onGameServer_) {
    report_("login: game server joined");
    LogInGS();
    return;
  }
  report_("login: account server joined");
  accountId_ = Settings().GetAccountID(Settings().settings.currentAccountServerIndex,
                                       kGuestAccountType);
  // An empty id means no guest is kept for this server index and account type.
  if (accountId_.empty()) {
    SendAS("RQ_CreateAccount",
           [](C2AS::Proxy& proxy, Net::HostID host, Net::RmiContext& context) {
             proxy.RQ_CreateAccount(host, context);
           });
  } else {
    report_("login: account id reused");
    LogInAS();
  }
}

void CScriptedLogIn::RS_CreateAccount(const std::string& accountGuidText) {
  accountId_ = accountGuidText;
  Settings().SetAccountID(Settings().settings.currentAccountServerIndex, kGuestAccountType,
                          accountId_);
  // Saved before signing in, so a later run can reuse the id even if this sign-in fails.
  Settings().Save();
  report_("login: guest created");
  LogInAS();
}

void CScriptedLogIn::LogInAS() {
  // The lambda takes its own copy of the id and so does not depend on this layer.
  const std::string id = accountId_;
  SendAS("RQ_LogInAS", [id](C2AS::Proxy& proxy, Net::HostID host, Net::RmiContext& context) {
    proxy.RQ_LogInAS(host, context, id, kGuestAccountType, "");
  });
}

void CScriptedLogIn::RS_LogInAS() {
  report_("login: signed in to the account server");
  SendAS("RQ_GSAddress", [](C2AS::Proxy& proxy, Net::HostID host, Net::RmiContext& context) {
    proxy.RQ_GSAddress(host, context);
  });
}

void CScriptedLogIn::RS_LogInASError(int code) {
  Fail("RS_LogInASError " + std::to_string(code));
}

void CScriptedLogIn::RS_GSAddress() {
  // Set before connecting: with the flag still unset, the join would start the account steps
  // again.
  onGameServer_ = true;
  Connect(CSessionCore::GameServer);
}

void CScriptedLogIn::LogInGS() {
  SendGS("RQ_LogInGS",
         [](C2GS::Proxy& proxy, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
           proxy.RQ_LogInGS(host, context, serial, Session().UserGuid(),
                            Settings().GetSessionText(), 0);
         });
}

void CScriptedLogIn::RS_LogInGS(bool ok) {
  // A refusal is not a failure here: it is taken as an unknown player, who is created and then
  // signed in through LogInGS again.
  if (!ok) {
    SendGS("RQ_CreateNewUser",
           [](C2GS::Proxy& proxy, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
             proxy.RQ_CreateNewUser(host, context, serial);
           });
    return;
  }
  report_("login: signed in to the game server");
  SendGS("RQ_GameServerSettingInfo",
         [](C2GS::Proxy& proxy, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
           proxy.RQ_GameServerSettingInfo(host, context, serial);
         });
}

void CScriptedLogIn::RS_CreateNewUser(bool ok) {
  if (!ok) {
    Fail("RS_CreateNewUserError");
    return;
  }
  report_("login: new player created");
  LogInGS();
}

void CScriptedLogIn::RS_GSSettingInfo(const _sGameServerSettingInfo& settings) {
  report_("login: server settings (player level cap " + std::to_string(settings.PlayerLevelCap) +
          ", unit level cap " + std::to_string(settings.UnitLevelCap) + ")");
  done_ = true;
}

void CScriptedLogIn::SendAS(const char* name, const CSessionCore::AccountRequest& send) {
  // Noted before the send, so LastStep also names a request the session refused.
  lastStep_ = name;
  if (!Session().RequestAS(send)) Fail(std::string(name) + " not sent: a request was outstanding");
}

void CScriptedLogIn::SendGS(const char* name, const CSessionCore::GameRequest& send) {
  lastStep_ = name;
  if (!Session().RequestGS(send)) Fail(std::string(name) + " not sent: a request was outstanding");
}
