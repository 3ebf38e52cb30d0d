#include "app/BaseCampSession.h"

#include "data/Singleton.h"
#include "platform/RuntimeBridge.h"
#include "session/NetworkMgr.h"

namespace {

class NetworkSession final : public IBaseCampSession {
 public:
  bool IsLock() const override { return Mgr().IsLock(); }
  size_t QueuedRequestCount() const override { return Mgr().QueuedRequestCount(); }
  bool RequestGS(const GameRequest& send) override { return Mgr().RequestGS(send); }
  void RequestGSWhenUnlocked(GameRequest send) override {
    Mgr().RequestGSWhenUnlocked(std::move(send));
  }
  int64_t ServerNow() const override { return Mgr().ServerNow(); }
  const Net::Guid& UserGuid() const override { return Mgr().UserGuid(); }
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

void InstallBaseCampSession(std::shared_ptr<IBaseCampSession> session) {
  Installed() = std::move(session);
}

std::shared_ptr<IBaseCampSession> BaseCampSession() {
  if (!Installed()) Installed() = std::make_shared<NetworkSession>();
  return Installed();
}
