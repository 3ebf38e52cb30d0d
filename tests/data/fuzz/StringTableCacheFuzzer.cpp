/*
 * Passes each libFuzzer input to the string table cache check.
 */
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_targets::FuzzStringTableCache(data, size);
  return 0;
}
