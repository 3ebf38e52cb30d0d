/*
 * Checks the host-and-port pair Net::NamedAddrPort: its unassigned value, how it is built from
 * text or from a Net::AddrPort, and when it counts as an endpoint for one machine. Host text is
 * trimmed at its ends but otherwise kept as given, letter case included.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "net/core/AddressText.h"
#include "net/NamedAddrPort.h"

namespace {

TEST(NamedAddrPort, UnassignedIsEmptyHostAndPort65535) {
  EXPECT_EQ(Net::NamedAddrPort::Unassigned.host, "");
  EXPECT_EQ(Net::NamedAddrPort::Unassigned.port, 65535);
  EXPECT_EQ(Net::NamedAddrPort(), Net::NamedAddrPort::Unassigned);
}

TEST(NamedAddrPort, UnicastNeedsAPortAndAHostThatNamesOneMachine) {
  struct Case {
    const char* host;
    uint16_t port;
    bool unicast;
    const char* hostAfter;
  };
  // Port 0, an empty or blank host, the unspecified addresses and the all-ones addresses are
  // refused. The mixed-case IPv6 row shows that letter case does not hide an all-ones address.
  const Case cases[] = {
      {"  game.example.com \t", 80, true, "game.example.com"},
      {"10.0.0.1", 80, true, "10.0.0.1"},
      {"game.example.com", 0, false, "game.example.com"},
      {"0.0.0.0", 80, false, "0.0.0.0"},
      {"::", 80, false, "::"},
      {"", 80, false, ""},
      {"   ", 80, false, ""},
      {"255.255.255.255", 80, false, "255.255.255.255"},
      {"FFFF:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 80, false,
       "FFFF:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    Net::NamedAddrPort named = Net::NamedAddrPort::FromAddrPort(c.host, c.port);
    EXPECT_EQ(named.IsUnicastEndpoint(), c.unicast);
    EXPECT_EQ(named.host, c.hostAfter);
  }
}

TEST(NamedAddrPort, FromAddrPortUsesTheAddressText) {
  Net::AddrPort address;
  // inet_addr returns the address in network byte order, which is the order this setter takes.
  address.SetIPv4MappedIPv6Address(inet_addr("10.0.0.1"));
  address.port = 7000;
  const Net::NamedAddrPort named = Net::NamedAddrPort::From(address);
  EXPECT_EQ(named.host, "10.0.0.1");
  EXPECT_EQ(named.port, 7000);
  EXPECT_EQ(named.ToString(), "10.0.0.1:7000");
}

// Neither an unspecified address nor an empty text may replace a known name.
TEST(NamedAddrPort, OverwriteKeepsTheHostForAnUnspecifiedText) {
  Net::NamedAddrPort named = Net::NamedAddrPort::FromAddrPort("old.example.com", 1);
  named.OverwriteHostNameIfExists("0.0.0.0");
  named.OverwriteHostNameIfExists("");
  EXPECT_EQ(named.host, "old.example.com");
  named.OverwriteHostNameIfExists("new.example.com");
  EXPECT_EQ(named.host, "new.example.com");
}

}  // namespace
