/*
 * Each conversion borrows an iconv handle from the pool, or opens one when the pool is empty, and
 * gives it back reset. Since a handle carries conversion state, one thread at a time uses it, and
 * the pool lock covers only the taking and returning. The default encoder builds one such
 * converter for each row of the table.
 */
#include "net/core/StringEncoder.h"

#include <cerrno>
#include <string>

#include "net/runtime/Exception.h"

namespace Net {
namespace {

const iconv_t kInvalidHandle = reinterpret_cast<iconv_t>(-1);

struct ConversionCharsets {
  const char* source;
  const char* target;
};

// Indexed by CDefaultStringEncoder::Conversion.
constexpr ConversionCharsets kConversions[CDefaultStringEncoder::ConversionCount] = {
    {"UTF-8", "UTF-32LE"}, {"UTF-32LE", "UTF-8"},    {"UTF-8", "UTF-16LE"},
    {"UTF-16LE", "UTF-8"}, {"UTF-32LE", "UTF-16LE"}, {"UTF-16LE", "UTF-32LE"},
};

}  // namespace

std::unique_ptr<CStringEncoder> CStringEncoder::Create(const char* sourceCharset,
                                                       const char* targetCharset) {
  return std::make_unique<CStringEncoder>(sourceCharset, targetCharset);
}

// Only the pointers are kept, so both names must outlive the encoder; the table's string literals
// do.
CStringEncoder::CStringEncoder(const char* sourceCharset, const char* targetCharset)
    : sourceCharset_(sourceCharset), targetCharset_(targetCharset) {}

CStringEncoder::~CStringEncoder() {
  for (iconv_t handle : pool_) iconv_close(handle);
}

iconv_t CStringEncoder::TakeHandle() {
  {
    std::lock_guard<std::mutex> hold(poolLock_);
    if (!pool_.empty()) {
      iconv_t handle = pool_.back();
      pool_.pop_back();
      return handle;
    }
  }
  // Reached with the pool lock released, so a slow open does not hold up threads returning
  // handles.
  const std::string target = std::string(targetCharset_) + "//TRANSLIT//IGNORE";
  iconv_t handle = iconv_open(target.c_str(), sourceCharset_);
  if (handle == kInvalidHandle) ThrowException("iconv_open exception");
  return handle;
}

void CStringEncoder::ReturnHandle(iconv_t handle) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::lock_guard<std::mutex> hold(poolLock_);
  pool_.push_back(handle);
}

bool CStringEncoder::Convert(const void* input, size_t inputBytes, void* output,
                             size_t outputCapacity, size_t& producedBytes) {
  iconv_t handle = TakeHandle();
  char* in = static_cast<char*>(const_cast<void*>(input));
  size_t inLeft = inputBytes;
  char* out = static_cast<char*>(output);
  size_t outLeft = outputCapacity;
  // With //IGNORE glibc skips what it cannot convert and reports that as -1 with EILSEQ; it
  // may do so before the end of a long input, so go on while it makes progress.
  size_t result;
  int error;
  for (;;) {
    const char* before = in;
    result = iconv(handle, &in, &inLeft, &out, &outLeft);
    // Saved at once, because the iconv call and the allocation in ReturnHandle may change errno.
    error = errno;
    // Another round needs EILSEQ, input left and a moved input pointer; without the last test, a
    // sequence iconv cannot pass would loop forever.
    if (result != static_cast<size_t>(-1) || error != EILSEQ || inLeft == 0 || in == before) {
      break;
    }
  }
  ReturnHandle(handle);
  producedBytes = outputCapacity - outLeft;
  // EILSEQ with all input consumed means characters were only skipped, which counts as success; a
  // full output or a truncated final character gives another error and fails.
  return result != static_cast<size_t>(-1) || (error == EILSEQ && inLeft == 0);
}

CDefaultStringEncoder::CDefaultStringEncoder() {
  for (int i = 0; i < ConversionCount; ++i) {
    converters_[i] = CStringEncoder::Create(kConversions[i].source, kConversions[i].target);
  }
}

}  // namespace Net
