/*
 * Checks how a server name or literal becomes the address to connect to, with no real DNS
 * involved. A table-driven resolver stands in for the network and records each name it is asked
 * for, so a test can compare both the resulting address and the exact order of lookups. The main
 * table runs each case through the full resolution and then, on a fresh network, through the name
 * lookup alone. The remaining tests cover a failed lookup and the wording of the IPv4 warning.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>

#include <map>
#include <string>
#include <vector>

#include "net/client/ServerAddressResolution.h"
#include "net/transport/NameResolution.h"

namespace Net {
namespace {

// The text must be a valid IPv4 literal, since the parse result is dereferenced unchecked. The
// port is left for the caller to set.
AddrPort V4(const char* text) {
  AddrPort address;
  address.SetIPv4MappedIPv6Address(*InetAddrV4(text));
  return address;
}

AddrPort V6(const char* text) {
  AddrPort address;
  const auto bytes = *InetAddrV6(text);
  address.SetIPv6Address(bytes.data(), bytes.size());
  return address;
}

// A network played by a table: each name answers with its address, or not at all. Literals
// answer as themselves, as the system resolver does.
struct TableNetwork {
  std::map<std::string, AddrPort> answers;
  std::vector<std::string> asked;

  // The returned function holds a pointer to this object, so the network must outlive it.
  ServerNameResolver Resolver() {
    return [this](const std::string& name, uint16_t port) -> std::optional<AddrPort> {
      // Recorded before the lookup, so names that fail to resolve are listed too.
      asked.push_back(name);
      AddrPort address;
      // The table is consulted first, so an entry there would override even a literal.
      if (const auto found = answers.find(name); found != answers.end()) address = found->second;
      else if (IsIPv4Literal(name)) address = V4(name.c_str());
      else if (InetAddrV6(name)) address = V6(name.c_str());
      else return std::nullopt;
      address.port = port;
      return address;
    };
  }
};

TEST(ServerAddressResolutionTest, Cases) {
  const AddrPort wellKnownA = V6("64:ff9b::c000:aa");
  const AddrPort wellKnownB = V6("64:ff9b::c000:ab");
  const AddrPort otherA = V6("2001:db8:1:2:3:4::1");
  const AddrPort otherB = V6("2001:db8:1:2:3:4::2");
  const AddrPort thirdB = V6("2001:db8:9:9:9:9::2");
  const struct Case {
    const char* name;
    const char* server;
    std::map<std::string, AddrPort> network;
    AddrPort expected;
    bool warning;
    std::vector<std::string> asked;
  } cases[] = {
      {"IPv6 literal", "2001:db8::7", {}, V6("2001:db8::7"), false, {"2001:db8::7"}},
      {"host name with an IPv6 answer", "game.example", {{"game.example", V6("2001:db8::8")}},
       V6("2001:db8::8"), false, {"game.example"}},
      {"host name with an IPv4 answer", "game.example", {{"game.example", V4("10.1.2.3")}},
       V4("10.1.2.3"), false, {"game.example"}},
      {"IPv4 literal on an IPv4 network", "11.22.33.44",
       {{"p1", V4("192.0.0.170")}, {"p2", V4("192.0.0.171")}}, V4("11.22.33.44"), false,
       {"11.22.33.44", "p1", "p2"}},
      {"IPv4 literal behind the well-known prefix", "11.22.33.44",
       {{"p1", wellKnownA}, {"p2", wellKnownB}}, V6("64:ff9b::b16:212c"), true,
       {"11.22.33.44", "p1", "p2"}},
      {"IPv4 literal behind another common prefix", "11.22.33.44",
       {{"p1", otherA}, {"p2", otherB}}, V6("2001:db8:1:2:3:4:b16:212c"), true,
       {"11.22.33.44", "p1", "p2"}},
      {"public names under different prefixes", "11.22.33.44", {{"p1", otherA}, {"p2", thirdB}},
       V4("11.22.33.44"), false, {"11.22.33.44", "p1", "p2"}},
      {"one public name does not resolve", "11.22.33.44", {{"p1", wellKnownA}},
       V4("11.22.33.44"), false, {"11.22.33.44", "p1", "p2"}},
      {"loopback literal stays as it is", "127.0.0.1", {{"p1", wellKnownA}, {"p2", wellKnownB}},
       V4("127.0.0.1"), false, {"127.0.0.1"}},
      {"other loopback literal", "127.5.6.7", {{"p1", wellKnownA}, {"p2", wellKnownB}},
       V4("127.5.6.7"), false, {"127.5.6.7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableNetwork network{c.network, {}};
    const ServerAddressResolution result =
        ResolveServerAddress(network.Resolver(), c.server, 7000, "p1", "p2");
    ASSERT_TRUE(result.resolved);
    // The table's addresses carry no port, so the requested one is added to a copy before
    // comparing.
    AddrPort expected = c.expected;
    expected.port = 7000;
    EXPECT_EQ(result.address, expected) << result.address.ToString();
    EXPECT_EQ(result.useIPv4AddressWarning, c.warning);
    EXPECT_EQ(network.asked, c.asked);
    // The first half alone looks up the server name and says whether the probe is due.
    TableNetwork first{c.network, {}};
    const ServerAddressResolution name = ResolveServerName(first.Resolver(), c.server, 7000);
    // Three lookups mean the server name plus both public names, so the probe was due; a loopback
    // or IPv6 literal stops after one.
    EXPECT_EQ(name.translatorProbeDue, c.asked.size() == 3);
    EXPECT_EQ(first.asked, std::vector<std::string>{c.server});
  }
}

TEST(ServerAddressResolutionTest, FailedLookupKeepsNothing) {
  TableNetwork network;
  const ServerAddressResolution result =
      ResolveServerAddress(network.Resolver(), "nowhere.invalid", 7000, "p1", "p2");
  EXPECT_FALSE(result.resolved);
  EXPECT_EQ(result.errorText, "DNS lookup failure.");
}

TEST(ServerAddressResolutionTest, WarningText) {
  const std::string text = UseIPv4AddressWarningText();
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("You are using an IPv4 literal(e.g. 11.22.33.44) as server address.\n", 0),
            0u);
  EXPECT_NE(text.find("it is recommended to depend on NAT64 and DNS64. \n"), std::string::npos);
  // The expected ending is exactly 40 characters, newline included; change both together.
  EXPECT_EQ(text.substr(text.size() - 40), "or give an IPv6 address to your server.\n");
}

}  // namespace
}  // namespace Net
