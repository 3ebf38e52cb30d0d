/*
 * Wraps a message in its deflated form and unwraps it again. The sending side joins the fragments,
 * deflates them and builds a header only when enough bytes are saved; the receiving side reads the
 * two lengths from that header, checks them and inflates the rest. Both work through zlib streams
 * supplied by the caller.
 */
#include "net/core/CompressedMessage.h"

#include <zlib.h>

#include <string>

#include "net/core/MessageType.h"

namespace Net {

CompressOutcome CompressMessage(const CSendFragRefs& message, CMessage& header, CMessage& body,
                                int& zlibCode, CZlibStreams& zlib) {
  zlibCode = Z_OK;
  const int total = message.GetTotalLength();
  if (total < kCompressMinLength) return CompressOutcome::Skipped;

  // The deflate call takes one contiguous input, so the fragments are first joined in a temporary
  // copy.
  CMessage plain;
  plain.UseInternalBuffer();
  Message_AppendFragments(plain, message);

  body = CMessage();
  body.UseInternalBuffer();
  // compressBound is zlib's worst case for this input size, so even data that grow when deflated
  // fit.
  body.SetLength(static_cast<int>(compressBound(static_cast<uLong>(total))));
  unsigned long compressedLength = static_cast<unsigned long>(body.GetLength());
  zlibCode = zlib.Compress(body.GetData(), &compressedLength, plain.GetData(),
                           static_cast<unsigned long>(total));
  if (zlibCode != Z_OK) return CompressOutcome::Failed;
  // With a total of 100 bytes, 90 compressed bytes are accepted and 91 are skipped. The header's
  // own bytes are not counted.
  if (static_cast<int64_t>(compressedLength) + kCompressMinSaving > total) {
    return CompressOutcome::Skipped;
  }
  body.SetLength(static_cast<int>(compressedLength));

  header = CMessage();
  header.UseInternalBuffer();
  header << static_cast<uint8_t>(MessageType::Compressed);
  header.WriteScalar(static_cast<int64_t>(compressedLength));
  // The reader takes the lengths in this same order: compressed first, then plain.
  header.WriteScalar(total);
  return CompressOutcome::Compressed;
}

bool UncompressMessage(CMessage& outer, CMessage& inner, int maxPlainLength, HostID sender,
                       ErrorInfoPtr& error, CZlibStreams& zlib) {
  const int start = outer.GetReadOffset();
  auto refuse = [&] {
    outer.SetReadOffset(start);
    return false;
  };
  long long compressedLength = 0;
  int plainLength = 0;
  if (!Message_ReadScalar(outer, compressedLength) || !Message_ReadScalar(outer, plainLength)) {
    return refuse();
  }
  const int32_t zlibLength = static_cast<int32_t>(compressedLength);
  if (plainLength < 0 || plainLength > maxPlainLength) return refuse();
  if (zlibLength < 0 || zlibLength > outer.GetRemainingLength()) return refuse();

  inner = CMessage();
  inner.UseInternalBuffer();
  inner.SetLength(plainLength);
  // Holds the capacity on the way in and the number of bytes produced on the way out.
  unsigned long written = static_cast<unsigned long>(plainLength);
  const int code =
      zlib.Uncompress(inner.GetData(), &written, outer.GetData() + outer.GetReadOffset(),
                      static_cast<unsigned long>(zlibLength));
  // Z_OK alone is not enough: data that inflate to fewer bytes than announced would leave the tail
  // of inner without content.
  if (code != Z_OK || written != static_cast<unsigned long>(plainLength)) {
    const std::string comment =
        code != Z_OK ? "Message uncompress failed! Error code=" + std::to_string(code)
                     : "Message uncompress failed! Length=" + std::to_string(written) +
                           ", expected=" + std::to_string(plainLength);
    error = ErrorInfo::From(ErrorType::UncompressFail, sender, comment);
    return refuse();
  }
  // Only the two lengths were read, so the read position of outer now stands at the first zlib
  // byte.
  return true;
}

}  // namespace Net
