#pragma once

#include <cstdint>

#include "net/runtime/ConnectionState.h"

namespace Net {

// The state machine of one connection, made by each connect. States only move forward.
class CNetClientWorker {
 public:
  enum State : int32_t {
    IssueConnect = 0,  // the next heartbeat binds the TCP socket and issues the connect
    Connecting = 1,    // connect in progress
    JustConnected = 2, // connected; the socket's set-up is pending
    Connected = 3,     // the handshake and the whole session run here
    Disconnecting = 4, // hosts and sockets are being collected
    Disconnected = 5,  // final
  };

  CNetClientWorker() = default;
  CNetClientWorker(const CNetClientWorker&) = delete;
  CNetClientWorker& operator=(const CNetClientWorker&) = delete;

  // Only to a higher state; it then stamps the change and restarts the Disconnecting count.
  // Anything else changes nothing, not even the time. True when the state changed.
  bool SetState(State state, int64_t nowMs);
  State GetState() const { return m_state; }

  int64_t connectIssueTimeMs = 0;
  int32_t disconnectingHeartbeatCount = 0;
  int64_t stateChangeTimeMs = 0;
  int64_t gracefulDisconnectTimeoutMs = 0;

 private:
  State m_state = IssueConnect;
};

// The state the game sees: 0 to 2 connecting, 3 connected, 4 disconnecting, 5 disconnected.
ConnectionState ToConnectionState(CNetClientWorker::State state);

}  // namespace Net
