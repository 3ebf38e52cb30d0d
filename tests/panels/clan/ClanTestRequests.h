#pragma once

#include <string>
#include <vector>

#include "data/Singleton.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "ClanTestGuids.h"

// What the clan panels ask the game server, written out by a test's proxy in order.
class RecordingProxy : public C2GS::Proxy {
 public:
  std::vector<std::string> lines;

 protected:
  bool Sent(const std::string& line) {
    lines.push_back(line);
    return true;
  }
};

// The clan panels registered, the player (kOwnGuid) signed in and every request the panels send
// written through the proxy, the request lock released after each (unless `unlock` is false
// when the request goes out). Ended by the guard's end.
class ClanRequests {
 public:
  explicit ClanRequests(C2GS::Proxy& proxy, const bool* unlock = nullptr) {
    RegisterClanPanels();
    singleton<CServerClock>::InstancePtr()->SetUserGuid(kOwnGuid);
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([&proxy, unlock](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      if (unlock == nullptr || *unlock) singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  ~ClanRequests() { SetGameRequestObserver(nullptr); }
  ClanRequests(const ClanRequests&) = delete;
  ClanRequests& operator=(const ClanRequests&) = delete;
};

// The clan dialog added last to the layer, null without one; and the tag of its shown view (0
// without a dialog, -1 with none shown).
inline CPanelPopup_Clan* LastClanDialog(engine::Node* layer) {
  CPanelPopup_Clan* last = nullptr;
  for (engine::Node* child : layer->getChildren()) {
    if (auto* dialog = dynamic_cast<CPanelPopup_Clan*>(child)) last = dialog;
  }
  return last;
}
inline int ShownClanView(engine::Node* layer) {
  CPanelPopup_Clan* dialog = LastClanDialog(layer);
  if (dialog == nullptr) return 0;
  for (engine::Node* view : dialog->getChildren()) {
    if (view->isVisible()) return view->getTag();
  }
  return -1;
}
