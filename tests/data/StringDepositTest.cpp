/*
 * Loads string tables from XML built in the tests and checks which text ends up under which table,
 * id and slot of a CStringDeposit. loadBuffer feeds LoadFromBuffer, while tests that need a real
 * file write it to a TempDir and call LoadFromfile; the tests expect 1 for a load and 0 for a
 * refusal. Parameterized cases cover how table types map their nodes to ids and slots. The single
 * tests cover the rules around that, such as duplicate ids, stable pointers, refused documents,
 * white space and clearing. Each test builds its own deposit, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "data/StringDeposit.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TempDir.h"
#include "system/FileUtils.h"

namespace {

using test_support::element;
using test_support::entry;
using test_support::stringTableFile;
using test_support::XmlElement;

// The byte copy is gone when this returns, so the texts the tests read afterwards must not point
// into the buffer. For an empty string the length is 0 and the data pointer may be null.
int loadBuffer(CStringDeposit& deposit, const std::string& xml) {
  // Exactly the file's bytes, without a terminating zero.
  const std::vector<char> bytes(xml.begin(), xml.end());
  return deposit.LoadFromBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// The text of an entry's slot, "<none>" for a missing entry.
std::string text(const CStringDeposit& deposit, eXmlStringType type, uint32_t id, unsigned slot) {
  // A present entry with an unfilled slot gives an empty string, which the cases tell apart from a
  // missing entry.
  const CStringElement* element = deposit.getElement(type, id);
  return element ? element->GetText(slot) : "<none>";
}

// One text to look up after a load. The type is kept for each lookup because one file can fill two
// tables, as a campaign file also fills the mission table.
struct Expected {
  eXmlStringType type;
  uint32_t id;
  unsigned slot;
  std::string text;
};

// One input document and the lookups that must hold after it. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct LayoutCase {
  const char* name;
  int fileType;
  std::vector<XmlElement> entries;
  std::vector<Expected> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Builds the outer node of a two-level layout. Its id goes into the upper 16 bits of the key in
// the nation, node, mission and language cases: node 54 with inner index 1 is looked up as 54 <<
// 16 | 1.
XmlElement levels(const std::string& name, const std::string& idAttribute, long long id,
                  std::vector<XmlElement> inner) {
  XmlElement outer = element(name);
  outer.attribute(idAttribute, std::to_string(id));
  outer.children = std::move(inner);
  return outer;
}

// The expected slots spell out the mapping rules. Building text LEVEL_n lands in slot n + 2, so
// LEVEL_1 is in slot 3 and LEVEL_15 in slot 17, with SPECIAL after it in 18. Clan buildings end at
// LEVEL_11 in slot 13; LEVEL_12 leaves slot 14 empty. A battle command's index 3 | 2 << 8 | 1 <<
// 16 is the same number as the id 0x10203 it is looked up by.
const std::vector<LayoutCase>& layoutCases() {
  // In the text list a TEXT's INDEX picks the slot by its low eight bits: 262 - 256 = 6. Of two
  // texts with INDEX 1 the first stays. In the name list slots count from NAME by position,
  // whatever the later tags are called; the sixth text is dropped, and the text after an empty one
  // is not stored. A campaign with no mission node gets no entry at all.
  static const std::vector<LayoutCase> cases = {
      {"Common",
       eXmlString_Item,
       {entry("Index", 4, {{"NAME", "Medkit"}, {"DESCRIPTION", "Heals"}, {"SUBNAME", "x"}})},
       {{eXmlString_Item, 4, 0, "Medkit"},
        {eXmlString_Item, 4, 1, "Heals"},
        {eXmlString_Item, 4, 2, ""}}},
      {"WithSubName",
       eXmlString_BattleCommand,
       {entry("Index", 3 | 2 << 8 | 1 << 16,
              {{"SUBNAME", "hits twice"}, {"NAME", "Barrage"}, {"DESCRIPTION", "Fire"}})},
       {{eXmlString_BattleCommand, 0x10203, 0, "Barrage"},
        {eXmlString_BattleCommand, 0x10203, 1, "Fire"},
        {eXmlString_BattleCommand, 0x10203, 2, "hits twice"}}},
      {"NameOnly",
       eXmlString_UI,
       {entry("Index", 11, {{"NAME", "OK"}, {"DESCRIPTION", "not read"}}), entry("Index", 12, {})},
       {{eXmlString_UI, 11, 0, "OK"},
        {eXmlString_UI, 11, 1, ""},
        {eXmlString_UI, 12, 0, ""},
        {eXmlString_UI, 13, 0, "<none>"}}},
      {"BuildingLevels",
       eXmlString_Building,
       {entry("Index", 2,
              {{"NAME", "Armory"}, {"LEVEL_1", "L1"}, {"LEVEL_15", "L15"}, {"SPECIAL", "Sp"}})},
       {{eXmlString_Building, 2, 0, "Armory"},
        {eXmlString_Building, 2, 3, "L1"},
        {eXmlString_Building, 2, 17, "L15"},
        {eXmlString_Building, 2, 18, "Sp"},
        {eXmlString_Building, 2, 4, ""}}},
      {"ClanBuildingLevels",
       eXmlString_ClanBuilding,
       {entry("Index", 1,
              {{"NAME", "Depot"}, {"DESCRIPTION", "no"}, {"LEVEL_11", "L11"}, {"LEVEL_12", "no"}})},
       {{eXmlString_ClanBuilding, 1, 0, "Depot"},
        {eXmlString_ClanBuilding, 1, 1, ""},
        {eXmlString_ClanBuilding, 1, 13, "L11"},
        {eXmlString_ClanBuilding, 1, 14, ""}}},
      {"NationAndLevel",
       eXmlString_NationalBonus,
       {levels("NATION", "Index", 5,
               {entry("Index", 2, {{"NAME", "Tier 2"}, {"DESCRIPTION", "More"}}, "LEVEL")})},
       {{eXmlString_NationalBonus, 5 << 16 | 2, 0, "Tier 2"},
        {eXmlString_NationalBonus, 5 << 16 | 2, 1, "More"}}},
      {"NodeAndLevel",
       eXmlString_Achievement,
       {levels("NODE", "Index", 54,
               {entry("Index", 0, {{"NAME", "First"}}, "LEVEL"),
                entry("Index", 1, {{"NAME", "Second"}}, "LEVEL")})},
       {{eXmlString_Achievement, 54 << 16, 0, "First"},
        {eXmlString_Achievement, 54 << 16 | 1, 0, "Second"}}},
      {"CampaignWithMissions",
       eXmlString_Campaign,
       {levels("NODE", "CampaignIndex", 7,
               {element("NAME", "Normandy"),
                entry("MissionIndex", 3,
                      {{"NAME", "Beach"}, {"SUBNAME", "Dawn"}, {"DESCRIPTION", "Land"}})}),
        levels("NODE", "CampaignIndex", 8, {element("NAME", "not read")})},
       {{eXmlString_Campaign, 7, 0, "Normandy"},
        {eXmlString_Mission, 7 << 16 | 3, 0, "Beach"},
        {eXmlString_Mission, 7 << 16 | 3, 2, "Dawn"},
        {eXmlString_Mission, 7 << 16 | 3, 1, "Land"},
        {eXmlString_Campaign, 8, 0, "<none>"}}},
      {"TextList",
       eXmlString_Resource,
       {levels("NODE", "INDEX", 2,
               {element("TEXT", "Fuel").attribute("INDEX", "1"),
                element("TEXT", "Oil").attribute("INDEX", "1"),
                element("TEXT", "Fuel use").attribute("INDEX", "262"), element("TEXT", "no id")})},
       {{eXmlString_Resource, 2, 1, "Fuel"},
        {eXmlString_Resource, 2, 6, "Fuel use"},
        {eXmlString_Resource, 2, 0, ""}}},
      {"LanguageAndEntry",
       eXmlString_Language,
       {levels("NODE", "LanguageIndex", 2, {entry("Index", 1000, {{"NAME", "English"}})})},
       {{eXmlString_Language, 2 << 16 | 1000, 0, "English"}}},
      {"NameList",
       eXmlString_JointOperation,
       {entry("Index", 1,
              {{"TITLE", "not read"},
               {"NAME", "Op"},
               {"SUB", "Sub"},
               {"X", "Desc"},
               {"Y", "Care"},
               {"Z", "Goal"},
               {"W", "sixth"}}),
        entry("Index", 2, {{"NAME", "Op2"}, {"SUB", "Sub2"}, {"DESC", ""}, {"P", "after"}})},
       {{eXmlString_JointOperation, 1, 0, "Op"},
        {eXmlString_JointOperation, 1, 4, "Goal"},
        {eXmlString_JointOperation, 1, 5, ""},
        {eXmlString_JointOperation, 2, 1, "Sub2"},
        {eXmlString_JointOperation, 2, 2, ""},
        {eXmlString_JointOperation, 2, 3, ""}}},
  };
  return cases;
}

// Carries no fixture state; it only ties the layout cases to the test below.
class StringLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StringLayoutTest, EntriesLandInTheirSlots) {
  const LayoutCase& c = GetParam();
  CStringDeposit deposit;
  // Stops at a refused load, since the lookups below would only repeat that failure.
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(c.fileType, c.entries)), 1);
  // Looks up by the expected table, not by the file's type, because the two differ for missions.
  for (const Expected& e : c.expected) {
    EXPECT_EQ(text(deposit, e.type, e.id, e.slot), e.text)
        << "table " << e.type << " id " << e.id << " slot " << e.slot;
  }
}

// Names each test after its case instead of a running number, so a failing layout can be picked
// out with a filter.
INSTANTIATE_TEST_SUITE_P(AllLayouts, StringLayoutTest, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringDepositTest, FirstEntryOfAnIdWinsWithinAndAcrossFiles) {
  CStringDeposit deposit;
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(9, {entry("Index", 1, {{"NAME", "first"}}),
                                                    entry("Index", 1, {{"NAME", "second"}})})),
            1);
  // Loading adds to what the deposit holds: id 1 is taken already and keeps its text, while id 2
  // is new.
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(9, {entry("Index", 1, {{"NAME", "third"}}),
                                                    entry("Index", 2, {{"NAME", "new"}})})),
            1);
  EXPECT_EQ(text(deposit, eXmlString_UI, 1, 0), "first");
  EXPECT_EQ(text(deposit, eXmlString_UI, 2, 0), "new");
  // Duplicates are not counted: four entries were read, but only two ids exist.
  EXPECT_EQ(deposit.GetSize(eXmlString_UI), 2u);
}

// Tables grow while entries are handed out: what was handed out stays where it is.
TEST(StringDepositTest, EntriesAndTextsStayWhereTheyAreWhileOthersAreAdded) {
  CStringDeposit deposit;
  const std::string one = stringTableFile(eXmlString_UI, {entry("Index", 1, {{"NAME", "one"}})});
  ASSERT_EQ(loadBuffer(deposit, one), 1);
  const CStringElement* first = deposit.getElement(eXmlString_UI, 1);
  ASSERT_NE(first, nullptr);
  // Keeps the address of the text as well as that of the entry, since either could move on its own
  // when storage grows.
  const char* firstText = first->GetText(eStringElement_Name);
  // Round 0 adds ids 2 to 5001 and round 3 adds 15002 to 20001, so ids never overlap between
  // rounds.
  for (uint32_t round = 0; round < 4; ++round) {
    std::vector<XmlElement> entries;
    for (uint32_t n = 0; n < 5000; ++n) {
      // Text lengths run from 0 to 39, which mixes empty texts with longer ones.
      entries.push_back(entry("Index", 2 + round * 5000 + n, {{"NAME", std::string(n % 40, 'w')}}));
    }
    // A duplicate of the entry already handed out, which must neither replace nor move it.
    entries.push_back(entry("Index", 1, {{"NAME", "not this"}}));
    ASSERT_EQ(loadBuffer(deposit, stringTableFile(eXmlString_UI, entries)), 1);
  }
  // 4 rounds of 5000 new ids plus id 1; the duplicates add nothing.
  EXPECT_EQ(deposit.GetSize(eXmlString_UI), 20001u);
  EXPECT_EQ(deposit.getElement(eXmlString_UI, 1), first);
  // Compares addresses, not characters; the next line checks the characters.
  EXPECT_EQ(first->GetText(eStringElement_Name), firstText);
  EXPECT_STREQ(firstText, "one");
  // Id 20001 comes from round 3 with n = 4999. Since 5000 is a multiple of 40, 4999 % 40 and 19999
  // % 40 are both 39.
  EXPECT_EQ(text(deposit, eXmlString_UI, 20001, 0), std::string(19999 % 40, 'w'));
}

// Only the carriage return goes: "\r\n" leaves its line feed, and a lone "\r" leaves nothing in
// its place.
TEST(StringDepositTest, CarriageReturnsAreStripped) {
  test_support::TempDir folder;
  folder.write("system.xml", stringTableFile(8, {entry("Index", 1, {{"NAME", "a\r\nb\rc"}})}));
  CStringDeposit deposit;
  ASSERT_EQ(deposit.LoadFromfile(folder.path() + "/system.xml"), 1);
  EXPECT_EQ(text(deposit, eXmlString_System, 1, 0), "a\nbc");
}

TEST(StringDepositTest, EntriesWithoutUsableIdAndOtherNodesAreSkipped) {
  XmlElement noId = element("NODE");
  noId.texts({{"NAME", "no id"}});
  XmlElement badId = entry("Index", 0, {{"NAME", "bad"}});
  // Replaces the numeric id with a word, so the attribute is there but cannot be read as a number.
  badId.attributes[0].second = "twelve";
  XmlElement first = entry("Index", 1, {{"NAME", "one"}});
  CStringDeposit deposit;
  std::string xml = stringTableFile(
      9, {noId, badId, first, element("OTHER"), entry("Index", 3, {{"NAME", "three"}}, "ANY")});
  // Puts a comment and loose text between the entries, so the loader has to step over nodes that
  // are not elements.
  xml.insert(xml.find("<OTHER>"), "<!-- a comment -->text between");
  ASSERT_EQ(loadBuffer(deposit, xml), 1);
  // Ids 1 and 3 remain. The entry tagged ANY loads, so what decides is a usable id and not the tag
  // name.
  EXPECT_EQ(deposit.GetSize(eXmlString_UI), 2u);
  EXPECT_EQ(text(deposit, eXmlString_UI, 1, 0), "one");
  EXPECT_EQ(text(deposit, eXmlString_UI, 3, 0), "three");
}

// A campaign node is identified by CampaignIndex, so one with a plain Index is skipped. The
// document itself is still accepted, hence the result 1 with both tables empty.
TEST(StringDepositTest, CampaignWithoutIndexLoadsNothing) {
  CStringDeposit deposit;
  EXPECT_EQ(loadBuffer(deposit, stringTableFile(5, {entry("Index", 7, {{"NAME", "x"}})})), 1);
  EXPECT_EQ(deposit.GetSize(eXmlString_Campaign), 0u);
  EXPECT_EQ(deposit.GetSize(eXmlString_Mission), 0u);
}

TEST(StringDepositTest, RefusedDocumentsLoadNothing) {
  const std::string good = stringTableFile(9, {entry("Index", 1, {{"NAME", "x"}})});
  // The length 8 covers exactly TYPE="9" with its quotes. Were that text not found, replace would
  // throw rather than leave the document unchanged.
  const std::string withoutTypeValue = [&] {
    std::string xml = good;
    xml.replace(xml.find("TYPE=\"9\""), 8, "TYPE=\"ui\"");
    return xml;
  }();
  // The first group is well-formed but names a type that is not loadable or not a number; the next
  // lacks a required element or attribute; the last is not complete XML.
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"type 6", stringTableFile(6, {entry("MissionIndex", 1, {{"NAME", "x"}})})},
      {"type 11", stringTableFile(11, {entry("Index", 1, {{"NAME", "x"}})})},
      {"type 19", stringTableFile(19, {entry("Index", 1, {{"NAME", "x"}})})},
      {"negative type", stringTableFile(-1, {entry("Index", 1, {{"NAME", "x"}})})},
      {"type not an integer", withoutTypeValue},
      {"no XML_ROOT", "<ROOT><HEADER TYPE=\"9\"/><DATA/></ROOT>"},
      {"no HEADER", "<XML_ROOT><DATA><NODE Index=\"1\"/></DATA></XML_ROOT>"},
      {"no TYPE", "<XML_ROOT><HEADER/><DATA><NODE Index=\"1\"/></DATA></XML_ROOT>"},
      {"no DATA", "<XML_ROOT><HEADER TYPE=\"9\"/></XML_ROOT>"},
      {"not XML", "<XML_ROOT><HEADER TYPE=\"9\"><DATA></XML_ROOT>"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh deposit for each case keeps entries from one document out of the next one's check.
    CStringDeposit deposit;
    EXPECT_EQ(loadBuffer(deposit, c.xml), 0);
    // Goes through all tables, since a refused document must not leave entries in a table other
    // than its own either.
    for (int type = 0; type < eXmlString_Count; ++type) {
      EXPECT_EQ(deposit.GetSize(eXmlStringType(type)), 0u);
    }
  }
}

TEST(StringDepositTest, BufferIsParsedByLengthNotByTerminator) {
  CStringDeposit deposit;
  const std::string xml = stringTableFile(9, {entry("Index", 1, {{"NAME", "x"}})});
  // The tail makes the text malformed, but only for a parser that reads beyond the length it was
  // given.
  const std::string padded = xml + "<unclosed";
  EXPECT_EQ(deposit.LoadFromBuffer(padded.data(), unsigned(xml.size())), 1);
  EXPECT_EQ(deposit.LoadFromBuffer(padded.data(), unsigned(padded.size())), 0);
}

// A buffer has its runs of white space collapsed and its ends trimmed, while a file keeps them.
TEST(StringDepositTest, WhiteSpaceModeBelongsToEachDocument) {
  test_support::TempDir folder;
  const std::string spaced = "  two  spaces\n next line ";
  folder.write("ui.xml", stringTableFile(9, {entry("Index", 1, {{"NAME", spaced}})}));
  const std::string packaged = stringTableFile(9, {entry("Index", 2, {{"NAME", spaced}})});
  CStringDeposit deposit;
  // The order matters: buffer, file, buffer. The last load would show a mode left behind by the
  // file load.
  ASSERT_EQ(loadBuffer(deposit, packaged), 1);
  ASSERT_EQ(deposit.LoadFromfile(folder.path() + "/ui.xml"), 1);
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(9, {entry("Index", 3, {{"NAME", spaced}})})), 1);
  EXPECT_EQ(text(deposit, eXmlString_UI, 1, 0), spaced) << "downloaded files keep white space";
  EXPECT_EQ(text(deposit, eXmlString_UI, 2, 0), "two spaces next line");
  EXPECT_EQ(text(deposit, eXmlString_UI, 3, 0), "two spaces next line")
      << "a file load does not change how later buffers parse";
  EXPECT_EQ(deposit.LoadFromfile(folder.path() + "/missing.xml"), 0);
}

TEST(StringDepositTest, ClearEmptiesEveryTable) {
  CStringDeposit deposit;
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(12, {entry("Index", 1, {{"NAME", "x"}})})), 1);
  deposit.Clear();
  EXPECT_EQ(deposit.getElement(eXmlString_Item, 1), nullptr);
  // A type outside the tables is answered with null and size 0, the same as an empty table.
  EXPECT_EQ(deposit.getElement(eXmlStringType(40), 1), nullptr);
  EXPECT_EQ(deposit.GetSize(eXmlStringType(40)), 0u);
}

TEST(StringDepositTest, ClearingOneTableLetsItsIdsLoadAnewAndKeepsTheOthers) {
  CStringDeposit deposit;
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(9, {entry("Index", 1, {{"NAME", "old"}})})), 1);
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(8, {entry("Index", 1, {{"NAME", "system"}})})), 1);
  // Without this the later load would keep "old", because the first entry of an id wins.
  deposit.Clear(eXmlString_UI);
  deposit.Clear(eXmlStringType(40));  // out of range: nothing
  ASSERT_EQ(loadBuffer(deposit, stringTableFile(9, {entry("Index", 1, {{"NAME", "new"}})})), 1);
  EXPECT_EQ(text(deposit, eXmlString_UI, 1, 0), "new");
  // The system table uses the same id 1, so clearing by id rather than by table would show here.
  EXPECT_EQ(text(deposit, eXmlString_System, 1, 0), "system");
}

}  // namespace
