#include <gtest/gtest.h>

#include "engine/GeometryText.h"
#include "engine/PlistReader.h"
#include "system/PlatformLog.h"

namespace {

using engine::PlistValue;

std::optional<PlistValue> read(const std::string& text) {
  return engine::readPlistText(text.data(), text.size());
}

TEST(PlistReaderTest, ReadsEveryKindOfValue) {
  const auto doc = read(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
      "<key>name</key><string>sheet</string>"
      "<key>count</key><integer>-3</integer>"
      "<key>rate</key><real> 2.5 </real>"
      "<key>on</key><true/><key>off</key><false/>"
      "<key>list</key><array><integer>1</integer><dict><key>k</key><string/></dict></array>"
      "</dict></plist>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->find("name")->asString(), "sheet");
  EXPECT_EQ(doc->find("count")->asNumber(), -3);
  EXPECT_EQ(doc->find("rate")->asNumber(), 2.5);
  EXPECT_EQ(doc->find("on")->asBoolean(), true);
  EXPECT_EQ(doc->find("off")->asBoolean(), false);
  const PlistValue* list = doc->find("list");
  ASSERT_EQ(list->items().size(), 2u);
  EXPECT_EQ(list->items()[1].find("k")->asString(), "");
  EXPECT_EQ(doc->find("name")->asNumber(), std::nullopt);
  EXPECT_EQ(doc->find("missing"), nullptr);
}

TEST(PlistReaderTest, RefusesMalformedDocuments) {
  engine::LogCapture quiet;
  std::string deep = "<dict>";
  for (int i = 0; i < engine::kMaxPlistDepth + 1; ++i) deep += "<key>k</key><dict>";
  for (int i = 0; i < engine::kMaxPlistDepth + 1; ++i) deep += "</dict>";
  deep += "</dict>";
  const std::string cases[] = {
      "",
      "<plist><dict><key>a</key>",                       // cut short
      "<plist><array/></plist>",                         // top value not a dictionary
      "<plist><dict><key>a</key></dict></plist>",        // key without value
      "<plist><dict><string>a</string></dict></plist>",  // value without key
      "<plist><dict><key>a</key><integer>1x</integer></dict></plist>",
      "<plist><dict><key>a</key><real>nan</real></dict></plist>",
      "<plist><dict><key>a</key><blob/></dict></plist>",  // unknown element
      deep,
  };
  for (const std::string& text : cases) EXPECT_FALSE(read(text)) << text;
  EXPECT_FALSE(engine::readPlistFile("/nonexistent/sheet.plist"));
}

TEST(PlistReaderTest, GeometryTextForms) {
  EXPECT_EQ(engine::pointFromString("{3,-4.5}"), engine::Vec2(3, -4.5f));
  EXPECT_EQ(engine::sizeFromString("{ 10 , 20 }"), engine::Size(10, 20));
  EXPECT_EQ(engine::rectFromString("{{1,2},{30,40}}"), engine::Rect(1, 2, 30, 40));
  for (const char* bad : {"", "{1}", "{1,2", "{1,2}x", "{{1,2},{3}}", "{a,b}", "{1,2},{3,4}"}) {
    EXPECT_FALSE(engine::rectFromString(bad) || engine::pointFromString(bad)) << bad;
  }
}

}  // namespace
