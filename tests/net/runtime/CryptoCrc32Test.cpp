#include <gtest/gtest.h>

#include <cstring>

#include "net/runtime/Crc32.h"

namespace {

TEST(CryptoCrc32Test, MatchesTheStandardCheckValue) {
  const char* check = "123456789";
  EXPECT_EQ(Net::Crc32(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0xCBF43926u);
  EXPECT_EQ(Net::Crc32(nullptr, 0), 0u);
}

}  // namespace
