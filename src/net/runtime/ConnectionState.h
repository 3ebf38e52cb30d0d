#pragma once

#include <cstdint>

namespace Net {

// State of the client's connection to its server.
enum class ConnectionState : int32_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 2,
  Disconnecting = 3,
};

// The state's name; "<undefined ConnectionState>" for any other value.
const char* ToString(ConnectionState state);

}  // namespace Net
