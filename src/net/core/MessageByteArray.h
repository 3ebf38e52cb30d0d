#pragma once

#include "net/Message.h"
#include "net/runtime/ByteArray.h"

// Byte arrays on the wire: an int32 compact count, then the bytes.
namespace Net {

CMessage& operator<<(CMessage& message, const ByteArray& bytes);

// False, with the output unchanged, when the count cannot be read, is negative or exceeds the
// unread bytes (the count then stays consumed).
bool Read(CMessage& message, ByteArray& bytes);

}  // namespace Net
