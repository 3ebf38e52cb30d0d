#include "panels/kit/GuardedRequest.h"

#include "data/Singleton.h"
#include "session/NetworkMgr.h"

bool SendGameRequest(const CSessionCore::GameRequest& send) {
  return singleton<CNetworkMgr>::InstancePtr()->RequestGS(send);
}
