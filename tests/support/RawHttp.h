#pragma once

#include <cstdint>
#include <string>

namespace test_support {

// One raw request, as written, to a loopback HTTP port; the reply's status code, or 0 without
// a connection or a status line.
int rawHttpStatus(uint16_t port, const std::string& request);

}  // namespace test_support
