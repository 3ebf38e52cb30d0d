#pragma once

#include <cstdint>
#include <string>

#include "net/NetClientEvent.h"

// The event sink of the client benchmarks: it notes the join's outcome and counts the echoed
// calls (which no stub takes there), and ignores the rest.
namespace test_support {

class JoinSink : public Net::INetClientEvent {
 public:
  void OnError(Net::ErrorInfo*) override {}
  void OnWarning(Net::ErrorInfo*) override {}
  void OnInformation(Net::ErrorInfo*) override {}
  void OnException(const Net::Exception&) override {}
  void OnNoRmiProcessed(Net::RmiID) override { ++replies; }
  void OnJoinServerComplete(Net::ErrorInfo* e, const Net::ByteArray&) override {
    joined = e->errorType == Net::ErrorType::Ok ? 1 : -1;
    if (joined < 0) lastError = e->ToString();
  }
  void OnLeaveServer(Net::ErrorInfo*) override { left = true; }
  void OnP2PMemberJoin(Net::HostID, Net::HostID, int, const Net::ByteArray&) override {}
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType) override {}
  void OnSynchronizeServerTime() override {}

  int joined = 0;  // 1 joined, -1 refused
  std::string lastError;
  bool left = false;
  int64_t replies = 0;
};

}  // namespace test_support
