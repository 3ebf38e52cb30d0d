#include "panels/kit/GuardedRequest.h"

#include <utility>

namespace {

GameRequestObserver& Observer() {
  static GameRequestObserver observer;
  return observer;
}

}  // namespace

bool SendGameRequest(const ISession::GameRequest& send) {
  if (!ServerSession().RequestGS(send)) return false;
  if (Observer()) Observer()(send);
  return true;
}

void SetGameRequestObserver(GameRequestObserver observer) { Observer() = std::move(observer); }
