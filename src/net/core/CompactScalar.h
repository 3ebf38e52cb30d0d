#pragma once

#include <cstdint>

// The compact scalar: 7 value bits per byte, least significant group first, bit 7 set on every
// byte but the last; the last byte carries 6 value bits and, in bit 6, a flag meaning the
// decoded number is the bitwise complement of the value. Small counts take one byte.
namespace Net {

// An int64 never needs more than this many bytes, and a reader gives up after as many.
inline constexpr int kCompactScalarMaxLength = 10;

// Writes the compact form of value to out and returns the number of bytes written.
int EncodeCompactScalar(int64_t value, uint8_t (&out)[kCompactScalarMaxLength]);

// Decodes a compact scalar from the first available bytes. Returns the number of bytes it
// took, or 0 when the input ends before the final byte or 10 bytes pass without one.
int DecodeCompactScalar(const uint8_t* data, int available, int64_t& value);

}  // namespace Net
