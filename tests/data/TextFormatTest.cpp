/*
 * Pins what FormatText gives for formats that fit their arguments and for those it will not
 * format. Accepted formats are compared with the expected text. Rejected ones have to come back
 * unchanged with one log message, so bad table text stays visible.
 */
#include <gtest/gtest.h>

#include "data/TextFormat.h"
#include "system/PlatformLog.h"

namespace {

// The results are computed while the array is built; the loop only compares. An int of -1 under %u
// or %x is taken as 32 bits, giving 4294967295 and ffffffff, but a 64-bit unsigned argument keeps
// its full value even under %d. Surplus arguments are ignored, and null text prints as nothing.
TEST(TextFormatTest, ConversionsMatchingTheArguments) {
  const struct {
    const char* format;
    std::string expected;
    std::string result;
  } cases[] = {
      {"Level %d", "Level 12", FormatText("Level %d", {12})},
      {"%d/%d", "3/10", FormatText("%d/%d", {3, 10})},
      {"+%d", "+-5", FormatText("+%d", {-5})},
      {"%s joined %s", "Ann joined Kelm", FormatText("%s joined %s", {"Ann", std::string("Kelm")})},
      {"%05.1f%%", "012.3%", FormatText("%05.1f%%", {12.34})},
      {"%-4d|", "7   |", FormatText("%-4d|", {7})},
      {"%ld and %lld", "1 and 2", FormatText("%ld and %lld", {1, 2})},
      {"%u", "4294967295", FormatText("%u", {-1})},
      {"%x", "ffffffff", FormatText("%x", {-1})},
      {"%llu", "18446744073709551615", FormatText("%llu", {~0ull})},
      {"%d of uint64", "18446744073709551615", FormatText("%d", {~0ull})},
      {"%c", "A", FormatText("%c", {65})},
      {"%.2s", "ab", FormatText("%.2s", {"abc"})},
      {"fewer conversions", "no values", FormatText("no values", {1, 2})},
      {"%%d", "%d", FormatText("%%d", {})},
      {"null text arg", "[]", FormatText("[%s]", {static_cast<const char*>(nullptr)})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.format;
}

// One bad conversion rejects the whole format, so "%d %d" with one argument does not show the
// first number either.
TEST(TextFormatTest, OtherSpecifiersAreShownUnformattedAndLogged) {
  const struct {
    const char* format;
    std::initializer_list<TextArg> args;
  } cases[] = {
      {"%s", {5}},     {"%d", {"text"}}, {"%d %d", {1}},          {"%n", {1}},        {"%p", {1}},
      {"%*d", {3, 4}}, {"%1$d", {1}},    {"%1000d", {1}},         {"%.1000f", {1.0}}, {"%f", {1}},
      {"%Lf", {1.0}},  {"100%", {1}},    {"%s%s%s%s%s%s", {"a"}},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps earlier messages out of the count. The six %s with one
    // argument still have to log once, not once per conversion.
    engine::LogCapture capture;
    EXPECT_EQ(FormatText(c.format, c.args), c.format);
    EXPECT_EQ(capture.textsWithTag("GameData").size(), 1u) << c.format;
  }
  EXPECT_EQ(FormatText(nullptr, {1}), "");
}

}  // namespace
