/*
 * Checks the walk over a camp's campaign list and the places that show its results: the camp
 * selection's badges and progress labels and the base camp's battle badge. Each test first writes
 * clear counts, and where it matters a level, into the shared user state and then asks the walk or
 * a newly made panel, so the state must be set before the call. Lists have three campaigns of two
 * missions here, so two clears finish a campaign.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/kit/TagPath.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;

using CampaignWalkTest = SelectionFixture;

TEST_F(CampaignWalkTest, OpenCompleteReachedAndNewByPositionDifficultyClearsAndLevel) {
  struct Case {
    const char* name;
    SelectionFixture::Clears clears;
    unsigned level;
    uint8_t camp, difficulty;
    size_t position;  // 0 first
    bool open, complete, reached, isNew;
  };
  // Clears are pairs of campaign id and count. Ids 1 to 3 are the first camp's easy list, 4 to 6
  // normal, 7 to 9 hard, and the second camp adds 100. A campaign waits for the one before it in
  // its list and, above easy, for the same position one difficulty lower: id 5 opens only when
  // both 4 and 2 have two clears.
  const Case cases[] = {
      {"the very first", {}, 9, 0, 0, 0, true, false, true, true},
      {"second waits for the first", {{1, 1}}, 9, 0, 0, 1, false, false, true, false},
      {"second after the first", {{1, 2}}, 9, 0, 0, 1, true, false, true, true},
      {"second played", {{1, 2}, {2, 1}}, 9, 0, 0, 1, true, false, true, false},
      {"second above the level", {{1, 2}}, 1, 0, 0, 1, true, false, false, false},
      {"easy third needs only the second", {{1, 2}, {2, 2}}, 9, 0, 0, 2, true, false, true, true},
      {"normal first needs easy first", {{1, 1}}, 9, 0, 1, 0, false, false, true, false},
      {"normal first after easy first", {{1, 2}}, 9, 0, 1, 0, true, false, true, true},
      {"normal second needs easy second", {{1, 2}, {4, 2}}, 9, 0, 1, 1, false, false, true, false},
      {"normal second after both", {{1, 2}, {2, 2}, {4, 2}}, 9, 0, 1, 1, true, false, true, true},
      {"hard first after normal first", {{4, 2}}, 9, 0, 2, 0, true, false, true, true},
      {"a count above the missions is complete", {{101, 200}}, 9, 1, 0, 0, true, true, true, false},
      {"the allies' second", {{101, 2}}, 9, 1, 0, 1, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    User().basic.Profile.Level = c.level;
    const std::vector<campaign_walk::Entry> list = campaign_walk::Walk(c.camp, c.difficulty);
    ASSERT_EQ(list.size(), 3u);
    const campaign_walk::Entry& entry = list[c.position];
    // For the allies' second on easy this is 100 + 0 + 1 + 1 = 102.
    EXPECT_EQ(entry.id, 100 * c.camp + 3 * c.difficulty + c.position + 1);
    EXPECT_EQ(entry.open, c.open);
    EXPECT_EQ(entry.complete, c.complete);
    EXPECT_EQ(entry.levelReached, c.reached);
    EXPECT_EQ(entry.isNew, c.isNew);
  }
}

TEST_F(CampaignWalkTest, AListEndsAtTheFirstIdWithoutACampaignAndNeverPassesThirtyTwo) {
  EXPECT_TRUE(campaign_walk::Walk(0, 3).empty()) << "no such list";
  // A list of 32 campaigns where the 33rd id would be (none: the record holds 32).
  test_support::RecordEdits edits;
  test_support::RecordBytes full = test_support::tableRecord(6);
  // The ids begin at byte 4 with two bytes each, so 32 of them fill bytes 4 to 67.
  for (unsigned k = 0; k < 32; ++k) full.u16(4 + 2 * k, uint16_t(k + 1));
  test_support::RecordBytes gap = test_support::tableRecord(6);
  // The 102 behind the 0 shows that the walk stops at a gap and does not skip it: the size is 1,
  // not 2.
  gap.u8(1, 1).u16(4, 101).u16(6, 0).u16(8, 102);
  edits.replace(6, 0, full).replace(6, 9, gap);
  test_support::GameDataSetShape shape;
  shape.campaigns = 109;
  test_support::writeGameDataSet(dir, shape, edits);
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  EXPECT_EQ(campaign_walk::Walk(0, 0).size(), 32u);
  EXPECT_EQ(campaign_walk::Walk(1, 0).size(), 1u) << "0 has no row";
}

// The camp badges, by hand: the very first campaign is news while it is not complete and both
// camps' first campaigns have at most 2 clears; elsewhere a new campaign within the level.
TEST_F(CampaignWalkTest, CampBadgesOfTheCampSelectionAndTheBaseCampsBattleBadgeAgree) {
  struct Case {
    const char* name;
    SelectionFixture::Clears clears;
    unsigned level;
    bool axis, allies;
  };
  // In the fourth case the allies' news can only be 104: 102 already has a clear, 103 waits for
  // 102 to be finished, and 104 opens because 101 is. In the last case 104 is open as well, but
  // level 2 is too low for it, so the allies show nothing.
  const Case cases[] = {
      {"the very start: both", {}, 9, true, true},
      {"axis first done: its second is new", {{1, 2}}, 9, true, true},
      {"axis first played once", {{1, 1}}, 9, true, true},
      {"allies first played 3 times: axis first no longer news", {{101, 3}, {102, 1}}, 9, false, true},
      {"axis all played, allies first begun", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2},
                                               {9, 2}, {101, 1}}, 9, false, true},
      {"axis second above the level", {{1, 2}, {101, 2}, {102, 1}}, 1, false, false},
      {"axis second within the level", {{1, 2}, {101, 2}, {102, 1}}, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    User().basic.Profile.Level = c.level;
    EXPECT_EQ(campaign_walk::CampHasNews(0), c.axis);
    EXPECT_EQ(campaign_walk::CampHasNews(1), c.allies);
    CPanelSelectBattleCamp* panel = CPanelSelectBattleCamp::create(layer);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 2, 2001})->isVisible(), c.axis) << "axis is button 2";
    EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1, 2001})->isVisible(), c.allies);
  }
  // The base camp's battle badge is either camp's news.
  const RunningBaseCamp running;
  ASSERT_NE(running.camp, nullptr);
  // One base camp serves all the cases, so IsNewCampaignNotify has to work from the present clears
  // and level, not from a value kept since the camp opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears(c.clears);
    User().basic.Profile.Level = c.level;
    EXPECT_EQ(running.camp->IsNewCampaignNotify(), c.axis || c.allies);
  }
}

TEST_F(CampaignWalkTest, CampProgressSumsClearsAndMissionsOfEachDifficulty) {
  // Counts are capped at a campaign's two missions before they are added: easy axis is 2 + 1 = 3,
  // normal axis is 2 although 200 is stored, and 103 gives the allies' easy box its 1.
  SetClears({{1, 2}, {2, 1}, {4, 200}, {103, 1}});
  CPanelSelectBattleCamp* panel = CPanelSelectBattleCamp::create(layer);
  ASSERT_NE(panel, nullptr);
  const std::vector<std::pair<int, std::string>> labels = {{3000, "3 / 6"}, {3001, "2 / 6"}, {3002, "0 / 6"},
                                                           {4000, "1 / 6"}, {4001, "0 / 6"}, {4002, "0 / 6"}};
  for (const auto& [box, text] : labels) EXPECT_EQ(Text(panel, {1000, box, 100}), text) << box;
}

}  // namespace
