/*
 * Supplies the clock's time source and the global shortcut to it.
 */
#include "state/ServerClock.h"

#include <ctime>

#include "data/Singleton.h"

CServerClock::CServerClock() { SetDeviceClock(nullptr); }

void CServerClock::SetDeviceClock(std::function<int64_t()> deviceSeconds) {
  // An empty function selects the real clock, so deviceSeconds_ is always callable.
  if (deviceSeconds) {
    deviceSeconds_ = std::move(deviceSeconds);
  } else {
    deviceSeconds_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
  }
}

int64_t ServerNow() { return singleton<CServerClock>::InstancePtr()->Now(); }
