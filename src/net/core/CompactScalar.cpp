/*
 * Packs an int64 into 7-bit groups and back, mapping a negative number to its complement so that
 * small magnitudes of either sign stay short.
 */
#include "net/core/CompactScalar.h"

namespace Net {

int EncodeCompactScalar(int64_t value, uint8_t (&out)[kCompactScalarMaxLength]) {
  const bool negative = value < 0;
  // Complement rather than negation: -1 becomes 0 and takes the single byte 0x40, and the lowest
  // int64 has a counterpart without overflow.
  uint64_t magnitude = static_cast<uint64_t>(negative ? ~value : value);
  int count = 0;
  while (magnitude >= 0x80) {
    out[count++] = static_cast<uint8_t>((magnitude & 0x7F) | 0x80);
    magnitude >>= 7;
  }
  // The final byte holds only 6 value bits, so a group with bit 6 set needs one more byte.
  if (magnitude & 0x40) {
    // For 64 this writes 0xC0 and then 0x00; a lone 0x40 would read back as -1.
    out[count++] = static_cast<uint8_t>(magnitude | 0x80);
    magnitude = 0;
  }
  out[count++] = static_cast<uint8_t>(magnitude | (negative ? 0x40 : 0));
  return count;
}

int DecodeCompactScalar(const uint8_t* data, int available, int64_t& value) {
  uint64_t accumulator = 0;
  for (int i = 0; i < kCompactScalarMaxLength && i < available; ++i) {
    const uint8_t byte = data[i];
    const int shift = 7 * i;
    if (byte & 0x80) {
      accumulator |= static_cast<uint64_t>(byte & 0x7F) << shift;
      continue;
    }
    accumulator |= static_cast<uint64_t>(byte & 0x3F) << shift;
    // Undoes the encoder's complement once all groups are in place, so 0x40 gives ~0, which is -1.
    if (byte & 0x40) accumulator = ~accumulator;
    value = static_cast<int64_t>(accumulator);
    return i + 1;
  }
  return 0;
}

}  // namespace Net
