/*
 * Feeds tutorial XML built in memory to CTutorialScripts and checks what remains after loading:
 * tutorials with their nodes, the deposit of texts, and the message boxes shown. The tests
 * assemble XmlElement trees, often damage one part, and pass the written text through Load before
 * querying the scripts. Faults fall into two groups: a bad tutorial or text is dropped while Load
 * still succeeds, whereas a bad document makes Load fail and leaves nothing behind. Message boxes
 * add up across loads, so their count and order are part of what is checked. The end covers the
 * word-to-enum functions and the fuzz seeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devserver/TutorialScriptWriter.h"
#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"
#include "tutorial/TutorialScripts.h"

namespace {

using test_support::TextList;
using test_support::tutorialNode;
using test_support::tutorialScript;
using test_support::XmlElement;

// Id 300 does not fit a byte: cut to its low byte it would become 44, an id that has no text here.
const test_support::TutorialTexts kTexts = {{1, "Welcome"}, {2, "Tap here"}, {300, "Far text"}};

class ScriptLoaderTest : public ::testing::Test {
 protected:
  // Message boxes outlive the fixture, so they are cleared before each test, for a correct count,
  // and again after it, to leave none to later tests.
  ScriptLoaderTest() { engine::clearMessageBoxes(); }
  ~ScriptLoaderTest() override { engine::clearMessageBoxes(); }

  // The content comes from memory together with its length. The path opens nothing here, but it
  // can turn up in a message text, as DocumentFaultsLeaveNoScripts shows.
  bool Load(const std::string& file) {
    return scripts.Load(file.data(), file.size(), "/assets/tutorial/tutorial_01.xml");
  }
  // A good tutorial on either side of the one under test.
  bool LoadAround(XmlElement middle) {
    // Ids 1 and 9 are taken by the neighbours. Finding 9 afterwards proves that the loader went on
    // past the faulty tutorial instead of stopping there.
    return Load(test_support::tutorialFile(
        kTexts, {tutorialScript(1, {test_support::textNode(1, 1)}), std::move(middle),
                 tutorialScript(9, {tutorialNode(1, "finish", false)})}));
  }

  engine::LogCapture log;
  CTutorialScripts scripts;
};

// One faulty node with the exact box it must cause. The node becomes part of tutorial 5 and has id
// 3, which is why these numbers recur in the expected texts.
struct Malformed {
  const char* name;
  XmlElement node;
  const char* text;  // "" for no message box
  const char* title;
};

TEST_F(ScriptLoaderTest, EachMalformedNodeDropsOnlyItsTutorialWithItsMessage) {
  auto node = [](const char* type, const TextList& children) {
    return tutorialNode(3, type, false, children);
  };
  XmlElement noId = tutorialNode(3, "finish", false);
  // Attributes are removed by position, which relies on tutorialNode writing them in the order id,
  // type, hasnext. If that order changes, these cases would damage the wrong attribute.
  noId.attributes.erase(noId.attributes.begin());
  XmlElement noType = tutorialNode(3, "finish", false);
  noType.attributes.erase(noType.attributes.begin() + 1);
  XmlElement noHasnext = tutorialNode(3, "finish", false);
  noHasnext.attributes.pop_back();
  XmlElement badHasnext = tutorialNode(3, "finish", false);
  badHasnext.attributes.back().second = "maybe";
  // A complete and valid set of children for a text node. Each text case below spoils just one of
  // them, so the message can only come from that child.
  const TextList text = {{"adjustant", "true"}, {"facial", "2"}, {"textid", "1"}, {"combine", "none"}};
  // Takes the list by value, so the shared one stays valid for the next case. A name that is not
  // in the list changes nothing, and the node would then load without a fault.
  auto with = [](TextList list, const std::string& name, const std::string& value) {
    for (auto& [key, v] : list) {
      if (key == name) v = value;
    }
    return list;
  };
  // A missing child gives "Cannot found Child", and an unreadable one gives "Invalid data" with
  // the value quoted; adjustant has a wording of its own. Numbers too large for their field are
  // chosen so that wrapping would make them look good: 65836 - 65536 = 300 is an existing text,
  // 258 - 256 = 2 a facial that is otherwise accepted, and 65573 - 65536 = 37 a target used
  // elsewhere. The value nan can be parsed as a float, yet it is refused because it is not finite.
  const std::vector<Malformed> cases = {
      {"no id", noId, "Cannot found attribute id", "<node> error"},
      {"no type", noType, "Cannot found attribute type id=3 <tutorial id=5>", "<node> error"},
      {"unknown type", node("jump", {}), "Invalid attribute - id=3 type=jump <tutorial id=5>", "<node> error"},
      {"no hasnext", noHasnext, "Cannot found attribute hasnext id=3 <tutorial id=5>", "<node> error"},
      {"hasnext not bool", badHasnext, "Cannot found attribute hasnext id=3 <tutorial id=5>", "<node> error"},
      {"touch without time", node("touch", {}), "Cannot found Child <time> <tutorial id=5><node id=3>", "<node> error"},
      {"time unreadable", node("touch", {{"time", "soon"}}), "Invalid data <time>soon</time> <tutorial id=5><node id=3>", "<node> error"},
      {"time not finite", node("touch", {{"time", "nan"}}), "Invalid data <time>nan</time> <tutorial id=5><node id=3>", "<node> error"},
      {"adjustant", node("text", with(text, "adjustant", "yes")), "<adjustant> is empty!!! <tutorial id=5><node id=3>", "<node> error"},
      {"facial", node("text", with(text, "facial", "sad")), "Invalid data <facial>sad</facial> <tutorial id=5><node id=3>", "<node> error"},
      {"combine merge", node("text", with(text, "combine", "merge")), "Invalid data <combine>merge</combine> <tutorial id=5><node id=3>", "<node> error"},
      {"textid names no text", node("text", with(text, "textid", "44")), "Invalid data <textid>44</textid> <tutorial id=5><node id=3>", "<node> error"},
      {"textid beyond 16 bits", node("text", with(text, "textid", "65836")), "Invalid data <textid>65836</textid> <tutorial id=5><node id=3>", "<node> error"},
      {"screen touch slide", node("screen", {{"touch", "slide"}}), "Invalid data <touch>slide</touch> <tutorial id=5><node id=3>", "<node> error"},
      {"screen without touch", node("screen", {{"red", "4"}}), "Cannot found Child <touch> <tutorial id=5><node id=3>", "<node> error"},
      {"indicator x", node("indicator", {{"target", "11"}, {"x", "left"}, {"y", "0"}, {"rotation", "0"}}), "Invalid data <x>left</x> <tutorial id=5><node id=3>", "<node> error"},
      {"indicator without rotation", node("indicator", {{"target", "11"}, {"x", "1"}, {"y", "0"}}), "Cannot found Child <rotation> <tutorial id=5><node id=3>", "<node> error"},
      {"bgm index", node("bgmsound", {{"index", "two"}}), "Invalid data <index>two</index> <tutorial id=5><node id=3>", "<node> error"},
      {"effect without index", node("effectsound", {}), "Cannot found Child <index> <tutorial id=5><node id=3>", "<node> error"},
      {"process without index", node("process", {}), "Cannot found Child <index> <tutorial id=5><node id=3>", "<node> error"},
      {"battle without mission", node("battle", {{"campaign", "1"}}), "Cannot found Child <mission> <tutorial id=5><node id=3>", "<node> error"},
      // Values that do not fit their field are unreadable, not wrapped round.
      {"facial past a byte", node("text", with(text, "facial", "258")), "Invalid data <facial>258</facial> <tutorial id=5><node id=3>", "<node> error"},
      {"target past 16 bits", node("indicator", {{"target", "65573"}, {"x", "0"}, {"y", "0"}, {"rotation", "0"}}), "Invalid data <target>65573</target> <tutorial id=5><node id=3>", "<node> error"},
      {"negative target", node("indicator", {{"target", "-1"}, {"x", "0"}, {"y", "0"}, {"rotation", "0"}}), "Invalid data <target>-1</target> <tutorial id=5><node id=3>", "<node> error"},
      {"music past a byte", node("bgmsound", {{"index", "259"}}), "Invalid data <index>259</index> <tutorial id=5><node id=3>", "<node> error"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    engine::clearMessageBoxes();
    // A good node comes before the bad one, so this also shows that nodes already read are thrown
    // away with their tutorial. Load still returns true.
    ASSERT_TRUE(LoadAround(tutorialScript(5, {test_support::textNode(1, 2, true), c.node})));
    EXPECT_EQ(scripts.Find(5), nullptr);
    EXPECT_NE(scripts.Find(1), nullptr);
    EXPECT_NE(scripts.Find(9), nullptr);
    // Texts belong to the document and not to a tutorial, so they survive the drop.
    EXPECT_EQ(scripts.GetString(300), "Far text");
    const auto boxes = engine::shownMessageBoxes();
    // Exactly one box: the first fault ends the tutorial, and the neighbours report nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, c.title);
  }
}

TEST_F(ScriptLoaderTest, TutorialsWithoutIdOrNodesAreDroppedAndFirstIdsWin) {
  XmlElement noId = tutorialScript(0, {tutorialNode(1, "finish", false)});
  noId.attributes.clear();
  // Has the id of an earlier tutorial but another node type, so the type found under id 1 later
  // tells which of the two was kept.
  XmlElement twin = tutorialScript(1, {tutorialNode(1, "savestatus", false)});
  // A tutorial without nodes is dropped silently; it adds nothing to the two boxes counted below.
  XmlElement empty = tutorialScript(6, {});
  // Both nodes have id 2. The first must win, so one node of type finish remains.
  XmlElement sibling = tutorialScript(7, {tutorialNode(2, "finish", false), tutorialNode(2, "savestatus", false)});
  sibling.name = "lesson";  // after the first, siblings of any name count
  sibling.children[1].name = "step";
  // The boxes are not cleared between the two loads, so the id-less tutorial is reported once for
  // each.
  ASSERT_TRUE(LoadAround(noId));
  ASSERT_TRUE(Load(test_support::tutorialFile(
      kTexts, {tutorialScript(1, {test_support::textNode(1, 1)}), noId, twin, empty, sibling})));
  const auto boxes = engine::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);  // the id-less tutorial, in both files
  EXPECT_EQ(boxes[1].text, "Invalid attribute - id");
  EXPECT_EQ(boxes[1].title, "<tutorial> error");
  ASSERT_NE(scripts.Find(1), nullptr);
  EXPECT_EQ(scripts.Find(1)->nodes.at(1).type, eNode_Text);
  EXPECT_EQ(scripts.Find(6), nullptr);
  ASSERT_NE(scripts.Find(7), nullptr);
  ASSERT_EQ(scripts.Find(7)->nodes.size(), 1u);
  EXPECT_EQ(scripts.Find(7)->nodes.at(2).type, eNode_Finish);
  // Tutorials 1 and 7 are left. Tutorial 9 was in the first file only, so a new load replaces the
  // earlier result instead of adding to it.
  EXPECT_EQ(scripts.Tutorials().size(), 2u);
}

TEST_F(ScriptLoaderTest, ReadsEveryNodeType) {
  // Mixes strict and lenient fields. A process node without an index is a fault, as the malformed
  // cases show, but an index that is present and unreadable reads 0 and raises no box; campaign,
  // mission and the colours are just as lenient.
  ASSERT_TRUE(Load(test_support::tutorialFile(
      kTexts,
      {tutorialScript(
          2, {test_support::textNode(1, 300, true, "identify", false),
              tutorialNode(2, "touch", true, {{"time", "1.5"}}),
              test_support::indicatorNode(3, 37, -4.5f, 12, 270),
              test_support::indexNode(4, "bgmsound", 3), test_support::indexNode(5, "effectsound", 2),
              tutorialNode(6, "screen", true, {{"green", "7"}, {"alpha", "x"}, {"touch", "free"}}),
              test_support::screenNode(7, 10, 20, 30, 300, "transit"),
              test_support::indexNode(8, "process", 0).texts({}),
              tutorialNode(9, "process", true, {{"index", "soon"}}),
              tutorialNode(10, "battle", true, {{"campaign", "x"}, {"mission", "4"}}),
              tutorialNode(14, "process", true, {{"index", "65537"}}),
              tutorialNode(15, "battle", true, {{"campaign", "65538"}, {"mission", "-3"}}),
              tutorialNode(11, "none", true), tutorialNode(12, "savestatus", true),
              tutorialNode(13, "finish", false)})})));
  const auto boxes = engine::shownMessageBoxes();
  // The type "none" is reported with the same words as an unknown type, yet its node is kept, so
  // all 15 nodes are there and the tutorial is not dropped.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Invalid attribute - id=11 type=none <tutorial id=2>");
  const _sTutorial* tutorial = scripts.Find(2);
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->nodes.size(), 15u);
  const auto& n = tutorial->nodes;
  EXPECT_TRUE(n.at(1).hasnext);
  EXPECT_FALSE(n.at(1).adjustant);
  EXPECT_EQ(n.at(1).facial, 1);
  EXPECT_EQ(n.at(1).textid, 300);  // the whole id, not its low byte
  EXPECT_EQ(n.at(1).combine, eCombine_Identify);
  EXPECT_FLOAT_EQ(n.at(2).time, 1.5f);
  EXPECT_EQ(n.at(3).target, 37);
  EXPECT_FLOAT_EQ(n.at(3).x, -4.5f);
  EXPECT_FLOAT_EQ(n.at(3).y, 12);
  EXPECT_FLOAT_EQ(n.at(3).rotation, 270);
  EXPECT_EQ(n.at(4).index, 3);
  EXPECT_EQ(n.at(5).index, 2);
  EXPECT_EQ(n.at(6).red, 0);  // missing colours read 0, unreadable ones too
  EXPECT_EQ(n.at(6).green, 7);
  EXPECT_EQ(n.at(6).alpha, 0);
  EXPECT_EQ(n.at(6).touch, eTouch_Free);
  EXPECT_EQ(n.at(7).blue, 30);
  EXPECT_EQ(n.at(7).alpha, 0);  // past a byte: unreadable
  EXPECT_EQ(n.at(7).touch, eTouch_Transit);
  EXPECT_EQ(n.at(9).index, 0);
  EXPECT_EQ(n.at(10).campaign, 0);
  EXPECT_EQ(n.at(10).mission, 4);
  EXPECT_EQ(n.at(11).type, eNode_None);
  EXPECT_EQ(n.at(13).type, eNode_Finish);
  EXPECT_EQ(n.at(14).index, 0);  // lenient values that do not fit read 0
  // Wrapped to 16 bits, 65538 would read 2, and the index 65537 of node 14 would read 1. Zero
  // shows that the whole value was refused.
  EXPECT_EQ(n.at(15).campaign, 0);
  EXPECT_EQ(n.at(15).mission, 0);
}

TEST_F(ScriptLoaderTest, DepositKeepsFirstTextsReplacesEscapesAndStopsAtAnEmptyText) {
  // The doubled backslashes put a backslash and a letter into the XML. The loader turns \n into a
  // line break and \a into an ampersand. The second entry repeats id 1 and is ignored.
  XmlElement deposit = test_support::tutorialDeposit({{1, "Line\\none \\a two"}, {1, "Second"}});
  // A text without an id is skipped without a message.
  deposit.child(test_support::element("text", "no id"));
  deposit.child(test_support::element("line", "Any name").attribute("id", "2"));
  // A text with an id but no content shows a box and ends the reading of the deposit, so id 8
  // after it is never stored and GetString returns an empty string for it.
  deposit.child(test_support::element("text").attribute("id", "7"));
  deposit.child(test_support::element("text", "Never read").attribute("id", "8"));
  XmlElement root = test_support::element("xml_root");
  root.child(deposit);
  root.child(test_support::element("scripts").child(tutorialScript(1, {tutorialNode(1, "finish", false)})));
  // The stop affects the deposit alone: Load succeeds and the scripts after it are still read.
  ASSERT_TRUE(Load(root.xml()));
  EXPECT_EQ(scripts.GetString(1), "Line\none & two");
  EXPECT_EQ(scripts.GetString(2), "Any name");
  EXPECT_EQ(scripts.GetString(8), "");
  EXPECT_EQ(scripts.Deposit().size(), 2u);
  const auto boxes = engine::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Text item is empty <text id=7>");
  EXPECT_EQ(boxes[0].title, "<deposit> error");
  EXPECT_NE(scripts.Find(1), nullptr);
}

TEST_F(ScriptLoaderTest, DocumentFaultsLeaveNoScripts) {
  // Starts with a good load, so that the checks below show old data being removed and not merely
  // never stored.
  ASSERT_TRUE(Load(test_support::tutorialFile(kTexts, {tutorialScript(1, {test_support::textNode(1, 1)})})));
  EXPECT_FALSE(Load("<xml_root><scripts>"));
  EXPECT_TRUE(scripts.Tutorials().empty());
  EXPECT_FALSE(Load("<other/>"));
  // The deposit is well formed here and only the scripts element is missing. Its text must be
  // discarded all the same.
  EXPECT_FALSE(Load("<xml_root><deposit><text id=\"1\">a</text></deposit></xml_root>"));
  EXPECT_TRUE(scripts.Deposit().empty());
  const auto boxes = engine::shownMessageBoxes();
  // Three loads failed but only two boxes were shown, so at least one of the failures is silent.
  ASSERT_EQ(boxes.size(), 2u);
  // The file's path stands where a text's id stands in the similar deposit message; the title is
  // what tells them apart.
  EXPECT_EQ(boxes[0].text, "Text item is empty <text id=/assets/tutorial/tutorial_01.xml>");
  EXPECT_EQ(boxes[0].title, "TutorialMgr error");
  EXPECT_EQ(boxes[1].text, "Cannot found <scripts>");
  EXPECT_EQ(boxes[1].title, "TutorialMgr error");
}

TEST(TutorialVocabulary, MapsExactWordsOnly) {
  EXPECT_EQ(StringToNodeType("effectsound"), eNode_EffectSound);
  // The comparison is case-sensitive: a capital letter is enough to make a word invalid.
  EXPECT_EQ(StringToNodeType("Finish"), eNode_Invalid);
  EXPECT_EQ(StringToCombineMode("identify"), eCombine_Identify);
  EXPECT_EQ(StringToCombineMode(""), eCombine_Invalid);
  EXPECT_EQ(StringToTouchMode("free"), eTouch_Free);
  // A null pointer is accepted input and maps to the invalid value, as an empty word does for the
  // combine mode.
  EXPECT_EQ(StringToTouchMode(nullptr), eTouch_Invalid);
}

TEST(TutorialScriptFuzz, SeedsRunThroughTheEntryFunction) {
  // The corpus folder comes from the build through the TUTORIAL_FUZZ_CORPUS macro. A result of 0
  // fails the test.
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(TUTORIAL_FUZZ_CORPUS) / "tutorialscript",
                                       fuzz_targets::FuzzTutorialScript),
            0);
}

}  // namespace
