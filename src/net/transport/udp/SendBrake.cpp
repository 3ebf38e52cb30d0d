/*
 * Compares sent bytes with a speed limit and brakes while a backlog remains. Accumulate adds
 * bytes, DoForLongInterval drains what the limit allows for the elapsed time, and
 * CongestionControl moves the limit. Packet loss and TCP instability both feed that limit, each
 * with its own adjust time.
 */
#include "net/transport/udp/SendBrake.h"

#include <algorithm>
#include <cmath>

namespace Net {

namespace {

int64_t SaturateToInt64(__int128 value) {
  if (value > CSendBrake::kUnlimited) return CSendBrake::kUnlimited;
  if (value < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace

void CSendBrake::Accumulate(int32_t bytes) {
  if (bytes > 0)
    m_accumulatedBytes = SaturateToInt64(static_cast<__int128>(m_accumulatedBytes) + bytes);
}

void CSendBrake::DoForLongInterval(int64_t nowMs) {
  // The first call only records the time, since there is no interval to drain yet.
  if (m_lastDrainTimeMs != 0) {
    const __int128 elapsedMs = static_cast<__int128>(nowMs) - m_lastDrainTimeMs;
    // Unlimited drains everything, whatever the elapsed time.
    const int64_t drained = m_sendSpeedLimit == kUnlimited
                                ? kUnlimited
                                : SaturateToInt64(elapsedMs * m_sendSpeedLimit / 1000);
    if (drained < 0 || drained >= m_accumulatedBytes) {
      m_accumulatedBytes = 0;
      m_braking = false;
    } else {
      // With a limit of 5000 bytes per second, 200 ms drain 1000, so a backlog of 1500 keeps 500
      // and the brake can stay on.
      m_accumulatedBytes -= drained;
      m_braking = m_sendSpeedLimit != kUnlimited && m_receiverSpeed != 0 && m_accumulatedBytes != 0;
    }
  }
  m_lastDrainTimeMs = nowMs;
}

void CSendBrake::CongestionControl(int64_t nowMs, int64_t& adjustTimeMs, bool bad) {
  if (!m_enabled) {
    m_sendSpeedLimit = kUnlimited;
    return;
  }
  if (bad) {
    // 80 % without the overflow of speed * 8.
    const int64_t cut = m_receiverSpeed / 10 * 8 + m_receiverSpeed % 10 * 8 / 10;
    m_sendSpeedLimit = std::max(cut, CNetConfig::MinSendSpeed);
    adjustTimeMs = nowMs;
    return;
  }
  if (m_sendSpeedLimit == kUnlimited) {
    adjustTimeMs = nowMs;
    return;
  }
  // Recovery starts from the larger value: limit 1000, receiver speed 800 and 3 seconds give 8000.
  const int64_t base = std::max(m_sendSpeedLimit, m_receiverSpeed);
  const int64_t seconds = std::max<int64_t>(0, (nowMs - adjustTimeMs) / 1000);
  // Doubling for every second; 2^63 and beyond is unlimited.
  const double grown =
      std::ldexp(static_cast<double>(base), static_cast<int>(std::min<int64_t>(seconds, 64)));
  m_sendSpeedLimit = grown >= 9223372036854775808.0 ? kUnlimited : static_cast<int64_t>(grown);
  adjustTimeMs = nowMs;
}

void CSendBrake::SetReceiveQuality(int64_t speedBytesPerSecond, int32_t lossPercent,
                                   int64_t nowMs) {
  if (m_qualityAdjustTimeMs == 0) m_qualityAdjustTimeMs = nowMs;
  // While TCP instability holds the limit down, a good loss report must not raise it.
  if (m_tcpUnstable) return;
  m_receiverSpeed = std::max<int64_t>(0, speedBytesPerSecond);
  const bool bad = lossPercent > CNetConfig::UdpCongestionControl_MinPacketLossPercent;
  CongestionControl(nowMs, m_qualityAdjustTimeMs, bad);
  m_highLoss = bad;
}

void CSendBrake::SetTcpUnstable(int64_t nowMs, bool unstable) {
  if (m_tcpAdjustTimeMs == 0) m_tcpAdjustTimeMs = nowMs;
  // The same exclusion the other way round: high loss keeps control of the limit until a report
  // clears it.
  if (m_highLoss) return;
  CongestionControl(nowMs, m_tcpAdjustTimeMs, unstable);
  m_tcpUnstable = unstable;
}

}  // namespace Net
