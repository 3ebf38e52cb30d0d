#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant of its reader breaks.
namespace fuzz_targets {

// First byte: bit 0 simple-packet mode, bits 1-2 the sender (the server, the server relaying,
// a peer, no host); the rest is a received call (id and arguments), handed to each of the
// four stubs of the game's interfaces.
void FuzzStubs(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
