#include "tutorial/SessionTutorialRequests.h"

#include "data/Singleton.h"
#include "session/NetworkMgr.h"

namespace {

void Send(CSessionCore::GameRequest request) {
  singleton<CNetworkMgr>::InstancePtr()->RequestGSWhenUnlocked(std::move(request));
}

}  // namespace

void CSessionTutorialRequests::TutorialEnd(uint8_t tutorial) {
  Send([=](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    gs.RQ_TutorialEnd(host, context, serial, tutorial);
  });
}

void CSessionTutorialRequests::ChangeTutorialStatus(uint8_t tutorial, uint8_t status) {
  Send([=](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    gs.RQ_ChangeTutorialStatus(host, context, serial, tutorial, status);
  });
}

void CSessionTutorialRequests::StartPVEBattle(uint8_t kind, uint16_t campaign, uint16_t mission) {
  Send([=](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    gs.RQ_StartPVEBattle(host, context, serial, kind, campaign, mission);
  });
}

void CSessionTutorialRequests::TutorialSetNation(uint16_t nation) {
  Send([=](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    gs.RQ_TutorialSetNation(host, context, serial, nation);
  });
}
