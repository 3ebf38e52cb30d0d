#include "net/runtime/ConnectionState.h"
#include "net/runtime/LogCategory.h"

namespace Net {

const char* ToString(LogCategory category) {
  switch (category) {
    case LogCategory::System:
      return "System";
    case LogCategory::Tcp:
      return "TCP";
    case LogCategory::Udp:
      return "UDP";
    case LogCategory::P2P:
      return "P2P";
  }
  return "";
}

const char* ToString(ConnectionState state) {
  switch (state) {
    case ConnectionState::Disconnected:
      return "Disconnected";
    case ConnectionState::Connecting:
      return "Connecting";
    case ConnectionState::Connected:
      return "Connected";
    case ConnectionState::Disconnecting:
      return "Disconnecting";
  }
  return "<undefined ConnectionState>";
}

}  // namespace Net
