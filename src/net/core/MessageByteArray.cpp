/*
 * Carries byte arrays as a count and raw bytes, checking a received count before sizing anything
 * by it.
 */
#include "net/core/MessageByteArray.h"

namespace Net {

CMessage& operator<<(CMessage& message, const ByteArray& bytes) {
  Message_WriteScalar(message, bytes.GetCount());
  message.Write_NoTestSplitter(bytes.GetData(), bytes.GetCount());
  return message;
}

bool Read(CMessage& message, ByteArray& bytes) {
  int count;
  if (!Message_ReadScalar(message, count)) return false;
  // Tested before SetCount, so a corrupt count of 2000000000 in a short message allocates nothing.
  if (count < 0 || count > message.GetRemainingLength()) return false;
  bytes.SetCount(count);
  return message.Read_NoTestSplitter(bytes.GetData(), count);
}

}  // namespace Net
