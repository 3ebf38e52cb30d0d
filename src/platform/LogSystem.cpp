/*
 * The bodies are empty: callers still evaluate their arguments, which are then dropped.
 */
#include "platform/LogSystem.h"

void CLogSystem::FileLog(uint8_t, const char*, ...) {}

void CLogSystem::SetLogFileName(uint8_t, const char*) {}
