#pragma once

#include "net/Message.h"
#include "net/core/NetSettings.h"

namespace Net {

// Reads the 18 fields of the settings in their wire order (HandshakeWire.h); false at the first
// field that cannot be read, the fields before it already stored.
bool Message_Read(CMessage& message, CNetSettings& settings);

}  // namespace Net
