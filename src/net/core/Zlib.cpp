#include "net/core/Zlib.h"

#include <zlib.h>

#include <limits>

#include "net/runtime/ProcHeap.h"

namespace Net {

namespace {

constexpr unsigned long kMaxZlibLength = std::numeric_limits<uInt>::max();

void InitStream(z_stream& stream, uint8_t* dest, unsigned long destLength, const uint8_t* source,
                unsigned long sourceLength) {
  stream = z_stream{};
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = static_cast<uInt>(sourceLength);
  stream.next_out = dest;
  stream.avail_out = static_cast<uInt>(destLength);
  stream.zalloc = Zlib_calloc;
  stream.zfree = Zlib_free;
  stream.opaque = Z_NULL;
}

}  // namespace

void* Zlib_calloc(void*, unsigned count, unsigned size) {
  const uint64_t bytes = static_cast<uint64_t>(count) * size;
  if (bytes > std::numeric_limits<size_t>::max()) return Z_NULL;
  return CProcHeap::Alloc(static_cast<size_t>(bytes));
}

void Zlib_free(void*, void* block) { CProcHeap::Free(block); }

int ZlibCompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                 unsigned long sourceLength) {
  if (*destLength > kMaxZlibLength || sourceLength > kMaxZlibLength) return Z_BUF_ERROR;
  z_stream stream;
  InitStream(stream, dest, *destLength, source, sourceLength);
  int result = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) return result;
  result = deflate(&stream, Z_FINISH);
  if (result != Z_STREAM_END) {
    deflateEnd(&stream);
    return result == Z_OK ? Z_BUF_ERROR : result;
  }
  *destLength = stream.total_out;
  return deflateEnd(&stream);
}

int ZlibUncompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                   unsigned long sourceLength) {
  if (*destLength > kMaxZlibLength || sourceLength > kMaxZlibLength) return Z_BUF_ERROR;
  z_stream stream;
  InitStream(stream, dest, *destLength, source, sourceLength);
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  result = inflate(&stream, Z_FINISH);
  if (result != Z_STREAM_END) {
    const bool inputUsedUp = stream.avail_in == 0;
    inflateEnd(&stream);
    if (result == Z_NEED_DICT || (result == Z_BUF_ERROR && inputUsedUp)) return Z_DATA_ERROR;
    // An unfinished stream is never success, whatever code inflate gave.
    return result == Z_OK ? Z_BUF_ERROR : result;
  }
  *destLength = stream.total_out;
  return inflateEnd(&stream);
}

}  // namespace Net
