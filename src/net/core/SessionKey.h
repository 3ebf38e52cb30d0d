#pragma once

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

}  // namespace Net
