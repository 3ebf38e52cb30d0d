/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions: valid text must survive the
 * round trip, and malformed input must turn into U+FFFD and not be dropped. The last test feeds
 * the stored fuzz seeds to the fuzz entry function.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "platform/Utf16.h"
#include "support/FuzzCorpus.h"

namespace {

TEST(Utf16, ValidTextsRoundTripAndEveryCharacterKeepsItsCodeUnits) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // beyond the BMP: a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  // The length is given because a plain C string would end at the NUL.
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(withNul)), withNul);  // NUL crosses too
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(Utf16, MalformedInputOfEitherSideBecomesReplacementCharacters) {
  const std::u16string fffd(1, char16_t{0xFFFD});
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // A byte that cannot begin or continue a sequence is replaced by itself: C0 AF gives two
  // replacements and F4 90 80 80 four.
  const Case bad8[] = {
      {"\xFF", fffd},
      {"\xC3", fffd},                            // cut off
      {"\xC0\xAF", fffd + fffd},                 // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},      // an encoded surrogate
      {"a\x80z", u"a" + fffd + u"z"},
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
  };
  for (const Case& c : bad8) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  }
  const std::string fffd8 = "\xEF\xBF\xBD";
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xD83D}}), fffd8);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xDE00}, u'x'}), fffd8 + "x");
  // The first high surrogate has no partner and is replaced. The second pairs with DE00: 0x10000 +
  // (0x3D << 10) + 0x200 = U+1F600.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}),
            fffd8 + "\xF0\x9F\x98\x80");
}

TEST(Utf16, FuzzSeedsRunThroughTheEntryFunction) {
  // The count must be above zero, so a missing or empty corpus fails.
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(PLATFORM_FUZZ_CORPUS) / "utf16",
                                       fuzz_targets::FuzzUtf16),
            0);
}

}  // namespace
