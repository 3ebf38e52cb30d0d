/*
 * Checks the plist reader against a second opinion. readPlistText() may take a direct path,
 * readPlainPlist(), for texts in a plain form, and must otherwise answer as readPlistXml() does.
 * So the tests feed the same bytes to these functions and compare the results, over hand-written
 * cases, a sheet cut and altered at each position, and the development data. An empty result means
 * refusal, and two refusals compare equal. The remaining tests fix the values read, the documents
 * refused and the text forms of points, sizes and rectangles.
 */
#include <gtest/gtest.h>

#include "DevelopmentDictionaries.h"
#include "engine/GeometryText.h"
#include "engine/PlistReader.h"
#include "engine/PlistReaderPlain.h"
#include "system/PlatformLog.h"

namespace {

using engine::PlistValue;

// Passes pointer and length, so the reader is told where the text ends and does not depend on a
// terminating NUL.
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
  // Stops the test here if nothing was read, since the lines below dereference the result.
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->find("name")->asString(), "sheet");
  EXPECT_EQ(doc->find("count")->asNumber(), -3);
  // The file has spaces around the number, which must not get in the way of parsing it.
  EXPECT_EQ(doc->find("rate")->asNumber(), 2.5);
  EXPECT_EQ(doc->find("on")->asBoolean(), true);
  EXPECT_EQ(doc->find("off")->asBoolean(), false);
  const PlistValue* list = doc->find("list");
  // Guards the access to the second item on the next line.
  ASSERT_EQ(list->items().size(), 2u);
  EXPECT_EQ(list->items()[1].find("k")->asString(), "");
  // Asking a value for another kind gives an empty result and no conversion, while a key that does
  // not exist gives a null pointer.
  EXPECT_EQ(doc->find("name")->asNumber(), std::nullopt);
  EXPECT_EQ(doc->find("missing"), nullptr);
}

TEST(PlistReaderTest, RefusesMalformedDocuments) {
  engine::LogCapture quiet;
  std::string deep = "<dict>";
  // Opens one dictionary more below the top one than the limit allows. All of them are closed
  // again, so the depth is the sole reason to refuse the text.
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
  // The text is added to a failure message, because the cases here have no names.
  for (const std::string& text : cases) EXPECT_FALSE(read(text)) << text;
  EXPECT_FALSE(engine::readPlistFile("/nonexistent/sheet.plist"));
}

// A sheet as the tools that make them write it.
const char kSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n"
    "\t\t<key>icon_a.png</key>\n\t\t<dict>\n"
    "\t\t\t<key>frame</key><string>{{0,0},{48,64}}</string>\n"
    "\t\t\t<key>rotated</key><false/>\n\t\t</dict>\n\t</dict>\n"
    "\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key><integer>2</integer>\n"
    "\t\t<key>textureFileName</key><string>icon.png</string>\n\t</dict>\n</dict>\n</plist>\n";

// Adds the shortest wrapping, without declaration or document type. The body goes in unescaped, so
// a case controls its bytes exactly.
std::string inPlist(const std::string& body) { return "<plist><dict>" + body + "</dict></plist>"; }

// Whatever the text, the direct reading (when it takes the text) gives what the XML
// document gives, and the file reader's answer is the XML document's.
TEST(PlistReaderTest, ThePlainFormReadsAsTheXmlDocumentReadsIt) {
  engine::LogCapture quiet;
  std::string deepest = "<dict>", tooDeep;
  // Opens as many nested dictionaries below the top one as the limit allows. The closing tags must
  // wait until tooDeep has been copied from this half.
  for (int i = 0; i < engine::kMaxPlistDepth; ++i) deepest += "<key>k</key><dict>";
  // One level more than deepest. This dictionary is already closed here, so the same number of end
  // tags completes both texts.
  tooDeep = deepest + "<key>k</key><dict></dict>";
  for (int i = 0; i < engine::kMaxPlistDepth; ++i) deepest += "</dict>", tooDeep += "</dict>";
  deepest += "</dict>", tooDeep += "</dict>";
  // The flag tells whether the direct reader must take the text, not whether the text is valid.
  // References or comments are legal XML that it leaves to the XML reader, while a key without
  // value is refused by both. A carriage return shows the line between them: XML turns it into a
  // line feed inside a text, so the direct reader steps back, but between elements it changes
  // nothing. The NUL characters are added as separate strings, since a literal used as a C string
  // would end at them.
  const struct {
    const char* name;
    std::string text;
    bool plain;  // read directly
  } cases[] = {
      {"sheet", kSheet, true},
      {"bare dictionary", "<dict><key>a</key><string>b</string></dict>", true},
      {"every kind",
       inPlist("<key>s</key><string>x</string><key>i</key><integer>-3</integer>"
               "<key>r</key><real> 2.5e1 </real><key>t</key><true/><key>f</key>"
               "<false /><key>d</key><date>2024</date><key>b</key><data>QQ==</data>"
               "<key>l</key><array><integer>1</integer><array/><dict/></array>"),
       true},
      {"white space only",
       inPlist("<key> </key><string> \n\t </string><key>e</key><string></string>"), true},
      {"spaces kept around a text", inPlist("<key> a b </key><string>\n x\t</string>"), true},
      {"empty key", inPlist("<key></key><string>v</string><key/><integer>1</integer>"), true},
      {"later key wins", inPlist("<key>a</key><string>1</string><key>a</key><string>2</string>"),
       true},
      {"line ends between elements",
       "<plist>\r\n<dict>\r\n<key>a</key>\r\n<true/>\r\n</dict>\r\n</plist>\r\n", true},
      {"spaces in tags",
       "<plist version = '1.0' x=\"y\" ><dict\n><key >a</key><string\t>b</string></dict></plist>",
       true},
      {"greater-than and UTF-8 in a text", inPlist("<key>\xEC\x95\x84</key><string>a>b</string>"),
       true},
      {"deepest nesting", deepest, true},
      {"nesting too deep", tooDeep, false},
      {"references", inPlist("<key>a&amp;b</key><string>&#65;&lt;&#x42;</string>"), false},
      {"comment between elements", inPlist("<!-- c --><key>a</key><string>b</string>"), false},
      {"comment in a text", inPlist("<key>a</key><string>b<!-- c -->d</string>"), false},
      {"character data", inPlist("<key>a</key><string><![CDATA[<b>]]></string>"), false},
      {"carriage return in a text", inPlist("<key>a</key><string>x\r\ny\rz</string>"), false},
      {"vertical tab in a text", inPlist("<key>a</key><string>\v</string>"), false},
      {"text between elements", inPlist("junk<key>a</key><string>b</string>"), false},
      {"element in a text", inPlist("<key>a</key><string>x<b/>y</string>"), false},
      {"attribute on a value", inPlist("<key>a</key><string id=\"1\">b</string>"), false},
      {"true with an end tag", inPlist("<key>a</key><true></true>"), false},
      {"byte order mark", "\xEF\xBB\xBF" + inPlist("<key>a</key><true/>"), false},
      {"internal subset", "<!DOCTYPE plist [<!ENTITY e \"x\">]>" + inPlist("<key>a</key><true/>"),
       false},
      {"processing instruction", inPlist("<key>a</key><?pi x?><true/>"), false},
      {"empty plist", "<plist/>", false},
      {"array on top", "<plist><array/></plist>", false},
      {"second top value", "<plist><dict/><dict/></plist>", false},
      {"element after the root", inPlist("") + "<x/>", false},
      {"text after the root", inPlist("") + "x", false},
      {"NUL after the root", inPlist("<key>a</key><true/>") + std::string(1, '\0') + "junk", false},
      {"NUL in a text", inPlist("<key>a</key><string>x") + std::string(1, '\0') + "y</string>",
       false},
      {"end tag of another element", inPlist("<key>a</key><string>b</strin>"), false},
      {"end tag with a space", inPlist("<key>a</key><string>b</string >"), false},
      {"key without value", inPlist("<key>a</key>"), false},
      {"value without key", inPlist("<string>a</string>"), false},
      {"key as value", inPlist("<key>a</key><key>b</key>"), false},
      {"unknown element", inPlist("<key>a</key><blob/>"), false},
      {"number that does not parse", inPlist("<key>a</key><integer>1x</integer>"), false},
      {"number not finite", inPlist("<key>a</key><real>inf</real>"), false},
      {"empty number", inPlist("<key>a</key><integer> </integer>"), false},
      {"cut short", "<plist><dict><key>a</key><string>b", false},
      {"unclosed declaration", "<?xml version=\"1.0\"" + inPlist(""), false},
      {"unquoted attribute", "<plist version=1.0><dict/></plist>", false},
      {"attribute name beginning with a digit", "<plist 0version=\"1.0\"><dict/></plist>", false},
      {"attribute name beginning with a dot", "<plist .v=\"1.0\"><dict/></plist>", false},
      {"attribute name beginning with a dash", "<plist -v=\"1.0\"><dict/></plist>", false},
      {"attribute name beginning with an underscore", "<plist _v1.-:x=\"1\"><dict/></plist>", true},
      {"attribute given twice", "<plist v=\"1\" v=\"2\"><dict/></plist>", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // The XML reading serves as the reference for both comparisons below.
    const auto xml = engine::readPlistXml(c.text.data(), c.text.size());
    const auto plain = engine::readPlainPlist(c.text);
    // Fixes the choice of path as well as the result. Otherwise a direct reader that turned
    // everything down would pass unnoticed.
    EXPECT_EQ(plain.has_value(), c.plain) << c.name;
    if (plain) {
      // Both sides are optional, so a text that is read directly but refused as XML fails here
      // too.
      EXPECT_EQ(plain, xml) << c.name;
    }
    // Holds for every case, whichever path was taken, refusals included.
    EXPECT_EQ(engine::readPlistText(c.text.data(), c.text.size()), xml) << c.name;
  }
}

// A sheet cut at every length, and with each byte replaced by markup, reads as the XML
// document reads it (mostly not at all), never past its end.
TEST(PlistReaderTest, EveryCutAndEveryChangedByteReadsAsTheXmlDocument) {
  engine::LogCapture quiet;
  const std::string sheet = kSheet;
  // Runs up to and including the full size, so the empty text and the uncut sheet are covered as
  // well.
  for (size_t length = 0; length <= sheet.size(); ++length) {
    // A copy of exactly the cut length, so that a read past it is caught.
    const std::vector<char> cut(sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(length));
    // Pointer and size describe exactly the cut bytes with no terminator after them, unlike the
    // data of a string.
    EXPECT_EQ(engine::readPlistText(cut.data(), cut.size()),
              engine::readPlistXml(cut.data(), cut.size()))
        << length;
  }
  for (size_t at = 0; at < sheet.size(); ++at) {
    // These characters open, close or separate markup, so a single one can turn text into a tag or
    // break one. Where the sheet already has that character, the text stays unchanged and is
    // simply compared once more.
    for (const char c : {'<', '>', '/', '"', '&', ' '}) {
      std::string changed = sheet;
      changed[at] = c;
      // Nothing is said about which changes are refused, just that both readings agree; the
      // message gives the position and the character.
      EXPECT_EQ(engine::readPlistText(changed.data(), changed.size()),
                engine::readPlistXml(changed.data(), changed.size()))
          << at << " " << c;
    }
  }
}

// The sheets and particle files the development data writes are all of the plain form.
TEST(PlistReaderTest, EveryDictionaryFileOfTheDevelopmentDataReadsDirectly) {
  size_t files = 0;
  // The files come as pairs of path and text already in memory, and the path names the culprit on
  // failure.
  for (const auto& [path, text] : DevelopmentDictionaryFiles()) {
    const auto plain = engine::readPlainPlist(text);
    // A file that needs the XML reader fails the test even if it would be read correctly that way.
    ASSERT_TRUE(plain) << path;
    EXPECT_EQ(plain, engine::readPlistXml(text.data(), text.size())) << path;
    ++files;
  }
  // Keeps the test from passing on an empty or nearly empty list, where the loop would check
  // little or nothing.
  EXPECT_GT(files, 10u);
}

TEST(PlistReaderTest, GeometryTextForms) {
  // The values used here are exact in floating point, so plain equality works.
  EXPECT_EQ(engine::pointFromString("{3,-4.5}"), engine::Vec2(3, -4.5f));
  // Spaces inside the braces are allowed.
  EXPECT_EQ(engine::sizeFromString("{ 10 , 20 }"), engine::Size(10, 20));
  EXPECT_EQ(engine::rectFromString("{{1,2},{30,40}}"), engine::Rect(1, 2, 30, 40));
  // Each text must be refused both as a rectangle and as a point. They include missing numbers, a
  // missing brace, text after the end, letters, and two pairs without the outer braces.
  for (const char* bad : {"", "{1}", "{1,2", "{1,2}x", "{{1,2},{3}}", "{a,b}", "{1,2},{3,4}"}) {
    EXPECT_FALSE(engine::rectFromString(bad) || engine::pointFromString(bad)) << bad;
  }
}

}  // namespace
