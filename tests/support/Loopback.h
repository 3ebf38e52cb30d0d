#pragma once

#include <cstdint>

// Helpers for tests on real loopback sockets (127.0.0.1 and ::1 only).
namespace test_support {

// The machine can bind ::1; tests of the IPv6 loopback skip otherwise.
bool HasIPv6Loopback();

// Polls one descriptor for the events (POLLIN, POLLOUT); false when the bounded wait ran out.
bool WaitFor(int descriptor, short events, int timeoutMs = 10000);

// A TCP port of 127.0.0.1 that nothing listens on (bound, then closed): connects are refused.
uint16_t RefusingTcpPort();

}  // namespace test_support
