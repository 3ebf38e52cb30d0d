#pragma once

#include <cstddef>
#include <cstdint>

// Entry function shared by the libFuzzer program and the seed-corpus test. It takes any bytes,
// must never crash, and aborts when an invariant of a reader breaks.
namespace fuzz_targets {

// The bytes are a dictionary file: its direct reading, when it takes the text, and the file
// reader's answer must both be what the XML document reader gives, and so must the sheet read
// straight from the text.
void FuzzPlists(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
