/*
 * Hands the base camp one shared session object. Unless another was installed, the first
 * BaseCampSession() call builds a link that forwards queue, server clock and connection calls to
 * the CNetworkMgr singleton and takes local time from CRuntimeBridge.
 */
#include "app/BaseCampSession.h"

#include "data/Singleton.h"
#include "platform/RuntimeBridge.h"
#include "session/NetworkMgr.h"
#include "session/ServerSessionFace.h"

namespace {

class NetworkSession final : public CServerSessionFace<IBaseCampSession> {
 public:
  size_t QueuedRequestCount() const override { return Mgr().QueuedRequestCount(); }
  int64_t ServerNow() const override { return Mgr().ServerNow(); }
  int64_t LocalSeconds() const override {
    return singleton<CRuntimeBridge>::InstancePtr()->GetCurrentLocalTime();
  }
  std::tm LocalTime() const override {
    const std::time_t now = static_cast<std::time_t>(LocalSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  }
  void DisconnectServer() override { Mgr().DisconnectServer(); }
  void ReconnectServer() override { Mgr().ReconnectServer(); }

 private:
  static CNetworkMgr& Mgr() { return *singleton<CNetworkMgr>::InstancePtr(); }
};

std::shared_ptr<IBaseCampSession>& Installed() {
  static std::shared_ptr<IBaseCampSession> session;
  return session;
}

}  // namespace

// The new session replaces the shared pointer only; callers that still hold the previous one keep
// it alive.
void InstallBaseCampSession(std::shared_ptr<IBaseCampSession> session) {
  Installed() = std::move(session);
}

std::shared_ptr<IBaseCampSession> BaseCampSession() {
  // After a null install this test fails over to a fresh NetworkSession on the next call.
  if (!Installed()) Installed() = std::make_shared<NetworkSession>();
  return Installed();
}
