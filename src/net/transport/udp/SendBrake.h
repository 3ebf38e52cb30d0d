#pragma once

#include <cstdint>
#include <limits>

#include "net/runtime/NetConfig.h"

namespace Net {

// Limits how fast non-urgent datagrams leave toward one destination. Sent bytes accumulate and
// drain at the allowed rate on every long-interval tick; while some remain undrained (and the
// receiver has reported a speed) the brake is on. Bad reports (high loss at the receiver, an
// unstable TCP connection) cut the rate to 80 % of the receiver's speed; good ones double it
// for every second since the last adjustment until it is unlimited again. Disabled (the
// default of CNetConfig::EnableSendBrake), the rate stays unlimited and the brake never comes
// on. Rates are bytes per second; every product saturates instead of overflowing.
class CSendBrake {
 public:
  static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

  explicit CSendBrake(bool enabled = CNetConfig::EnableSendBrake) : m_enabled(enabled) {}

  // Bytes the kernel accepted toward the destination (negative counts are ignored).
  void Accumulate(int32_t bytes);
  // Drains (now - last drain) * limit / 1000 bytes and decides the brake.
  void DoForLongInterval(int64_t nowMs);
  // The receiver's report: its receive speed (bytes/s; negative reads as 0) and loss; a loss
  // above CNetConfig::UdpCongestionControl_MinPacketLossPercent is bad. Ignored while the TCP
  // connection is reported unstable.
  void SetReceiveQuality(int64_t speedBytesPerSecond, int32_t lossPercent, int64_t nowMs);
  // The TCP connection's state; ignored while the receiver reports high loss.
  void SetTcpUnstable(int64_t nowMs, bool unstable);

  bool IsBraking() const { return m_braking; }
  int64_t GetSendSpeedLimit() const { return m_sendSpeedLimit; }  // bytes/s
  int64_t GetAccumulatedBytes() const { return m_accumulatedBytes; }

 private:
  void CongestionControl(int64_t nowMs, int64_t& adjustTimeMs, bool bad);

  bool m_enabled;
  int64_t m_accumulatedBytes = 0;
  int64_t m_sendSpeedLimit = kUnlimited;
  int64_t m_receiverSpeed = 0;  // bytes/s; 0 until the first report
  bool m_braking = false;
  bool m_tcpUnstable = false;
  bool m_highLoss = false;
  int64_t m_lastDrainTimeMs = 0;      // 0: never drained
  int64_t m_qualityAdjustTimeMs = 0;  // set by the first receiver report
  int64_t m_tcpAdjustTimeMs = 0;      // set by the first TCP report
};

}  // namespace Net
