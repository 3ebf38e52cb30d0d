/*
 * Runs a poll-based TCP endpoint on one background thread while other threads steer and observe it
 * through a shared, monitored state. Callers change that state through Command, which also wakes
 * the poll; Run then accepts, reads, calls the hooks and sends what has gathered in each
 * connection's output. Received bytes go from Receive into input and through CutFrames to the
 * records, the echo and the hooks; replies go through FrameReplies into output and leave by
 * Transmit. The Wait functions watch the same state until the recorded counts or endings are
 * reached.
 */
#include "devserver/LoopbackTcpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "net/Message.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/SendFragRefs.h"
#include "net/core/TcpLayer.h"

namespace devserver {

// A record can exist before its connection does: the map's operator[] makes one for whatever
// number a caller names, and the accept loop later fills in that same record. Until then fd is -1
// and Run passes over it, so output queued early goes out once the connection is accepted.
struct LoopbackTcpPeer::Connection {
  int number = 0;
  int fd = -1;
  uint16_t enginePort = 0;
  bool reading = true;
  bool closeRequested = false;  // shut the sending side once the output has left
  bool sealed = false;          // closed or reset here: nothing more is queued
  End end = End::Open;
  std::vector<uint8_t> input;   // bytes not yet cut into frames
  std::vector<uint8_t> output;  // bytes not yet taken by the kernel
  std::vector<std::vector<uint8_t>> payloads;
  size_t frameCount = 0;
  int64_t receivedBytes = 0;

  // Setting fd to -1 makes a second call harmless and marks the connection as closed for all the
  // fd < 0 checks. Without it a later call could close an unrelated descriptor that the system had
  // given the same number.
  void CloseFd() {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
};

// What the peer's thread and its callers both touch, to be reached only inside the monitor.
// SetListening sets listening and waits until Run has brought listenerOpen into line with it.
struct LoopbackTcpPeer::Shared {
  Monitor monitor;
  std::map<int, Connection> connections;
  Net::CReceivedMessageList frames;  // reused, so that cutting frames allocates nothing
  int accepted = 0;
  bool stopping = false;
  bool listening = true;     // what the test asked for
  bool listenerOpen = true;  // what the peer's thread made of it
};

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed: errno " + std::to_string(errno));
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) Fail("fcntl");
}

// Appends to out, so several frames can be queued one after another. The pieces are copied while
// body and header are still alive, which leaves out independent of the caller's payload buffer.
void Frame(const uint8_t* payload, int length, bool simplePacketMode, std::vector<uint8_t>& out) {
  Net::CSendFragRefs body;
  body.Add(payload, length);
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(body, framed, header, simplePacketMode);
  for (const Net::CSendFragRefs::CFrag& piece : framed) {
    out.insert(out.end(), piece.data, piece.data + piece.length);
  }
}

}  // namespace

LoopbackTcpPeer::LoopbackTcpPeer(Options options)
    : m_options(options), m_shared(std::make_unique<Shared>()) {
  m_listenFd = OpenListener(options.port);
  sockaddr_in address{};
  // The port is read back from the socket because options.port may be 0, in which case only the
  // system knows the number it chose.
  socklen_t length = sizeof address;
  getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_wakeFd < 0) Fail("eventfd");
  // Started last, since Run uses the listener, the wake descriptor and the port without further
  // checks.
  m_thread = std::thread([this] { Run(); });
}

// The thread is joined before any descriptor is closed, because Run polls and accepts on them
// until it returns.
LoopbackTcpPeer::~LoopbackTcpPeer() {
  Command([](Shared& shared) { shared.stopping = true; });
  m_thread.join();
  for (auto& [number, connection] : m_shared->connections) connection.CloseFd();
  if (m_listenFd >= 0) close(m_listenFd);
  if (m_holdFd >= 0) close(m_holdFd);
  close(m_wakeFd);
}

int LoopbackTcpPeer::BindPort(uint16_t port) const {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("socket");
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = HostAddress();
  address.sin_port = htons(port);
  if (m_options.socketBufferBytes > 0) {
    // Set before the handshake (accepted sockets inherit them), so that the windows the
    // connection starts with already fit the buffers.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_options.socketBufferBytes, sizeof(int));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_options.socketBufferBytes, sizeof(int));
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  return fd;
}

int LoopbackTcpPeer::OpenListener(uint16_t port) const {
  const int fd = BindPort(port);
  if (listen(fd, 128) != 0) Fail("listen");
  SetNonBlocking(fd);
  return fd;
}

void LoopbackTcpPeer::SetListening(bool listening) {
  Command([&](Shared& shared) { shared.listening = listening; });
  m_shared->monitor.WaitUntil([&] { return m_shared->listenerOpen == listening; });
}

uint32_t LoopbackTcpPeer::HostAddress() const {
  in_addr address{};
  if (inet_pton(AF_INET, m_options.host.c_str(), &address) != 1) Fail("host " + m_options.host);
  return address.s_addr;
}

Net::AddrPort LoopbackTcpPeer::GetAddress() const {
  Net::AddrPort address;
  address.SetIPv4MappedIPv6Address(HostAddress());
  address.port = m_port;
  return address;
}

// The state is changed first and the eventfd written afterwards, so the pass that the write causes
// already sees the change. EAGAIN means the eventfd's counter is full; it is then readable anyway
// and the wake-up is not lost.
template <typename Change>
void LoopbackTcpPeer::Command(Change change) {
  m_shared->monitor.Update([&] { change(*m_shared); });
  const uint64_t one = 1;
  if (write(m_wakeFd, &one, sizeof one) < 0 && errno != EAGAIN) Fail("eventfd write");
}

bool LoopbackTcpPeer::WaitAccepted(int count) {
  return m_shared->monitor.WaitUntil([&] { return m_shared->accepted >= count; });
}

bool LoopbackTcpPeer::WaitFrames(int connection, size_t count) {
  return m_shared->monitor.WaitUntil(
      [&] { return m_shared->connections[connection].frameCount >= count; });
}

bool LoopbackTcpPeer::WaitReceivedBytes(int connection, int64_t bytes) {
  return m_shared->monitor.WaitUntil(
      [&] { return m_shared->connections[connection].receivedBytes >= bytes; });
}

// Both conditions matter after Close: end becomes ClosedHere as soon as the sending side is shut,
// but fd stays open until the engine closes its side too.
bool LoopbackTcpPeer::WaitEnded(int connection) {
  return m_shared->monitor.WaitUntil([&] {
    const Connection& c = m_shared->connections[connection];
    return c.end != End::Open && c.fd < 0;
  });
}

std::vector<std::vector<uint8_t>> LoopbackTcpPeer::Payloads(int connection) {
  return m_shared->monitor.Get([&] { return m_shared->connections[connection].payloads; });
}

size_t LoopbackTcpPeer::FrameCount(int connection) {
  return m_shared->monitor.Get([&] { return m_shared->connections[connection].frameCount; });
}

int64_t LoopbackTcpPeer::ReceivedBytes(int connection) {
  return m_shared->monitor.Get([&] { return m_shared->connections[connection].receivedBytes; });
}

LoopbackTcpPeer::End LoopbackTcpPeer::GetEnd(int connection) {
  return m_shared->monitor.Get([&] { return m_shared->connections[connection].end; });
}

int LoopbackTcpPeer::AcceptedCount() {
  return m_shared->monitor.Get([&] { return m_shared->accepted; });
}

int LoopbackTcpPeer::FindConnection(uint16_t enginePort) {
  // The latest one: ports are reused once earlier connections have closed.
  return m_shared->monitor.Get([&] {
    int found = 0;
    // The map runs in ascending order, so the last match wins: if connections 2 and 5 both came
    // from port 40000, found ends as 5.
    for (const auto& [number, c] : m_shared->connections) {
      if (c.enginePort == enginePort) found = number;
    }
    return found;
  });
}

void LoopbackTcpPeer::SendFrame(int connection, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes;
  if (m_options.frame) {
    bytes = m_options.frame(connection, payload);
  } else {
    Frame(payload.data(), static_cast<int>(payload.size()), m_options.simplePacketMode, bytes);
  }
  SendRaw(connection, bytes);
}

void LoopbackTcpPeer::SendRaw(int connection, const std::vector<uint8_t>& bytes) {
  Command([&](Shared& shared) {
    Connection& c = shared.connections[connection];
    if (!c.sealed) c.output.insert(c.output.end(), bytes.begin(), bytes.end());
  });
}

void LoopbackTcpPeer::SetReading(int connection, bool reading) {
  Command([&](Shared& shared) { shared.connections[connection].reading = reading; });
}

void LoopbackTcpPeer::Close(int connection, const std::vector<uint8_t>& last) {
  Command([&](Shared& shared) {
    Connection& c = shared.connections[connection];
    // Sealing at once, while the output may still be waiting, is what keeps last the final bytes;
    // a second Close, or one after Reset, changes nothing.
    if (c.sealed) return;
    c.output.insert(c.output.end(), last.begin(), last.end());
    c.closeRequested = true;
    c.sealed = true;
  });
}

void LoopbackTcpPeer::Reset(int connection, const std::vector<uint8_t>& last) {
  Command([&](Shared& shared) {
    Connection& c = shared.connections[connection];
    if (c.fd < 0) return;
    if (!last.empty()) {
      c.output.insert(c.output.end(), last.begin(), last.end());
      // Sent here on the calling thread, because the reset below discards whatever is still
      // queued. Transmit may find the connection already ended and close fd, hence the second
      // check.
      Transmit(c);
      if (c.fd < 0) return;
    }
    c.sealed = true;
    // Lingering switched on with a time of zero makes close() drop unsent data and send a reset
    // instead of the orderly end.
    const linger abort{1, 0};
    setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    c.CloseFd();
    c.end = End::ResetHere;
  });
}

void LoopbackTcpPeer::Run() {
  std::vector<pollfd> polled;
  std::vector<int> numbers;  // connection number of each polled entry after the first two
  for (;;) {
    // Entries 0 and 1 are fixed, so numbers[i] belongs to polled[i + 2]. While the listener is
    // closed m_listenFd is -1, which poll ignores.
    polled.assign({{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}});
    numbers.clear();
    const bool stopping = m_shared->monitor.Get([&] {
      for (auto& [number, c] : m_shared->connections) {
        if (c.fd < 0) continue;
        // POLLOUT is asked for only while output waits; an idle socket is nearly always writable
        // and would make poll return at once in every round. Without POLLIN the unread bytes stay
        // in the kernel until its buffers fill.
        const short events =
            static_cast<short>((c.reading ? POLLIN : 0) | (c.output.empty() ? 0 : POLLOUT));
        polled.push_back({c.fd, events, 0});
        numbers.push_back(number);
      }
      return m_shared->stopping;
    });
    if (stopping) return;
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    uint64_t drained;
    // Drained before the state is looked at: a command arriving after this leaves the eventfd
    // readable again, and the next poll returns at once.
    while (read(m_wakeFd, &drained, sizeof drained) > 0) {
    }

    m_shared->monitor.Update([&] {
      // Closed, the port refuses connects; opened again, it is the same port. While closed a
      // bound socket that does not listen holds it (refusing connects as a closed port does), so
      // that no other socket of the machine can take the port in the meantime.
      if (m_shared->listening != m_shared->listenerOpen) {
        if (m_shared->listening) {
          close(m_holdFd);
          m_holdFd = -1;
          m_listenFd = OpenListener(m_port);
        } else {
          close(m_listenFd);
          m_listenFd = -1;
          m_holdFd = BindPort(m_port);
          // The result belongs to the listener just closed; acting on it would call accept4 on -1.
          polled[1].revents = 0;
        }
        m_shared->listenerOpen = m_shared->listening;
      }
      if (polled[1].revents & POLLIN) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // Takes every waiting connection until accept4 fails, which the non-blocking listener does
        // when none is left. fromLength is restored each time because accept4 overwrites it.
        for (int fd; (fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&from), &fromLength,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;
             fromLength = sizeof from) {
          const int number = ++m_shared->accepted;
          Connection& c = m_shared->connections[number];
          c.number = number;
          c.fd = fd;
          c.enginePort = ntohs(from.sin_port);
          if (m_options.onAccepted) {
            char host[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
            std::vector<std::vector<uint8_t>> replies;
            m_options.onAccepted(number, host, c.enginePort, replies);
            FrameReplies(c, replies);
          }
        }
      }
      for (size_t i = 0; i < numbers.size(); ++i) {
        Connection& c = m_shared->connections[numbers[i]];
        const short revents = polled[i + 2].revents;
        // A command may have reset the connection since poll was set up. Looking it up by number
        // rather than by descriptor keeps an old result from reaching a new connection that was
        // given the same descriptor.
        if (c.fd < 0 || revents == 0) continue;
        if (revents & (POLLIN | POLLHUP | POLLERR)) Receive(c);
        if (c.fd >= 0 && (revents & POLLOUT)) Transmit(c);
      }
      // Comes after all reading and before the sending below, so that what one connection's frames
      // caused for another leaves in the same pass. Payloads for unknown or closed connections are
      // dropped.
      if (m_options.takeRouted) {
        std::vector<std::pair<int, std::vector<uint8_t>>> routed;
        m_options.takeRouted(routed);
        for (auto& [number, payload] : routed) {
          const auto target = m_shared->connections.find(number);
          if (target != m_shared->connections.end() && target->second.fd >= 0) {
            FrameReplies(target->second, {payload});
          }
        }
      }
      // Work queued by commands, which does not wait for a readiness event.
      for (auto& [number, c] : m_shared->connections) {
        if (c.fd < 0) continue;
        if (!c.output.empty()) Transmit(c);
        // Requiring End::Open makes the shutdown happen once, and also skips a connection that
        // Transmit has just found ended.
        if (c.closeRequested && c.output.empty() && c.end == End::Open) {
          // Only the sending side: reading on until the engine closes keeps unread input from
          // turning the close into a reset.
          shutdown(c.fd, SHUT_WR);
          c.end = End::ClosedHere;
        }
      }
    });
  }
}

bool LoopbackTcpPeer::Retry(Connection& c, ssize_t result) {
  if (result < 0 && errno == EINTR) return true;
  // A result of 0 is the end of the stream and leaves errno unset, so it is tested first. An
  // ending already recorded is kept: after Close, the engine's own close leaves ClosedHere in
  // place.
  if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    // The engine closed or reset the connection.
    if (c.end == End::Open) c.end = End::ClosedByEngine;
    c.CloseFd();
  }
  return false;
}

void LoopbackTcpPeer::Receive(Connection& c) {
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.receivedBytes += n;
      c.input.insert(c.input.end(), buffer, buffer + n);
      continue;
    }
    if (!Retry(c, n)) break;
  }
  // Runs even when the loop ended because the engine closed, so frames that arrived just before
  // the close are still recorded and passed to the hooks.
  CutFrames(c);
}

void LoopbackTcpPeer::CutFrames(Connection& c) {
  if (c.input.empty()) return;
  Net::CReceivedMessageList& frames = m_shared->frames;
  frames.clear();
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = c.input.data();
  extractor.receivedLength = static_cast<int>(c.input.size());
  extractor.outputMessages = &frames;
  extractor.messageMaxLength = m_options.messageMaxLength;
  Net::ErrorType error;
  // A negative result means the stream cannot be cut any further. Broken replaces even an ending
  // that Retry has just recorded, and none of this round's frames are handled.
  if (extractor.Extract(error, m_options.simplePacketMode) < 0) {
    c.end = End::Broken;
    c.CloseFd();
    return;
  }
  // Only the bytes used up are removed; the start of an incomplete frame stays in front and is
  // completed by the next Receive.
  c.input.erase(c.input.begin(), c.input.begin() + extractor.consumedLength);
  for (Net::CReceivedMessage& frame : frames) {
    // A refused frame is neither counted, kept, echoed nor given to onFrame, though its bytes are
    // in receivedBytes: of three frames with one refused, frameCount grows by 2.
    if (frame.hasMessageId && m_options.acceptNumbered &&
        !m_options.acceptNumbered(c.number, frame.messageId)) {
      continue;
    }
    const uint8_t* payload = frame.message.GetData();
    const int length = frame.message.GetLength();
    ++c.frameCount;
    if (m_options.keepPayloads) c.payloads.emplace_back(payload, payload + length);
    if (m_options.echo && !c.sealed) Frame(payload, length, m_options.simplePacketMode, c.output);
    if (m_options.onFrame) {
      std::vector<std::vector<uint8_t>> replies;
      m_options.onFrame(c.number, std::vector<uint8_t>(payload, payload + length), replies);
      FrameReplies(c, replies);
    }
  }
}

void LoopbackTcpPeer::FrameReplies(Connection& c, const std::vector<std::vector<uint8_t>>& replies) {
  for (const std::vector<uint8_t>& reply : replies) {
    if (m_options.frame) {
      // The hook is called even for a sealed connection, since it may keep its own numbering; only
      // its bytes are then left out.
      const std::vector<uint8_t> bytes = m_options.frame(c.number, reply);
      if (!c.sealed) c.output.insert(c.output.end(), bytes.begin(), bytes.end());
    } else if (!c.sealed) {
      Frame(reply.data(), static_cast<int>(reply.size()), m_options.simplePacketMode, c.output);
    }
  }
}

void LoopbackTcpPeer::Transmit(Connection& c) {
  size_t sent = 0;
  while (sent < c.output.size()) {
    // MSG_NOSIGNAL turns a send to a closed connection into an error for Retry instead of a
    // SIGPIPE that would end the process.
    const ssize_t n = send(c.fd, c.output.data() + sent, c.output.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (!Retry(c, n)) break;
  }
  // Whatever the kernel did not take stays queued for the next POLLOUT: with 1000 bytes queued and
  // 600 taken, 400 remain.
  c.output.erase(c.output.begin(), c.output.begin() + static_cast<std::ptrdiff_t>(sent));
}

}  // namespace devserver
