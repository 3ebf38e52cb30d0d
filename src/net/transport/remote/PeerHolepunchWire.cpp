/*
 * Serialises the five hole-punch messages and parses them back. Writers start from NewMessage,
 * which puts the type byte first; readers begin behind that byte and take the fields in the same
 * order. A reader that returns false may already have filled earlier fields of out, so the result
 * counts only on true.
 */
#include "net/transport/remote/PeerHolepunchWire.h"

namespace Net {
namespace {

CMessage NewMessage(PeerHolepunchType type) {
  CMessage message;
  message.UseInternalBuffer();
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

bool ReadHostID(CMessage& message, HostID& out) {
  int32_t value = 0;
  // Reading into a local keeps out untouched when the message is too short.
  if (!message.Read(value)) return false;
  out = static_cast<HostID>(value);
  return true;
}

void WriteHostID(CMessage& message, HostID host) { message.Write_POD(static_cast<int32_t>(host)); }

}  // namespace

CMessage Write(const PeerServerHolepunchMessage& m) {
  CMessage message = NewMessage(PeerHolepunchType::ServerHolepunch);
  message << m.magic;
  WriteHostID(message, m.peer);
  return message;
}

CMessage Write(const PeerServerHolepunchAckMessage& m) {
  CMessage message = NewMessage(PeerHolepunchType::ServerHolepunchAck);
  message << m.magic << m.addrAtServer;
  WriteHostID(message, m.peer);
  return message;
}

CMessage Write(const PeerServerHolepunchResultMessage& m) {
  CMessage message = NewMessage(PeerHolepunchType::ServerHolepunchResult);
  message << m.localAddr << m.addrAtServer;
  WriteHostID(message, m.peer);
  return message;
}

CMessage Write(const PeerHolepunchMessage& m) {
  CMessage message = NewMessage(PeerHolepunchType::PeerHolepunch);
  // The sender precedes the magic here, while the answer (38) has them the other way round; each
  // reader must follow its own order.
  WriteHostID(message, m.sender);
  message << m.magic << m.serverGuid << m.abSend;
  message.Write_POD(m.sendTime);
  message.Write_POD(m.toInternal);
  return message;
}

CMessage Write(const PeerHolepunchAckMessage& m) {
  CMessage message = NewMessage(PeerHolepunchType::PeerHolepunchAck);
  message << m.magic;
  WriteHostID(message, m.sender);
  message << m.abSend << m.abRecv << m.baSend;
  // This is the punching side's own clock coming back to it, so the clocks of the two hosts need
  // not agree.
  message.Write_POD(m.echoedSendTime);
  return message;
}

bool Read(CMessage& message, PeerServerHolepunchMessage& out) {
  // Evaluation runs left to right and stops at the first failure, so the order of the operands is
  // the wire order.
  return Read(message, out.magic) && ReadHostID(message, out.peer);
}

bool Read(CMessage& message, PeerServerHolepunchAckMessage& out) {
  return Read(message, out.magic) && Read(message, out.addrAtServer) &&
         ReadHostID(message, out.peer);
}

bool Read(CMessage& message, PeerServerHolepunchResultMessage& out) {
  return Read(message, out.localAddr) && Read(message, out.addrAtServer) &&
         ReadHostID(message, out.peer);
}

bool Read(CMessage& message, PeerHolepunchAckMessage& out) {
  return Read(message, out.magic) && ReadHostID(message, out.sender) &&
         Read(message, out.abSend) && Read(message, out.abRecv) && Read(message, out.baSend) &&
         message.Read(out.echoedSendTime);
}

bool Read(CMessage& message, PeerHolepunchMessage& out, int& missingField) {
  // Set before each read, so a failure leaves the number of the field that was missing. A message
  // ending right after the magic returns false with 184, with sender and magic already filled.
  missingField = 174;
  if (!ReadHostID(message, out.sender)) return false;
  missingField = 179;
  if (!Read(message, out.magic)) return false;
  missingField = 184;
  if (!Read(message, out.serverGuid)) return false;
  missingField = 189;
  if (!Read(message, out.abSend)) return false;
  missingField = 197;
  if (!message.Read(out.sendTime)) return false;
  missingField = 205;
  if (!message.Read(out.toInternal)) return false;
  missingField = 0;
  return true;
}

}  // namespace Net
