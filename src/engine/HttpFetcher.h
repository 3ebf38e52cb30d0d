#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The transfer side of the HTTP client: GET requests run on one thread of its own through
// libcurl's multi interface, several at once; finished transfers wait in a queue until the
// owner's thread takes them. Nothing of a result reaches the owner on the curl thread.
namespace engine {

struct HttpClientConfig {
  // Both limits end the transfer with a failure; 0 would mean "no limit" to libcurl and is not
  // allowed.
  long connectTimeoutMs = 30'000;
  // The whole transfer, from the start of the connection to the last byte.
  long transferTimeoutMs = 60'000;
  // A longer body fails the transfer rather than growing without bound.
  size_t maxBodyBytes = 64u << 20;
};

struct HttpFetchResult {
  uint64_t id = 0;
  // The whole body arrived with a 2xx status.
  bool succeeded = false;
  // 0 when no status line arrived.
  long responseCode = 0;
  // Empty on success.
  std::string errorText;
  // What arrived, also of a failed transfer.
  std::vector<char> body;
};

class HttpFetcher {
 public:
  HttpFetcher();
  // Aborts the transfers still running; their results are dropped.
  ~HttpFetcher();
  HttpFetcher(const HttpFetcher&) = delete;
  HttpFetcher& operator=(const HttpFetcher&) = delete;

  // Starts a GET within the config's limits; the id (never 0) names its result.
  uint64_t fetch(const std::string& url, const HttpClientConfig& config);
  // Once this returns, no result of `id` is handed out; a transfer still running is aborted.
  void cancel(uint64_t id);

  // The finished transfers, in the order they finished.
  std::vector<HttpFetchResult> takeResults();
  // Waits until a result is ready to take or `limit` has passed; true when one is ready.
  bool waitForResults(std::chrono::microseconds limit);
  // Transfers started and neither taken nor cancelled yet.
  size_t outstanding() const;

 private:
  struct Job {
    uint64_t id;
    std::string url;
    HttpClientConfig config;
  };
  struct Transfer;

  void run();
  void startTransfer(const Job& job);
  void finishTransfer(Transfer* transfer, int curlCode);
  void abortTransfer(uint64_t id);
  void wake();

  void* multi_;  // CURLM, owned by the curl thread once it runs

  mutable std::mutex mutex_;
  std::condition_variable resultReady_;
  uint64_t nextId_ = 1;
  std::deque<Job> pending_;       // not yet handed to curl
  std::set<uint64_t> inFlight_;   // handed to curl, not finished
  std::set<uint64_t> cancelled_;  // in flight, to be aborted
  std::vector<HttpFetchResult> results_;
  bool stopping_ = false;

  std::vector<Transfer*> transfers_;  // curl thread only
  std::thread thread_;
};

}  // namespace engine
