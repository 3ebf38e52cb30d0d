#pragma once

#include "net/Message.h"
#include "net/NamedAddrPort.h"
#include "net/runtime/AddrPort.h"

// Wire forms of endpoints.
namespace Net {

// 16 address bytes in network order (IPv4 in its mapped form), then the port little-endian.
CMessage& operator<<(CMessage& message, const AddrPort& address);
// Sets the output to AddrPort::Unassigned first; with the address but no port present it holds
// the address with port 65535. False unless all 18 bytes were there.
bool Read(CMessage& message, AddrPort& address);

// The host as a text, then the port little-endian.
CMessage& operator<<(CMessage& message, const NamedAddrPort& address);
// Reads the host text; when that succeeds, the port if its 2 bytes are there. No failure
// signal of its own.
CMessage& operator>>(CMessage& message, NamedAddrPort& address);

}  // namespace Net
