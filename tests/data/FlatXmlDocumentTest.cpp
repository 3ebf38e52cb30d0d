/*
 * Checks that CFlatXmlDocument reads XML as TinyXML-2 does, over hand-written edge cases,
 * generated string files and damaged copies of them. Most tests go through DifferenceFromTinyXml,
 * which returns an empty string when both agree, and run it with white space kept and condensed.
 * One test also pins literal texts, and the last compares whole string tables filled through
 * CStringDeposit. Expected results are mostly not written down: TinyXML-2's reading is the
 * expectation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/FlatXmlDocument.h"
#include "data/StringDeposit.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "fuzz/StringTreeOracle.h"

namespace {

using fuzz_targets::CTinyXmlTree;
using fuzz_targets::DifferenceFromTinyXml;
using fuzz_targets::TablesDifference;

// Puts data in unescaped, so broken markup reaches the parser as written. The type number in the
// header tells the deposit which string table the entries belong to.
std::string Table(int type, const std::string& data) {
  return "<XML_ROOT><HEADER TYPE=\"" + std::to_string(type) + "\"/><DATA>" + data +
         "</DATA></XML_ROOT>";
}

std::string Ui(const std::string& nodes) { return Table(eXmlString_UI, nodes); }

// count UI entries with the ids first, first + step, …, each named by its text.
std::string ManyEntries(int count, uint32_t first, uint32_t step, const std::string& text) {
  // Ids are computed in uint32_t, where wrapping is defined, and printed as int. Starting at
  // uint32_t(-150) with step 1, 300 entries run from -150 to 149. A step of 65536 from 7 gives 7,
  // 65543, 131079 and so on, which all share their low 16 bits.
  std::string nodes;
  for (int n = 0; n < count; ++n) {
    nodes += "<NODE Index=\"" + std::to_string(int(first + uint32_t(n) * step)) + "\"><NAME>" +
             text + std::to_string(n) + "</NAME></NODE>";
  }
  return Ui(nodes);
}

// Opens depth elements around a single x and closes them all again, so the result is well formed
// at any depth.
std::string Nested(int depth) {
  std::string xml;
  for (int n = 0; n < depth; ++n) xml += "<a>";
  xml += "x";
  for (int n = 0; n < depth; ++n) xml += "</a>";
  return xml;
}

struct Document {
  // Becomes the last part of the test's name, so it must be unique in the list and made of letters
  // and digits only.
  const char* name;
  std::string xml;
};

// GoogleTest finds this by argument-dependent lookup and prints the name alone; otherwise a
// failure could dump a document of more than a million characters.
void PrintTo(const Document& d, std::ostream* os) { *os << d.name; }

// Documents at the edges of TinyXML-2's rules, each read by both in both white-space modes.
const std::vector<Document>& EdgeDocuments() {
  // Built on the first call and then kept. Many documents are malformed on purpose, and both
  // readers must then agree on that too. Strings with a zero byte are given an explicit length,
  // because the constructor from a plain literal would stop at the zero. That length must be kept
  // in step with the text: the document in ZeroByteInside has eight characters, the zero byte and
  // one more character, hence 10.
  static const std::vector<Document> documents = {
      {"Entities", Ui("<NODE Index=\"1\"><NAME>&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;</NAME>"
                      "</NODE>")},
      {"UnknownEntityAfterADecodedOne", Ui("<NODE Index=\"1\"><NAME>&amp;&x;y &lt;&zz;&#65;&q"
                                           "</NAME></NODE>")},
      {"UnfinishedEntities", Ui("<NODE Index=\"1\"><NAME>a&amp b&#65 c&#x41 d&#</NAME></NODE>")},
      {"NumericReferences", Ui("<NODE Index=\"1\"><NAME>&#65;&#x42;&#X43;&#x1F600;&#233;&#xe9;"
                               "&#x;&#;&#12a;</NAME></NODE>")},
      {"ZeroReferencesEndTheText", Ui("<NODE Index=\"1\"><NAME>ab&#0;cd</NAME></NODE>"
                                      "<NODE Index=\"2\"><NAME>&#x0;cd</NAME></NODE>"
                                      "<NODE Index=\"3\"><NAME>x&#000;</NAME></NODE>")},
      {"ReferencesToNoCharacter", Ui("<NODE Index=\"1\"><NAME>a&#4294967296;b&#xD800;c&#1114112;"
                                     "d&#x200000;e&#99999999999999999999;f</NAME></NODE>")},
      {"ReferencesToWhiteSpace", Ui("<NODE Index=\"1\"><NAME> &#32; a&#9;&#10; b &#13;</NAME>"
                                    "</NODE>")},
      {"LineEnds", Ui("<NODE Index=\"1\"><NAME>a\r\nb\n\rc\rd\n\ne\r\r</NAME></NODE>")},
      {"WhiteSpaceRuns", Ui("<NODE Index=\"1\"><NAME>  two\t\twords \n</NAME></NODE>"
                            "<NODE Index=\"2\"><NAME>   </NAME></NODE>"
                            "<NODE Index=\"3\"><NAME>\xc2\xa0x\xc2\xa0</NAME></NODE>")},
      {"CData", Ui("<NODE Index=\"1\"><NAME><![CDATA[ <b>&amp;\r\n ]]></NAME></NODE>"
                   "<NODE Index=\"2\"><NAME><![CDATA[]]>after</NAME></NODE>")},
      {"CommentsBeforeTheText", Ui("<NODE Index=\"1\"><NAME><!--c--><!--d-->text</NAME></NODE>"
                                   "<NODE Index=\"2\"><NAME>a<!--c-->b</NAME></NODE>")},
      {"FirstChildNotText", Ui("<NODE Index=\"1\"><NAME><b>x</b>after</NAME></NODE>"
                               "<NODE Index=\"2\"><NAME><?p x?>t</NAME></NODE>"
                               "<NODE Index=\"3\"><NAME><!DOCTYPE x>t</NAME></NODE>")},
      {"FirstChildByName", Ui("<NODE Index=\"1\"><DESCRIPTION>d</DESCRIPTION><NAME>one</NAME>"
                              "<NAME>two</NAME></NODE>")},
      {"EntriesStartAtTheFirstNode", Ui("<X Index=\"9\"/><NODE Index=\"1\"/><X Index=\"2\">"
                                        "<NAME>x</NAME></X>text<!--c--><NODE Index=\"1\"/>")},
      {"FirstEntryWins", Ui("<NODE Index=\"1\"><NAME>first</NAME></NODE>"
                            "<NODE Index=\"1\"><NAME>second</NAME></NODE>")},
      {"Ids", Ui("<NODE Index=\"0x1A\"/><NODE Index=\" 12\"/><NODE Index=\"13abc\"/>"
                 "<NODE Index=\"-4\"/><NODE Index=\"99999999999\"/><NODE Index=\"abc\"/>"
                 "<NODE Index=\"&#49;&#52;\"/><NODE Index=''/><NODE Index='0X1b'/>"
                 "<NODE Index=\"+15\"/><NODE INDEX=\"16\"/>")},
      {"AttributeQuotesAndSpacing", Ui("<NODE  Index = '1' a=\"'\" b='\"'><NAME>x</NAME></NODE>"
                                       "<NODE Index=\"2\"c=\"3\"/>")},
      {"DuplicateAttribute", Ui("<NODE Index=\"1\" Index=\"2\"/>")},
      {"AttributeWithoutValue", Ui("<NODE Index/>")},
      {"AttributeUnquoted", Ui("<NODE Index=1/>")},
      {"AttributeUnfinished", "<a b=\"1"},
      {"EndTagWithAttributes", "<a>x</a b=\"1\">"},
      {"EndTagSelfClosed", "</a/><a>k</a>"},
      {"TopLevelEndTagEndsTheDocument", Ui("") + "</junk> <<<>>> &"},
      {"TrailingText", Ui("") + "text"},
      {"TrailingAngle", Ui("") + "text<"},
      {"TwoRoots", "<XML_ROOT><HEADER TYPE=\"9\"/></XML_ROOT>" + Ui("<NODE Index=\"1\"/>")},
      {"DataBeforeHeader",
       "<XML_ROOT><DATA><NODE Index=\"1\"><NAME>x</NAME></NODE></DATA>"
       "<HEADER TYPE=\"9\"/></XML_ROOT>"},
      {"MismatchedEndTag", "<XML_ROOT><DATA></XML_ROOT></DATA>"},
      {"UnclosedRoot", "<XML_ROOT><HEADER TYPE=\"9\"/><DATA>"},
      {"OpenTagAtTheEnd", "<a>"},
      {"SpaceInTags", "< a >x</ a >"},
      {"BadNames", "<1a/>"},
      {"NameCharacters", "<_a.b-c:d\xc3\xa9>x</_a.b-c:d\xc3\xa9>"},
      {"Declarations", "<?xml version=\"1.0\"?><?second?>" + Ui("<NODE Index=\"1\"/>")},
      {"DeclarationAfterAComment", "<!--c--><?xml version=\"1.0\"?><a/>"},
      {"DeclarationInside", "<a><?xml?></a>"},
      {"DeclarationAfterAnElement", "<a/><?xml?>"},
      {"Doctype", "<!DOCTYPE x [ <!ENTITY e \"v\"> ]><a>&e;</a>"},
      {"UnfinishedComment", "<a><!-- x</a>"},
      {"UnfinishedCData", "<a><![CDATA[ x</a>"},
      {"UnfinishedDeclaration", "<?xml "},
      {"ByteOrderMark", "\xef\xbb\xbf" + Ui("<NODE Index=\"1\"><NAME>x</NAME></NODE>")},
      {"ByteOrderMarkAfterSpace", "  \xef\xbb\xbf<a/>"},
      {"ByteOrderMarkTwice", "\xef\xbb\xbf\xef\xbb\xbf<a/>"},
      {"OnlyWhiteSpace", " \r\n\t "},
      {"OnlyAByteOrderMark", "\xef\xbb\xbf"},
      {"Empty", ""},
      {"ZeroByteInside", std::string("<a>x</a>\0<", 10)},
      {"ZeroByteFirst", std::string("\0<a/>", 5)},
      {"ZeroByteInAText", Ui(std::string("<NODE Index=\"1\"><NAME>x\0y</NAME></NODE>", 39))},
      {"NestedLimitBelow", Nested(98)},
      {"NestedLimit", Nested(99)},
      {"TextAtTheTop", "text<a>x</a>"},
      {"VerticalTabAndFormFeed", "\v\f<a>\v x \f</a>"},
      {"Campaign", Table(eXmlString_Campaign,
                         "<NODE CampaignIndex=\"3\"><NAME> Camp </NAME><NODE MissionIndex=\"1\">"
                         "<NAME>m</NAME><SUBNAME>s</SUBNAME><DESCRIPTION>d</DESCRIPTION></NODE>"
                         "<NODE MissionIndex=\"x\"/><X MissionIndex=\"2\"><NAME>n</NAME></X>"
                         "</NODE>")},
      {"TextList", Table(eXmlString_Resource,
                         "<NODE INDEX=\"5\"><TEXT INDEX=\"2\">two</TEXT><TEXT INDEX=\"2\">again"
                         "</TEXT><TEXT INDEX=\"300\">wide</TEXT><TEXT>none</TEXT></NODE>")},
      {"NameList", Table(eXmlString_JointOperation,
                         "<NODE Index=\"1\"><NAME>a</NAME><X>b</X><NAME/><NAME>c</NAME></NODE>"
                         "<NODE Index=\"2\"><NAME>1</NAME><NAME>2</NAME><NAME>3</NAME><NAME>4"
                         "</NAME><NAME>5</NAME><NAME>6</NAME></NODE>")},
      {"Nations", Table(eXmlString_NationalBonus,
                        "<NATION Index=\"2\"><LEVEL Index=\"3\"><NAME>n</NAME><DESCRIPTION>d"
                        "</DESCRIPTION></LEVEL></NATION><NATION><LEVEL Index=\"1\"/></NATION>")},
      {"TypeOutOfRange", Table(19, "<NODE Index=\"1\"><NAME>x</NAME></NODE>")},
      {"TypeNotRead", Table(eXmlString_Mission, "<NODE Index=\"1\"><NAME>x</NAME></NODE>")},
      {"PlainTextsBesideDecodedOnes",
       Table(eXmlString_Item, "<NODE Index=\"1\"><NAME>plain</NAME><DESCRIPTION>a&amp;b"
                              "</DESCRIPTION></NODE><NODE Index=\"2\"><NAME>x&#65;</NAME>"
                              "<DESCRIPTION>plain too</DESCRIPTION></NODE>")},
      {"TextsEndingAtOtherMarkup",
       Ui("<NODE Index=\"1\"><NAME>ab<![CDATA[cd]]>ef<!--g--></NAME></NODE>"
          "<NODE Index=\"2\"><NAME><![CDATA[cd]]>ef</NAME></NODE>"
          "<NODE Index=\"3\"><NAME>ab<?p?></NAME></NODE>"
          "<NODE Index=\"4\" a=\"5\" b='6'><NAME>ab</NAME></NODE>")},
      {"SingleSpacesAndTheirNeighbours",
       Ui("<NODE Index=\"1\"><NAME>a b c</NAME></NODE><NODE Index=\"2\"><NAME> a</NAME></NODE>"
          "<NODE Index=\"3\"><NAME>a </NAME></NODE><NODE Index=\"4\"><NAME>a  b</NAME></NODE>"
          "<NODE Index=\"5\"><NAME>a\tb</NAME></NODE><NODE Index=\"6\"><NAME>a \tb</NAME></NODE>"
          "<NODE Index=\"7\"><NAME> </NAME></NODE><NODE Index=\"8\"><NAME>a\vb</NAME></NODE>")},
      {"SpacesInAttributeValues", Ui("<NODE Index=\"1 \"/><NODE Index=\"  2\"/>"
                                     "<NODE Index=\"3\n\"/><NODE Index=\"4\r\"/>")},
      {"LongTexts", Ui("<NODE Index=\"1\"><NAME>" + std::string(70000, 'x') + "</NAME></NODE>"
                       "<NODE Index=\"2\"><NAME>" + std::string(1500000, 'y') + "</NAME></NODE>"
                       "<NODE Index=\"3\"><NAME>" + std::string(5000, ' ') + "z" +
                       std::string(5000, ' ') + "</NAME></NODE>")},
      {"ManyEntries", ManyEntries(20000, 0, 1, "text ")},
      {"ManyEntriesSharingTheirLowBits", ManyEntries(3000, 7, 65536, "t")},
      {"ManyEntriesAtTheEndsOfTheIds", ManyEntries(300, uint32_t(-150), 1, "e")},
      {"TypeHexadecimal",
       "<XML_ROOT><HEADER TYPE=\"0x9\"/><DATA><NODE Index=\"1\"><NAME>x"
       "</NAME></NODE></DATA></XML_ROOT>"},
  };
  return documents;
}

// Adds nothing to the base class; it only names the suite and fixes its parameter type.
class EdgeDocument : public testing::TestWithParam<Document> {};

TEST_P(EdgeDocument, ReadsAsTinyXmlReadsIt) {
  const std::string& xml = GetParam().xml;
  // Uses EXPECT, so a difference in one white-space mode does not hide the result of the other.
  for (const bool collapse : {false, true}) {
    // Passes a pointer and a size instead of a C string, so that zero bytes inside a document
    // reach both readers.
    EXPECT_EQ(DifferenceFromTinyXml(xml.data(), xml.size(), collapse), "")
        << (collapse ? "condensed" : "kept") << " white space";
  }
}

// The name function replaces the numeric index, so a test can be picked by its document, as in
// FlatXmlDocument/EdgeDocument.ReadsAsTinyXmlReadsIt/CData.
INSTANTIATE_TEST_SUITE_P(FlatXmlDocument, EdgeDocument, testing::ValuesIn(EdgeDocuments()),
                         [](const auto& info) { return std::string(info.param.name); });

// A few of the documents above with what TinyXML-2 gives, so that the oracle itself is known
// to reach these rules.
TEST(FlatXmlDocument, GivesTinyXmlsTextsAtItsQuirks) {
  struct Case {
    const char* xml;
    const char* text;  // of the first element a; null for none
  };
  // TinyXML-2 decodes in place and steps over the ampersand of an unknown entity without writing,
  // so the byte already there remains. In the first case the decoded ampersand fills byte 0, byte
  // 1 still holds the a of amp, and x;y follows, giving &ax;y. A reference to character zero ends
  // the text, and an end tag at the top level ends the document, which is why the k is never
  // found.
  const Case cases[] = {
      {"<a>&amp;&x;y</a>", "&ax;y"}, {"<a>&lt;&zz;&#65;&q</a>", "<lzz;Azq"},
      {"<a><!--c-->hi</a>", "hi"},   {"<a>ab&#0;cd</a>", "ab"},
      {"</a/><a>k</a>", nullptr},    {"<a>x</a></b>junk", "x"},
  };
  for (const Case& c : cases) {
    CFlatXmlDocument flat;
    // Parsing must succeed even for the cases with junk after the end or with no element at all.
    ASSERT_TRUE(flat.Parse(c.xml, std::strlen(c.xml), CFlatXmlDocument::Whitespace::Preserve))
        << c.xml;
    // When the document has no element a, Text must accept the empty result of the search and give
    // null.
    const char* text = flat.Text(flat.FirstChildElement(flat.Document(), "a"));
    // Null is mapped to a marker on both sides, since a std::string cannot be built from a null
    // pointer. The marker also keeps a missing text apart from an empty one.
    EXPECT_EQ(text ? std::string(text) : "<null>", c.text ? c.text : "<null>") << c.xml;
    EXPECT_EQ(DifferenceFromTinyXml(c.xml, std::strlen(c.xml), false), "") << c.xml;
  }
}

// Binary mode keeps carriage returns as they are in the file; the white-space handling under test
// depends on them. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every string file of the development data set and the packaged language files.
std::vector<std::string> RealDocuments() {
  // The directories are local to this function, so the files are read into strings before it
  // returns.
  test_support::TempDir writable;
  test_support::TempDir assets;
  test_support::writeGameDataSet(writable, {.texts = 40});
  test_support::writePackagedStrings(assets);
  std::vector<std::string> documents;
  for (const std::string& folder : {writable.path(), assets.path()}) {
    // The iteration order is unspecified, so callers must not rely on the order of the documents.
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
      if (file.path().extension() == ".xml") documents.push_back(ReadFile(file.path()));
    }
  }
  return documents;
}

TEST(FlatXmlDocument, ReadsEveryRealStringFileAsTinyXml) {
  const std::vector<std::string> documents = RealDocuments();
  // Without a minimum, the loop below would pass on an empty list.
  ASSERT_GT(documents.size(), 20u);
  for (const std::string& xml : documents) {
    for (const bool collapse : {false, true}) {
      // Stops at the first difference, because the message prints the whole file.
      ASSERT_EQ(DifferenceFromTinyXml(xml.data(), xml.size(), collapse), "") << xml;
    }
  }
}

// One real file of each table type, cut short and with single bytes replaced by markup at many
// places.
TEST(FlatXmlDocument, ReadsMutatedRealStringFilesAsTinyXml) {
  // A char array and not a string literal, so sizeof gives exactly the 16 listed bytes, the zero
  // byte among them.
  const char kReplacements[] = {'<', '>', '/', '&', '"', '\'', '!',  '?',
                                '-', ']', '#', ';', ' ', '\r', '\0', 'x'};
  std::map<std::string, std::string> byType;
  for (const std::string& xml : RealDocuments()) {
    const size_t type = xml.find("TYPE=");
    // Ten characters from TYPE= are enough for a quoted two-digit number, which takes nine.
    // emplace does not overwrite, so the first file seen for each type is the one that is kept.
    byType.emplace(xml.substr(type, type == std::string::npos ? 0 : 10), xml);
  }
  ASSERT_GT(byType.size(), 12u);
  int documents = 0;
  for (const auto& [type, xml] : byType) {
    // Gives at most 61 positions in a file of any size: 6100 bytes make a stride of 101 and
    // positions 0 to 6060. The added 1 keeps the stride above zero for files shorter than 61
    // bytes, where the loop would never end.
    const size_t stride = xml.size() / 61 + 1;
    for (size_t at = 0; at < xml.size(); at += stride) {
      for (const bool collapse : {false, true}) {
        // Reads just the first at bytes, beginning with none. The rest of the file still follows
        // in memory, so a reader that ignored the given size would see it and differ.
        ASSERT_EQ(DifferenceFromTinyXml(xml.data(), at, collapse), "") << xml.substr(0, at);
        // Tries four of the 16 bytes at each position, chosen by the position itself: at 5 it
        // takes entries 1, 5, 9 and 13. This keeps the run short while neighbouring positions get
        // different bytes.
        for (size_t r = at % 4; r < sizeof kReplacements; r += 4) {
          // Starts from the intact file each time, so the changes do not add up.
          std::string mutated = xml;
          mutated[at] = kReplacements[r];
          ASSERT_EQ(DifferenceFromTinyXml(mutated.data(), mutated.size(), collapse), "") << mutated;
          ++documents;
        }
      }
    }
  }
  // Guards against a loop that quietly covers too little. Thirteen types with 61 positions, two
  // modes and four bytes would give 6344 documents; the cut files are not counted.
  EXPECT_GT(documents, 5000);
}

// Through the deposit's own entry points: a downloaded file keeps its white space, packaged
// text is condensed, and both give TinyXML-2's tables.
TEST(FlatXmlDocument, DepositLoadsGiveTinyXmlsTables) {
  // Combines what the two modes treat differently, runs of spaces and a line end, with an unknown
  // entity after a decoded one and a CDATA section.
  const std::string xml =
      Ui("<NODE Index=\"1\"><NAME>  a \r\n b &amp;&x; </NAME></NODE><NODE Index=\"2\"><NAME>"
         "<![CDATA[ c ]]></NAME></NODE>");
  test_support::TempDir folder;
  folder.write("ui.xml", xml);
  for (const bool collapse : {false, true}) {
    CStringDeposit deposit;
    // The entry point decides the mode: the buffer load condenses white space and the file load
    // keeps it. The oracle below must be built with the same flag.
    ASSERT_EQ(collapse ? deposit.LoadFromBuffer(xml.data(), unsigned(xml.size()))
                       : deposit.LoadFromfile(folder.path() + "/ui.xml"),
              1);
    CTinyXmlTree oracle(collapse);
    ASSERT_TRUE(oracle.Parse(xml.data(), xml.size()));
    CStringDeposit oracleTables;
    // The oracle's tree goes through the deposit's own table code, so a difference between the
    // tables can only come from reading the XML.
    ASSERT_EQ(oracleTables.XmlDocumentLoad(oracle), 1);
    EXPECT_EQ(TablesDifference(deposit, oracleTables), "");
    // Two empty deposits would compare equal as well, so the number of loaded entries is checked
    // separately.
    EXPECT_EQ(deposit.GetSize(eXmlString_UI), 2u);
  }
}

}  // namespace
