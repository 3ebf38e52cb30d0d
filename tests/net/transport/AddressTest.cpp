/*
 * Checks the path from address text to AddrPort, on to the native socket structures and back,
 * along with name lookup and the text tests of CNetUtil. Most checks are tables of literals with
 * the expected result beside them. IPv4 and IPv4-mapped IPv6 forms must end up as the same
 * AddrPort value, which many comparisons here rely on. The localhost cases need a resolver that
 * knows that name.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "net/runtime/Exception.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/NameResolution.h"
#include "net/transport/NetUtil.h"

namespace Net {
namespace {

// Returns the message of a Net::Exception as a copy, since the exception object ends with the
// handler. Without a throw it returns a text that matches no expected message; an exception of
// another type passes through and fails the test.
std::string ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(AddrPortConvTest, ParsesAndPrintsLiterals) {
  struct Case {
    int family;
    const char* text;
    uint16_t port;
    const char* printed;
    bool mapped, unicast, anyOrUnicast;
  };
  // Empty text stands for the unspecified address of the family. The port follows the address
  // after a plain colon without brackets, so "::" with port 5000 prints as ":::5000".
  const Case cases[] = {
      {AF_INET, "10.0.0.1", 80, "10.0.0.1:80", true, true, true},
      {AF_INET, "", 5000, "0.0.0.0:5000", true, false, true},
      {AF_INET, "255.255.255.255", 5000, "255.255.255.255:5000", true, false, false},
      {AF_INET, "127.0.0.1", 0, "127.0.0.1:0", true, false, false},
      {AF_INET6, "", 5000, ":::5000", false, false, true},
      {AF_INET6, "2001:db8::1", 80, "2001:db8::1:80", false, true, true},
      {AF_INET6, "::1", 3601, "::1:3601", false, true, true},
      // The mapped literal gives the same value as its IPv4 text and prints as IPv4.
      {AF_INET6, "::ffff:192.0.2.1", 7, "192.0.2.1:7", true, true, true},
      {AF_INET6, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 1,
       "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff:1", false, false, false},
  };
  for (const Case& c : cases) {
    const AddrPort addr = FromIPPort(c.family, c.text, c.port);
    EXPECT_EQ(addr.ToString(), c.printed);
    EXPECT_EQ(addr.IsIPv4MappedIPv6Addr(), c.mapped) << c.printed;
    EXPECT_EQ(addr.IsUnicastEndpoint(), c.unicast) << c.printed;
    EXPECT_EQ(addr.IsAnyOrUnicastEndpoint(), c.anyOrUnicast) << c.printed;
  }
  // Equality is by value: the mapped literal and its IPv4 text compare equal, whichever parser
  // made them.
  EXPECT_EQ(FromIPPortV6("::ffff:192.0.2.1", 7), FromIPPortV4("192.0.2.1", 7));
  EXPECT_EQ(FromAnyIPPort(AF_INET, 9), FromIPPortV4("0.0.0.0", 9));
  EXPECT_EQ(FromAnyIPPort(AF_INET6, 9), FromIPPortV6("::", 9));
}

TEST(AddrPortConvTest, RefusesBadLiteralsAndFamilies) {
  // An IPv6 literal and a trailing space are refused as well, so callers must trim the text
  // themselves.
  for (const char* text : {"256.1.1.1", "1.2.3", "localhost", "::1", "1.2.3.4 "}) {
    EXPECT_EQ(ThrownText([&] { FromIPPortV4(text, 1); }),
              std::string("'") + text + "' is not an IPv4 address literal!");
  }
  for (const char* text : {"1.2.3.4", "::g", "1::2::3", "localhost"}) {
    EXPECT_EQ(ThrownText([&] { FromIPPort(AF_INET6, text, 1); }),
              std::string("'") + text + "' is not an IPv6 address literal!");
  }
  EXPECT_EQ(ThrownText([] { FromAnyIPPort(AF_UNIX, 1); }),
            "AddrPort supported AF_INET or AF_INET6 only!");
  // The family is refused even though the text is a valid IPv4 literal.
  EXPECT_EQ(ThrownText([] { FromIPPort(AF_UNIX, "1.2.3.4", 1); }),
            "AddrPort supported AF_INET or AF_INET6 only!");
}

TEST(AddrPortConvTest, NativeFormsRoundTrip) {
  const AddrPort v4 = FromIPPortV4("10.0.0.1", 80);
  ExtendSockAddr native;
  ToNativeV4(v4, native);
  EXPECT_EQ(native.Family(), AF_INET);
  // Reads the port byte by byte: 80 is 0x0050, and network order puts 0x00 first whatever the byte
  // order of the host.
  const auto* port = reinterpret_cast<const uint8_t*>(&native.v4.sin_port);
  EXPECT_EQ(port[0], 0x00);
  EXPECT_EQ(port[1], 0x50);
  EXPECT_EQ(native.v4.sin_addr.s_addr, inet_addr("10.0.0.1"));
  EXPECT_EQ(FromNative(native), v4);

  // A dual-stack socket takes IPv4 peers in their mapped form.
  ExtendSockAddr mapped;
  ToNativeV6(v4, mapped);
  EXPECT_EQ(mapped.Family(), AF_INET6);
  EXPECT_TRUE(IN6_IS_ADDR_V4MAPPED(&mapped.v6.sin6_addr));
  EXPECT_EQ(mapped.v6.sin6_flowinfo, 0u);
  EXPECT_EQ(mapped.v6.sin6_scope_id, 0u);
  EXPECT_EQ(FromNative(mapped), v4);

  const AddrPort v6 = FromIPPortV6("2001:db8::1", 443);
  ExtendSockAddr native6;
  ToNativeV6(v6, native6);
  // AddrPort does not carry the scope: with scope ID 3 set, the address converted back still
  // equals v6.
  native6.v6.sin6_scope_id = 3;
  EXPECT_EQ(FromNative(native6), v6);

  EXPECT_EQ(ThrownText([] {
              ExtendSockAddr out;
              ToNativeV4(FromAnyIPPort(AF_INET6, 80), out);
            }),
            ":::80 is not an IPv4 address!");
}

TEST(NameResolutionTest, IPv4LiteralsAreStrict) {
  struct Case {
    const char* text;
    bool literal;
  };
  const Case cases[] = {
      {"127.0.0.1", true},   {"0.0.0.0", true},  {"255.255.255.255", true}, {"", false},
      {"1.2", false},        {"999.999", false}, {"1.2.3.256", false},      {"1.2.3.4.5", false},
      {"1..2.3", false},     {".1.2.3", false},  {"1.2.3.4.", false},       {"01.2.3.4", false},
      {"0x7f.0.0.1", false}, {"::1", false},     {"localhost", false},      {" 1.2.3.4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsIPv4Literal(c.text), c.literal) << '"' << c.text << '"';
    EXPECT_EQ(InetAddrV4(c.text).has_value(), c.literal) << '"' << c.text << '"';
  }
  // This address has the same bits as the error value of inet_addr, so only an optional result can
  // tell it from a failure.
  EXPECT_EQ(InetAddrV4("255.255.255.255"), 0xFFFFFFFFu);
  EXPECT_EQ(InetAddrV4("192.0.2.1"), inet_addr("192.0.2.1"));
  const auto loopback6 = InetAddrV6("::1");
  ASSERT_TRUE(loopback6);
  // The sixteen bytes are in network order, so the 1 of "::1" is the last one.
  EXPECT_EQ((*loopback6)[15], 1);
  EXPECT_FALSE(InetAddrV6("127.0.0.1"));
}

// A text from the wire may hold a zero byte; the C resolver would stop reading there, so
// "0.0.0.0\0x" (which no text test takes for the unspecified address) would become 0.0.0.0.
TEST(NameResolutionTest, TextsWithAZeroByteAreNoAddress) {
  using namespace std::string_literals;
  // The s suffix keeps the written zero byte; a string built from a plain char pointer would end
  // before it.
  const std::string texts[] = {"127.0.0.1\0"s, "0.0.0.0\0game.example"s, "::1\0"s, "localhost\0"s};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, text.find('\0')));
    EXPECT_FALSE(IsIPv4Literal(text));
    EXPECT_FALSE(InetAddrV4(text));
    EXPECT_FALSE(InetAddrV6(text));
    // Starts with one entry, so the check for empty shows that a failed lookup clears the list.
    std::vector<AddrInfo> found(1);
    EXPECT_NE(DnsForwardLookup(text, 80, found), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(DnsForwardLookup_IPv4(text), 0u);
  }
}

TEST(NetUtilTest, ClassifiesAddressText) {
  struct Case {
    const char* text;
    int version;
    bool any, unspecified, loopback;
  };
  // In these rows text with a dot gives AF_INET, even "game.example"; a colon without a dot gives
  // AF_INET6, and neither gives -1. The version therefore does not prove a valid address. "Any"
  // here means the all-ones address, not 0.0.0.0.
  const Case cases[] = {
      {"255.255.255.255", AF_INET, true, false, false},
      {"FFFF:ffff:FFFF:ffff:ffff:ffff:ffff:ffff", AF_INET6, true, false, false},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fff", AF_INET6, false, false, false},
      {"0.0.0.0", AF_INET, false, true, false},
      {"::", AF_INET6, false, true, false},
      {"", -1, false, true, false},
      {"127.0.0.1", AF_INET, false, false, true},
      {"::1", AF_INET6, false, false, true},
      {"localhost", -1, false, false, true},
      {"::ffff:10.0.0.1", AF_INET, false, false, false},
      {"2001:db8::1", AF_INET6, false, false, false},
      {"game.example", AF_INET, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CNetUtil::GetIPVersionFromString(c.text), c.version) << c.text;
    EXPECT_EQ(CNetUtil::IsAddressAny(c.text), c.any) << c.text;
    EXPECT_EQ(CNetUtil::IsAddressUnspecified(c.text), c.unspecified) << c.text;
    EXPECT_EQ(CNetUtil::IsAddressLoopback(c.text), c.loopback) << c.text;
    // Physical is what remains after the other three classes, so a host name counts as physical
    // too.
    EXPECT_EQ(CNetUtil::IsAddressPhysical(c.text), !c.any && !c.unspecified && !c.loopback)
        << c.text;
  }
}

TEST(NetUtilTest, ListsLocalAddressesWithLoopback) {
  // The old entry is no IPv4 literal, so the loop below fails if the call appends instead of
  // replacing.
  std::vector<std::string> addresses = {"stale"};
  CNetUtil::GetLocalIPAddresses(addresses);
  ASSERT_FALSE(addresses.empty());
  EXPECT_LE(addresses.size(), 30u);
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
  for (const std::string& text : addresses) EXPECT_TRUE(IsIPv4Literal(text)) << text;
}

TEST(NameResolutionTest, ResolvesLiteralsAndLocalhost) {
  // Three entries going in and one coming out show that the lookup resizes the list to its
  // results.
  std::vector<AddrInfo> found(3);
  ASSERT_EQ(DnsForwardLookup("127.0.0.1", 3601, found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].socketType, SOCK_STREAM);
  EXPECT_EQ(FromNative(found[0].address), FromIPPortV4("127.0.0.1", 3601));

  ASSERT_EQ(DnsForwardLookup("::1", 80, found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(FromNative(found[0].address), FromIPPortV6("::1", 80));

  // Whatever the resolver's order for localhost, the primary address is the IPv4 one.
  AddrInfo primary;
  ASSERT_TRUE(DnsForwardLookupAndGetPrimaryAddress("localhost", 80, primary));
  EXPECT_EQ(FromNative(primary.address), FromIPPortV4("127.0.0.1", 80));
  EXPECT_EQ(FromHostNamePort("localhost", 81).port, 81);
  EXPECT_EQ(FromNamedAddrPort(NamedAddrPort::FromAddrPort("localhost", 82)),
            FromIPPortV4("127.0.0.1", 82));
  EXPECT_EQ(DnsForwardLookup_IPv4("localhost"), inet_addr("127.0.0.1"));
  // An IPv6 literal has no IPv4 address, and 0 reports that.
  EXPECT_EQ(DnsForwardLookup_IPv4("::1"), 0u);
}

TEST(NameResolutionTest, PrimaryAddressPrefersUnicastThenFirstEntry) {
  // An address that is no unicast endpoint is still the answer when it is the only one.
  AddrInfo primary;
  ASSERT_TRUE(DnsForwardLookupAndGetPrimaryAddress("0.0.0.0", 80, primary));
  EXPECT_EQ(FromNative(primary.address), FromIPPortV4("0.0.0.0", 80));

  AddrInfo v4, v6;
  // Only the families are set, so the order checked below rests on them alone.
  v4.address.v4.sin_family = AF_INET;
  v6.address.v6.sin6_family = AF_INET6;
  EXPECT_TRUE(SortAddrInfo(v4, v6));
  EXPECT_FALSE(SortAddrInfo(v6, v4));
  // Equal entries must compare false, as std::sort requires of a strict ordering.
  EXPECT_FALSE(SortAddrInfo(v4, v4));
}

}  // namespace
}  // namespace Net
