/*
 * Guards the forward-only state changes of a connection and folds its six states into the four the
 * game sees.
 */
#include "net/client/NetClientWorker.h"

namespace Net {

bool CNetClientWorker::SetState(State state, int64_t nowMs) {
  // States may be skipped, as from 1 to 4. An equal state is refused, so repeating Disconnecting
  // keeps its heartbeat count.
  if (state <= m_state) return false;
  disconnectingHeartbeatCount = 0;
  m_state = state;
  stateChangeTimeMs = nowMs;
  return true;
}

ConnectionState ToConnectionState(CNetClientWorker::State state) {
  switch (state) {
    case CNetClientWorker::IssueConnect:
    case CNetClientWorker::Connecting:
    case CNetClientWorker::JustConnected:
      return ConnectionState::Connecting;
    case CNetClientWorker::Connected:
      return ConnectionState::Connected;
    case CNetClientWorker::Disconnecting:
      return ConnectionState::Disconnecting;
    case CNetClientWorker::Disconnected:
      break;
  }
  return ConnectionState::Disconnected;
}

}  // namespace Net
