/*
 * Holds the steps that handling any received call shares. BeginCall decides whether the call
 * belongs to this stub and fills in the ReceivedCall that the other methods take; RefuseCall
 * reports and discards a call that cannot be accepted; BeginProfiling and EndProfiling go around
 * the handler.
 */
#include "net/RmiStub.h"

#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"

namespace Net {

void IRmiStub::AfterRmiInvocation(const AfterRmiSummary&) {}
void IRmiStub::BeforeRmiInvocation(const BeforeRmiSummary&) {}
void IRmiStub::NotifyCallFromStub(HostID, RmiID, const std::string&, const std::string&) {}
void IRmiStub::OnRmiRefused(HostID, RmiID, RmiRefusal) {}

IRmiStub::~IRmiStub() {
  if (core != nullptr) ShowUserMisuseError(StubInUseErrorText);
}

bool IRmiStub::BeginCall(CReceivedMessage& received, void* hostTag, RmiID firstId, int count,
                         ReceivedCall& call) {
  call.remote = received.remoteHostId;
  if (call.remote == HostID_None) ShowUnknownHostIDWarning(call.remote);
  CMessage& message = received.message;
  const int startOffset = message.GetReadOffset();
  RmiID rmiId;
  // With firstId 2000 and count 3, ids 2000 to 2002 pass and 2003 fails. The read position goes
  // back on failure so that the id can be read again; on success it stands at the first argument.
  if (!message.Read(rmiId) || rmiId < firstId || rmiId - firstId >= count) {
    message.SetReadOffset(startOffset);
    return false;
  }
  call.rmiId = rmiId;
  call.hostTag = hostTag;
  call.context.cameViaRelay = received.relayed;
  call.context.senderHostId = received.remoteHostId;
  call.context.encryptMode = static_cast<EncryptMode>(received.encryptMode);
  call.context.compressMode = static_cast<CompressMode>(received.compressMode);
  call.context.hostTag = hostTag;
  return true;
}

void IRmiStub::RefuseCall(const ReceivedCall& call, CMessage& message, RmiRefusal reason) {
  if (core != nullptr) {
    // Indexed by the value of RmiRefusal, so the order must match that enum.
    static constexpr const char* kReasons[] = {
        ") arguments are cut short or malformed",
        ") is taken only from the server",
        ") holds a value outside its range",
    };
    core->ShowError_NOCSLOCK(ErrorInfo::From(
        ErrorType::InvalidPacketFormat, call.remote,
        "RMI (ID=" + std::to_string(call.rmiId) + kReasons[static_cast<int>(reason)],
        ByteArray(message.GetData(), message.GetLength())));
  }
  // Reading may have stopped anywhere in the arguments, so the rest is skipped. This and the hook
  // below happen even without a host.
  message.SetReadOffset(message.GetLength());
  OnRmiRefused(call.remote, call.rmiId, reason);
}

int64_t IRmiStub::BeginProfiling(const ReceivedCall& call, const char* rmiName) {
  BeforeRmiInvocation(BeforeRmiSummary{call.rmiId, rmiName, call.remote, call.hostTag});
  // Read after the hook, so the hook's own time is not counted.
  return GetPreciseCurrentTimeMs();
}

void IRmiStub::EndProfiling(const ReceivedCall& call, const char* rmiName, int64_t startMs) {
  AfterRmiSummary summary;
  static_cast<BeforeRmiSummary&>(summary) = {call.rmiId, rmiName, call.remote, call.hostTag};
  // Taken before AfterRmiInvocation for the same reason.
  summary.elapsedTimeMs = static_cast<int32_t>(GetPreciseCurrentTimeMs() - startMs);
  AfterRmiInvocation(summary);
}

}  // namespace Net
