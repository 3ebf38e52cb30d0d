#include "net/runtime/NetConfig.h"

#include "net/runtime/DebugOutput.h"

namespace Net {

int64_t CNetConfig::GetP2PHolepunchEndTimeMs() {
  return P2PHolepunchIntervalMs * P2PHolepunchMaxTurnCount;
}

void CNetConfig::AssertTimeoutTimeAppropriate(int64_t timeoutMs) {
  if (timeoutMs < MinConnectionTimeoutMs) {
    ShowUserMisuseError("WARNING: Too short timeout value. It may cause unfair disconnection.");
  }
}

std::string CNetConfig::GetVersion() { return "1.7.37626-rel-KelmWorks"; }

}  // namespace Net
