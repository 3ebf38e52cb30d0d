#pragma once

#include <memory>
#include <string>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ByteArray.h"
#include "net/runtime/ErrorType.h"
#include "net/HostId.h"
#include "net/runtime/RefCount.h"

namespace Net {

class ErrorInfo;
using ErrorInfoPtr = RefCount<ErrorInfo>;

// One failure, warning or notice of the engine, shared between threads by ErrorInfoPtr.
class ErrorInfo {
 public:
  ErrorType errorType = ErrorType::Ok;
  // Refines errorType, e.g. why a disconnection happened.
  ErrorType detailType = ErrorType::Ok;
  SocketErrorCode socketError = 0;
  HostID remote = HostID_None;
  std::string comment;
  AddrPort remoteAddr;
  // The message being handled when the failure was found.
  ByteArray lastReceivedMessage;
  // Printed after the comment.
  std::string source;

  static ErrorInfoPtr From(ErrorType type, HostID remote = HostID_None,
                           const std::string& comment = {},
                           const ByteArray& lastReceivedMessage = {});
  static ErrorInfoPtr FromSocketError(ErrorType type, SocketErrorCode socketError);

  // An unshared copy of every field.
  std::unique_ptr<ErrorInfo> Clone() const;

  // One line: "Error=<text>", then the detail, socket error, host and address, comment and
  // source, each only when set.
  std::string ToString() const;

  // The English text of a code; "<none>" for 0 and for values without one.
  static const char* TypeToString(ErrorType type);
};

}  // namespace Net
