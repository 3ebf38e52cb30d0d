#pragma once

#include <cstdint>

#include "net/Message.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"
#include "net/runtime/ErrorInfo.h"

namespace Net {

// The session ciphers over messages. Each one turns the bytes of `in` from `offset` to its end
// into the whole content of `out`, whose read position is lowered whenever the content becomes
// shorter than it. They return false when no byte follows the offset. `out` must have a buffer of
// its own, not the one of `in`; a negative offset, or a buffer shared with `in`, throws the
// invalid-argument exception.

// AES with the engine's block framing. On a failed decryption `out` keeps the cipher's length.
bool EncryptMessage(const CCryptoAesKey& key, const CMessage& in, CMessage& out, int offset,
                    const uint8_t* iv = nullptr, int32_t ivLength = 0,
                    CCryptoAes::EncryptMode mode = CCryptoAes::ECB);
bool DecryptMessage(const CCryptoAesKey& key, const CMessage& in, CMessage& out, int offset,
                    const uint8_t* iv = nullptr, int32_t ivLength = 0,
                    CCryptoAes::EncryptMode mode = CCryptoAes::ECB);

// The fast cipher. `err` is replaced by a new record when the cipher itself fails; an empty
// remainder leaves it alone. On a failed decryption `out` keeps the cipher's length.
bool EncryptMessage(const CCryptoFastKey& key, const CMessage& in, CMessage& out, int offset,
                    ErrorInfoPtr& err);
bool DecryptMessage(const CCryptoFastKey& key, const CMessage& in, CMessage& out, int offset,
                    ErrorInfoPtr& err);

}  // namespace Net
