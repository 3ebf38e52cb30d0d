#pragma once

#include <cstddef>
#include <cstdint>

// Entry function shared by the libFuzzer program and the seed-corpus test. It takes any bytes,
// must never crash, and aborts when an invariant of a reader breaks.
namespace fuzz_targets {

// First byte: bit 0 picks the reader (0 the record tables, 1 the string tables); for a table,
// bit 1 writes the buffer's real length into the header so that the body gets parsed. The rest
// is the file.
void FuzzTables(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
