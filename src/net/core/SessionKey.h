#pragma once

#include <cstdint>

#include "net/runtime/ByteArray.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"

namespace Net {

// The session keys of one host: the expanded AES and fast-cipher keys and the raw bytes each was
// expanded from. A copy copies all of it.
class CSessionKey {
 public:
  // Forgets both keys and wipes their raw bytes.
  void Clear();

  CCryptoAesKey aesKey;
  ByteArray aesKeyBlock;
  CCryptoFastKey fastKey;
  ByteArray fastKeyBlock;
};

// The 16-bit message counters kept beside one host's session keys, stepped only through the
// client's NextEncryptCount / PrevEncryptCount / NextDecryptCount; both wrap at 65536.
struct CCryptCounters {
  uint16_t encrypt = 0;
  uint16_t expectedDecrypt = 0;
};

}  // namespace Net
