#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "net/Guid.h"

// The client's end of a connection to a test server, played by hand: a blocking socket on
// 127.0.0.1 with the engine's stream framing, and the session-key reply built with the
// engine's own crypto.
namespace test_support {

using Bytes = std::vector<uint8_t>;

class HandClient {
 public:
  // Connects at once; throws std::runtime_error when it cannot.
  explicit HandClient(uint16_t port);
  ~HandClient();
  HandClient(const HandClient&) = delete;
  HandClient& operator=(const HandClient&) = delete;

  // Sends one framed message; throws when the socket refuses it.
  void Send(const Bytes& message);
  // The next message; empty when none came within the bounded wait or the stream ended.
  Bytes Receive();

  uint16_t localPort = 0;

 private:
  int m_fd = -1;
  Bytes m_input;
  std::deque<Bytes> m_messages;
};

// The session-key reply to a startup environment, with what went into it.
struct SessionKeyReply {
  Bytes aesKey, fastKey, credential;
  Bytes message;
};

// keys: with the wrapped AES key, the encrypted fast key and the wrapped credential of the given
// lengths in bits; echoDelta is added to the server's echo value. Throws std::runtime_error when
// the startup environment cannot be read or the engine's crypto fails.
SessionKeyReply BuildSessionKeyReply(const Bytes& startup, int aesBits, int fastBits, bool keys,
                                     int32_t constant, const Net::Guid& protocol,
                                     int32_t echoDelta = 0);

}  // namespace test_support
