#pragma once

#include "net/core/Message.h"
#include "net/runtime/Guid.h"

// Guids on the wire: their 16 bytes in memory order.
namespace Net {

CMessage& operator<<(CMessage& message, const Guid& guid);
// False, with the Guid and the read position unchanged, when fewer than 16 bytes remain.
bool Read(CMessage& message, Guid& guid);

}  // namespace Net
