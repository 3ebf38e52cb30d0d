#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant of its reader breaks.
namespace fuzz_targets {

// First byte: bit 0 simple-packet mode, bits 1-3 the maximum message length (from a table);
// the rest is the received stream.
void FuzzExtract(const uint8_t* data, size_t size);

// First byte: bit 0 simple-packet mode; the rest is a message holding texts.
void FuzzText(const uint8_t* data, size_t size);

// First byte: bit 0 simple-packet mode, bits 1-2 the reader; the rest is the message.
void FuzzMap(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
