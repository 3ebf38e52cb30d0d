#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant of its reader breaks.
namespace fuzz_targets {

// First byte: bits 0-2 the maximum message length (from a table), bits 3-6 the receiver's
// HostID nibble. Then records of a 2-byte little-endian length, a source byte (its low 2 bits
// pick one of four sender addresses, bit 2 a known sender HostID) and that many datagram bytes,
// all pushed through one reassembly board whose complete packets go through the stream framing.
void FuzzUdpDatagram(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
