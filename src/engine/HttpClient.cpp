/*
 * Pairs each request with a transfer id and hands the finished result to the request's target
 * through its handler. send stores the pair and starts a scheduler timer; the timer calls
 * dispatchResponses, which drains the fetcher and looks up each id. Once no request is left, the
 * timer is removed.
 */
#include "engine/HttpClient.h"

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Timing.h"

namespace engine {
namespace {

const char* const kDispatchTimer = "HttpClient.dispatch";

// What the client's timer is scheduled for: the client is not an engine object itself.
class DispatchTarget : public Ref {};

}  // namespace

HttpClient& HttpClient::getInstance() {
  // Never destroyed: responses still held at exit would release engine objects after the
  // director has gone.
  static HttpClient* client = new HttpClient;
  return *client;
}

HttpClient::HttpClient() : fetcher_(), timerTarget_(adoptRef<Ref>(new DispatchTarget)) {}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  requests_[fetcher_.fetch(request->getUrl(), config_)] = request;
  scheduleDispatch();
}

void HttpClient::cancelRequestsForTarget(const Ref* target) {
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (it->second->getTarget() == target) {
      fetcher_.cancel(it->first);
      it->second->clearResponseCallback();
      // erase returns the next entry, so the loop can go on after a removal.
      it = requests_.erase(it);
    } else {
      ++it;
    }
  }
  if (requests_.empty()) unscheduleDispatch();
}

void HttpClient::cancelAllRequests() {
  for (auto& [id, request] : requests_) {
    fetcher_.cancel(id);
    request->clearResponseCallback();
  }
  requests_.clear();
  unscheduleDispatch();
}

void HttpClient::dispatchResponses() {
  for (HttpFetchResult& result : fetcher_.takeResults()) {
    auto found = requests_.find(result.id);
    // Cancelled by an earlier callback of this round.
    if (found == requests_.end()) continue;
    RefPtr<HttpRequest> request = found->second;
    // Removed before the callback, so a handler that sends or cancels works on a map without this
    // request.
    requests_.erase(found);
    RefPtr<HttpResponse> response =
        adoptRef(new HttpResponse(request.get(), result.succeeded, result.responseCode,
                                  std::move(result.errorText), std::move(result.body)));
    RefPtr<Ref> target(request->getTarget());
    const HttpResponseHandler handler = request->getHandler();
    // Target and handler are copied out first, since the request lets go of them here. The local
    // reference keeps the target alive through its own callback.
    request->clearResponseCallback();
    if (target && handler) (target.get()->*handler)(this, response.get());
  }
  // Checked after the callbacks: a request sent by one of them keeps the timer running.
  if (requests_.empty()) unscheduleDispatch();
}

bool HttpClient::waitForResponse(std::chrono::microseconds limit) {
  return fetcher_.waitForResults(limit);
}

void HttpClient::scheduleDispatch() {
  Scheduler& scheduler = Director::instance().scheduler();
  // Several outstanding requests share one timer.
  if (scheduler.isScheduled(timerTarget_.get(), kDispatchTimer)) return;
  scheduler.schedule(
      timerTarget_.get(), kDispatchTimer, [this](float) { dispatchResponses(); }, 0, kRepeatForever,
      0, false);
}

void HttpClient::unscheduleDispatch() {
  Director::instance().scheduler().unschedule(timerTarget_.get(), kDispatchTimer);
}

}  // namespace engine
