/*
 * Passes the text unchanged to the debug output and keeps no state.
 */
#include "net/core/ErrorReporter.h"

#include "net/runtime/DebugOutput.h"

namespace Net {

void CErrorReporter_Indeed::Report(const std::string& text) {
  CFakeWin32::OutputDebugStringA(text);
}

}  // namespace Net
