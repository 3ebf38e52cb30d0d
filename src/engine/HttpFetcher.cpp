/*
 * Runs HTTP GET transfers on one worker thread and collects their results for another thread to
 * take. fetch queues a job and wakes the worker; run starts it and drives curl, and finishTransfer
 * files the outcome in results_ for takeResults. mutex_ guards the queues, the id sets and the
 * stop flag, while transfers_ belongs to the worker until the destructor has joined it. An id
 * moves from pending_ to inFlight_ to results_, unless cancel drops it on the way.
 */
#include "engine/HttpFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace engine {
namespace {

void initCurlOnce() {
  // curl_global_init is not thread-safe; a function-local static runs it exactly once.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
}

// How long the curl thread sleeps in one wait when nothing wakes it.
constexpr int kPollMs = 1000;

}  // namespace

// curl holds raw pointers to this object and its error buffer, so it must stay at one heap address
// until its handle is removed.
struct HttpFetcher::Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  std::vector<char> body;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 10 and
    // 8 bytes held, a block of 3 fails, as 3 > 2.
    if (bytes > transfer->maxBodyBytes - transfer->body.size()) {
      transfer->bodyTooLarge = true;
      return 0;  // makes curl fail the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
  }
};

HttpFetcher::HttpFetcher() {
  initCurlOnce();
  multi_ = curl_multi_init();
  // Started last, since run uses multi_ at once.
  thread_ = std::thread(&HttpFetcher::run, this);
}

HttpFetcher::~HttpFetcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Cuts short a poll that could hold up the join for as long as kPollMs.
  wake();
  thread_.join();
  for (Transfer* transfer : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    delete transfer;
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

uint64_t HttpFetcher::fetch(const std::string& url, const HttpClientConfig& config) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    pending_.push_back({id, url, config});
  }
  wake();
  return id;
}

// A queued or finished id is erased here. One in flight is only marked, because the worker alone
// may touch its transfer. Other ids are ignored, which keeps cancelled_ a subset of inFlight_.
void HttpFetcher::cancel(uint64_t id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto job = std::find_if(pending_.begin(), pending_.end(),
                            [id](const Job& pendingJob) { return pendingJob.id == id; });
    if (job != pending_.end()) {
      pending_.erase(job);
      return;
    }
    const size_t before = results_.size();
    std::erase_if(results_, [id](const HttpFetchResult& result) { return result.id == id; });
    if (results_.size() != before) return;
    if (inFlight_.count(id) == 0) return;
    cancelled_.insert(id);
  }
  wake();
}

std::vector<HttpFetchResult> HttpFetcher::takeResults() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(results_, {});
}

bool HttpFetcher::waitForResults(std::chrono::microseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping too, so waiting results return true at once; they stay
  // for takeResults.
  return resultReady_.wait_for(lock, limit, [this] { return !results_.empty(); });
}

size_t HttpFetcher::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Cancelled transfers not yet aborted are still in inFlight_, hence the subtraction: 2 queued, 3
  // in flight with 1 cancelled, and 1 result give 5.
  return pending_.size() + inFlight_.size() - cancelled_.size() + results_.size();
}

void HttpFetcher::wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void HttpFetcher::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::deque<Job> jobs;
    std::set<uint64_t> aborts;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      jobs.swap(pending_);
      // Done under the lock that empties pending_, so cancel cannot miss an id between the two.
      for (const Job& job : jobs) inFlight_.insert(job.id);
      aborts.swap(cancelled_);
      for (uint64_t id : aborts) inFlight_.erase(id);
    }
    // curl is called outside the lock, so fetch and cancel do not wait for network work.
    for (const Job& job : jobs) startTransfer(job);
    for (uint64_t id : aborts) abortTransfer(id);

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The message does not outlive its handle's removal, so the result code is passed by value.
      finishTransfer(transfer, message->data.result);
    }
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
}

void HttpFetcher::startTransfer(const Job& job) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = job.id;
  transfer->maxBodyBytes = job.config.maxBodyBytes;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  // Only plain web transfers: a URL naming another scheme (file:, ftp:, …) is refused.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals, which do not suit transfers off the main thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.config.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.config.transferTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  transfers_.push_back(transfer.release());
}

void HttpFetcher::abortTransfer(uint64_t id) {
  auto found = std::find_if(transfers_.begin(), transfers_.end(),
                            [id](const Transfer* transfer) { return transfer->id == id; });
  if (found == transfers_.end()) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*found)->easy);
  delete *found;
  transfers_.erase(found);
}

void HttpFetcher::finishTransfer(Transfer* transfer, int curlCode) {
  HttpFetchResult result;
  result.id = transfer->id;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
  const auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    if (transfer->bodyTooLarge) {
      result.errorText =
          "response body exceeds " + std::to_string(transfer->maxBodyBytes) + " bytes";
    } else {
      result.errorText =
          transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
    }
  } else if (result.responseCode < 200 || result.responseCode > 299) {
    result.errorText = "HTTP status " + std::to_string(result.responseCode);
  } else {
    result.succeeded = true;
  }
  // Kept for failures too: a 404 gives "HTTP status 404" along with the body received.
  result.body = std::move(transfer->body);
  // Frees the transfer; from here on only result may be used.
  abortTransfer(transfer->id);

  {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_.erase(result.id);
    // A cancel that came while the transfer was finishing still wins, and the result is dropped.
    if (cancelled_.erase(result.id) != 0) return;
    results_.push_back(std::move(result));
  }
  resultReady_.notify_all();
}

}  // namespace engine
