#pragma once

#include <cstdint>

// The engine message: what one TCP frame (TcpLayer.h) carries. Its first byte is its type; the
// rest depends on the type. Integers are little-endian; "compact" is the compact scalar of
// CompactScalar.h.
//
//   Rmi (1)           | 01 | remote-call id: uint16 | arguments, as the interface marshals them |
//   UserMessage (2)   | 02 | the user's bytes |
//   Encrypted (43-46) | type | cipher text of the plain text below, in the session key's cipher |
//       plain text, reliable (43 AES, 44 fast):  | counter: uint16 (0, unused) | inner message |
//       plain text, unreliable (45 AES, 46 fast): | inner message |
//       AES cipher text (CryptoAes.h): plain | padding | CRC-32 of plain: 4 | pad count: 1,
//                                      in whole 16-byte blocks
//       fast cipher text (CryptoFast.h): transformed plain | checksum: 2, high byte first
//   Compressed (47)   | 2F | zlib length: compact | plain length: compact |
//                       the whole inner message (type byte first) deflated in the zlib format |
//
// A sender compresses first, then encrypts: the inner message of an encrypted one may be a
// compressed one.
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
static_assert(sizeof(MessageType) == 1);

}  // namespace Net
