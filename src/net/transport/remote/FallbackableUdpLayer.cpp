/*
 * Decides when to punch toward the server, when its UDP path counts as silent and how to fall back
 * to TCP. nextHolepunchTime links these steps: a start makes it due, MustDoServerHolepunch moves
 * it on, and a fallback sets either the retry time or kNever.
 */
#include "net/transport/remote/FallbackableUdpLayer.h"

#include "net/runtime/NetConfig.h"

namespace Net {

void CFallbackableUdpLayer_C::StartHolepunch(const Guid* magic) {
  if (magic != nullptr) holepunchMagicNumber = *magic;
  nextHolepunchTime = 0;
  holepunchTrialCount = 0;
}

bool CFallbackableUdpLayer_C::MustDoServerHolepunch(int64_t nowMs) {
  // A time equal to nowMs is not yet due: after a start, which sets 0, a clock of 1 punches and a
  // clock of 0 does not.
  if (realUdpEnabled || !serverUdpAddr.IsUnicastEndpoint() || nextHolepunchTime == kNever ||
      nextHolepunchTime >= nowMs) {
    return false;
  }
  nextHolepunchTime = nowMs + CNetConfig::ServerHolepunchIntervalMs;
  ++holepunchTrialCount;
  // The datagram of the call that ends the series still goes: a series is one more than the
  // trial count.
  if (holepunchTrialCount > CNetConfig::ServerUdpHolepunchMaxTrialCount) nextHolepunchTime = kNever;
  return true;
}

void CFallbackableUdpLayer_C::Set_RealUdpEnabled(bool enabled, int64_t nowMs) {
  if (enabled == realUdpEnabled) return;
  realUdpEnabled = enabled;
  udpReceiveCount = 0;
  lastUdpReceiveInterval = -1;
  if (enabled) {
    // Silence is measured from the switch; a receive time from long before it could make
    // IsServerUdpSilent true at once.
    lastUdpReceiveTime = nowMs;
    realUdpEnabledTime = nowMs;
  }
}

void CFallbackableUdpLayer_C::UpdateServerUdpReceivedTime(int64_t nowMs) {
  const int64_t interval = nowMs - lastUdpReceiveTime;
  if (interval >= 1) lastUdpReceiveInterval = interval;
  lastUdpReceiveTime = nowMs;
  // Only reported: the count stays at its largest value rather than overflow.
  if (udpReceiveCount < std::numeric_limits<int32_t>::max()) ++udpReceiveCount;
}

bool CFallbackableUdpLayer_C::IsServerUdpSilent(int64_t nowMs) const {
  return realUdpEnabled && nowMs - lastUdpReceiveTime > 4 * CNetConfig::UnreliablePingIntervalMs;
}

bool CFallbackableUdpLayer_C::FirstChanceFallback(const FallbackParam& param, int64_t nowMs) {
  if (!realUdpEnabled) return false;
  Set_RealUdpEnabled(false, nowMs);
  // The reset must precede the comparison, or a recovery whose count is used up would get no
  // re-punch.
  if (param.resetRepunchCount) repunchCount = 0;
  if (repunchCount < CNetConfig::ServerUdpRepunchMaxTrialCount) {
    nextHolepunchTime = nowMs + CNetConfig::ServerUdpRepunchIntervalMs;
    ++repunchCount;
    holepunchTrialCount = 0;
  } else {
    nextHolepunchTime = kNever;
  }
  return true;
}

}  // namespace Net
