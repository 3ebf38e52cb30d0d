/*
 * Runs whole messages through zlib in a single call each, with memory taken from CProcHeap.
 * ZlibCompress and ZlibUncompress set up and tear down a stream per call, while CZlibStreams keeps
 * one stream per direction and resets it between messages, which saves the repeated allocation.
 * Both ways end in RunDeflate or RunInflate, which read the capacity of dest from destLength and
 * replace it with the output length only on success.
 */
#include "net/core/Zlib.h"

#include <zlib.h>

#include <limits>

#include "net/runtime/ProcHeap.h"

namespace Net {

namespace {

// zlib counts buffer bytes in uInt, which can be narrower than unsigned long: with 32 and 64 bits,
// a length of 4294967301 would be cut to 5 by the casts in SetBuffers. FitsZlib turns such lengths
// away first.
constexpr unsigned long kMaxZlibLength = std::numeric_limits<uInt>::max();

void InitStream(z_stream& stream) {
  stream = z_stream{};
  stream.zalloc = Zlib_calloc;
  stream.zfree = Zlib_free;
  stream.opaque = Z_NULL;
}

void SetBuffers(z_stream& stream, uint8_t* dest, unsigned long destLength, const uint8_t* source,
                unsigned long sourceLength) {
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = static_cast<uInt>(sourceLength);
  stream.next_out = dest;
  stream.avail_out = static_cast<uInt>(destLength);
}

// Deflates everything into dest with a stream that is new or just reset: Z_OK with the output
// length, else the code of the failure.
int RunDeflate(z_stream& stream, uint8_t* dest, unsigned long* destLength, const uint8_t* source,
               unsigned long sourceLength) {
  SetBuffers(stream, dest, *destLength, source, sourceLength);
  const int result = deflate(&stream, Z_FINISH);
  // With Z_FINISH, Z_OK means that dest filled up before the stream was complete, so it must not
  // pass for success.
  if (result != Z_STREAM_END) return result == Z_OK ? Z_BUF_ERROR : result;
  *destLength = stream.total_out;
  return Z_OK;
}

int RunInflate(z_stream& stream, uint8_t* dest, unsigned long* destLength, const uint8_t* source,
               unsigned long sourceLength) {
  SetBuffers(stream, dest, *destLength, source, sourceLength);
  const int result = inflate(&stream, Z_FINISH);
  if (result != Z_STREAM_END) {
    // Input that ran out before the end of the stream is reported as damaged data, as is a stream
    // that wants a preset dictionary. Z_BUF_ERROR with input left over keeps its meaning: dest is
    // too small.
    if (result == Z_NEED_DICT || (result == Z_BUF_ERROR && stream.avail_in == 0)) {
      return Z_DATA_ERROR;
    }
    // An unfinished stream is never success, whatever code inflate gave.
    return result == Z_OK ? Z_BUF_ERROR : result;
  }
  *destLength = stream.total_out;
  return Z_OK;
}

bool FitsZlib(const unsigned long* destLength, unsigned long sourceLength) {
  return *destLength <= kMaxZlibLength && sourceLength <= kMaxZlibLength;
}

}  // namespace

void* Zlib_calloc(void*, unsigned count, unsigned size) {
  // Multiplied in 64 bits, because 65536 * 65536 would wrap to 0 in 32. The check below matters
  // where size_t is narrower than that; zlib takes Z_NULL as a failed allocation.
  const uint64_t bytes = static_cast<uint64_t>(count) * size;
  if (bytes > std::numeric_limits<size_t>::max()) return Z_NULL;
  return CProcHeap::Alloc(static_cast<size_t>(bytes));
}

void Zlib_free(void*, void* block) { CProcHeap::Free(block); }

int ZlibCompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                 unsigned long sourceLength) {
  if (!FitsZlib(destLength, sourceLength)) return Z_BUF_ERROR;
  z_stream stream;
  InitStream(stream);
  const int init = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (init != Z_OK) return init;
  const int result = RunDeflate(stream, dest, destLength, source, sourceLength);
  const int end = deflateEnd(&stream);
  // The stream is ended after a failure too, to free its state. The code of the run goes first, as
  // deflateEnd may itself complain about a stream that was left unfinished.
  return result == Z_OK ? end : result;
}

int ZlibUncompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                   unsigned long sourceLength) {
  if (!FitsZlib(destLength, sourceLength)) return Z_BUF_ERROR;
  z_stream stream;
  InitStream(stream);
  const int init = inflateInit(&stream);
  if (init != Z_OK) return init;
  const int result = RunInflate(stream, dest, destLength, source, sourceLength);
  const int end = inflateEnd(&stream);
  return result == Z_OK ? end : result;
}

struct CZlibStreams::Kept {
  explicit Kept(bool deflating) : deflating(deflating) {}
  ~Kept() {
    // Without a successful init there is no zlib state to free.
    if (!ready) return;
    if (deflating) {
      deflateEnd(&stream);
    } else {
      inflateEnd(&stream);
    }
  }

  // One message through the stream, or through a one-shot stream while another thread uses it.
  int Run(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
          unsigned long sourceLength) {
    if (!FitsZlib(destLength, sourceLength)) return Z_BUF_ERROR;
    CriticalSectionLock guard(lock, false);
    // A second thread does not wait for the first one's message; it pays for a temporary stream
    // instead.
    if (!guard.TryLock()) {
      return deflating ? ZlibCompress(dest, destLength, source, sourceLength)
                       : ZlibUncompress(dest, destLength, source, sourceLength);
    }
    if (!ready) {
      InitStream(stream);
      const int init =
          deflating ? deflateInit(&stream, Z_DEFAULT_COMPRESSION) : inflateInit(&stream);
      // ready stays false, so the next call tries the initialisation again.
      if (init != Z_OK) return init;
      ready = true;
    } else if (deflating) {
      // Resetting keeps the allocated state and the compression level but forgets the previous
      // message, even one that failed halfway.
      deflateReset(&stream);
    } else {
      inflateReset(&stream);
    }
    return deflating ? RunDeflate(stream, dest, destLength, source, sourceLength)
                     : RunInflate(stream, dest, destLength, source, sourceLength);
  }

  const bool deflating;
  CriticalSection lock;
  // zlib's internal state points back to this object, so it must stay at one address once
  // initialised.
  z_stream stream{};
  bool ready = false;  // initialised; reset before each later use
};

CZlibStreams::CZlibStreams() : m_deflate(new Kept(true)), m_inflate(new Kept(false)) {}

// Defaulted here because Kept is a complete type only after its definition above.
CZlibStreams::~CZlibStreams() = default;

int CZlibStreams::Compress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                           unsigned long sourceLength) {
  return m_deflate->Run(dest, destLength, source, sourceLength);
}

int CZlibStreams::Uncompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                             unsigned long sourceLength) {
  return m_inflate->Run(dest, destLength, source, sourceLength);
}

}  // namespace Net
