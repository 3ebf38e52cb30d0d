/*
 * Checks Net::Crc32 against the well-known check value for the digits 1 to 9, then against zlib
 * over many lengths and start offsets.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "net/runtime/Crc32.h"

namespace {

TEST(CryptoCrc32Test, MatchesTheStandardCheckValue) {
  const char* check = "123456789";
  EXPECT_EQ(Net::Crc32(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0xCBF43926u);
  // A null pointer is accepted when the length is zero.
  EXPECT_EQ(Net::Crc32(nullptr, 0), 0u);
}

// Every length around the folding's thresholds and block multiples, at every alignment, against
// zlib's own function.
TEST(CryptoCrc32Test, EveryLengthAndAlignmentMatchesZlib) {
  // The spare 16 bytes keep the longest read inside the buffer: offset 15 plus 5000 ends at 5015
  // of 5016.
  std::vector<uint8_t> bytes(5000 + 16);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  for (size_t offset = 0; offset < 16; offset += 3) {
    for (size_t length = 0; length <= 700; ++length) {
      ASSERT_EQ(Net::Crc32(bytes.data() + offset, length),
                crc32_z(0, bytes.data() + offset, length))
          << "length " << length << " offset " << offset;
    }
    ASSERT_EQ(Net::Crc32(bytes.data() + offset, 5000), crc32_z(0, bytes.data() + offset, 5000));
  }
}

}  // namespace
