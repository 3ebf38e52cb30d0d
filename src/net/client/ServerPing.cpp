/*
 * Keeps a last and a smoothed ping, and turns an echoed clock value into a ping of half the
 * elapsed time.
 */
#include "net/client/ServerPing.h"

#include <algorithm>
#include <limits>

#include "net/runtime/NetConfig.h"

namespace Net {

void CServerPing::Update(int64_t measuredMs) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  const int64_t last = std::clamp<int64_t>(measuredMs, 1, kMax);
  lastMs = static_cast<int32_t>(last);
  // Samples are clamped to at least 1, which leaves 0 free to mean no sample yet.
  if (recentMs == 0) {
    recentMs = lastMs;
    return;
  }
  const int64_t moved =
      recentMs + (last - recentMs) * CNetConfig::LagLinearProgrammingFactorPercent / 100;
  recentMs = static_cast<int32_t>(std::clamp<int64_t>(moved, 1, kMax));
}

int64_t ReliablePongPingMs(int64_t nowMs, int32_t echoedTime) {
  // Unsigned subtraction survives the 32-bit wrap: echoed 0xFFFFFFF0 and now 0x10 give 32, so the
  // ping is 16.
  const uint32_t elapsed = static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(echoedTime);
  return static_cast<int64_t>(elapsed) / 2;
}

}  // namespace Net
