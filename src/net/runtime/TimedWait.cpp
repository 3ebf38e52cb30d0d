/*
 * Builds absolute real-time deadlines: take the current time, then add the wait.
 */
#include "net/runtime/TimedWait.h"

namespace Net {

namespace {
constexpr long kNanosecondsPerSecond = 1000000000L;
}

void TimeGetAbsolute(timespec& out) { clock_gettime(CLOCK_REALTIME, &out); }

void TimeAddMilisec(timespec& ts, unsigned int ms) {
  ts.tv_sec += ms / 1000;
  ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  // With ts normalized one carry is enough: 700 ms plus 500 ms gives one second and 200 ms.
  if (ts.tv_nsec >= kNanosecondsPerSecond) {
    ts.tv_sec += 1;
    ts.tv_nsec -= kNanosecondsPerSecond;
  }
}

}  // namespace Net
