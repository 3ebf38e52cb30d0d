/*
 * Looks the session up on each call, so a replaced one is followed at once.
 */
#include "session/Session.h"

#include "data/Singleton.h"
#include "session/NetworkMgr.h"
#include "session/ServerSessionFace.h"

ISession& CurrentServerSession() { return *singleton<CNetworkMgr>::InstancePtr(); }

ISession& ServerSession() {
  static CServerSessionFace<ISession> face;
  return face;
}
