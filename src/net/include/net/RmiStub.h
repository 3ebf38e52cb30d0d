#pragma once

#include <cstdint>
#include <string>

#include "net/Message.h"
#include "net/core/ReceivedMessage.h"
#include "net/core/RmiArgument.h"
#include "net/core/RmiArgText.h"
#include "net/RmiContext.h"
#include "net/core/RmiHost.h"
#include "net/core/RmiMarshal.h"

namespace Net {

struct BeforeRmiSummary {
  RmiID rmiId = 0;
  const char* rmiName = nullptr;
  HostID hostId = HostID_None;  // the caller
  void* hostTag = nullptr;
};

struct AfterRmiSummary : BeforeRmiSummary {
  int32_t elapsedTimeMs = 0;
};

// Why a stub refused a call of its interface before any handler ran.
enum class RmiRefusal : int32_t {
  Malformed = 0,      // arguments cut short or malformed
  NotFromServer = 1,  // an interface the server alone sends, from another host or relayed
  OutOfRange = 2,     // a value outside its declared range
};

// True when pass holds for every value of the map (every element of the array).
template <class Map, class Pass>
bool RmiEveryValue(const Map& map, Pass&& pass) {
  for (const auto& [key, value] : map) {
    if (!pass(value)) return false;
  }
  return true;
}
template <class Array, class Pass>
bool RmiEveryElement(const Array& array, Pass&& pass) {
  for (const auto& element : array) {
    if (!pass(element)) return false;
  }
  return true;
}

inline constexpr char StubInUseErrorText[] =
    "RMI Stub which is still in use by VuzevOvu core cannot be destroyed! Destroy CNetClient or "
    "CNetServer instance first.";

// Base of every generated stub: the generated ProcessReceivedMessage reads a received call of its
// interface and runs the matching virtual handler.
//
// A call whose arguments are cut short or malformed is refused: its handler does not run, the
// host is told of an invalid packet (ErrorType 32, through ShowError_NOCSLOCK), OnRmiRefused is
// called and the message counts as taken, read to its end. Interfaces that the server alone
// sends refuse the same way calls from any other host, relayed calls and calls holding a value
// outside its declared range. Bytes after the last argument are left unread for the caller to
// judge; the handler runs.
class IRmiStub {
 public:
  IRmiStub() = default;
  IRmiStub(const IRmiStub&) = delete;
  IRmiStub& operator=(const IRmiStub&) = delete;

  virtual const RmiID* GetRmiIDList() const = 0;
  virtual int GetRmiIDListCount() const = 0;
  // True when the message is a call of this interface, whatever its handler returned; false
  // (read position unchanged) otherwise.
  virtual bool ProcessReceivedMessage(CReceivedMessage& received, void* hostTag) = 0;
  virtual void AfterRmiInvocation(const AfterRmiSummary& summary);
  virtual void BeforeRmiInvocation(const BeforeRmiSummary& summary);
  virtual void NotifyCallFromStub(HostID remote, RmiID rmiId, const std::string& rmiName,
                                  const std::string& arguments);
  // Reports a misuse when the stub is still attached.
  virtual ~IRmiStub();

  void ShowUnknownHostIDWarning(HostID) {}
  // Told of every refused call, after the host's error report; does nothing unless overridden.
  virtual void OnRmiRefused(HostID remote, RmiID rmiId, RmiRefusal reason);

  IRmiHost* core = nullptr;
  bool engineInternal = false;  // the engine's own stubs: no notification, no profiling
  bool notifyCallEnabled = false;
  bool profilingEnabled = false;

 protected:
  struct ReceivedCall {
    HostID remote = HostID_None;
    RmiID rmiId = 0;
    RmiContext context;
    void* hostTag = nullptr;
  };

  // Reads the RMI id and fills the call's context; false, with the read position restored, when
  // the id is unreadable or not one of firstId .. firstId + count - 1.
  bool BeginCall(CReceivedMessage& received, void* hostTag, RmiID firstId, int count,
                 ReceivedCall& call);

  // The server itself sent the call (host 1), not relayed through it.
  static bool IsFromServer(const ReceivedCall& call) {
    return call.remote == HostID_Server && !call.context.cameViaRelay;
  }

  // Reads the arguments and refuses the call unless inRange() holds for them, then notifies,
  // profiles and runs the handler.
  template <class InRange, class Handler, class... Args>
  void DispatchCall(ReceivedCall& call, CReceivedMessage& received, const char* rmiName,
                    InRange&& inRange, Handler&& handler, Args&... args) {
    CMessage& message = received.message;
    if (!RmiReadArguments(message, args...)) {
      RefuseCall(call, message, RmiRefusal::Malformed);
      return;
    }
    if (!inRange()) {
      RefuseCall(call, message, RmiRefusal::OutOfRange);
      return;
    }
    if (core != nullptr) core->PostCheckReadMessage(message, rmiName);
    if (notifyCallEnabled && !engineInternal) {
      NotifyCallFromStub(call.remote, call.rmiId, rmiName, RmiArgumentsText(args...));
    }
    const bool profiling = profilingEnabled && !engineInternal;
    const int64_t startMs = profiling ? BeginProfiling(call, rmiName) : 0;
    if (!handler() && core != nullptr) core->ShowNotImplementedRmiWarning(rmiName);
    if (profiling) EndProfiling(call, rmiName, startMs);
  }

  // Reports the call, tells OnRmiRefused and leaves the message read to its end.
  void RefuseCall(const ReceivedCall& call, CMessage& message, RmiRefusal reason);

 private:
  int64_t BeginProfiling(const ReceivedCall& call, const char* rmiName);
  void EndProfiling(const ReceivedCall& call, const char* rmiName, int64_t startMs);
};

}  // namespace Net
