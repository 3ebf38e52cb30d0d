/*
 * Forwards the login scene's calls to the CNetworkMgr singleton, looked up afresh each time so
 * that no pointer outlives a restart.
 */
#include "app/NetworkMgrLogInSession.h"

#include "data/Singleton.h"
#include "session/NetworkMgr.h"

namespace {
CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }
}  // namespace

void CNetworkMgrLogInSession::InitNetwork() { Session().InitNetwork(); }

void CNetworkMgrLogInSession::ReadyToConnectServer(eServer server) {
  // Any value but GameServer, None included, selects the account server.
  Session().ReadyToConnectServer(server == GameServer ? CSessionCore::GameServer
                                                      : CSessionCore::AccountServer);
}

void CNetworkMgrLogInSession::DisconnectServer() { Session().DisconnectServer(); }
