#pragma once

#include "net/core/HostBase.h"

namespace Net {

class CNetClientImpl;

// The client itself as a host: its errors, warnings and loopback messages queue here. Its
// HostID is 0 until the server assigns one.
class CLoopbackHost_C : public CHostBase {
 public:
  explicit CLoopbackHost_C(CNetClientImpl* owner);

  HostID GetHostID() override { return hostId; }
  LeanType GetLeanType() override { return LeanType::LoopbackHost; }

  CNetClientImpl* const owner;
};

}  // namespace Net
