#pragma once

#include <cstdint>
#include <functional>

#include "net/Guid.h"
#include "state/Saturate.h"

// The one server clock of the client (reached as singleton<CServerClock>): device seconds minus
// the offset that the session learns at the game server's login. The session writes the offset
// and the player's user Guid here; every countdown of the client state reads them.
class CServerClock {
 public:
  CServerClock();

  // Seconds of the device clock; the real clock unless a test installs another.
  void SetDeviceClock(std::function<int64_t()> deviceSeconds);
  int64_t GetDeviceTime() const { return deviceSeconds_(); }

  // Device seconds minus server seconds.
  void SetOffset(int64_t offsetSeconds) { offsetSeconds_ = offsetSeconds; }
  int64_t GetOffset() const { return offsetSeconds_; }
  // Sets the offset from the server time that a login reply carries.
  void SetServerTime(int64_t serverSeconds) {
    offsetSeconds_ = SaturatedDifference(GetDeviceTime(), serverSeconds);
  }

  int64_t Now() const { return SaturatedDifference(GetDeviceTime(), offsetSeconds_); }
  // Seconds from now until a server time (negative once passed).
  int64_t Remaining(int64_t serverSeconds) const {
    return SaturatedDifference(serverSeconds, Now());
  }

  const Net::Guid& GetUserGuid() const { return userGuid_; }
  void SetUserGuid(const Net::Guid& guid) { userGuid_ = guid; }

 private:
  std::function<int64_t()> deviceSeconds_;
  int64_t offsetSeconds_ = 0;
  Net::Guid userGuid_;
};

// Server time now, from the process-wide clock.
int64_t ServerNow();
