/*
 * Accepts connections on one thread and answers each on a thread of its own, which reads the
 * request head, picks a scripted reply or a file, sends it and closes. One mutex guards the
 * routes, the request log, the folder, the flags and the thread list; files are read and replies
 * sent without it. Stopping needs two signals, since threads blocked in poll watch the wake pipe
 * while held replies wait on the condition variable.
 */
#include "devserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {
namespace {

// Reading stops once this size is reached, even without the blank line, and what has arrived is
// then parsed.
constexpr size_t kMaxRequestHead = 16 * 1024;

int loopbackSocket(uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 here, which asks the system for a free one; getsockname then reads back
  // the number chosen.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind on 127.0.0.1 failed");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

void sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the client into an error return instead of a SIGPIPE, which would by default end
    // the process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string head(int status, size_t contentLength) {
  return "HTTP/1.1 " + std::to_string(status) +
         " Status\r\nContent-Length: " + std::to_string(contentLength) +
         "\r\nConnection: close\r\n\r\n";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file a request target names below a folder ("/a/b%20c?q" is "a/b c"): false for an
// empty, "." or ".." segment, a bad escape, or a segment that decodes to a '/', a backslash or
// a control character.
bool DecodeFilePath(const std::string& target, std::string& file) {
  const std::string path = target.substr(0, target.find('?'));
  if (path.size() < 2 || path[0] != '/') return false;
  file.clear();
  size_t start = 1;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string raw = path.substr(start, slash == std::string::npos ? slash : slash - start);
    std::string part;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c == '%') {
        // Both digits must lie in this segment: in "a%2" the '%' is at 1 and 1 + 2 is not below
        // the size 3, so the target is refused. "%20" gives 2 * 16 + 0 = 32, a space.
        const int high = i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(raw[i + 2]) : -1;
        if (low < 0) return false;
        c = static_cast<char>(high * 16 + low);
        i += 2;
      }
      // Tested after decoding, so "%2F" is refused too instead of adding a separator.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
      part += c;
    }
    if (part.empty() || part == "." || part == "..") return false;
    file += (file.empty() ? "" : "/") + part;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = loopbackSocket(&port_);
  int pipeEnds[2];
  if (::listen(listener_, 16) != 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    ::close(listener_);
    throw std::runtime_error("listen failed");
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  // Started last, because the loop uses the listener and the pipe at once.
  acceptor_ = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The wake pipe is never read, so it stays readable for every waiting thread.
  const char stop = 1;
  (void)!::write(wakeWrite_, &stop, 1);
  {
    // Setting the flag under the lock keeps a held reply from missing the notification between
    // testing its condition and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  heldChanged_.notify_all();
  // Once the acceptor has ended, no thread can be added to the list. The list is swapped out so
  // that the joins run without the mutex, which connection threads may still need in order to
  // finish.
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  ::close(listener_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void LoopbackHttpServer::route(const std::string& path, Route route) {
  routeInTurn(path, {std::move(route)});
}

void LoopbackHttpServer::routeInTurn(const std::string& path, std::vector<Route> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stored in reverse so that the next reply is at the back and cheap to remove: A, B, C becomes
  // C, B, A. An empty list leaves the path to the folder.
  routes_[path].assign(std::make_move_iterator(replies.rbegin()),
                       std::make_move_iterator(replies.rend()));
}

void LoopbackHttpServer::releaseHeld() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  heldChanged_.notify_all();
}

void LoopbackHttpServer::serveFolder(const std::string& root) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = std::filesystem::canonical(root).string();
}

LoopbackHttpServer::Route LoopbackHttpServer::fromFolder(const std::string& method,
                                                         const std::string& path) const {
  const Route notFound{Reply::Body, 404, "not found"};
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    folder = folder_;
  }
  std::string name;
  if (folder.empty() || !DecodeFilePath(path, name)) return notFound;
  if (method != "GET") return {Reply::Body, 405, "method not allowed"};
  std::error_code error;
  // Resolves symbolic links and reports a missing file through the error code, so the comparison
  // below sees the real location.
  const std::filesystem::path file = std::filesystem::canonical(folder + "/" + name, error);
  const std::string resolved = file.string();
  // The slash belongs to the prefix: with the folder "/srv/data", a file in "/srv/data2" does not
  // match.
  if (error || resolved.compare(0, folder.size() + 1, folder + "/") != 0 ||
      !std::filesystem::is_regular_file(file, error)) {
    return notFound;
  }
  std::ifstream in(file, std::ios::binary);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return notFound;
  return {Reply::Body, 200, std::move(body)};
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requestedPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requested_;
}

uint16_t LoopbackHttpServer::closedPort() {
  uint16_t port = 0;
  ::close(loopbackSocket(&port));
  return port;
}

void LoopbackHttpServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // A failed poll, for example one interrupted by a signal, leaves no results to look at, so it
    // is repeated.
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Finished threads stay in the list too, until the destructor joins them.
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back(&LoopbackHttpServer::serve, this, connection);
  }
}

void LoopbackHttpServer::holdUntilClosed(int connection) {
  for (;;) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    char discard[256];
    // Input is thrown away; 0 means that the peer closed and a negative value an error. The
    // descriptor stays open here, and serve closes it.
    if (::recv(connection, discard, sizeof discard, 0) <= 0) return;
  }
}

void LoopbackHttpServer::serve(int connection) {
  std::string request;
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestHead) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    char buffer[1024];
    // A stop is treated like the end of the stream: the connection closes without a reply and its
    // path is not recorded.
    const ssize_t n = fds[1].revents != 0 ? 0 : ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(connection);
      return;
    }
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET <path> HTTP/1.1"
  const size_t methodEnd = request.find(' ');
  const std::string method = request.substr(0, methodEnd);
  const size_t pathStart = methodEnd + 1;
  // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, which gives "/a". A
  // query stays part of it, so routes match the target exactly as sent.
  const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);

  Route route;
  bool routed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_.push_back(path);
    auto found = routes_.find(path);
    if (found != routes_.end() && !found->second.empty()) {
      route = found->second.back();
      // The last reply is never removed, so it answers all later requests of the path.
      if (found->second.size() > 1) found->second.pop_back();
      routed = true;
    }
  }
  // Called after the block above has released the mutex, since fromFolder locks it again and a
  // std::mutex cannot be locked twice by one thread.
  if (!routed) route = fromFolder(method, path);
  // Rounded down: a body of 5 bytes is announced as 5 and 2 are sent.
  const std::string half = route.body.substr(0, route.body.size() / 2);
  switch (route.reply) {
    case Reply::Body:
      sendAll(connection, head(route.status, route.body.size()) + route.body);
      break;
    case Reply::Truncated:
      sendAll(connection, head(route.status, route.body.size()) + half);
      break;
    case Reply::StalledBody:
      sendAll(connection, head(route.status, route.body.size()) + half);
      holdUntilClosed(connection);
      break;
    case Reply::Silence:
      holdUntilClosed(connection);
      break;
    case Reply::HeldBody: {
      std::unique_lock<std::mutex> lock(mutex_);
      heldChanged_.wait(lock, [&] { return released_ || stopping_; });
      if (stopping_) break;
      // Unlocked before sending, so a slow client does not block the other connections.
      lock.unlock();
      sendAll(connection, head(route.status, route.body.size()) + route.body);
      break;
    }
  }
  ::close(connection);
}

}  // namespace test_support
