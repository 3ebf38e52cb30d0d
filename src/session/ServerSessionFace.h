#pragma once

#include <type_traits>
#include <utility>

#include "session/Session.h"

// A wider session face whose requests go to the program's server session; the adapter that
// derives from it adds the rest of its face.
template <class Face>
class CServerSessionFace : public Face {
  static_assert(std::is_base_of_v<ISession, Face>);

 public:
  bool IsLock() const override { return ServerSession().IsLock(); }
  bool RequestGS(const ISession::GameRequest& send) override {
    return ServerSession().RequestGS(send);
  }
  bool RequestAS(const ISession::AccountRequest& send) override {
    return ServerSession().RequestAS(send);
  }
  void RequestGSWhenUnlocked(ISession::GameRequest send) override {
    ServerSession().RequestGSWhenUnlocked(std::move(send));
  }
  const Net::Guid& UserGuid() const override { return ServerSession().UserGuid(); }
};
