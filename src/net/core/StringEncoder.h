#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Net {

// One conversion between two character sets through the C library's iconv, opened with the
// target suffix "//TRANSLIT//IGNORE": characters the target cannot hold are transliterated
// where iconv can, else dropped. Open handles are pooled so that threads convert concurrently.
class CStringEncoder {
 public:
  static std::unique_ptr<CStringEncoder> Create(const char* sourceCharset,
                                                const char* targetCharset);
  CStringEncoder(const char* sourceCharset, const char* targetCharset);
  ~CStringEncoder();
  CStringEncoder(const CStringEncoder&) = delete;
  CStringEncoder& operator=(const CStringEncoder&) = delete;

  // Converts inputBytes bytes into output (room for outputCapacity bytes) and stores the number
  // of bytes produced. False when iconv fails: invalid or incomplete input it could not skip,
  // or too little room. Skipping what cannot be converted is not a failure (glibc still
  // answers -1 then, after having consumed the whole input). Throws "iconv_open exception"
  // when no handle can be opened.
  bool Convert(const void* input, size_t inputBytes, void* output, size_t outputCapacity,
               size_t& producedBytes);

 private:
  iconv_t TakeHandle();
  void ReturnHandle(iconv_t handle);

  const char* sourceCharset_;
  const char* targetCharset_;
  std::mutex poolLock_;
  std::vector<iconv_t> pool_;
};

// The process-wide set of the six conversions between UTF-8, UTF-16LE and UTF-32LE.
class CDefaultStringEncoder {
 public:
  enum Conversion {
    Utf8ToUtf32,
    Utf32ToUtf8,
    Utf8ToUtf16,
    Utf16ToUtf8,
    Utf32ToUtf16,
    Utf16ToUtf32,
    ConversionCount
  };

  CDefaultStringEncoder();
  CStringEncoder& Get(Conversion conversion) { return *converters_[conversion]; }

 private:
  std::array<std::unique_ptr<CStringEncoder>, ConversionCount> converters_;
};

}  // namespace Net
