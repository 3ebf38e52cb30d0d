/*
 * Pins the byte format of purchase records: encoding against hand-written bytes, then decoding of
 * whole, cut and damaged input. Two() feeds the round-trip, truncation and trailing-byte cases.
 */
#include "panels/shop/PurchaseRecords.h"

#include <gtest/gtest.h>

namespace {

// The explicit length 3 keeps the zero byte inside "r\0b"; package 300 needs both bytes of its
// field.
std::vector<PurchaseRecord> Two() {
  return {{7, 2, "receipt-a", "sig-a", false}, {300, 4, std::string("r\0b", 3), "", true}};
}

// Numbers are little-endian, so 0x0102 is stored as 02 01. The literal is split before "ab"
// because \x00ab would read as one hex escape.
TEST(PurchaseRecords, BytesAreTheDocumentedLayout) {
  // Hand-written: magic, count 1, package 0x0102, store 3, reported 1, "ab", "c".
  const std::string expected("PRCP\x01\x00\x02\x01\x03\x01\x02\x00\x00\x00" "ab\x01\x00\x00\x00" "c",
                             21);
  EXPECT_EQ(EncodePurchaseRecords({{0x0102, 3, "ab", "c", true}}), expected);
}

TEST(PurchaseRecords, RoundTripKeepsEveryField) {
  std::vector<PurchaseRecord> decoded;
  ASSERT_EQ(DecodePurchaseRecords(EncodePurchaseRecords(Two()), decoded), ePurchaseFile::Ok);
  EXPECT_EQ(decoded, Two());
  // The vector still holds two records here, so decoding must replace its content, not append.
  ASSERT_EQ(DecodePurchaseRecords(EncodePurchaseRecords({}), decoded), ePurchaseFile::Ok);
  EXPECT_TRUE(decoded.empty());
}

TEST(PurchaseRecords, EveryTruncationIsRefusedWithNothingKept) {
  const std::string whole = EncodePurchaseRecords(Two());
  for (size_t size = 0; size < whole.size(); ++size) {
    // The stale record proves that a failed decode also clears the output.
    std::vector<PurchaseRecord> decoded{{1, 1, "stale", "", false}};
    EXPECT_EQ(DecodePurchaseRecords(whole.substr(0, size), decoded), ePurchaseFile::Truncated)
        << size;
    EXPECT_TRUE(decoded.empty()) << size;
  }
}

TEST(PurchaseRecords, DamagedFilesAreNamed) {
  // No records follow the count, yet TooMany is expected, not Truncated: limits are checked before
  // the remaining size.
  std::string tooMany("PRCP", 4);
  tooMany += std::string("\x41\x00", 2);  // 65 records claimed
  std::string tooLong("PRCP\x01\x00\x01\x00\x00\x00", 10);
  tooLong += std::string("\x01\x00\x01\x00", 4);  // receipt of 65537 bytes claimed
  const struct {
    std::string bytes;
    ePurchaseFile expected;
  } cases[] = {
      {"XRCP\x00\x00", ePurchaseFile::BadMagic},
      {tooMany, ePurchaseFile::TooMany},
      {tooLong, ePurchaseFile::TooLong},
      {EncodePurchaseRecords(Two()) + "x", ePurchaseFile::TrailingBytes},
  };
  for (const auto& c : cases) {
    std::vector<PurchaseRecord> decoded;
    EXPECT_EQ(DecodePurchaseRecords(c.bytes, decoded), c.expected) << PurchaseFileErrorName(c.expected);
    EXPECT_TRUE(decoded.empty());
  }
}

}  // namespace
