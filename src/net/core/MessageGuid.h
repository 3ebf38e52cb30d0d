#pragma once

#include "net/Message.h"
#include "net/Guid.h"

// A Guid travels as its 16 bytes in memory order, with no count.
namespace Net {

CMessage& operator<<(CMessage& message, const Guid& guid);
// Reads the 16 bytes when they are all there; otherwise leaves the Guid and the read position
// and returns false.
bool Read(CMessage& message, Guid& guid);

}  // namespace Net
