#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace Net {

// The CRC-32 of zlib and ISO 3309 (reflected polynomial 0xEDB88320, all-ones start and final
// complement); 0 for no bytes.
inline uint32_t Crc32(const uint8_t* data, size_t length) {
  return static_cast<uint32_t>(crc32_z(0L, data, length));
}

}  // namespace Net
