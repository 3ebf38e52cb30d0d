#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "devserver/Monitor.h"
#include "net/runtime/IoEventStatus.h"
#include "net/runtime/IoFileDescriptor.h"
#include "net/runtime/RefCount.h"

// Stand-in for the engine's socket object: one end of a non-blocking stream socketpair that a
// reactor or a pool serves, with the other end kept to make it readable. It records every
// readiness event it is handed and, by default, drains what it can read.
namespace test_support {

class TestSocket : public Net::IIoFileDescriptor {
 public:
  struct Event {
    int32_t flags;
    std::thread::id thread;
    bool contextIsOwnReference;  // the context pointed to the event's reference to this socket
  };
  using Handler = std::function<void(TestSocket& socket, Net::CIoEventStatus& status)>;

  static Net::RefCount<TestSocket> Create() { return Net::RefCount<TestSocket>(new TestSocket); }

  ~TestSocket() override {
    RemoveFromAssociatedReactor();
    close(m_fd);
    close(m_peerFd);
  }

  int GetSocketHandle() const override { return m_fd; }

  void OnSocketIoAvail(void* context, Net::CIoEventStatus& status, Net::FavoriteLV&) override {
    auto* reference = static_cast<Net::RefCount<Net::IIoFileDescriptor>*>(context);
    const bool own = reference == &status.m_socket && reference->get() == this;
    if (m_handler) {
      m_handler(*this, status);
    } else if (status.m_eventFlags & Net::IoEventFlag_Readable) {
      Drain();
    }
    m_events.Update([&] {
      m_log.push_back({status.m_eventFlags, std::this_thread::get_id(), own});
    });
  }

  // Set before the socket is associated.
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

  // Writes at the peer end; a full buffer (the socket is readable anyway) takes what fits.
  void MakeReadable(size_t byteCount = 1) {
    const std::vector<char> bytes(byteCount, 'x');
    if (write(m_peerFd, bytes.data(), bytes.size()) < 0 && errno != EAGAIN) {
      throw std::runtime_error("socketpair write failed");
    }
  }

  // Reads until the socket would block; returns the bytes read.
  size_t Drain() {
    size_t total = 0;
    char buffer[4096];
    for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
      total += static_cast<size_t>(n);
    }
    return total;
  }

  std::vector<Event> Events() {
    return m_events.Get([this] { return m_log; });
  }
  size_t EventCount() {
    return m_events.Get([this] { return m_log.size(); });
  }
  // Waits until predicate (over the event log) holds.
  bool WaitForEvents(const std::function<bool(const std::vector<Event>&)>& predicate) {
    return m_events.WaitUntil([&] { return predicate(m_log); });
  }

 private:
  TestSocket() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    m_fd = fds[0];
    m_peerFd = fds[1];
  }

  int m_fd = -1;
  int m_peerFd = -1;
  Handler m_handler;
  devserver::Monitor m_events;
  std::vector<Event> m_log;
};

}  // namespace test_support
