/*
 * Keeps one process-wide session pointer that callers set, replace or clear.
 */
#include "app/LogInSession.h"

namespace {
ILogInSession* g_session = nullptr;  // not owned
}  // namespace

void SetLogInSession(ILogInSession* session) { g_session = session; }
ILogInSession* InstalledLogInSession() { return g_session; }
