/*
 * Checks text layout by its numbers: content sizes, line breaks, line origins and atlas cells of
 * the three label kinds. The system font cases rest on one simple metric, half an em for a narrow
 * character, a whole em for a wide one and 1.25 em for a line. Font and image files are generated
 * into a temporary folder that the fixture installs as the writable root.
 */
#include <gtest/gtest.h>

#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"

namespace {

using namespace engine;

std::vector<std::string> lineTexts(const std::vector<TextLine>& lines) {
  std::vector<std::string> texts;
  for (const TextLine& line : lines) texts.push_back(line.text);
  return texts;
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { files.setWritableRoot(writable.path()); }
  // FileUtils is shared by the whole process, so the root is put back before the temporary folder
  // goes with the fixture.
  void TearDown() override { files.setWritableRoot("writable"); }
  std::string writablePath(const std::string& name) { return files.getWritablePath() + name; }

  test_support::TempDir writable;
  test_support::EngineSandbox sandbox;
  FileUtils& files = FileUtils::instance();
};

TEST_F(LabelTest, SystemFontMetricsWrappingAndSize) {
  struct Case {
    const char* name;
    std::string text;
    float fontSize;
    Size dimensions;
    Size size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line", "Hello", 20, {}, {50, 25}, {"Hello"}},
      {"line feeds", "ab\nabcd\n", 10, {}, {20, 37.5f}, {"ab", "abcd", ""}},
      {"wide characters take a whole em", "한국어 ok", 20, {}, {90, 25}, {"한국어 ok"}},
      {"wraps at the blank", "aaaa bbbb cc", 10, {40, 0}, {40, 25}, {"aaaa", "bbbb cc"}},
      {"a line may end on its width", "aaaa bbbb cc", 10, {45, 0}, {45, 25}, {"aaaa bbbb", "cc"}},
      {"a word longer than the width is broken",
       "abcdefgh",
       10,
       {22, 0},
       {22, 25},
       {"abcd", "efgh"}},
      {"wide characters break anywhere", "가나다라마", 10, {30, 0}, {30, 25}, {"가나다", "라마"}},
      {"a filled line stays one line", "abcd", 10, {20, 0}, {20, 12.5f}, {"abcd"}},
      {"height fixes the box", "a", 10, {100, 40}, {100, 40}, {"a"}},
      {"nothing", "", 24, {}, {0, 0}, {}},
      {"broken bytes count as one character each", "a\xff\xc3", 10, {}, {15, 12.5f}, {"a\xff\xc3"}},
  };
  for (const Case& c : cases) {
    LabelTTF* label =
        LabelTTF::create(c.text, "Droid sans", c.fontSize, c.dimensions, TextHAlignment::Left);
    EXPECT_EQ(label->getContentSize(), c.size) << c.name;
    EXPECT_EQ(lineTexts(label->getLines()), c.lines) << c.name;
  }
  // Ends the frame, so that its autorelease pool lets go of the labels made above.
  Director::instance().step();
}

TEST_F(LabelTest, LinesAlignInTheBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    Vec2 first;   // origin of "ab"
    Vec2 second;  // origin of "abcd"
  };
  // Origins are lower-left corners with y pointing up. Two lines make a block 25 high in the box
  // of 100: at the top the first line starts at 100 − 12.5 = 87.5, and centred the block spans
  // 37.5 to 62.5. "ab" is 10 wide, so it starts at 45 when centred and at 90 when right-aligned.
  const Case cases[] = {
      {TextHAlignment::Left, TextVAlignment::Top, {0, 87.5f}, {0, 75}},
      {TextHAlignment::Center, TextVAlignment::Center, {45, 50}, {40, 37.5f}},
      {TextHAlignment::Right, TextVAlignment::Bottom, {90, 12.5f}, {80, 0}},
  };
  for (const Case& c : cases) {
    LabelTTF* label = LabelTTF::create("ab\nabcd", "Droid sans", 10, Size(100, 100), c.h, c.v);
    ASSERT_EQ(label->getLines().size(), 2u);
    EXPECT_EQ(label->getLines()[0].origin, c.first) << static_cast<int>(c.h);
    EXPECT_EQ(label->getLines()[1].origin, c.second) << static_cast<int>(c.h);
  }
  Director::instance().step();
}

TEST_F(LabelTest, ChangingTheTextOrFontLaysOutAgain) {
  LabelTTF* label = LabelTTF::create(" ", "Droid sans", 22);
  EXPECT_EQ(label->getContentSize(), Size(11, 27.5f));
  label->setString("twenty-six characters long");
  // 26 characters × 11 at size 22; at size 10 the same text takes 26 × 5 = 130.
  EXPECT_FLOAT_EQ(label->getContentSize().width, 286);
  label->setFontSize(10);
  EXPECT_FLOAT_EQ(label->getContentSize().width, 130);
  // Each ten-character word fills the 50 exactly and so stands alone on its line.
  label->setDimensions(Size(50, 0));
  EXPECT_EQ(lineTexts(label->getLines()),
            (std::vector<std::string>{"twenty-six", "characters", "long"}));
  label->enableShadow(Size(2, -2), 1, 1);
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(label->getShadowOffset(), Size(2, -2));
  label->disableShadow();
  EXPECT_FALSE(label->isShadowEnabled());
  Director::instance().step();
}

TEST_F(LabelTest, BitmapFontLabelsMeasureByTheFontFile) {
  std::string font = test_support::bitmapFontFile(40, {{'1', 20}, {'2', 22}, {' ', 10}});
  font += "kerning first=49 second=50 amount=-4\n";
  writable.write("fonts/font_bm_001.fnt", font);
  LabelBMFont* label = LabelBMFont::create("12", writablePath("fonts/font_bm_001.fnt"));
  ASSERT_NE(label, nullptr);
  // 20 + 22 with the kerning of −4 gives 38. The pair is ordered, so "21" below gets no kerning
  // and measures 42.
  EXPECT_EQ(label->getContentSize(), Size(38, 40));
  label->setString("21x");  // a character the font lacks takes no room
  EXPECT_EQ(label->getContentSize(), Size(42, 40));
  label->setString("11 22 11");
  // "11" takes 40, and a blank with "22" would bring it to 94, so each word gets a line. The label
  // then takes the width of its widest line, 44, not the limit of 50, and right alignment shifts
  // "11" by 44 − 40 = 4.
  label->setWidth(50);
  EXPECT_EQ(lineTexts(label->getLines()), (std::vector<std::string>{"11", "22", "11"}));
  EXPECT_EQ(label->getContentSize(), Size(44, 120));
  label->setAlignment(TextHAlignment::Right);
  EXPECT_EQ(label->getLines()[0].origin, Vec2(4, 80));
  Director::instance().step();
}

TEST_F(LabelTest, UnreadableFontFilesMakeNoLabel) {
  LogCapture quiet;
  // One bad field rejects the whole file: a valid line height does not save a font whose character
  // line is broken.
  const std::string cases[] = {
      "",
      "info face=x\nchar id=49 xadvance=5\n",                // no common line
      "common lineHeight=0\n",                               // no height
      "common lineHeight=32\nchar id=49 xadvance=five\n",    // not a number
      "common lineHeight=32\nchar id=1114112 xadvance=5\n",  // past U+10FFFF
      "common lineHeight=99999999\n",
  };
  int n = 0;
  for (const std::string& text : cases) {
    const std::string name = "bad" + std::to_string(n++) + ".fnt";
    writable.write(name, text);
    EXPECT_EQ(LabelBMFont::create("1", writablePath(name)), nullptr) << text;
  }
  EXPECT_EQ(LabelBMFont::create("1", writablePath("missing.fnt")), nullptr);
}

TEST_F(LabelTest, CharMapLabelsUseOneCellPerByte) {
  // Twelve cells of 24 × 36 in a single row, the first standing for '.'.
  writable.write("number.png", test_support::pngHeaderBytes(24 * 12, 36));
  LabelAtlas* label = LabelAtlas::create("0", writablePath("number.png"), 24, 36, '.');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(24, 36));
  label->setString("1234");
  EXPECT_EQ(label->getContentSize(), Size(96, 36));
  EXPECT_EQ(label->getString(), "1234");
  // A cell is the character code less that of the start character: '.' is 46, '0' is 48 and '9' is
  // 57, which gives 0, 2 and 11.
  EXPECT_EQ(label->cellOf('.'), 0);
  EXPECT_EQ(label->cellOf('0'), 2);
  EXPECT_EQ(label->cellOf('9'), 11);
  EXPECT_EQ(label->cellOf(':'), -1);  // past the map's twelve cells
  EXPECT_EQ(label->cellOf('-'), -1);  // before the start character
  LogCapture quiet;
  EXPECT_EQ(LabelAtlas::create("0", writablePath("none.png"), 24, 36, '0'), nullptr);
  EXPECT_EQ(LabelAtlas::create("0", writablePath("number.png"), 0, 36, '0'), nullptr);
  Director::instance().step();
}

TEST_F(LabelTest, EveryLabelSharesTheTextInterface) {
  writable.write("n.png", test_support::pngHeaderBytes(100, 10));
  writable.write("f.fnt", test_support::bitmapFontFile(10, {{'a', 5}}));
  LabelProtocol* labels[] = {LabelTTF::create("", "Droid sans", 10),
                             LabelBMFont::create("", writablePath("f.fnt")),
                             LabelAtlas::create("", writablePath("n.png"), 10, 10, '0')};
  for (LabelProtocol* label : labels) {
    ASSERT_NE(label, nullptr);
    // The bitmap font has no '1' and the ten-cell atlas has no 'a', yet each label must return its
    // string whole.
    label->setString("a1");
    EXPECT_EQ(label->getString(), "a1");
  }
  Director::instance().step();
}

}  // namespace
