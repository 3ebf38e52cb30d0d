#pragma once

#include <cstdint>
#include <memory>

#include "net/runtime/CriticalSection.h"

namespace Net {

// One-shot zlib-format compression at zlib's default level, as zlib's own compress() does but
// with the engine heap. On entry *destLength is the capacity of dest; on success it is the number
// of bytes written. Returns zlib's result code (Z_OK, 0, on success; Z_BUF_ERROR when dest is too
// small or a length does not fit zlib's counters).
int ZlibCompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                 unsigned long sourceLength);

// The counterpart of zlib's own uncompress(): Z_OK with *destLength the inflated length; a
// stream that wants a preset dictionary, or that ends early (buffer error with the input used
// up), is Z_DATA_ERROR; a stream that does not fit dest is Z_BUF_ERROR.
int ZlibUncompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                   unsigned long sourceLength);

// One deflate and one inflate stream kept between messages. Every call resets its stream first,
// which gives exactly the bytes and codes of the one-shot functions above without their set-up
// cost (the stream's tables and window are allocated once). A call that finds its stream busy on
// another thread runs the one-shot function rather than wait. The streams are freed with the
// object.
class CZlibStreams {
 public:
  CZlibStreams();
  ~CZlibStreams();
  CZlibStreams(const CZlibStreams&) = delete;
  CZlibStreams& operator=(const CZlibStreams&) = delete;

  int Compress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
               unsigned long sourceLength);
  int Uncompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                 unsigned long sourceLength);

 private:
  struct Kept;
  std::unique_ptr<Kept> m_deflate;
  std::unique_ptr<Kept> m_inflate;
};

// zlib's allocation hooks over the engine heap. An exhausted heap (or count × size overflowing)
// gives null, which zlib turns into Z_MEM_ERROR: no exception may cross zlib's C frames.
void* Zlib_calloc(void* opaque, unsigned count, unsigned size);
void Zlib_free(void* opaque, void* block);

}  // namespace Net
