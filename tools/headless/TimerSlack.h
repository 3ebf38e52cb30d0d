#pragma once

#include <sys/prctl.h>

// While alive, the calling thread's timer slack is the given nanoseconds; then it is what it
// was. The kernel may end a normal thread's sleep up to its slack late (50 µs by default): the
// run's waits look for an answer in slices of 10 µs, each of which would last five times as long.
class CShortTimerSlack {
 public:
  explicit CShortTimerSlack(unsigned long nanoseconds = 1000)
      : before_(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (before_ > 0) ::prctl(PR_SET_TIMERSLACK, nanoseconds, 0, 0, 0);
  }
  ~CShortTimerSlack() {
    if (before_ > 0) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before_), 0, 0, 0);
  }
  CShortTimerSlack(const CShortTimerSlack&) = delete;
  CShortTimerSlack& operator=(const CShortTimerSlack&) = delete;

 private:
  const int before_;  // -1 when it could not be read: then nothing is changed
};
