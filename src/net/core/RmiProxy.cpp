/*
 * Sends a proxy's remote calls through the host it is attached to and reports misuse of the proxy.
 * The registry sets core on attach and clears it on detach, and RmiSend needs it to send anything.
 */
#include "net/RmiProxy.h"

#include "net/core/MessageType.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/DebugOutput.h"
#include "net/runtime/FavoriteLV.h"

namespace Net {

void IRmiProxy::NotifySendByProxy(const HostID*, int, const MessageSummary&, const RmiContext&,
                                  const CMessage&) {}

bool IRmiProxy::RmiSend(const HostID* remotes, int remoteCount, RmiContext& context,
                        const CMessage& payload, const char* rmiName, RmiID rmiId) {
  // One per thread, so calls on different threads do not share it.
  thread_local FavoriteLV lv;
  if (core == nullptr) {
    ShowUserMisuseError(ProxyNotAttachedErrorText);
    return false;
  }
  // Has to run before SendOpt copies the priority; it corrects the caller's own context.
  context.AssureValidation();
  CSmallStackAllocMessage header;
  header << static_cast<uint8_t>(MessageType::Rmi);
  // Holds only references to the bytes, so header and payload must both outlive the Send call.
  CSendFragRefs fragments;
  fragments.Add(header);
  fragments.Add(payload);
  int compressedPayloadLength = 0;
  const bool sent =
      core->Send(fragments, SendOpt(context), remotes, remoteCount, compressedPayloadLength, lv);
  // Runs whether or not the send succeeded; payloadLength counts the header as well as the
  // payload.
  if (!engineInternal && notifySendEnabled) {
    MessageSummary summary;
    summary.payloadLength = fragments.GetTotalLength();
    summary.compressedPayloadLength = compressedPayloadLength;
    summary.rmiId = rmiId;
    summary.rmiName = rmiName;
    summary.encryptMode = context.encryptMode;
    summary.compressMode = context.compressMode;
    NotifySendByProxy(remotes, remoteCount, summary, context, payload);
  }
  return sent;
}

void IRmiProxy::ReportUnwritableCall(RmiID rmiId, const Exception& exception) {
  if (core == nullptr) return;
  core->ShowError_NOCSLOCK(ErrorInfo::From(
      ErrorType::Unexpected, HostID_None,
      "RMI (ID=" + std::to_string(rmiId) + ") arguments cannot be written: " + exception.what()));
}

// The registry keeps plain pointers, so a proxy destroyed while attached would leave one dangling
// there.
IRmiProxy::~IRmiProxy() {
  if (core != nullptr) ShowUserMisuseError(ProxyInUseErrorText);
}

void CheckProxySignature(const IRmiProxy& proxy) {
  if (proxy.signature != 1) ShowUserMisuseError(ProxyBadSignatureErrorText);
}

}  // namespace Net
