/*
 * Sends game requests through the session and tells an observer of those that went out.
 * CPendingRequest adds a retry: a refused request is kept and a timer on the panel calls Retry
 * until the send succeeds, then Drop clears both request and timer.
 */
#include "panels/kit/GuardedRequest.h"

#include <utility>

#include "engine/Node.h"

namespace {

GameRequestObserver& Observer() {
  static GameRequestObserver observer;
  return observer;
}

// The panel's timer of its pending request (a panel holds at most one).
constexpr const char* kRetryKey = "pending-request";

}  // namespace

bool SendGameRequest(const ISession::GameRequest& send) {
  if (!ServerSession().RequestGS(send)) return false;
  if (Observer()) Observer()(send);
  return true;
}

void SetGameRequestObserver(GameRequestObserver observer) { Observer() = std::move(observer); }

CPendingRequest::CPendingRequest(engine::Node* panel) : panel_(panel) {}

CPendingRequest::~CPendingRequest() { Drop(); }

bool CPendingRequest::Send(Request request) {
  if (SendGameRequest(request)) {
    // A successful send also discards an older kept request, which would otherwise still go out
    // later.
    Drop();
    return true;
  }
  kept_ = std::move(request);
  // A timer already running is left alone; it will send whatever request is kept by then.
  if (panel_ != nullptr && !panel_->isScheduled(kRetryKey)) {
    panel_->schedule(kRetryKey, [this](float) { Retry(); });
  }
  return false;
}

void CPendingRequest::Drop() {
  kept_ = nullptr;
  // The timer's lambda holds this object's address, so the destructor has to come through here as
  // well.
  if (panel_ != nullptr) panel_->unschedule(kRetryKey);
}

void CPendingRequest::Retry() {
  if (kept_ && SendGameRequest(kept_)) Drop();
}
