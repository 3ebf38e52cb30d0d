#pragma once

#include <cstdint>
#include <vector>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ErrorType.h"
#include "net/runtime/RefCount.h"

namespace Net {

class IIoFileDescriptor;

enum class IoEventType : int32_t {
  Send = 0,
  Receive = 1,
  Readiness = 2,  // what the reactor reports
  None = 3,       // a cleared event
};

// Bits of CIoEventStatus::m_eventFlags.
enum IoEventFlag : int32_t {
  IoEventFlag_Readable = 1,
  IoEventFlag_Writable = 2,
  IoEventFlag_Error = 8,
  IoEventFlag_HangUp = 16,
};

// One readiness event. The strong socket reference keeps a socket that was removed while its
// event waited in the list alive until the event has been handled.
struct CIoEventStatus {
  IoEventType m_type = IoEventType::None;
  RefCount<IIoFileDescriptor> m_socket;
  SocketErrorCode m_errorCode = 0;  // the socket's own use: result of its last call
  int32_t m_length = 0;             // the socket's own use: bytes moved by its last call
  int32_t m_eventFlags = 0;
  AddrPort m_sender;  // unassigned from the reactor
};

using CIoEventStatusList = std::vector<CIoEventStatus>;

}  // namespace Net
