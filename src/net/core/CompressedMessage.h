#pragma once

#include "net/Message.h"
#include "net/core/SendFragRefs.h"
#include "net/core/Zlib.h"
#include "net/runtime/ErrorInfo.h"

namespace Net {

// Message type 47 (its bytes in MessageType.h): the whole original message deflated.

// Shorter messages are never compressed; nor is one that shrinks by fewer bytes than the saving.
inline constexpr int kCompressMinLength = 51;
inline constexpr int kCompressMinSaving = 10;

enum class CompressOutcome {
  Compressed,  // header and body hold the type-47 form
  Skipped,     // too short, or not worth it: send the message as it is
  Failed,      // zlib refused; zlibCode says why: send the message as it is
};

// Builds the type-47 form of the fragments: header gets the type byte and both lengths, body the
// zlib bytes (both are given fresh internal buffers), deflated through zlib's kept stream. The
// fragments stay referenced, never changed.
CompressOutcome CompressMessage(const CSendFragRefs& message, CMessage& header, CMessage& body,
                                int& zlibCode, CZlibStreams& zlib);

// Unwraps a type-47 message whose read position stands right after its type byte into inner
// (given an internal buffer of exactly the plain length). On failure the read position is back
// where it was and inner is undefined. A header out of range (a length that cannot be read, a
// plain length below 0 or above maxPlainLength, a zlib length below 0 or beyond the bytes left)
// is refused before any buffer is sized and leaves error empty; zlib data that do not inflate to
// exactly the plain length set error to an ErrorType 40 record for the sender. Inflates through
// zlib's kept stream.
bool UncompressMessage(CMessage& outer, CMessage& inner, int maxPlainLength, HostID sender,
                       ErrorInfoPtr& error, CZlibStreams& zlib);

}  // namespace Net
