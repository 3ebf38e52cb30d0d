#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// Chunks of: one byte choosing the running scene layer (low two bits: none, login, base camp,
// battle), a little-endian uint16 length, then that many bytes of a received call from the
// server (id and arguments) handed to the session's reply stubs. A routed reply, taken or
// refused, always leaves the request lock released.
void FuzzReplies(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
