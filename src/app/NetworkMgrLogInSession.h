#pragma once

#include "app/LogInSession.h"
#include "session/ServerSessionFace.h"

// The login scene's session: singleton<CNetworkMgr>, made when absent (as after a restart).
class CNetworkMgrLogInSession : public CServerSessionFace<ILogInSession> {
 public:
  void InitNetwork() override;
  void ReadyToConnectServer(eServer server) override;
  void DisconnectServer() override;
};
