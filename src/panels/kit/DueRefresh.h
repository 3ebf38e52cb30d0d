#pragma once

#include <cstdint>

// How often a refresh may be asked again while the due time it was asked for is still past.
struct RetryPolicy {
  int64_t firstSeconds = 0;  // the first delay; 0 or less: never again for that due time
  int64_t limitSeconds = 0;  // each delay doubles the last, up to this
};

// Decides when a panel asks the server for fresh data because a time it shows has run out. A
// reply that still carries a past due time must not make the panel ask every frame: a due time
// is asked for once when it has passed, and again only after the policy's delay; a new due time
// is asked for afresh.
class CDueRefresh {
 public:
  explicit CDueRefresh(RetryPolicy policy = {}) : policy_(policy) {}

  // True when the caller should ask now: `due` lies before `now` (both in seconds of one
  // clock) and it has not been asked for, or the delay since the last ask has run.
  bool ShouldAsk(int64_t due, int64_t now);
  // Forgets what was asked: the next past due time is asked for at once.
  void Reset() { asked_ = false; }

 private:
  RetryPolicy policy_;
  bool asked_ = false;
  int64_t askedDue_ = 0;
  int64_t delaySeconds_ = 0;
  int64_t nextAskAt_ = 0;
};
