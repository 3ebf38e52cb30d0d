#pragma once

#include <cstdint>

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

// zlib's allocation hooks over the engine heap. An exhausted heap (or count × size overflowing)
// gives null, which zlib turns into Z_MEM_ERROR: no exception may cross zlib's C frames.
void* Zlib_calloc(void* opaque, unsigned count, unsigned size);
void Zlib_free(void* opaque, void* block);

}  // namespace Net
