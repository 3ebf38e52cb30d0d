/*
 * Offers the attach and detach operations in a form that reports failure through an ErrorInfoPtr.
 * Each overload hands its throwing namesake to StoreFailure, which turns the exception into an
 * error.
 */
#include "net/core/RmiHost.h"

#include <new>

#include "net/runtime/Exception.h"

namespace Net {
namespace {

// ErrorType 47 has no name of its own: it marks an allocation failure.
constexpr ErrorType kOutOfMemoryErrorType = static_cast<ErrorType>(47);

// The reset comes first so that an error from an earlier call cannot pass for a new one.
// Exceptions other than the two kinds caught still reach the caller.
template <class Operation>
void StoreFailure(ErrorInfoPtr& errorInfo, Operation operation) {
  errorInfo.reset();
  try {
    operation();
  } catch (const std::bad_alloc&) {
    errorInfo = ErrorInfo::From(kOutOfMemoryErrorType, HostID_None,
                                ErrorInfo::TypeToString(kOutOfMemoryErrorType));
  } catch (const Exception& exception) {
    errorInfo = ErrorInfo::From(ErrorType::Unexpected, exception.remote, exception.what());
  }
}

}  // namespace

void IRmiHost::AttachProxy(IRmiProxy* proxy, ErrorInfoPtr& errorInfo) {
  StoreFailure(errorInfo, [&] { AttachProxy(proxy); });
}

void IRmiHost::AttachStub(IRmiStub* stub, ErrorInfoPtr& errorInfo) {
  StoreFailure(errorInfo, [&] { AttachStub(stub); });
}

void IRmiHost::DetachProxy(IRmiProxy* proxy, ErrorInfoPtr& errorInfo) {
  StoreFailure(errorInfo, [&] { DetachProxy(proxy); });
}

void IRmiHost::DetachStub(IRmiStub* stub, ErrorInfoPtr& errorInfo) {
  StoreFailure(errorInfo, [&] { DetachStub(stub); });
}

}  // namespace Net
