#pragma once

#include <functional>
#include <utility>

#include "session/Session.h"

// A panel's game-server request under the session's request lock: nothing while a request is
// outstanding (the press is lost, never queued); otherwise the lock is taken and `send` runs
// with host 1, ReliableSend and the next request serial. True when it was sent.
bool SendGameRequest(const ISession::GameRequest& send);
// The same for `request` with `args` after the serial: SendGameRequest(&C2GS::Proxy::RQ_X, ...).
template <class... Params, class... Args>
bool SendGameRequest(GameRequestMethod<Params...> request, Args&&... args) {
  return SendGameRequest(GameRequestOf(request, std::forward<Args>(args)...));
}

// Told of every request SendGameRequest sent, after it went out (tests and tools record what
// panels ask for); null removes it.
using GameRequestObserver = std::function<void(const ISession::GameRequest& sent)>;
void SetGameRequestObserver(GameRequestObserver observer);

namespace engine {
class Node;
}

// A request a panel must not lose to the lock (a refresh it cannot do without): sent at once
// when the lock is free, else kept and tried again on every frame of the panel's schedule
// until it goes out. A member of its panel: it stops with it, and a panel out of the running
// tree (its schedule paused) sends nothing. The observer hears the request when it goes out.
class CPendingRequest {
 public:
  // What one send asks of the game-server proxy; every use of the session's type is here.
  using Request = ISession::GameRequest;

  // `panel` schedules the retries (not owned: the panel owns this).
  explicit CPendingRequest(engine::Node* panel);
  ~CPendingRequest();
  CPendingRequest(const CPendingRequest&) = delete;
  CPendingRequest& operator=(const CPendingRequest&) = delete;

  // True when sent now; otherwise it is kept (in place of one kept before) and false.
  bool Send(Request request);
  bool IsPending() const { return static_cast<bool>(kept_); }
  // Forgets a kept request.
  void Drop();

 private:
  void Retry();

  engine::Node* panel_;
  Request kept_;
};
