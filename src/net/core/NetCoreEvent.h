#pragma once

#include <cstdint>

#include "net/RmiContext.h"
#include "net/core/RmiHost.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/Exception.h"
#include "net/HostId.h"

namespace Net {

class CUserWorkerThreadCallbackContext;

// The application's sink for the events of a network core; the client's event sink extends it.
// The handlers run on the thread that runs user callbacks.
class INetCoreEvent {
 public:
  virtual ~INetCoreEvent() = default;

  virtual void OnError(ErrorInfo* errorInfo) = 0;
  virtual void OnWarning(ErrorInfo* errorInfo) = 0;
  virtual void OnInformation(ErrorInfo* errorInfo) = 0;
  // A user callback threw.
  virtual void OnException(const Exception& exception) = 0;
  // No stub took a received call.
  virtual void OnNoRmiProcessed(RmiID rmiId) = 0;
  // A raw user message arrived.
  virtual void OnReceiveUserMessage(HostID, const RmiContext&, uint8_t*, int) {}
  virtual void OnTick(void*) {}
  virtual void OnUserWorkerThreadCallbackBegin(CUserWorkerThreadCallbackContext*) {}
  virtual void OnUserWorkerThreadCallbackEnd(CUserWorkerThreadCallbackContext*) {}
};

}  // namespace Net
