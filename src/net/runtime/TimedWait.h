#pragma once

#include <ctime>

// Absolute deadlines for timed waits on the real-time clock.
namespace Net {

void TimeGetAbsolute(timespec& out);

// Adds ms to ts, carrying whole seconds out of the nanoseconds.
void TimeAddMilisec(timespec& ts, unsigned int ms);

}  // namespace Net
