#pragma once

#include <cstdint>
#include <functional>

#include "net/Guid.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"

// What the login scene asks of the server session (CNetworkMgr), in the session's own terms:
// the session's adapter is installed with SetLogInSession at start-up; tests install a
// recording one. Without one the login machine sends nothing. Main thread only.
class ILogInSession {
 public:
  enum eServer : int32_t { None = 0, AccountServer = 1, GameServer = 2 };
  using GameRequest =
      std::function<void(C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t serial)>;
  using AccountRequest = std::function<void(C2AS::Proxy&, Net::HostID, Net::RmiContext&)>;

  virtual ~ILogInSession() = default;
  virtual void InitNetwork() = 0;
  // Connects to the server; CB_SERVER_JOINED reaches the scene layer once it is joined.
  virtual void ReadyToConnectServer(eServer server) = 0;
  virtual void DisconnectServer() = 0;
  // Whether a request is outstanding.
  virtual bool IsLock() const = 0;
  // Nothing is sent (false) while a request is outstanding; else the lock is taken and the
  // request sent (game-server requests with the next serial).
  virtual bool RequestAS(const AccountRequest& send) = 0;
  virtual bool RequestGS(const GameRequest& send) = 0;
  virtual const Net::Guid& UserGuid() const = 0;
};

// Not owned; null withdraws it.
void SetLogInSession(ILogInSession* session);
ILogInSession* InstalledLogInSession();
