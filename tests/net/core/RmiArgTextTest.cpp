/*
 * Pins the text that Net::AppendTextOut produces for each kind of RMI argument, and how
 * Net::RmiArgumentsText joins several of them. Most cases are pairs of actual and expected text
 * built through TextOf. Types without a text form yield an empty string rather than an error, also
 * inside containers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "net/core/RmiArgText.h"
#include "net/Guid.h"

namespace {

// The leading bracket is cut off again at the end. An overload that assigned instead of appending
// would lose its own first character: "true" would come back as "rue".
template <class T>
std::string TextOf(const T& value) {
  std::string text = "[";  // appends, never replaces
  Net::AppendTextOut(text, value);
  return text.substr(1);
}

// Stands for a user type that has no text of its own.
struct Record {
  int level;
  unsigned short kind;
  unsigned short spare;
};

Net::AddrPort Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  Net::AddrPort address;
  address.SetIPv4MappedIPv6Address(static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
                                   static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24);
  address.port = port;
  return address;
}

TEST(RmiArgText, ValueTexts) {
  Net::ByteArray threeBytes;
  // The contents are not filled in, since only the length appears in the text.
  threeBytes.SetCount(3);
  Net::NamedAddrPort named;
  named.host = "a";
  named.port = 80;
  Net::Guid guid;
  ASSERT_TRUE(Net::Guid::ConvertStringToUUID("0123ABCD-4567-89EF-0011-223344556677", guid));
  // Narrow unsigned values keep their sign when widened to int, so 65535 prints as is, while an
  // unsigned int of 4294967295 prints as -1. Enums print as numbers, and a quote inside a text is
  // not escaped.
  const std::pair<std::string, std::string> cases[] = {
      {TextOf(true), "true"},
      {TextOf(false), "false"},
      {TextOf(static_cast<signed char>(-1)), "-1"},
      {TextOf(static_cast<unsigned char>(255)), "255"},
      {TextOf(static_cast<short>(-32768)), "-32768"},
      {TextOf(static_cast<unsigned short>(65535)), "65535"},
      {TextOf(INT_MIN), "-2147483648"},
      {TextOf(4294967295u), "-1"},  // "%d", as for HostID
      {TextOf(LLONG_MIN), "-9223372036854775808"},
      {TextOf(ULLONG_MAX), "18446744073709551615"},
      {TextOf(1.5f), "1.500000"},
      {TextOf(-0.25), "-0.250000"},
      {TextOf(Net::ErrorType::InvalidPacketFormat), "32"},
      {TextOf(Net::LogCategory::P2P), "3"},
      {TextOf("abc"), "'abc'"},
      {TextOf(std::string("it's")), "'it's'"},
      {TextOf(L"\u00e9t\u00e9"), "'\xC3\xA9t\xC3\xA9'"},
      {TextOf(std::wstring(L"x")), "'x'"},
      {TextOf(threeBytes), "<ByteArray length=3>"},
      {TextOf(Net::HostIDArray{1, 2, 3}), "<HostIDArray 3>"},
      {TextOf(Ipv4(192, 168, 0, 1, 7000)), "192.168.0.1:7000"},
      {TextOf(named), "a:80"},
      {TextOf(guid), "0123ABCD-4567-89EF-0011-223344556677"},
      {TextOf(Record{7, 8, 0}), ""},
      {TextOf(std::vector<int>{4, -5}), "Array(Size=2){(4)(-5)}"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(RmiArgText, MapTexts) {
  EXPECT_EQ(TextOf(Net::CFastMap<unsigned short, unsigned long long>{}), "FastMap(Size=0){}");
  // The value has no text, but the comma after the key remains.
  EXPECT_EQ(TextOf(Net::CFastMap<unsigned short, Record>{{5, Record{1, 2, 0}}}),
            "FastMap(Size=1){(5,)}");
  // No separator between entries; the order is the map's own.
  const std::string two = TextOf(Net::CFastMap<unsigned short, unsigned int>{{7, 100}, {9, 200}});
  EXPECT_TRUE(two == "FastMap(Size=2){(7,100)(9,200)}" || two == "FastMap(Size=2){(9,200)(7,100)}")
      << two;
}

// An empty argument list gives an empty text, and no separator follows the last argument.
TEST(RmiArgText, ArgumentsJoinedByCommaAndSpace) {
  EXPECT_EQ(Net::RmiArgumentsText(), "");
  EXPECT_EQ(Net::RmiArgumentsText(1, std::string("a"), true), "1, 'a', true");
}

}  // namespace
