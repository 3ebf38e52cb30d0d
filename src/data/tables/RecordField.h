#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

// Table records are kept as the files' bytes and read in place through packed structs, so the
// files' little-endian values are the host's.
static_assert(std::endian::native == std::endian::little,
              "table records are read in place as little-endian values");

// Reads a field that shares its bytes with other fields of the same record (the file layouts
// overlap in a few places, which no struct can express).
template <class T>
T ReadRecordField(const void* record, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}
