/*
 * Hands printf-style messages to the platform log as a va_list, without formatting them here.
 */
#include "engine/EngineLog.h"

#include <cstdarg>

#include "system/PlatformLog.h"

namespace engine {

void engineLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  platformLogv(LogPriority::Debug, kEngineLogTag, format, args);
  va_end(args);
}

}  // namespace engine
