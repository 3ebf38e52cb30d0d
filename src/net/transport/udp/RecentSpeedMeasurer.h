#pragma once

#include <cstdint>

namespace Net {

// The receive speed from one source: bytes counted between long-interval ticks, smoothed
// (70 % of each new sample), in bytes per millisecond. It also tells when the source has been
// silent for long enough (3 * CNetConfig::UnreliablePingIntervalMs) to be forgotten.
class CRecentSpeedMeasurer {
 public:
  explicit CRecentSpeedMeasurer(int64_t nowMs) : m_lastReceiveTimeMs(nowMs) {}

  // A counted datagram of that many bytes, received at now.
  void AddReceived(int64_t bytes, int64_t nowMs);
  void DoForLongInterval(int64_t nowMs);
  bool IsRemovingSafeForCalcSpeed(int64_t nowMs) const;

  int64_t GetRecentSpeed() const { return m_recentSpeed; }  // bytes/ms

 private:
  int64_t m_recentSpeed = 0;
  int64_t m_bytesSinceTick = 0;
  int64_t m_lastTickTimeMs = 0;  // 0: never ticked; earlier bytes enter the first sample
  int64_t m_lastReceiveTimeMs;
};

}  // namespace Net
