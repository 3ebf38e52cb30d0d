#pragma once

#include <cstdint>

namespace Net {

// The first byte of every engine message. These are the types the core itself writes or reads;
// the client's dispatcher owns the rest of the table.
enum class MessageType : uint8_t {
  Rmi = 1,
  UserMessage = 2,
  Hla = 3,
  Encrypted_Reliable_EM_Secure = 43,    // AES, 2-byte counter before the payload
  Encrypted_Reliable_EM_Fast = 44,      // fast cipher, 2-byte counter before the payload
  Encrypted_UnReliable_EM_Secure = 45,  // AES
  Encrypted_UnReliable_EM_Fast = 46,    // fast cipher
  Compressed = 47,
};

}  // namespace Net
