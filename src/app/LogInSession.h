#pragma once

#include <cstdint>

#include "session/Session.h"

// What the login scene asks of the server session (CNetworkMgr) beyond its requests: the
// connection to either server. The session's adapter is installed with SetLogInSession at
// start-up; tests install a recording one. Without one the login machine sends nothing. Main
// thread only.
class ILogInSession : public ISession {
 public:
  enum eServer : int32_t { None = 0, AccountServer = 1, GameServer = 2 };

  virtual void InitNetwork() = 0;
  // Connects to the server; CB_SERVER_JOINED reaches the scene layer once it is joined.
  virtual void ReadyToConnectServer(eServer server) = 0;
  virtual void DisconnectServer() = 0;
};

// Not owned; null withdraws it.
void SetLogInSession(ILogInSession* session);
ILogInSession* InstalledLogInSession();
