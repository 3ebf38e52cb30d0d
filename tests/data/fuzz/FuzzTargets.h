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

// First byte: bit 0 picks the white-space mode (0 kept, 1 condensed). The rest is an XML text
// that the string tables' reader and TinyXML-2 must read alike (see StringTreeOracle.h).
void FuzzStringTrees(const uint8_t* data, size_t size);

// First byte: bit 0 writes a header that fits the rest (the XML bytes it names, the CRC-32 of
// the entries; the entry count stays as given). The rest is a string file's parsed copy (see
// StringTableCache.h): refused, it delivers nothing; taken, what it delivered written out again
// is the same bytes.
void FuzzStringTableCache(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
