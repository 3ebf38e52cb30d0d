#include "session/Session.h"

#include "data/Singleton.h"
#include "session/NetworkMgr.h"

ISession& ServerSession() { return *singleton<CNetworkMgr>::InstancePtr(); }
