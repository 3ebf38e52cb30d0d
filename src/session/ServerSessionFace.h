#pragma once

#include <type_traits>
#include <utility>

#include "session/Session.h"

// The session singleton<CNetworkMgr> holds now, made when absent; not to be kept, since a
// restart replaces it.
ISession& CurrentServerSession();

// A session face whose requests go to the program's server session of the moment; the adapter
// of a wider face derives from it and adds the rest.
template <class Face>
class CServerSessionFace : public Face {
  static_assert(std::is_base_of_v<ISession, Face>);

 public:
  bool IsLock() const override { return CurrentServerSession().IsLock(); }
  bool RequestGS(const ISession::GameRequest& send) override {
    return CurrentServerSession().RequestGS(send);
  }
  bool RequestAS(const ISession::AccountRequest& send) override {
    return CurrentServerSession().RequestAS(send);
  }
  void RequestGSWhenUnlocked(ISession::GameRequest send) override {
    CurrentServerSession().RequestGSWhenUnlocked(std::move(send));
  }
  const Net::Guid& UserGuid() const override { return CurrentServerSession().UserGuid(); }
};
