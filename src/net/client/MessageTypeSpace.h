#pragma once

#include <cstdint>

#include "net/client/HandshakeWire.h"
#include "net/core/MessageType.h"

// The first byte of an engine message is one number space shared by two tables: the core's
// MessageType (net/core/MessageType.h) and the client's ClientMessageType (HandshakeWire.h).
// The client's dispatcher reads that byte once and picks the handler from both tables, so a
// number in both would hand one kind of message to the other's reader. The switches below name
// every enumerator of each table (a missing one fails the build) and the assertion after them
// fails when two share a number.
namespace Net {

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

constexpr bool IsCoreMessageType(uint8_t type) {
  switch (static_cast<MessageType>(type)) {
    case MessageType::Rmi:
    case MessageType::UserMessage:
    case MessageType::Hla:
    case MessageType::ReliableUdp_Frame:
    case MessageType::ReliableRelay1:
    case MessageType::LingerDataFrame1:
    case MessageType::ReliableRelay2:
    case MessageType::LingerDataFrame2:
    case MessageType::Encrypted_Reliable_EM_Secure:
    case MessageType::Encrypted_Reliable_EM_Fast:
    case MessageType::Encrypted_UnReliable_EM_Secure:
    case MessageType::Encrypted_UnReliable_EM_Fast:
    case MessageType::Compressed:
      return true;
  }
  return false;
}

constexpr bool IsClientMessageType(uint8_t type) {
  switch (static_cast<ClientMessageType>(type)) {
    case ClientMessageType::ConnectServerTimedout:
    case ClientMessageType::NotifyStartupEnvironment:
    case ClientMessageType::SessionKeyReply:
    case ClientMessageType::NotifyProtocolVersionMismatch:
    case ClientMessageType::NotifyServerDeniedConnection:
    case ClientMessageType::NotifyServerConnectSuccess:
    case ClientMessageType::AutoConnectionRecoveryRequest:
    case ClientMessageType::NotifyAutoConnectionRecoverySuccess:
    case ClientMessageType::NotifyAutoConnectionRecoveryFailed:
    case ClientMessageType::RequestStartServerHolepunch:
    case ClientMessageType::ServerHolepunch:
    case ClientMessageType::ServerHolepunchAck:
    case ClientMessageType::ServerHolepunchResult:
    case ClientMessageType::NotifyClientServerUdpMatched:
    case ClientMessageType::PeerUdp_ServerHolepunch:
    case ClientMessageType::PeerUdp_ServerHolepunchAck:
    case ClientMessageType::PeerUdp_ServerHolepunchResult:
    case ClientMessageType::UnreliableRelay1:
    case ClientMessageType::UnreliableRelay1_CompressedDestList:
    case ClientMessageType::UnreliableRelay2:
    case ClientMessageType::UnreliablePing:
    case ClientMessageType::SpeedHackDetectorPing:
    case ClientMessageType::UnreliablePong:
    case ClientMessageType::Reserved36:
    case ClientMessageType::PeerUdp_PeerHolepunch:
    case ClientMessageType::PeerHolepunchAck:
    case ClientMessageType::P2PUnreliablePing:
    case ClientMessageType::P2PUnreliablePong:
    case ClientMessageType::S2CRoutedMulticast1:
    case ClientMessageType::S2CRoutedMulticast2:
    case ClientMessageType::Reserved54:
    case ClientMessageType::P2PReliablePing:
    case ClientMessageType::P2PReliablePong:
      return true;
  }
  return false;
}

#pragma GCC diagnostic pop

constexpr bool MessageTypeTablesAreDisjoint() {
  for (int type = 0; type <= UINT8_MAX; ++type) {
    const auto byte = static_cast<uint8_t>(type);
    if (IsCoreMessageType(byte) && IsClientMessageType(byte)) return false;
  }
  return true;
}
static_assert(MessageTypeTablesAreDisjoint(),
              "a first byte is named by both MessageType and ClientMessageType");

}  // namespace Net
