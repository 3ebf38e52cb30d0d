/*
 * Writes and reads endpoints as a host part followed by a port; writer and reader keep the same
 * order, so a change to one needs the matching change in the other.
 */
#include "net/core/MessageAddress.h"

namespace Net {

CMessage& operator<<(CMessage& message, const AddrPort& address) {
  message.Write_NoTestSplitter(address.address.data(), sizeof address.address);
  return message << address.port;
}

bool Read(CMessage& message, AddrPort& address) {
  address = AddrPort::Unassigned;
  // The && stops at a missing address, so the port keeps its value from Unassigned.
  return message.Read_NoTestSplitter(address.address.data(), sizeof address.address) &&
         message.Read(address.port);
}

CMessage& operator<<(CMessage& message, const NamedAddrPort& address) {
  message.WriteStringA(address.host);
  return message << address.port;
}

CMessage& operator>>(CMessage& message, NamedAddrPort& address) {
  if (message.ReadStringA(address.host)) message.Read(address.port);
  return message;
}

}  // namespace Net
