#pragma once

#include <functional>

#include "session/SessionCore.h"

// A panel's game-server request under the session's request lock: nothing while a request is
// outstanding (the press is lost, never queued); otherwise the lock is taken and `send` runs
// with host 1, ReliableSend and the next request serial. True when it was sent.
bool SendGameRequest(const CSessionCore::GameRequest& send);

// Told of every request SendGameRequest sent, after it went out (tests and tools record what
// panels ask for); null removes it.
using GameRequestObserver = std::function<void(const CSessionCore::GameRequest& sent)>;
void SetGameRequestObserver(GameRequestObserver observer);
