#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "engine/HttpFetcher.h"
#include "engine/HttpRequest.h"

namespace engine {

// The engine's HTTP client: asynchronous GET requests over libcurl, answered on the main
// thread. Transfers run on the client's own thread; while any request is outstanding the
// client has a timer on the director's scheduler that, once per frame, hands every finished
// response to its target. A callback never runs on a curl thread, and each request gets
// exactly one response, unless it is cancelled first.
class HttpClient {
 public:
  static HttpClient& getInstance();

  // The limits of the requests sent from now on.
  void setConfig(const HttpClientConfig& config) { config_ = config; }
  const HttpClientConfig& getConfig() const { return config_; }

  // Null does nothing. The request is retained until its response has been delivered.
  void send(HttpRequest* request);
  // The requests whose target this is end without a response, and let go of their target.
  // For a target that is going away.
  void cancelRequestsForTarget(const Ref* target);
  void cancelAllRequests();
  size_t pendingRequests() const { return requests_.size(); }

  // Delivers the finished responses, in the order they finished; the frame loop calls it.
  void dispatchResponses();
  // For loops that drive the frames themselves (tests, the headless client): waits until a
  // finished response is ready to be delivered, or `limit` passes; whether one is.
  bool waitForResponse(std::chrono::microseconds limit);

 private:
  HttpClient();
  void scheduleDispatch();
  void unscheduleDispatch();

  HttpClientConfig config_;
  HttpFetcher fetcher_;
  std::map<uint64_t, RefPtr<HttpRequest>> requests_;  // by transfer id
  RefPtr<Ref> timerTarget_;
};

}  // namespace engine
