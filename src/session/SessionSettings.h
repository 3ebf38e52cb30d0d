#pragma once

#include <cstdint>

// What the server session is configured with; the defaults are the live servers'.
struct SessionSettings {
  uint16_t accountServerPort = 3601;  // TCP port of every account server
  float lockTimeoutSeconds = 10.0f;   // a lock held longer than this times out
  uint8_t connectTimeoutRetries = 5;  // connects after the first one when no join result comes
  uint8_t refusedJoinRetries = 4;     // connects after the first one when the server refuses
  uint8_t failedRequestRepeats = 2;   // repeats of a request its server answered with failure
};
