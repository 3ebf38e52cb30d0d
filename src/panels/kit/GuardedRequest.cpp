#include "panels/kit/GuardedRequest.h"

#include <utility>

#include "data/Singleton.h"
#include "session/NetworkMgr.h"

namespace {

GameRequestObserver& Observer() {
  static GameRequestObserver observer;
  return observer;
}

}  // namespace

bool SendGameRequest(const CSessionCore::GameRequest& send) {
  if (!singleton<CNetworkMgr>::InstancePtr()->RequestGS(send)) return false;
  if (Observer()) Observer()(send);
  return true;
}

void SetGameRequestObserver(GameRequestObserver observer) { Observer() = std::move(observer); }
