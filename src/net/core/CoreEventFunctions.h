#pragma once

#include <cstdint>
#include <functional>

#include "net/RmiContext.h"
#include "net/core/RmiHost.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/Exception.h"
#include "net/HostId.h"

namespace Net {

// Handed to the user-worker callback begin and end events; one per pass.
class CUserWorkerThreadCallbackContext {};

// Optional function objects, one per core event, which the application may set instead of (or
// besides) overriding the event sink. The core calls a set one before the sink's handler; for
// the user-worker callback begin and end events after it.
struct HasCoreEventFunctionObjects {
  std::function<void(ErrorInfo*)> OnError;
  std::function<void(const Exception&)> OnException;
  std::function<void(ErrorInfo*)> OnInformation;
  std::function<void(RmiID)> OnNoRmiProcessed;
  std::function<void(HostID, const RmiContext&, uint8_t*, int)> OnReceiveUserMessage;
  std::function<void(ErrorInfo*)> OnWarning;
  std::function<void(void*)> OnTick;
  std::function<void(CUserWorkerThreadCallbackContext*)> OnUserWorkerThreadCallbackBegin;
  std::function<void(CUserWorkerThreadCallbackContext*)> OnUserWorkerThreadCallbackEnd;
};

}  // namespace Net
