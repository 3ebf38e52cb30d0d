#pragma once

#include <cstdint>

namespace Net {

// The first byte of every engine message. These are the types the core itself writes or reads;
// the client's dispatcher owns the rest of the table.
enum class MessageType : uint8_t {
  Rmi = 1,
  UserMessage = 2,
  Hla = 3,
  ReliableUdp_Frame = 25,  // a reliable-UDP frame, peer to peer by UDP
  ReliableRelay1 = 26,     // a reliable message to relayed peers, client to server
  LingerDataFrame1 = 29,   // a reliable-UDP data frame of a relayed peer, client to server
  ReliableRelay2 = 30,     // the server's delivery of ReliableRelay1
  LingerDataFrame2 = 32,   // the server's delivery of LingerDataFrame1
  Encrypted_Reliable_EM_Secure = 43,    // AES, 2-byte counter before the payload
  Encrypted_Reliable_EM_Fast = 44,      // fast cipher, 2-byte counter before the payload
  Encrypted_UnReliable_EM_Secure = 45,  // AES
  Encrypted_UnReliable_EM_Fast = 46,    // fast cipher
  Compressed = 47,
};

}  // namespace Net
