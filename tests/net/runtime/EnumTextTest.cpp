/*
 * Checks the text given for enum values, known and unknown, and the conversion of wide strings to
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "net/runtime/ConnectionState.h"
#include "net/runtime/LogCategory.h"
#include "net/runtime/StringConv.h"

namespace Net {
namespace {

TEST(EnumTextTest, LogCategoryAndConnectionStateNames) {
  const char* const categories[] = {"System", "TCP", "UDP", "P2P", "", ""};
  const char* const states[] = {"Disconnected",
                                "Connecting",
                                "Connected",
                                "Disconnecting",
                                "<undefined ConnectionState>",
                                "<undefined ConnectionState>"};
  // 4 and -1 have no name in either enum: LogCategory then gives an empty string, ConnectionState
  // a placeholder.
  const int values[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(ToString(static_cast<LogCategory>(values[i])), categories[i]);
    EXPECT_STREQ(ToString(static_cast<ConnectionState>(values[i])), states[i]);
  }
}

TEST(StringConvTest, WideToUtf8) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  // The table relies on a 32-bit wchar_t, where U+1F600 is one element. 0xD800 is half of a
  // surrogate pair, and 0x110000 lies just past the last code point, 0x10FFFF.
  const Case cases[] = {
      {L"", ""},
      {L"AB", "AB"},
      {L"\u00e9", "\xC3\xA9"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},
      // Not characters: dropped, the rest kept.
      {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, "ab"},
      {std::wstring{static_cast<wchar_t>(0x110000), L'z'}, "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringW2A(c.wide), c.utf8);
  EXPECT_EQ(StringW2A(static_cast<const wchar_t*>(nullptr)), "");
}

}  // namespace
}  // namespace Net
