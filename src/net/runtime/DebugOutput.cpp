/*
 * Sends diagnostic text and misuse reports to the platform log through one function, so a single
 * configuration switch silences both.
 */
#include "net/runtime/DebugOutput.h"

#include "net/runtime/NetConfig.h"
#include "system/PlatformLog.h"

namespace Net {

void CFakeWin32::OutputDebugStringA(const std::string& text) {
  if (!CNetConfig::AllowOutputDebugString) return;
  engine::platformLog(engine::LogPriority::Info, kNetLogTag, text);
}

void ShowUserMisuseError(const std::string& text) { CFakeWin32::OutputDebugStringA(text); }

}  // namespace Net
