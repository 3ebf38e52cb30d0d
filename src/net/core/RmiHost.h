#pragma once

#include <cstdint>
#include <functional>

#include "net/core/HostIdArray.h"
#include "net/runtime/ErrorInfo.h"
#include "net/HostId.h"

namespace Net {

class CMessage;
class CSendFragRefs;
class CriticalSection;
class FavoriteLV;
class IRmiProxy;
class IRmiStub;
struct SendOpt;

using RmiID = uint16_t;
static_assert(sizeof(RmiID) == 2, "a remote call's id takes two bytes (MessageType.h)");

// What the proxies and stubs see of the object they are attached to: the network core, and the
// client built on it.
class IRmiHost {
 public:
  virtual ~IRmiHost() = default;

  // Throw Net::Exception when refused (bad or duplicate ids, a null half, or, for proxies, when
  // callbacks may already run).
  virtual void AttachProxy(IRmiProxy* proxy) = 0;
  virtual void AttachStub(IRmiStub* stub) = 0;
  virtual void DetachProxy(IRmiProxy* proxy) = 0;
  virtual void DetachStub(IRmiStub* stub) = 0;

  virtual void SetTag(void* tag) = 0;
  virtual void* GetTag() = 0;

  // Runs the function on the thread that runs user callbacks; false when the host is unknown.
  virtual bool RunAsync(HostID host, std::function<void()> function) = 0;

  // Sends the fragments to the receivers; stores the compressed payload length (0 when sent
  // uncompressed) and returns true when sent.
  virtual bool Send(const CSendFragRefs& payload, const SendOpt& sendOpt, const HostID* sendTo,
                    int sendToCount, int& compressedPayloadLength, FavoriteLV& lv) = 0;
  virtual bool IsSimplePacketMode() = 0;

  // The caller must not hold the main lock.
  virtual void ShowError_NOCSLOCK(ErrorInfoPtr errorInfo) = 0;
  // A handler returned false.
  virtual void ShowNotImplementedRmiWarning(const char* rmiName) = 0;
  // Called by a stub after it has read a call's arguments.
  virtual void PostCheckReadMessage(CMessage& message, const char* rmiName) = 0;
  // Expands group HostIDs into their members.
  virtual void ConvertGroupToIndividualsAndUnion(int sendToCount, const HostID* sendTo,
                                                 HostIDArray& output, FavoriteLV& lv) = 0;
  virtual CriticalSection& GetCriticalSection() = 0;

  // The same four operations without exceptions: errorInfo is left empty on success, else it
  // receives ErrorType 47 for an allocation failure or ErrorType 1 with the exception's host and
  // text.
  void AttachProxy(IRmiProxy* proxy, ErrorInfoPtr& errorInfo);
  void AttachStub(IRmiStub* stub, ErrorInfoPtr& errorInfo);
  void DetachProxy(IRmiProxy* proxy, ErrorInfoPtr& errorInfo);
  void DetachStub(IRmiStub* stub, ErrorInfoPtr& errorInfo);
};

}  // namespace Net
