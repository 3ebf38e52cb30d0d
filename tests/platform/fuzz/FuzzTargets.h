#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes as UTF-8 and as UTF-16 code units: conversions give valid output, and valid
// output converts back to itself.
void FuzzUtf16(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
