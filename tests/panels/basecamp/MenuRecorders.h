#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPanel.h"
#include "platform/PanelRegistry.h"
#include "support/RmiLoopbackHost.h"

// Every request the panels send, by its RMI id, replayed onto a loopback proxy.
class RequestLog {
 public:
  RequestLog() {
    host.AttachProxy(&proxy);
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      Net::RmiID id = 0;
      if (host.sent.size() >= 1 + sizeof id) std::memcpy(&id, host.sent.data() + 1, sizeof id);
      ids.push_back(id);
      // The building requests carry the building after the serial.
      constexpr size_t kBuildingAt = 1 + sizeof id + sizeof(uint32_t);
      uint16_t building = 0xFFFF;
      if (host.sent.size() >= kBuildingAt + sizeof building) {
        std::memcpy(&building, host.sent.data() + kBuildingAt, sizeof building);
      }
      buildings.push_back(building);
    });
  }
  ~RequestLog() {
    SetGameRequestObserver(nullptr);
    host.DetachProxy(&proxy);
  }
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  std::vector<Net::RmiID> ids;
  std::vector<uint16_t> buildings;  // 0xFFFF for requests without one

 private:
  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
};

// A stand-in panel of a family not built here; its tag goes to the log when it is made.
class StandInPanel : public CKitPanel {
 public:
  static StandInPanel* create(CSceneBase* scene) {
    auto* panel = new StandInPanel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// Registers stand-ins under the tags; each creation appends "open <tag>" to the log.
inline void RegisterStandIns(std::initializer_list<int> tags, std::vector<std::string>& log) {
  for (int tag : tags) {
    CPanelRegistry::Instance().Register(tag, [tag, &log](CSceneBase* scene) -> CPanelBase* {
      log.push_back("open " + std::to_string(tag));
      return StandInPanel::create(scene);
    });
  }
}
