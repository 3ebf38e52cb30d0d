#pragma once

#include <cstdint>
#include <vector>

#include "net/Message.h"
#include "net/runtime/AddrPort.h"
#include "net/HostId.h"

namespace Net {

// A received message with the facts of its arrival.
struct CReceivedMessage {
  CMessage message;  // read position 0, simplePacketMode false when the extractor delivers it
  HostID remoteHostId = HostID_None;
  AddrPort remoteAddr = AddrPort::Unassigned;  // meaningful when the bytes came by UDP
  bool relayed = false;
  int32_t messageId = 0;  // number carried by a connection-recovery frame
  bool hasMessageId = false;
  int32_t encryptMode = 0;
  int32_t compressMode = 0;
};

// Output of every extraction. Clearing it keeps its capacity, so a reused list costs nothing.
using CReceivedMessageList = std::vector<CReceivedMessage>;

}  // namespace Net
