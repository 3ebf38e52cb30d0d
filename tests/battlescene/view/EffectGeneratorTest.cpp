/*
 * Feeds hand-written effect catalogues to CEffectGenerator and checks which nodes and types
 * survive, what is logged and which node is picked for a type. A test gets its generator from
 * Make, whose clock reads the fixture's now, so adding to that member is how time passes. The
 * catalogue reaches the generator in two ways: Load writes the text and passes its full path,
 * while Initialize finds the file at kPath by itself and so needs it written first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BattleViewFixture.h"
#include "battlescene/view/EffectGenerator.h"

namespace {

constexpr const char* kPath = "battle/effect/unit/generate.xml";

class EffectGeneratorTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  CEffectGenerator Make() {
    // The clock lambda holds this and reads now at call time, so a generator must not outlive its
    // fixture. The constant seed makes the shuffles repeatable.
    return CEffectGenerator(EffectClock{[this] { return now; }, [] { return 77u; }});
  }
  bool Load(CEffectGenerator& catalogue, const std::string& text) {
    writable.write(kPath, text);
    return catalogue.LoadPropertys(writable.path() + "/" + kPath);
  }
  int64_t now = 1000;
};

// Most entries are a case of their own: node 4 has no frames, the second node 1 and the second
// type 10 repeat an id, type 11 lists more nodes than its nodecount, 13 and 15 fewer, and type 16
// names a node that does not exist.
const char* const kCatalogue = R"(<xml_root><body><nodeset>
<node id="1" type="sprite" frame="10" framegap="0.05" sound="sound/hit.ogg"/>
<node id="2" type="particle" scalex="2"/>
<node id="3" type="sound" sound="sound/move.ogg"/>
<node id="4" type="sprite" frame="0"/>
<node id="5" type="flash"/>
<node id="1" type="sound"/>
<node type="sound"/>
<node id="6" type="sprite" frame="2" framegap="0.1"/><node id="7" type="sound"/>
</nodeset><typeSet>
<type id="10" nodecount="5"><n id="1"/><n id="2"/><n id="3"/><n id="6"/><n id="7"/></type>
<type id="11" nodecount="1"><n id="2"/><n id="3"/></type>
<type id="12" nodecount="2"><n id="3"/><n id="1"/></type>
<type id="13" nodecount="6"><n id="1"/><n id="2"/></type>
<type id="14" nodecount="0"/>
<type id="15" nodecount="3"/>
<type id="10" nodecount="1"><n id="7"/></type>
<type id="16" nodecount="1"><n id="99"/></type>
</typeSet></body></xml_root>)";

TEST_F(EffectGeneratorTest, LoadsNodesAndTypesRejectingBadOnesAndKeepingFirsts) {
  CEffectGenerator catalogue = Make();
  ASSERT_TRUE(Load(catalogue, kCatalogue));
  const auto& nodes = catalogue.Nodes();
  EXPECT_EQ(nodes.size(), 6u);  // 4: a sprite without frames; no id; the second 1
  EXPECT_EQ(nodes.at(1).kind, EffectNodeProperty::Sprite);
  EXPECT_EQ(nodes.at(1).sound, writable.path() + "/sound/hit.ogg");
  EXPECT_EQ(nodes.at(2).kind, EffectNodeProperty::Particle);
  EXPECT_EQ(nodes.at(2).scaleX, 2.0f);
  // Node 2 gives scalex alone; the absent scaley reads as 1, not 0.
  EXPECT_EQ(nodes.at(2).scaleY, 1.0f);
  EXPECT_EQ(nodes.at(5).kind, EffectNodeProperty::None);
  // 10 frames × 0.05 s; the particle of the next line has no frames and counts as 0 s.
  EXPECT_FLOAT_EQ(catalogue.GetEffectPlayTime(1), 0.5f);
  EXPECT_EQ(catalogue.GetEffectPlayTime(2), 0.0f);
  const auto& types = catalogue.Types();
  EXPECT_EQ(types.size(), 6u);  // 15 lists none of its three; the second 10 is dropped
  EXPECT_EQ(types.at(10).nodeIds.size(), 5u);
  // A nodecount of 1 cuts the list after node 2.
  EXPECT_EQ(types.at(11).nodeIds, std::vector<uint16_t>{2});
  EXPECT_EQ(types.at(13).nodeIds, (std::vector<uint16_t>{1, 2}));  // fewer than nodecount
  // Type 14 announces no nodes and is kept empty, unlike type 15, which announces three and lists
  // none.
  EXPECT_TRUE(types.at(14).nodeIds.empty());
  EXPECT_EQ(catalogue.ChooseNode(14), nullptr);
  EXPECT_EQ(catalogue.ChooseNode(99), nullptr);
  EXPECT_EQ(catalogue.ChooseNode(16), nullptr);
  // Three picks gave null but two messages came: the empty type 14 is passed over silently, and so
  // were the entries dropped while loading.
  EXPECT_EQ(logs.textsWithTag("engine"),
            (std::vector<std::string>{"Invalid EffectType ID", "Invalid EffectNode ID"}));
}

TEST_F(EffectGeneratorTest, RejectsFilesByTheirMissingParts) {
  struct Case {
    const char* text;
    const char* message;  // null: silent
    size_t nodes;
  } const cases[] = {
      {"<xml_root><body>", "Can not load xmlfile", 0},
      {"<root/>", "Can not find xml_root", 0},
      {"<xml_root/>", nullptr, 0},
      {"<xml_root><body/></xml_root>", nullptr, 0},
      {"<xml_root><body><nodeset><n id=\"1\" type=\"sound\"/></nodeset><typeset/></body></xml_root>",
       nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CEffectGenerator catalogue = Make();
    logs.clear();
    EXPECT_FALSE(Load(catalogue, c.text));
    // A failed load keeps what it had read: in the last case node 1 stays although no typeSet
    // follows.
    EXPECT_EQ(catalogue.Nodes().size(), c.nodes);
    const std::vector<std::string> logged = logs.textsWithTag("engine");
    if (c.message) {
      EXPECT_EQ(logged, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(logged.empty());
    }
  }
  CEffectGenerator missing = Make();
  EXPECT_FALSE(missing.Initialize());
}

// Five nodes used seven times within one second: the first five are all different, then the
// order starts over unshuffled; two seconds later it is shuffled anew.
TEST_F(EffectGeneratorTest, ChoosesWithoutRepeatInABurstAndReshufflesAfterAPause) {
  CEffectGenerator catalogue = Make();
  writable.write(kPath, kCatalogue);
  ASSERT_TRUE(catalogue.Initialize());
  std::vector<uint16_t> burst;
  for (int i = 0; i < 7; ++i) {
    // The fifth pick comes one second after the fourth, which is still too short a pause to
    // shuffle.
    if (i == 4) now += 1;
    burst.push_back(catalogue.ChooseNode(10)->id);
  }
  EXPECT_EQ(std::set<uint16_t>(burst.begin(), burst.begin() + 5),
            (std::set<uint16_t>{1, 2, 3, 6, 7}));
  // The cursor wraps after five picks, so the sixth repeats the first.
  EXPECT_EQ(burst[5], burst[0]);
  EXPECT_EQ(burst[6], burst[1]);
  // A copy, since the next pick changes the order in place.
  const std::vector<uint16_t> order = catalogue.Types().at(10).order;
  now += 2;
  catalogue.ChooseNode(10);
  EXPECT_NE(catalogue.Types().at(10).order, order);
  // The new shuffle starts again at 0 and one pick has been taken from it.
  EXPECT_EQ(catalogue.Types().at(10).cursor, 1u);
  // Types with one or two nodes give their first listed node, even after a pause long enough to
  // reshuffle type 10.
  for (int i = 0; i < 3; ++i) {
    now += 5;
    EXPECT_EQ(catalogue.ChooseNode(11)->id, 2);
    EXPECT_EQ(catalogue.ChooseNode(12)->id, 3);
    EXPECT_EQ(catalogue.ChooseNode(13)->id, 1);
  }
}

// The same clock and seed give the same choices.
TEST_F(EffectGeneratorTest, APinnedClockAndSeedRepeatTheChoice) {
  writable.write(kPath, kCatalogue);
  std::vector<uint16_t> runs[2];
  for (auto& run : runs) {
    // Both runs need the same start time and a new generator, as order and cursor live on between
    // picks.
    now = 1000;
    CEffectGenerator catalogue = Make();
    ASSERT_TRUE(catalogue.Initialize());
    // Steps of 3 s exceed the pause that reshuffles, so the runs compare a series of shuffles and
    // not one repeated order.
    for (int i = 0; i < 12; ++i, now += 3) run.push_back(catalogue.ChooseNode(10)->id);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
