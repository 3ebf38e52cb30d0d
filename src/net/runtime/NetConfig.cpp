/*
 * Computes, checks and guards values built on the static tunables, reading them at call time
 * without taking the write lock.
 */
#include "net/runtime/NetConfig.h"

#include "net/runtime/DebugOutput.h"
#include "net/runtime/Exception.h"

namespace Net {

int64_t CNetConfig::GetP2PHolepunchEndTimeMs() {
  // With the defaults, 7300 ms × 30 turns gives 219000 ms.
  return P2PHolepunchIntervalMs * P2PHolepunchMaxTurnCount;
}

void CNetConfig::AssertTimeoutTimeAppropriate(int64_t timeoutMs) {
  if (timeoutMs < MinConnectionTimeoutMs) {
    ShowUserMisuseError("WARNING: Too short timeout value. It may cause unfair disconnection.");
  }
}

void CNetConfig::ThrowExceptionIfMessageLengthOutOfRange(int32_t length) {
  // Both bounds are inclusive: 128 throws, 129 and MessageMaxLength pass.
  if (length < 129 || length > MessageMaxLength) ThrowInvalidArgumentException();
}

std::string CNetConfig::GetVersion() { return "1.7.37626-rel-KelmWorks"; }

CriticalSection& CNetConfig::GetWriteCriticalSection() {
  // Function-local so that it exists before any static initialiser can ask for it.
  static CriticalSection writeCritSec;
  // Every caller gets the same lock, constructed once.
  return writeCritSec;
}

}  // namespace Net
