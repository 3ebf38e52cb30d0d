#pragma once

#include "battlescene/scene/BattleSession.h"

// The battle's session services over the app's server session (CNetworkMgr): requests go out as
// its queued sends, with the request lock and the serial rule.
class CNetworkBattleSession final : public IBattleSession {
 public:
  bool IsLock() const override;
  void UnLock() override;
  void RequestWhenUnlocked(BattleRequest request) override;
  size_t QueuedRequestCount() const override;
  int64_t ServerNow() const override;
  const Net::Guid& UserGuid() const override;
  void DisconnectServer() override;
  void ReconnectServer(bool retransmit) override;
};
