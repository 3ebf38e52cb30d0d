/*
 * Checks that reading a sprite sheet straight from its plist text gives the same frames and the
 * same log lines as parsing the text into a value tree and reading that. Small builders join raw
 * XML pieces into documents; each document goes through both readings, each under its own log
 * capture, and ExpectSameRead compares the outcomes. The inputs are a table of chosen documents,
 * cuts and one-byte changes of a small sheet, and the development data. Two readings that both
 * give nothing also agree, so some tests check an actual result or a count besides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DevelopmentDictionaries.h"
#include "engine/PlistReader.h"
#include "engine/PlistReaderPlain.h"
#include "engine/SpriteSheet.h"
#include "system/PlatformLog.h"

namespace {

using engine::SpriteSheet;

// The outcome of one reading, in a form that can be compared. An empty sheet means that the
// reading gave none; the log is kept in that case too, so failures must also be reported alike.
struct Read {
  std::optional<SpriteSheet> sheet;
  std::vector<std::string> log;
};

// Copies the texts out in order, because the capture ends with the function that made it while the
// result lives on. Only the text of a line takes part in the comparison.
std::vector<std::string> texts(const engine::LogCapture& capture) {
  std::vector<std::string> out;
  for (const engine::LogLine& line : capture.lines()) out.push_back(line.text);
  return out;
}

// The sheet of the XML document's value tree: what the direct reading must give.
Read throughTheTree(const std::string& text) {
  // The capture has to stand before the parsing, so that the lines of both steps, the XML reader's
  // and the sheet reader's, are collected.
  engine::LogCapture capture;
  const auto document = engine::readPlistXml(text.data(), text.size());
  Read read;
  // Text that doesn't parse leaves the sheet empty, and what the parser logged is still compared.
  if (document) read.sheet = engine::readSpriteSheet(*document);
  read.log = texts(capture);
  return read;
}

Read fromTheText(const std::string& text) {
  engine::LogCapture capture;
  // The log starts empty and is filled on the next line, once the reading has finished and its
  // lines are there to copy.
  Read read{engine::readSpriteSheetText(text.data(), text.size()), {}};
  read.log = texts(capture);
  return read;
}

// Both checks are non-fatal, so a loop over many inputs goes on after a mismatch; the second
// argument is what tells the failing input apart. Lines must agree in text, number and order.
void ExpectSameRead(const std::string& text, const std::string& what) {
  const Read tree = throughTheTree(text), direct = fromTheText(text);
  EXPECT_EQ(direct.sheet, tree.sheet) << what;
  EXPECT_EQ(direct.log, tree.log) << what;
}

// One frame in the keys of format 2, where geometry is written as strings in braces. Only the
// rectangle varies; the offset, the source size and a true rotation are fixed, so the same frame
// also serves the case where format 1 ignores the rotation.
std::string frame2(const std::string& rect) {
  return "<dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>{1,-2}" +
         "</string><key>rotated</key><true/><key>sourceSize</key><string>{9,8}</string></dict>";
}
// One frame in the keys of format 3. The argument is pasted in as raw XML after the aliases key,
// so it may be a value of another kind, or close its array and add a second aliases key, as the
// case of aliases given twice does.
std::string frame3(const std::string& aliases) {
  return "<dict><key>spriteSize</key><string>{4,5}</string><key>spriteOffset</key>"
         "<string>{0,1}</string><key>spriteSourceSize</key><string>{6,7}</string>"
         "<key>textureRect</key><string>{{2,3},{4,5}}</string><key>textureRotated</key><true/>"
         "<key>aliases</key>" + aliases + "</dict>";
}
// One frame in the keys of format 0: a separate number for each part instead of strings, with
// integers and reals mixed. Only x varies.
std::string frame0(const std::string& x) {
  return "<dict><key>x</key><integer>" + x + "</integer><key>y</key><real>2.5</real>"
         "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
         "<key>offsetX</key><real>-1</real><key>offsetY</key><integer>0</integer>"
         "<key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6"
         "</integer></dict>";
}
// The format comes as a whole element, not a bare number, so that a case can choose its kind as
// well: an integer, a real or a string.
std::string meta(const std::string& format) {
  return "<key>metadata</key><dict><key>format</key>" + format +
         "<key>textureFileName</key><string>t.png</string><key>size</key><string>{64,32}</string>"
         "</dict>";
}
// Puts the frames before the metadata and escapes nothing. Cases that need another order, or the
// frames key twice, write their document out by hand.
std::string sheet(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict>" + metadata + "</dict></plist>\n";
}
const std::string kTwo = meta("<integer>2</integer>");

// The frames read straight from the text are those of the value tree the XML reader builds,
// with the same log lines: the order of names, a name or key given twice, entries of another
// kind, the formats and their metadata wherever they stand.
TEST(SpriteSheetTest, ThePlainFormGivesTheSheetOfTheValueTree) {
  const std::string a = "<key>a.png</key>" + frame2("{{0,0},{10,20}}");
  const std::string b = "<key>b.png</key>" + frame2("{{10,0},{5,5}}");
  // The flag is false for text that the plain reader must turn down, such as a comment, a
  // reference, or text that breaks off. The cut at 60 characters ends just after the word frames:
  // 22 for the XML line, 21 for the plist tag, 6 for the dict tag, 5 for the key tag and 6 for the
  // word, so the key is never closed.
  const struct {
    const char* name;
    std::string text;
    bool plain;  // read straight from the text
  } cases[] = {
      {"format 2", sheet(a + b, kTwo), true},
      {"names out of order", sheet(b + a + "<key>B.png</key>" + frame2("{{0,0},{1,1}}"), kTwo),
       true},
      {"a name given twice keeps its last frame",
       sheet(a + b + "<key>a.png</key>" + frame2("{{7,7},{1,1}}"), kTwo), true},
      {"a name given twice, its last not a frame", sheet(a + b + "<key>a.png</key><true/>", kTwo),
       true},
      {"frames given twice", "<plist><dict><key>frames</key><dict>" + a + "</dict>" + kTwo +
                                 "<key>frames</key><dict>" + b + "</dict></dict></plist>",
       true},
      {"frames given twice, the last not a dictionary",
       "<plist><dict><key>frames</key><dict>" + a + "</dict><key>frames</key><array/></dict>" +
           "</plist>",
       true},
      {"metadata first", "<plist><dict>" + kTwo + "<key>frames</key><dict>" + a + b +
                             "</dict></dict></plist>",
       true},
      {"metadata given twice", sheet(a, kTwo + meta("<integer>1</integer>")), true},
      {"metadata not a dictionary", sheet(a, "<key>metadata</key><array><dict/></array>"), true},
      {"no metadata: format 0 reads nothing", sheet(a, ""), true},
      {"format 1 ignores the rotation", sheet(a + b, meta("<integer>1</integer>")), true},
      {"format 0", sheet("<key>z</key>" + frame0("1") + "<key>y</key>" + frame0("-7"),
                         meta("<integer>0</integer>")),
       true},
      {"format as a real number cut", sheet(a, meta("<real>2.75</real>")), true},
      {"format as a string", sheet(a, meta("<string>2</string>")), true},
      {"format 4", sheet(a, meta("<integer>4</integer>")), true},
      {"format -1", sheet(a, meta("<integer>-1</integer>")), true},
      {"format too large for a whole number", sheet(a, meta("<real>1e300</real>")), true},
      {"format too small for a whole number", sheet(a, meta("<integer>-1e20</integer>")), true},
      {"format 3 with aliases",
       sheet("<key>c</key>" + frame3("<array><string>c1</string><integer>1</integer><array>"
                                     "<string>deep</string></array><dict><key>k</key><string>v"
                                     "</string></dict><string></string><string> c2 </string>"
                                     "</array>"),
             meta("<integer>3</integer>")),
       true},
      {"aliases given twice",
       sheet("<key>c</key>" + frame3("<array><string>c1</string></array><key>aliases</key>"
                                     "<array><string>c2</string></array>"),
             meta("<integer>3</integer>")),
       true},
      {"aliases not an array",
       sheet("<key>c</key>" + frame3("<dict><key>x</key><string>c1</string></dict>") +
                 "<key>d</key>" + frame3("<string>c1</string>"),
             meta("<integer>3</integer>")),
       true},
      {"an entry of another kind",
       sheet("<key>a</key><dict><key>frame</key><dict/><key>offset</key><string>{0,0}</string>"
             "<key>sourceSize</key><string>{1,1}</string></dict>",
             kTwo),
       true},
      {"an entry given twice keeps its last value",
       sheet("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>frame</key>"
             "<string>{{3,3},{2,2}}</string><key>offset</key><string>{0,0}</string>"
             "<key>sourceSize</key><string>{1,1}</string><key>rotated</key><true/>"
             "<key>rotated</key><string>yes</string></dict>",
             kTwo),
       true},
      {"a frame of malformed geometry", sheet(a + "<key>bad</key>" + frame2("{{0,0},{-1,1}}"), kTwo),
       true},
      {"frames not a dictionary", "<plist><dict><key>frames</key><string/></dict></plist>", true},
      {"no frames", "<plist><dict>" + kTwo + "</dict></plist>", true},
      {"entries looked at only in their places",
       "<plist><dict><key>x</key><integer>1</integer><key>other</key><dict><key>frames</key>"
       "<dict>" + a + "</dict></dict><key>frames</key><dict>" + b + "<key>list</key><array>" +
           frame2("{{0,0},{1,1}}") + "</array></dict>" + kTwo + "</dict></plist>",
       true},
      {"no size: the frames' extent", sheet(a + b, "<key>metadata</key><dict><key>format</key>"
                                                   "<integer>2</integer></dict>"),
       true},
      {"a comment: through the XML reader", sheet("<!-- c -->" + a + b, kTwo), false},
      {"references: through the XML reader", sheet("<key>a&amp;b</key>" + frame2("{{0,0},{1,1}}"), kTwo),
       false},
      {"not well-formed", sheet(a, kTwo).substr(0, 60), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // Pins which way the text is taken. Without this check the plain reader could turn everything
    // down and the comparison below could still pass.
    EXPECT_EQ(engine::readPlainPlist(c.text).has_value(), c.plain) << c.name;
    ExpectSameRead(c.text, c.name);
  }
  // The sheet itself, once, so that the comparison is not between two empty answers.
  const auto two = engine::readSpriteSheetText(cases[1].text.data(), cases[1].text.size());
  // Fatal, as the lines below look into the optional; the size check after it likewise guards the
  // indexing.
  ASSERT_TRUE(two);
  ASSERT_EQ(two->frames.size(), 3u);
  // The text gives b.png, a.png, B.png, but the frames come sorted by byte value, capitals first:
  // B.png, a.png, b.png. Index 2 is therefore b.png with its rectangle {{10,0},{5,5}}.
  EXPECT_EQ(two->frames[0].name, "B.png");
  EXPECT_EQ(two->frames[2].rect, engine::Rect(10, 0, 5, 5));
  EXPECT_TRUE(two->frames[2].rotated);
  EXPECT_EQ(two->textureSize, engine::Size(64, 32));
}

// A sheet cut at every length, and with each byte replaced by markup, reads as the value tree
// gives it, never past its end.
TEST(SpriteSheetTest, EveryCutAndEveryChangedByteReadsAsTheValueTree) {
  const std::string text =
      sheet("<key>b</key>" + frame2("{{0,0},{1,1}}") + "<key>a</key>" + frame2("{{1,0},{2,2}}"),
            kTwo);
  // The bound is inclusive, so both the empty text and the whole sheet are among the cuts.
  for (size_t length = 0; length <= text.size(); ++length) {
    ExpectSameRead(text.substr(0, length), "cut at " + std::to_string(length));
  }
  for (size_t at = 0; at < text.size(); ++at) {
    // Markup characters break or shift the structure, while the space and the digit mostly change
    // names and values. Where the byte already is the character, the unchanged sheet is simply
    // read again.
    for (const char c : {'<', '>', '/', '&', ' ', '0'}) {
      std::string changed = text;
      changed[at] = c;
      ExpectSameRead(changed, std::to_string(at) + " " + c);
    }
  }
}

// Every sheet the development data writes reads straight from its text, as its tree gives it.
TEST(SpriteSheetTest, EverySheetOfTheDevelopmentDataReadsAsItsValueTree) {
  size_t sheets = 0;
  for (const auto& [path, text] : DevelopmentDictionaryFiles()) {
    ExpectSameRead(text, path);
    // A file that isn't a sheet is compared all the same but not counted. The count keeps the test
    // from passing on data that holds few sheets or none.
    if (fromTheText(text).sheet) ++sheets;
  }
  EXPECT_GT(sheets, 10u);
}

}  // namespace
