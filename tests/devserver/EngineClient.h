#pragma once

#include <memory>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "net/RmiStub.h"
#include "net/core/SessionKey.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "support/FakeCoreOwner.h"
#include "support/HandClient.h"

// The client's end of a mock server connection, played with the engine's own layers: the join
// by hand with the engine's crypto, then requests made by the generated client proxies pass the
// engine's compression and secure layers (with the session keys of that join) and go over the
// socket as they come out; replies go to a stub as received from the server.
class EngineClient {
 public:
  explicit EngineClient(uint16_t port);
  ~EngineClient();

  bool Joined() const { return m_joined; }
  // Sends what the proxies handed the engine's layers since the last call.
  void Flush();
  // Hands the next message to the stub as from the server; false when none came (the stream
  // ended or the bounded wait passed) or no stub took it.
  bool Dispatch(Net::IRmiStub& stub);
  // Sends the bytes as one message, past the engine's layers.
  void Send(const test_support::Bytes& message) { m_socket.Send(message); }
  // The next message as received; empty when none came.
  test_support::Bytes Receive() { return m_socket.Receive(); }

  C2AS::Proxy account;
  C2GS::Proxy game;

 private:
  test_support::HandClient m_socket;
  test_support::FakeCoreOwner m_core;  // after the proxies: it detaches them
  bool m_joined = false;
};
