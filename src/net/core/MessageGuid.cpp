/*
 * Copies a Guid to and from a message as raw bytes, without converting their order.
 */
#include "net/core/MessageGuid.h"

namespace Net {

CMessage& operator<<(CMessage& message, const Guid& guid) {
  message.Write_NoTestSplitter(guid.Data(), Guid::Length);
  return message;
}

bool Read(CMessage& message, Guid& guid) {
  return message.Read_NoTestSplitter(guid.Data(), Guid::Length);
}

}  // namespace Net
