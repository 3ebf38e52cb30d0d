/*
 * Checks the static helpers of CMacro: text replacement, UTF-8 counting, time, price and colour
 * conversion, file access and menu selection. Several tests run a table of cases, and where a
 * helper logs under the tag "Macro" the lines are checked along with the result. The file test
 * works in the environment's writable folder.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlatformTestEnv.h"
#include "engine/MenuItem.h"
#include "platform/Macro.h"
#include "ui/ScrollMenu.h"

namespace {

TEST(Macro, ReplaceStringReplacesEveryOccurrenceAndGoesOnAfterTheInsertedText) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* all;
    const char* once;
  };
  // The search goes on after the inserted text. With "a" to "aa", "aaa" becomes six letters;
  // searching the inserted text again would never end.
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c", "a+b-c"},
      {"aaa", "a", "aa", "aaaaaa", "aaaa"},  // the replacement holds the pattern
      {"%s of %s", "%s", "<%s>", "<%s> of <%s>", "<%s> of %s"},
      {"abc", "x", "y", "abc", "abc"},
      {"abab", "ab", "", "", "ab"},
      {"abc", "", "x", "abc", "abc"},  // an empty pattern changes nothing
      {"", "a", "b", "", ""},
  };
  engine::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CMacro::ReplaceString(c.text, c.from, c.to), c.all);
    EXPECT_EQ(CMacro::ReplaceStringOnce(c.text, c.from, c.to), c.once);
  }
  log.clear();
  // The text is logged after each replacement, so two matches give two lines.
  CMacro::ReplaceString("x.y.z", ".", "_");
  EXPECT_EQ(log.textsWithTag("Macro"),
            (std::vector<std::string>{"retStr - x_y.z", "retStr - x_y_z"}));
}

TEST(Macro, Utf8LengthCountsCharactersAndNamesEveryFault) {
  struct Case {
    std::string text;
    int length;
    const char* log;  // null: nothing logged
  };
  // A text cut off inside a character returns the count before it: "ab" plus two bytes of a
  // three-byte character gives 2. A wrong byte gives -1, whatever came before it. The split
  // literal keeps the b from being read as part of the hex escape.
  const Case cases[] = {
      {"", 0, nullptr},
      {"abc", 3, nullptr},
      {"\xC3\xA9", 1, nullptr},
      {"a\xE2\x82\xAC" "b", 3, nullptr},
      {"\xF0\x9F\x98\x80", 1, nullptr},
      {"\xC3", 0, "utf8_length: string too short"},
      {"ab\xE2\x82", 2, "utf8_length: string too short"},
      {"\xFF", -1, "utf8_length: invalid UTF-8"},
      {"a\x80", -1, "utf8_length: invalid UTF-8"},
      {"\xC3(", -1, "utf8_length: expected continuation byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture log;
    EXPECT_EQ(CMacro::GetUTF8TextActualLength(c.text), c.length);
    const auto lines = log.textsWithTag("Macro");
    if (c.log) EXPECT_EQ(lines, std::vector<std::string>{c.log});
    else EXPECT_TRUE(lines.empty());
  }
}

TEST(Macro, EscapesAndTimeTextComeFromTheClientState) {
  // Besides line breaks and tabs, a backslash followed by a stands for an ampersand.
  std::string text = "a\\nb\\tc\\a";
  CMacro::XmlStringSymbolCorrect(text);
  EXPECT_EQ(text, "a\nb\tc&");
  // 3661 is one hour, one minute and one second. Negative times show as zero, and hours go on past
  // 24: 90000 / 3600 = 25.
  EXPECT_EQ(CMacro::Time2String(3661), "01:01:01");
  EXPECT_EQ(CMacro::Time2String(-5), "00:00:00");
  EXPECT_EQ(CMacro::Time2String(90000), "25:00:00");
}

TEST(Macro, PriceTableHoldsExactKeysOnly) {
  const std::pair<int, float> prices[] = {
      {3300, 3.29f},   {4400, 4.39f},  {5500, 5.49f},   {7700, 7.69f},
      {10000, 8.79f},  {11000, 9.89f}, {14300, 12.09f}, {25000, 23.09f},
      {33000, 28.59f}, {55000, 46.19f}, {110000, 93.49f}};
  for (const auto& [price, value] : prices) EXPECT_FLOAT_EQ(CMacro::GetIOSPriceByAndroidPrice(price), value);
  // Neighbours of a listed price give 0, so nothing is rounded to the nearest entry.
  for (int price : {0, -3300, 3301, 3299, 110001}) {
    EXPECT_EQ(CMacro::GetIOSPriceByAndroidPrice(price), 0.0f) << price;
  }
}

TEST(Macro, ColourPacksRedInTheLowByte) {
  EXPECT_EQ(CMacro::Color32(0x11, 0x22, 0x33, 0x44), 0x44332211u);
}

TEST(Macro, FilesOfTheWritableFolderAndRefusedNames) {
  PlatformTestEnv env;
  // The zero in the middle shows that the given length decides how much is written, not the first
  // zero byte.
  const uint8_t bytes[] = {'a', 0, 'b'};
  ASSERT_TRUE(CMacro::WriteFile("data.bin", bytes, 3));
  long length = -1;
  auto read = CMacro::ReadFile("data.bin", length);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::memcmp(read.get(), bytes, 3), 0);
  EXPECT_EQ(read[3], 0);  // one zero byte past the end
  EXPECT_EQ(CMacro::GetAppicationFileFullPath("x"), env.Writable("x"));

  // Absolute names and names that climb out of the folder fail just as missing files do: null, one
  // log line, and the length set to 0. It starts at -1 so that an untouched value would show.
  for (const char* name : {"", "/etc/passwd", "../outside", "a/../../b", "missing.bin", "sub/none"}) {
    SCOPED_TRACE(name);
    env.log.clear();
    length = -1;
    EXPECT_EQ(CMacro::ReadFile(name, length), nullptr);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(env.log.textsWithTag("Macro").size(), 1u);
    EXPECT_EQ(env.log.textsWithTag("Macro")[0].rfind("Can not Open File - ", 0), 0u);
  }
  // The last name has a folder that does not exist; writing fails and does not create it.
  for (const char* name : {"", "/tmp/x", "../x", "sub/none/x"}) {
    env.log.clear();
    EXPECT_FALSE(CMacro::WriteFile(name, bytes, 3)) << name;
    EXPECT_EQ(env.log.textsWithTag("Macro").size(), 1u);
  }
  EXPECT_TRUE(CMacro::WriteFile("..hidden", bytes, 1));  // a name that only starts with dots
}

TEST(Macro, SelectTapItemSelectsTheTaggedItemOfAScrollMenu) {
  PlatformTestEnv env;
  CCScrollMenu* menu = CCScrollMenu::create();
  engine::MenuItem* a = engine::MenuItem::create();
  engine::MenuItem* b = engine::MenuItem::create();
  menu->addChild(a, 0, 1);
  menu->addChild(b, 0, 2);
  CMacro::SelectTapItem(menu, 2);
  EXPECT_TRUE(b->isSelected());
  EXPECT_FALSE(a->isSelected());
  // The menu was never added to a parent, so this passes null.
  CMacro::SelectTapItem(menu->getParent(), 1);  // not a scroll menu: nothing
  EXPECT_FALSE(a->isSelected());
}

}  // namespace
