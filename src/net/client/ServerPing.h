#pragma once

#include <cstdint>

namespace Net {

// The last and the smoothed ping of one road to the server (int ms; 0 = none yet). Each update
// with a measured value v sets last = max(v, 1) and moves the smoothed value toward it by
// CNetConfig::LagLinearProgrammingFactorPercent, in 64-bit arithmetic so that no echo, however
// hostile, overflows.
struct CServerPing {
  int32_t lastMs = 0;
  int32_t recentMs = 0;

  void Update(int64_t measuredMs);
  void Reset() { lastMs = recentMs = 0; }
};

// (low 32 bits of now − echoed 32-bit time) / 2, the difference taken modulo 2^32 so that a
// wrap of the 32-bit clock between ping and pong changes nothing.
int64_t ReliablePongPingMs(int64_t nowMs, int32_t echoedTime);

}  // namespace Net
