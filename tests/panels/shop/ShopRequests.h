/*
 * Captures the game requests made while a Requests object lives by running each one against a
 * private proxy whose loopback host keeps the bytes.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "panels/kit/GuardedRequest.h"
#include "protocol/C2GS.h"
#include "support/RmiLoopbackHost.h"

namespace shop_test {

// Every request the shop sends, by its RMI id, with the bytes of its arguments after the
// serial.
class Requests {
 public:
  Requests() {
    host_.AttachProxy(&proxy_);
    // The observer captures this, so the object must stay where it was built until the destructor
    // removes the observer.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      host_.sent.clear();
      Net::RmiContext context;
      send(proxy_, 1, context, 0);
      Net::RmiID id = 0;
      constexpr size_t kArguments = 1 + sizeof id + sizeof(uint32_t);
      // A message too short to hold an id is recorded as id 0 with no arguments, so both vectors
      // stay in step.
      if (host_.sent.size() >= 1 + sizeof id) std::memcpy(&id, host_.sent.data() + 1, sizeof id);
      ids.push_back(id);
      arguments.emplace_back(host_.sent.size() > kArguments ? host_.sent.begin() + kArguments : host_.sent.end(),
                             host_.sent.end());
    });
  }
  ~Requests() {
    SetGameRequestObserver(nullptr);
    host_.DetachProxy(&proxy_);
  }
  void Clear() {
    ids.clear();
    arguments.clear();
  }
  std::vector<Net::RmiID> ids;
  std::vector<std::vector<uint8_t>> arguments;

 private:
  test_support::RmiLoopbackHost host_;
  C2GS::Proxy proxy_;
};

}  // namespace shop_test
