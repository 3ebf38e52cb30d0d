/*
 * Tests the three ranking views: the list of grades with their rewards, the popup for a grade
 * reached, and the list of top rankers. Grades and ranks are put into entry 1 of the ranking data,
 * the view is made through the registry or its own create, and the result is read from the node
 * tree by tags. Grades in the player data count from 0, while the grade list counts from 1.
 */
#include "panels/social/PanelRankings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SocialFixture.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "ui/rows/RankingUserMenuItem.h"

namespace {

using namespace social_test;
using Reward = CPanelRankingReward;

class RankingsTest : public SocialFixture {
 protected:
  RankingsTest() {
    test_support::writeRankingLayouts(dir);
    SetTexts("ui", {{133, "Major"}, {12401, "%d pts"}});
    SetTexts("system", {{11798, "You reached %s"}});
  }
  template <class T>
  T* Open(int tag) {
    auto* panel = dynamic_cast<T*>(OpenRegisteredPanel(layer, tag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  // The rows are children of node 1100 inside node 1000, each tagged with its place in the list.
  static engine::Node* Row(engine::Node* panel, int tag) { return FindByTagPath(panel, {1000, 1100, tag}); }
};

TEST_F(RankingsTest, TheGradeListMarksThePlayersGradeAndHoldersFromGradeNine) {
  // The marked row is 16 − grade: 0 gives row 16, 8 gives row 8 and 15 gives row 1. Grade 16 gives
  // 0, a tag no row has, so nothing is marked.
  const struct {
    uint8_t grade;
    int markedRow;  // 0: none
  } cases[] = {{0, 16}, {15, 1}, {8, 8}, {16, 0}};
  for (const auto& c : cases) {
    User().ranking.Entries[1].Grade = c.grade;
    auto* panel = Open<Reward>(Reward::kTag);
    for (int row = 1; row <= 16; ++row) {
      ASSERT_NE(Row(panel, row), nullptr) << row;
      EXPECT_EQ(Row(panel, row)->getChildByTag(Reward::eNowRank)->isVisible(), row == c.markedRow)
          << "grade " << int(c.grade) << " row " << row;
    }
    // The grade is set before each panel is made, and the old panel goes away so that the next one
    // starts afresh.
    panel->removeFromParent();
  }
  auto* panel = Open<Reward>(Reward::kTag);
  // Row i holds grade 17 − i: grade 9 (row 8) allows 50 holders, grade 8 (row 9) any number.
  EXPECT_EQ(Text(Row(panel, 8), {Reward::eHolders}), "50");
  // A grade without a holder limit has no label node at all, so the check is for null and not for
  // an empty text.
  EXPECT_EQ(Row(panel, 9)->getChildByTag(Reward::eHolders), nullptr);
  EXPECT_EQ(Text(Row(panel, 16), {Reward::eScore}), "0 pts");
  EXPECT_EQ(Text(Row(panel, 1), {Reward::eFirstReward}), "500000");
}

TEST_F(RankingsTest, TheGradePopupAnnouncesThenListsTheRewardsThenCloses) {
  auto* popup = dynamic_cast<CPanelPopup_RankingReward*>(
      CPanelRegistry::Instance().Create(IPanelPopupRankingReward::kKey, layer));
  ASSERT_NE(popup, nullptr);
  // Closing takes the popup off the layer, which may drop the last other reference; this one keeps
  // it alive for the getParent check at the end.
  const engine::RefPtr<CPanelPopup_RankingReward> keep(popup);
  popup->SetGrade(3);
  layer->addChild(popup);
  EXPECT_EQ(Text(popup, {1, 102}), "Major");
  EXPECT_EQ(Text(popup, {1, 103}), "You reached Major");
  // The icon number is the grade plus one: grade 3 shows icon 04.
  EXPECT_EQ(FindAs<engine::Sprite>(popup, {1, 104})->getDisplayFrameName(),
            "image_basecamp_ui_operationarea_ui_ranking_icon_04.png");
  EXPECT_FALSE(popup->getChildByTag(2)->isVisible());
  // The popup has two pages, tagged 1 and 2. The first confirm hides the announcement and shows
  // the rewards; the back key then closes it.
  popup->OnConfirm(nullptr);
  EXPECT_EQ(popup->GetStyle(), 2);
  EXPECT_FALSE(popup->getChildByTag(1)->isVisible());
  std::vector<std::string> amounts;
  for (int label = 105; label <= 108; ++label) amounts.push_back(Text(popup, {2, label}));
  EXPECT_EQ(amounts, (std::vector<std::string>{"26000", "1500", "0", "3"}));
  popup->keyBackClicked();
  EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(RankingsTest, AGradeOutsideTheTableClosesThePopupAtOnce) {
  // Grades run from 0 to 15, so 16 is the first one outside the table. The popup is still created
  // and leaves the layer by itself within one director step.
  auto* popup = CPanelPopup_RankingReward::create(layer, 0, nullptr, 16);
  ASSERT_NE(popup, nullptr);
  const engine::RefPtr<CPanelPopup_RankingReward> keep(popup);
  layer->addChild(popup);
  engine::Director::instance().step(0.1f);
  EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(RankingsTest, TopRankersAreListedByRankWithTheOwnNameFramedOnce) {
  std::strncpy(User().basic.Profile.Name, "Me", sizeof User().basic.Profile.Name);
  protocol::OrderedMap<unsigned short, _sUserRankingInfo> rankers;
  // Put in out of order on purpose: the map is ordered by rank, so the rows must come out as 1, 2,
  // 3.
  for (unsigned short rank : {3, 1, 2}) {
    _sUserRankingInfo info;
    std::strncpy(info.Head.Name, rank == 2 ? "Me" : "Other", sizeof info.Head.Name);
    info.Entries[1].Rank = rank;
    rankers[rank] = info;
  }
  auto* panel = Open<CPanelTopRanking>(IPanelTopRanking::kTag);
  // An empty ranking must leave an empty list, not an error or stale rows.
  panel->SetTopRanker({});
  EXPECT_EQ(FindByTagPath(panel, {1000, 1100})->getChildrenCount(), 0u);
  panel->SetTopRanker(rankers);
  std::vector<int> order;
  int framed = 0;
  for (engine::Node* child : FindByTagPath(panel, {1000, 1100})->getChildren()) {
    order.push_back(child->getTag());
    // A row may lack this frame node, hence the null checks. Only the row whose name equals the
    // player's own, rank 2, may show it.
    engine::Node* own = FindByTagPath(child, {1000, 1101});
    framed += own && own->isVisible();
    if (own && own->isVisible()) {
      EXPECT_EQ(child->getTag(), 2);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(framed, 1);
}

}  // namespace
