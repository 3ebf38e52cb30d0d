#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/runtime/AddrPort.h"
#include "devserver/Monitor.h"

// A plain TCP endpoint on 127.0.0.1 (or another IPv4 address of the host) that speaks the engine's stream framing, for tests that
// need a real peer at the other end of an engine socket. It listens on the given port or one of
// the system's choosing, accepts any number of connections and serves them all on one thread of its own:
// it cuts frames out of what arrives (keeping their payloads or only counting them), can echo
// each frame back, and sends framed or raw bytes on request. Connections are numbered from 1 in
// the order they were accepted; their records stay after they close.
namespace devserver {

class LoopbackTcpPeer {
 public:
  struct Options {
    std::string host = "127.0.0.1";  // the IPv4 literal it listens on
    uint16_t port = 0;               // 0: a free port of the system's choosing
    bool echo = false;               // send every received frame back at once
    bool simplePacketMode = false;   // the 0x0909 framing instead of the ordinary one
    bool keepPayloads = true;        // false: only count frames and bytes
    int socketBufferBytes = 0;       // > 0: SO_RCVBUF and SO_SNDBUF of the connections
    int messageMaxLength = 1 << 24;  // longest payload accepted before the stream is "broken"
    // Hooks for a server built on this transport, called on the peer's thread with its state
    // locked (so they must not call the peer back): when a connection is accepted (with the
    // engine's address at the far end), and for
    // every frame cut out of one, after it is recorded. The payloads put into replies go out
    // on that connection, framed, in order.
    std::function<void(int connection, const std::string& engineHost, uint16_t enginePort,
                       std::vector<std::vector<uint8_t>>& replies)>
        onAccepted;
    std::function<void(int connection, const std::vector<uint8_t>& payload,
                       std::vector<std::vector<uint8_t>>& replies)>
        onFrame;
    // A server's own framing of what it sends (the numbered form): when set, every payload of
    // replies and SendFrame goes out as the bytes it returns.
    std::function<std::vector<uint8_t>(int connection, const std::vector<uint8_t>& payload)> frame;
    // For every received frame that carries a message number, before it is recorded: false
    // drops the frame (a duplicate, or one on a connection the server has left).
    std::function<bool(int connection, int32_t messageId)> acceptNumbered;
    // After each pass over the connections: payloads a server queued for other connections
    // (a relay's deliveries), taken out and sent framed on the connection each names.
    std::function<void(std::vector<std::pair<int, std::vector<uint8_t>>>& routed)> takeRouted;
  };

  // How a connection ended, as this side saw it.
  enum class End { Open, ClosedByEngine, ClosedHere, ResetHere, Broken };

  LoopbackTcpPeer() : LoopbackTcpPeer(Options{}) {}
  explicit LoopbackTcpPeer(Options options);
  ~LoopbackTcpPeer();
  LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
  LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

  uint16_t GetPort() const { return m_port; }
  // The host and the port, in the engine's address form.
  Net::AddrPort GetAddress() const;

  // Waits (bounded) for the conditions; false when they did not come.
  bool WaitAccepted(int count);
  bool WaitFrames(int connection, size_t count);
  bool WaitReceivedBytes(int connection, int64_t bytes);
  bool WaitEnded(int connection);

  std::vector<std::vector<uint8_t>> Payloads(int connection);
  size_t FrameCount(int connection);
  int64_t ReceivedBytes(int connection);
  End GetEnd(int connection);
  int AcceptedCount();
  // The latest connection whose far end has this local port, or 0 (not accepted yet).
  int FindConnection(uint16_t enginePort);

  // Sends one frame with the payload, in the peer's framing mode.
  void SendFrame(int connection, const std::vector<uint8_t>& payload);
  // Sends the bytes as they are (a broken frame, a frame in two halves, …). Once the
  // connection is closed or reset here, nothing more goes out on it: what is sent or replied
  // afterwards is dropped (the numbering hook still sees the replies).
  void SendRaw(int connection, const std::vector<uint8_t>& bytes);
  // Closes the listening socket, so that connects to the port are refused, or listens on the
  // same port again; returns once the peer's thread did it.
  void SetListening(bool listening);
  // Stops or resumes reading the connection, so that the engine's sends fill the buffers.
  void SetReading(int connection, bool reading);
  // Orderly close once everything queued for the connection has left, then last (half a frame,
  // say) as it is, and nothing after it: bytes after a cut frame would run into it.
  void Close(int connection, const std::vector<uint8_t>& last = {});
  // Abortive close: the engine sees a reset. With last, one try to send what is queued and
  // last comes first.
  void Reset(int connection, const std::vector<uint8_t>& last = {});

 private:
  struct Connection;
  struct Shared;

  // A non-blocking listening socket on the host and the port (0: the system's choice).
  // A TCP socket bound to the port (reusing a closed listener's address), not listening.
  int BindPort(uint16_t port) const;
  int OpenListener(uint16_t port) const;
  // The host's IPv4 address in network order.
  uint32_t HostAddress() const;
  void Run();
  void Receive(Connection& c);
  void CutFrames(Connection& c);
  void Transmit(Connection& c);
  void FrameReplies(Connection& c, const std::vector<std::vector<uint8_t>>& replies);
  // After a call that moved no byte (result <= 0): true to call again (interrupted); otherwise
  // false, ending the connection unless the call would only block.
  static bool Retry(Connection& c, ssize_t result);
  template <typename Change>
  void Command(Change change);

  Options m_options;
  int m_listenFd = -1;
  int m_holdFd = -1;  // holds the port while the listener is closed
  int m_wakeFd = -1;
  uint16_t m_port = 0;
  std::unique_ptr<Shared> m_shared;
  std::thread m_thread;
};

}  // namespace devserver
