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
