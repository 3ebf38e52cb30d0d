#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server for tests and the headless client, on 127.0.0.1 only, at a port the
// system picks. Each path answers as its route says; a path without a route is served from the
// folder when one is set (GET only, regular files below it only: a path that, percent-decoded,
// has an empty, "." or ".." segment, a backslash or a control character, or that leads outside
// the folder through a link, gets 404), else 404. One thread per connection; every connection is
// answered once and closed. The replies that never finish (a stalled body, silence) hold their
// connection until the client gives up or the server goes away.
namespace test_support {

class LoopbackHttpServer {
 public:
  enum class Reply {
    Body,         // the status (200 unless set) with the whole body
    Truncated,    // a Content-Length of the whole body, half of it sent, then the close
    StalledBody,  // a Content-Length of the whole body, half of it sent, then nothing more
    Silence,      // the request is read and nothing is ever sent
    HeldBody,     // as Body, once releaseHeld() is called (while the server runs)
  };
  struct Route {
    Reply reply = Reply::Body;
    int status = 200;
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void route(const std::string& path, Route route);
  // The requests of the path take the replies in turn; the last one then stays.
  void routeInTurn(const std::string& path, std::vector<Route> replies);
  // Serves the paths without a route from the files below root ("/a/b" is root/a/b).
  void serveFolder(const std::string& root);
  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the path, which starts with '/'.
  std::string url(const std::string& path) const;
  // The paths of the requests read so far, in order.
  std::vector<std::string> requestedPaths() const;
  // Lets every held reply, waiting or to come, go out.
  void releaseHeld();

  // A loopback port on which nothing listens (bound, then closed again).
  static uint16_t closedPort();

 private:
  void acceptLoop();
  void serve(int connection);
  // Waits until the server stops or the peer closes the connection.
  void holdUntilClosed(int connection);
  // The reply of a path without a route (takes the lock itself).
  Route fromFolder(const std::string& method, const std::string& path) const;

  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  uint16_t port_ = 0;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Route>> routes_;  // the next reply last

  std::condition_variable heldChanged_;
  bool released_ = false;
  bool stopping_ = false;

  std::string folder_;  // resolved, without a trailing '/'; empty: none
  std::vector<std::string> requested_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace test_support
