/*
 * Turns received byte counts into a smoothed speed, updated once per tick, and tracks silence
 * separately through the last receive time.
 */
#include "net/transport/udp/RecentSpeedMeasurer.h"

#include <limits>

#include "net/runtime/NetConfig.h"

namespace Net {

void CRecentSpeedMeasurer::AddReceived(int64_t bytes, int64_t nowMs) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // Saturates instead of overflowing.
  if (bytes > 0)
    m_bytesSinceTick = bytes > kMax - m_bytesSinceTick ? kMax : m_bytesSinceTick + bytes;
  m_lastReceiveTimeMs = nowMs;
}

void CRecentSpeedMeasurer::DoForLongInterval(int64_t nowMs) {
  if (m_lastTickTimeMs != 0 && nowMs > m_lastTickTimeMs) {
    // With a speed of 100, 3000 bytes over 10 ms give a sample of 300 and a new speed of 240.
    const int64_t sample = m_bytesSinceTick / (nowMs - m_lastTickTimeMs);
    // Both are 0 .. int64 max, so the step and the sum stay in range.
    m_recentSpeed += static_cast<int64_t>((static_cast<__int128>(sample) - m_recentSpeed) * 7 / 10);
    // Cleared only after a sample, so bytes survive a tick without elapsed time.
    m_bytesSinceTick = 0;
  }
  m_lastTickTimeMs = nowMs;
}

bool CRecentSpeedMeasurer::IsRemovingSafeForCalcSpeed(int64_t nowMs) const {
  return nowMs - m_lastReceiveTimeMs > 3 * CNetConfig::UnreliablePingIntervalMs;
}

}  // namespace Net
