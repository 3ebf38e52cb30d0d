#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/RmiContext.h"
#include "net/Guid.h"
#include "net/HostId.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"

// A proxy's request method: the game server's take the request serial first, the account
// server's none.
template <class... Params>
using GameRequestMethod = bool (C2GS::Proxy::*)(Net::HostID, Net::RmiContext&,
                                                const unsigned int&, Params...);
template <class... Params>
using AccountRequestMethod = bool (C2AS::Proxy::*)(Net::HostID, Net::RmiContext&, Params...);

// The server session as scenes, panels and tutorials reach it: requests under the one request
// lock. A request is kept as a call of the proxy with the host, the context and (game server)
// the serial the session supplies; the typed forms below make one from a proxy method and its
// arguments, which are copied into the request in the method's own types when it is made.
// Callers that need more than requests reach the session through a wider face derived from
// this one. Main thread only.
class ISession {
 public:
  using GameRequest =
      std::function<void(C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t serial)>;
  using AccountRequest = std::function<void(C2AS::Proxy&, Net::HostID, Net::RmiContext&)>;

  virtual ~ISession() = default;

  // Whether a request is outstanding.
  virtual bool IsLock() const = 0;
  // Nothing is sent (false) while a request is outstanding; else the lock is taken and the
  // request sent to host 1 with ReliableSend, a game-server one with the next serial.
  virtual bool RequestGS(const GameRequest& send) = 0;
  virtual bool RequestAS(const AccountRequest& send) = 0;
  // For senders that must not lose a request: sent at once with no request outstanding, else
  // kept and sent in order as the lock is released.
  virtual void RequestGSWhenUnlocked(GameRequest send) = 0;
  virtual const Net::Guid& UserGuid() const = 0;

  // RequestGS / RequestAS of `request` with `args` after the serial.
  template <class... Params, class... Args>
  bool SendRequest(GameRequestMethod<Params...> request, Args&&... args);
  template <class... Params, class... Args>
  bool SendRequest(AccountRequestMethod<Params...> request, Args&&... args);
  // RequestGSWhenUnlocked of `request` with `args` after the serial.
  template <class... Params, class... Args>
  void SendRequestWhenUnlocked(GameRequestMethod<Params...> request, Args&&... args);
};

// The request that calls `request` with `args`, for senders that keep or pass requests on.
template <class... Params, class... Args>
ISession::GameRequest GameRequestOf(GameRequestMethod<Params...> request, Args&&... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "one argument for each after the serial");
  return [request, values = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)](
             C2GS::Proxy& proxy, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    std::apply([&](const auto&... value) { (proxy.*request)(host, context, serial, value...); },
               values);
  };
}

template <class... Params, class... Args>
ISession::AccountRequest AccountRequestOf(AccountRequestMethod<Params...> request,
                                          Args&&... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "one argument for each");
  return [request, values = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)](
             C2AS::Proxy& proxy, Net::HostID host, Net::RmiContext& context) {
    std::apply([&](const auto&... value) { (proxy.*request)(host, context, value...); }, values);
  };
}

template <class... Params, class... Args>
bool ISession::SendRequest(GameRequestMethod<Params...> request, Args&&... args) {
  return RequestGS(GameRequestOf(request, std::forward<Args>(args)...));
}

template <class... Params, class... Args>
bool ISession::SendRequest(AccountRequestMethod<Params...> request, Args&&... args) {
  return RequestAS(AccountRequestOf(request, std::forward<Args>(args)...));
}

template <class... Params, class... Args>
void ISession::SendRequestWhenUnlocked(GameRequestMethod<Params...> request, Args&&... args) {
  RequestGSWhenUnlocked(GameRequestOf(request, std::forward<Args>(args)...));
}

// The program's server session: a face that follows singleton<CNetworkMgr> (made when absent),
// so it may be kept across a restart, which replaces the session behind it.
ISession& ServerSession();
