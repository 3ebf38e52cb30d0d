/*
 * Checks AddrPort, a 16-byte address with a port: its unassigned state, endpoint tests and text,
 * its order and hashing, and the IPv6 addresses it builds from a prefix and an IPv4 address. Make
 * turns the text of a table row into a value, storing IPv4 in its IPv4-mapped form.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <unordered_set>

#include "net/runtime/AddrPort.h"

namespace Net {
namespace {

// The address bytes stay in network order, as inet_pton wrote them, while port is in host order.
// Text that does not parse records a failure and goes on with zero bytes.
AddrPort Make(int family, const char* text, uint16_t port) {
  AddrPort addr;
  uint8_t bytes[16] = {};
  EXPECT_EQ(inet_pton(family, text, bytes), 1) << text;
  if (family == AF_INET) {
    uint32_t ipv4;
    std::memcpy(&ipv4, bytes, 4);
    addr.SetIPv4MappedIPv6Address(ipv4);
  } else {
    addr.SetIPv6Address(bytes, 16);
  }
  addr.port = port;
  return addr;
}

TEST(AddrPortTest, UnassignedIsAllOnes) {
  const AddrPort addr;
  EXPECT_EQ(addr, AddrPort::Unassigned);
  for (uint8_t b : addr.address) EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(addr.port, 0xFFFF);
  EXPECT_FALSE(addr.IsUnicastEndpoint());
  EXPECT_EQ(addr.ToString(), "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff:65535");
}

TEST(AddrPortTest, EndpointTestsAndText) {
  struct Case {
    int family;
    const char* ip;
    uint16_t port;
    // Port 0 fails both tests even with a good address. The wildcard address passes only the
    // second, and broadcast passes neither.
    bool unicast, anyOrUnicast;
    // IPv6 text has no brackets around it, so "::" with port 80 reads ":::80".
    const char* text;
  };
  const Case cases[] = {
      {AF_INET, "10.0.0.1", 80, true, true, "10.0.0.1:80"},
      {AF_INET, "10.0.0.1", 0, false, false, "10.0.0.1:0"},
      {AF_INET, "0.0.0.0", 5000, false, true, "0.0.0.0:5000"},
      {AF_INET, "255.255.255.255", 5000, false, false, "255.255.255.255:5000"},
      {AF_INET6, "2001:db8::1", 80, true, true, "2001:db8::1:80"},
      {AF_INET6, "::", 80, false, true, ":::80"},
      {AF_INET6, "::1", 3601, true, true, "::1:3601"},
  };
  for (const Case& c : cases) {
    const AddrPort addr = Make(c.family, c.ip, c.port);
    EXPECT_EQ(addr.IsIPv4MappedIPv6Addr(), c.family == AF_INET) << c.text;
    EXPECT_EQ(addr.IsUnicastEndpoint(), c.unicast) << c.text;
    EXPECT_EQ(addr.IsAnyOrUnicastEndpoint(), c.anyOrUnicast) << c.text;
    EXPECT_EQ(addr.ToString(), c.text);
  }
  uint32_t ipv4 = 0;
  EXPECT_TRUE(Make(AF_INET, "10.0.0.1", 80).GetIPv4Address(ipv4));
  EXPECT_EQ(ipv4, inet_addr("10.0.0.1"));
  EXPECT_FALSE(Make(AF_INET6, "2001:db8::1", 80).GetIPv4Address(ipv4));
}

TEST(AddrPortTest, ComparesByAddressThenPort) {
  const AddrPort a = Make(AF_INET, "10.0.0.1", 80);
  const AddrPort b = Make(AF_INET, "10.0.0.1", 81);
  // The port is lower than b's on purpose: the address must decide before the port does.
  const AddrPort c = Make(AF_INET, "10.0.0.2", 1);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, Make(AF_INET, "10.0.0.1", 80));
  const std::unordered_set<AddrPort> set = {a, b, c, a};
  EXPECT_EQ(set.size(), 3u);
}

TEST(AddrPortTest, SynthesizesNat64Addresses) {
  struct Case {
    const char* prefix;
    size_t prefixLength;
    const char* ipv4;
    const char* expected;
  };
  const Case cases[] = {
      {"64:ff9b::", 12, "192.0.2.1", "64:ff9b::c000:201"},
      {"64:ff9b::", 4, "192.0.2.1", "64:ff9b::c000:201"},
      {"2001:db8:1:2:3:4:5:6", 16, "10.0.0.1", "2001:db8:1:2:3:4:a00:1"},
      {"2001:db8:1:2:3:4:5:6", 8, "10.0.0.1", "2001:db8:1:2::a00:1"},
  };
  for (const Case& c : cases) {
    uint8_t prefix[16];
    ASSERT_EQ(inet_pton(AF_INET6, c.prefix, prefix), 1);
    AddrPort addr = Make(AF_INET, "127.0.0.1", 3601);
    addr.Synthesize(prefix, c.prefixLength, inet_addr(c.ipv4));
    EXPECT_EQ(addr, Make(AF_INET6, c.expected, 3601)) << c.expected << " from " << c.prefixLength;
  }
}

}  // namespace
}  // namespace Net
