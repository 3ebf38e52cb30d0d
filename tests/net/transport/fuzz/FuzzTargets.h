#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant of its reader breaks.
namespace fuzz_targets {

// Records for one peer's reliable channel (first frame number 100, message limit 4096), each a
// control byte, a length byte and that many bytes: control & 3 is 0 for a direct frame message
// (after its type byte), 1 for a relayed delivery (30 or 32 after the type byte), 2 to move the
// clock by the length in ms and beat, 3 to flip the relayed flag.
void FuzzReliableUdpFrame(const uint8_t* data, size_t size);

// First byte: bits 0-2 the maximum message length (from a table), bits 3-6 the receiver's
// HostID nibble. Then records of a 2-byte little-endian length, a source byte (its low 2 bits
// pick one of four sender addresses, bit 2 a known sender HostID) and that many datagram bytes,
// all pushed through one reassembly board whose complete packets go through the stream framing.
void FuzzUdpDatagram(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
