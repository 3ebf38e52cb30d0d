#pragma once

#include <string>

namespace Net {

// Platform log tag of every line the engine writes.
inline constexpr char kNetLogTag[] = "NET_LOG";

class CFakeWin32 {
 public:
  // Writes text to the platform log at info priority with kNetLogTag, unless
  // CNetConfig::AllowOutputDebugString is off.
  static void OutputDebugStringA(const std::string& text);
};

// Reports a misuse of the engine's interface through OutputDebugStringA; the caller then carries
// on (every CNetConfig::UserMisuseErrorReaction this system uses only reports).
void ShowUserMisuseError(const std::string& text);

}  // namespace Net
