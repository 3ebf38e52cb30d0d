#pragma once

#include "app/LogInSession.h"

// The login scene's session: singleton<CNetworkMgr>, made when absent (as after a restart).
class CNetworkMgrLogInSession : public ILogInSession {
 public:
  void InitNetwork() override;
  void ReadyToConnectServer(eServer server) override;
  void DisconnectServer() override;
  bool IsLock() const override;
  bool RequestAS(const AccountRequest& send) override;
  bool RequestGS(const GameRequest& send) override;
  const Net::Guid& UserGuid() const override;
};
