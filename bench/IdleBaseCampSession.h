#pragma once

#include "app/BaseCampSession.h"

// The base camp's session with no server: the chain's requests are dropped, the clocks stand
// still.
class IdleBaseCampSession final : public IBaseCampSession {
 public:
  bool IsLock() const override { return true; }
  size_t QueuedRequestCount() const override { return 0; }
  bool RequestGS(const GameRequest&) override { return false; }
  bool RequestAS(const AccountRequest&) override { return false; }
  void RequestGSWhenUnlocked(GameRequest) override {}
  int64_t ServerNow() const override { return 1'000'000; }
  const Net::Guid& UserGuid() const override { return guid_; }
  int64_t LocalSeconds() const override { return 0; }
  std::tm LocalTime() const override { return {}; }
  void DisconnectServer() override {}
  void ReconnectServer() override {}

 private:
  Net::Guid guid_;
};
