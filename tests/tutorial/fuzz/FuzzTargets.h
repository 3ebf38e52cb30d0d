#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes as a tutorial script file: loading never fails hard, and what it keeps is
// consistent (every tutorial has nodes under their own ids, every text node names a text).
void FuzzTutorialScript(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
