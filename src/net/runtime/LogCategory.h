#pragma once

#include <cstdint>

namespace Net {

enum class LogCategory : int32_t { System = 0, Tcp = 1, Udp = 2, P2P = 3 };

// "System", "TCP", "UDP", "P2P"; the empty text for any other value.
const char* ToString(LogCategory category);

}  // namespace Net
