/*
 * Pins the wire form of the two address types and what a truncated read leaves behind. A numeric
 * address is 16 address bytes plus a two-byte port, while a named one is a text plus the same
 * port. Each test writes or hand-builds the bytes, reads them back, and checks both the target and
 * the read position.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "MessageTestUtil.h"
#include "net/core/MessageAddress.h"

namespace {

using namespace message_test;

// inet_addr already returns network byte order, while the port is assigned as a plain host number.
Net::AddrPort V4(const char* text, uint16_t port) {
  Net::AddrPort address;
  address.SetIPv4MappedIPv6Address(inet_addr(text));
  address.port = port;
  return address;
}

TEST(MessageAddress, AddrPortIsNetworkOrderAddressThenLittleEndianPort) {
  Net::CMessage message = EmptyMessage();
  message << V4("192.168.0.1", 7000);
  // Ten zero bytes and FF FF form the IPv4-mapped prefix, then C0 A8 00 01 is 192.168.0.1. Port
  // 7000 is 0x1B58, sent low byte first as 58 1B.
  EXPECT_EQ(ContentOf(message), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0xFF, 0xFF, 0xC0, 0xA8, 0x00, 0x01, 0x58, 0x1B}));
  Net::AddrPort read;
  ASSERT_TRUE(Net::Read(message, read));
  EXPECT_EQ(read, V4("192.168.0.1", 7000));

  Net::AddrPort v6;
  const uint8_t bytes[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  v6.SetIPv6Address(bytes, sizeof bytes);
  v6.port = 0x1234;
  Net::CMessage six = EmptyMessage();
  six << v6;
  Bytes expected(bytes, bytes + 16);
  expected.push_back(0x34);
  expected.push_back(0x12);
  EXPECT_EQ(ContentOf(six), expected);
}

TEST(MessageAddress, ShortAddrPortReadsAreFalse) {
  Net::AddrPort read = V4("10.0.0.1", 80);
  Net::CMessage tooShort = MessageOf(Bytes(15, 0x00));
  EXPECT_FALSE(Net::Read(tooShort, read));
  EXPECT_EQ(read, Net::AddrPort::Unassigned);
  EXPECT_EQ(tooShort.GetReadOffset(), 0);

  // The address arrived, the port did not: the address is kept with port 65535.
  Bytes addressOnly(10, 0x00);
  for (uint8_t b : {0xFF, 0xFF, 10, 0, 0, 1, 0x50}) addressOnly.push_back(b);
  Net::CMessage noPort = MessageOf(addressOnly);
  EXPECT_FALSE(Net::Read(noPort, read));
  EXPECT_EQ(read, V4("10.0.0.1", 65535));
  // The lone 0x50, half of a port, stays unread.
  EXPECT_EQ(noPort.GetReadOffset(), 16);
}

TEST(MessageAddress, NamedAddrPortIsTextThenPort) {
  Net::CMessage message = EmptyMessage();
  message << Net::NamedAddrPort::FromAddrPort("a", 80);
  // The text is a byte count of 2 and then UTF-16 little-endian 61 00; port 80 follows as 50 00.
  EXPECT_EQ(ContentOf(message), (Bytes{0x02, 0x61, 0x00, 0x50, 0x00}));
  Net::NamedAddrPort read;
  message >> read;
  EXPECT_EQ(read, Net::NamedAddrPort::FromAddrPort("a", 80));

  // Without the port bytes the text is taken and the port left as it was.
  Net::CMessage noPort = MessageOf({0x02, 0x62, 0x00, 0x50});
  noPort >> read;
  EXPECT_EQ(read, Net::NamedAddrPort::FromAddrPort("b", 80));
  EXPECT_EQ(noPort.GetReadOffset(), 3);

  // A text that cannot be read leaves everything.
  Net::CMessage broken = MessageOf({0x03, 0x62, 0x00, 0x63});
  broken >> read;
  // The three announced bytes are present, but an odd count cannot hold whole two-byte characters.
  EXPECT_EQ(read, Net::NamedAddrPort::FromAddrPort("b", 80));
}

}  // namespace
