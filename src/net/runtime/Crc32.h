#pragma once

#include <cstddef>
#include <cstdint>

namespace Net {

// The CRC-32 of zlib and ISO 3309 (reflected polynomial 0xEDB88320, all-ones start and final
// complement); 0 for no bytes. Long inputs are folded with the processor's carry-less multiply
// where it has one, which gives the same value as zlib's tables several times faster.
uint32_t Crc32(const uint8_t* data, size_t length);

}  // namespace Net
