/*
 * Checks the fragment header's byte layout in both directions: headers are written and compared as
 * hex, then parsed back. The layout is a tag byte, a control byte, then packet length, packet
 * number and, for some packets, a fragment number, all little-endian.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transport/udp/UdpDatagram.h"
#include "support/Hex.h"

namespace Net {
namespace {

using test_support::FromHex;
using test_support::ToHex;

std::string Written(FragHeader header) {
  uint8_t bytes[kUdpFragHeaderMaxLength];
  const int length = WriteFragHeader(header, bytes);
  return ToHex(bytes, static_cast<size_t>(length));
}

TEST(UdpDatagramTest, WritesTheWorkedExamples) {
  FragHeader whole;
  // The tag byte is the filter tag XORed with the low byte of the packet number: 0x21 ^ 5 = 0x24.
  // Control 80 marks a whole packet with one-byte fields, followed by 28 (40) and 05.
  whole.splitter = UdpSplitter(UdpDatagramKind_WholePacket, UdpTagByte(0x21, 5));
  whole.packetLength = 40;
  whole.packetID = 5;
  EXPECT_EQ(Written(whole), "24802805");

  FragHeader third;
  // 300 is 0x012C, so the tag is 0x21 ^ 0x2C = 0x0D. Control 54 says fragment with two-byte length
  // and number: b80b is 3000 and 2c01 is 300.
  third.splitter = UdpSplitter(UdpDatagramKind_Fragment, UdpTagByte(0x21, 300));
  third.packetLength = 3000;
  third.packetID = 300;
  third.fragID = 2;
  EXPECT_EQ(Written(third), "0d54b80b2c0102");

  FragHeader read;
  const std::vector<uint8_t> bytes = FromHex("0d54b80b2c0102ff");
  // The trailing ff is payload. The reader returns the header length, 7, and not the length of the
  // input.
  EXPECT_EQ(ReadFragHeader(bytes.data(), static_cast<int>(bytes.size()), read), 7);
  EXPECT_EQ(read.splitter, 0x540D);
  EXPECT_EQ(read.packetLength, 3000);
  EXPECT_EQ(read.packetID, 300);
  EXPECT_EQ(read.fragID, 2);
}

TEST(UdpDatagramTest, TakesTheSmallestWidthAndSignExtends) {
  // Fields are signed, which sets the limits of each width: 128 needs two bytes because a lone 80
  // reads back as -128.
  struct Case {
    int32_t packetID;
    const char* idBytes;  // after the tag, control and 1-byte length 10
  } cases[] = {
      {-128, "80"},
      {127, "7f"},
      {128, "8000"},
      {-129, "7fff"},
      {32767, "ff7f"},
      {32768, "00800000"},
      {-32769, "ff7fffff"},
      {2147483647, "ffffff7f"},
      {-2147483647 - 1, "00000080"},
  };
  for (const Case& c : cases) {
    FragHeader header;
    header.splitter = UdpSplitter(UdpDatagramKind_WholePacket, 0);
    header.packetLength = 10;
    header.packetID = c.packetID;
    const std::string hex = Written(header);
    EXPECT_EQ(hex.substr(6), c.idBytes) << c.packetID;
    const std::vector<uint8_t> bytes = FromHex(hex);
    FragHeader read;
    ASSERT_EQ(ReadFragHeader(bytes.data(), static_cast<int>(bytes.size()), read),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(read.packetID, c.packetID);
  }
}

TEST(UdpDatagramTest, FragIdFieldOnlyAboveTheMtu) {
  FragHeader header;
  header.splitter = UdpSplitter(UdpDatagramKind_Fragment, 0);
  header.packetID = 1;
  // 1300 is 0x0514 and ends with the packet number. 1301, one byte over the limit, gains a
  // trailing fragment number.
  header.packetLength = 1300;
  EXPECT_EQ(Written(header), "0050140501");
  header.packetLength = 1301;
  header.fragID = 1;
  EXPECT_EQ(Written(header), "005015050101");
}

TEST(UdpDatagramTest, RefusesShortHeadersAndWidthCodeTwo) {
  // The first five inputs each break off inside a field; 0054b80b2c01 lacks only the fragment
  // number that a length of 3000 requires. The last is long enough, but its control byte a0 holds
  // length width code 2, which has no meaning.
  for (const char* hex : {"", "24", "2480", "249028", "0054b80b2c01", "24a02805"}) {
    const std::vector<uint8_t> bytes = FromHex(hex);
    FragHeader read;
    EXPECT_EQ(ReadFragHeader(bytes.data(), static_cast<int>(bytes.size()), read), 0) << hex;
  }
}

}  // namespace
}  // namespace Net
