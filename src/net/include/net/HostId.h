#pragma once

#include <cstdint>

namespace Net {

// Identifies one host of a session; the server is always 1.
using HostID = uint32_t;

inline constexpr HostID HostID_None = 0;
inline constexpr HostID HostID_Server = 1;

}  // namespace Net
