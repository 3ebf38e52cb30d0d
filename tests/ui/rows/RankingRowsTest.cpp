/*
 * Checks the rows of the ranking and alliance war lists by building each one from a hand-filled
 * record and reading back the child nodes by tag. The fixture adds the digit image and the status
 * texts, and the static helpers make the records. A row is a tree: the number plate sits under tag
 * 0 and the detail layer under tag 1000, so a test first takes the layer and then looks up its
 * children. Rows are created after the texts, specs and player state they show, because those are
 * read while the row is built.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RowsFixture.h"
#include "devserver/EngineFiles.h"
#include "engine/LabelAtlas.h"
#include "ui/rows/AllianceTotalWarMemberItem.h"
#include "ui/rows/RankingUserMenuItem.h"

namespace {

using rows_test::RowsFixture;

class RankingRowsTest : public RowsFixture {
 protected:
  void SetUp() override {
    RowsFixture::SetUp();
    // The base fixture writes sprite sheets only, and the plate digits are drawn from this
    // separate image, so it has to be written here before any row is made.
    writable.write("ui/image/common/font/number/image_common_font_number_ranking.png",
                   test_support::pngHeaderBytes(210, 34));
    LoadTexts({{13210, "Unavailable"},
               {13211, "Flags left"},
               {13212, "No flags"},
               {13226, "Not taking part"}});
  }

  // Makes a head with fixed values, so a test varies just the clan and the main unit's spec. An
  // empty clan must come out as "No clan", and spec 0 stands for a head without a unit card.
  static records::RankingHead head(const char* clan, uint16_t spec = 0) {
    records::RankingHead h;
    std::strcpy(h.Name, "Ace");
    std::strcpy(h.ClanName, clan);
    h.Nation = 3;
    h.MainUnitSpecID = spec;
    h.MainUnitLevel = 20;
    h.Level = 11;
    h.VipLevel = 2;
    return h;
  }

  // The digits are a LabelAtlas under tag 1 of the plate. A null plate, a missing child and a
  // child of another class all give "(none)", so that answer alone does not prove the plate
  // exists.
  static std::string digitsOf(const engine::Node* plate) {
    auto* digits =
        plate ? dynamic_cast<const engine::LabelAtlas*>(plate->getChildByTag(1)) : nullptr;
    return digits ? digits->getString() : "(none)";
  }

  // Flags and attacks go into two slots of the same WarValues array. The caller's two booleans
  // override what those numbers would show, which the status cases rely on.
  static _sClanMemberInfo warMember(uint8_t flags, uint8_t attacks, bool noParticipation,
                                    bool unavailable) {
    _sClanMemberInfo m;
    std::strcpy(m.Name, "Sniper");
    m.Level = 30;
    m.Nation = 1;
    m.WarValues[_sClanMemberInfo::kFlagsLeft] = flags;
    m.WarValues[_sClanMemberInfo::kAttacksLeft] = attacks;
    m.WarNonParticipation = noParticipation;
    m.WarUnavailable = unavailable;
    return m;
  }
};

// Ranks 1 to 3 have their own plate picture and no digits. From rank 4 on the plate is number 04
// and the rank is written on it, so 4 and 57 share a picture and differ in the digits.
TEST_F(RankingRowsTest, TopRankingPlatesByRank) {
  const std::tuple<uint32_t, const char*, const char*> cases[] = {
      {1, "image_common_topranker_topranker_num_back_01.png", "(none)"},
      {2, "image_common_topranker_topranker_num_back_02.png", "(none)"},
      {3, "image_common_topranker_topranker_num_back_03.png", "(none)"},
      {4, "image_common_topranker_topranker_num_back_04.png", "4"},
      {57, "image_common_topranker_topranker_num_back_04.png", "57"},
  };
  for (const auto& [rank, plate, digits] : cases) {
    _sUserRankingInfo info;
    info.Head = head("");
    // The rank and score are filled in Entries[1], and the score label must show that entry's 1234
    // although the last argument of create is 0.
    info.Entries[1].Rank = rank;
    info.Entries[1].Score = 1234;
    CPVPUserMenuItem* row =
        CPVPUserMenuItem::create(CPVPUserMenuItem::ePopupType_TopRanking, &info, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(shownOf(row, 0).what, plate) << rank;
    EXPECT_EQ(digitsOf(row->getChildByTag(0)), digits) << rank;
    engine::Node* frame = row->getChildByTag(1000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(shownOf(frame, 3).what, "No clan");
    EXPECT_EQ(shownOf(frame, 9).what, "1234");
    EXPECT_EQ(shownOf(frame, 11).what, "image_common_flag_nation_03.png");
    EXPECT_EQ(shownOf(frame, 5).what, "image_common_icon_icon_rank_2.png");
  }
}

TEST_F(RankingRowsTest, BattleRecordRowShowsTheResultAndTheRank) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  _sUserRankingInfo info;
  info.Head = head("Wolves", 5);
  info.Entries[1].Rank = 812;
  CPVPUserMenuItem* row =
      CPVPUserMenuItem::create(CPVPUserMenuItem::ePopupType_BattleRecord, &info, 1);
  ASSERT_NE(row, nullptr);
  // Changing the record after the row was built must not reach the row: the name label below still
  // has to read "Ace".
  std::strcpy(info.Head.Name, "Replaced");
  EXPECT_EQ(shownOf(row, 0).what, "image_common_topranker_topranker_icon_pvp_result_1.png");
  EXPECT_EQ(digitsOf(row->getChildByTag(0)), "(none)");
  engine::Node* frame = row->getChildByTag(1000);
  EXPECT_EQ(shownOf(frame, 2).what, "Ace");
  EXPECT_EQ(shownOf(frame, 3).what, "[Wolves]");
  EXPECT_EQ(shownOf(frame, 7).what, "image_common_topranker_topranker_ranking_ranking.png");
  EXPECT_EQ(shownOf(frame, 9).what, "812");
  // The card view appears because the head names spec 5 and LoadSpecs supplied a record for it.
  // The joint operation test covers the opposite case.
  EXPECT_NE(dynamic_cast<CUnitCardView*>(frame->getChildByTag(1)), nullptr);
  // The rank frame is built together with the row but hidden, and SetVisibleRankFrame switches it
  // both ways.
  EXPECT_FALSE(shownOf(frame, 1101).visible);
  row->SetVisibleRankFrame(true);
  EXPECT_TRUE(shownOf(frame, 1101).visible);
  row->SetVisibleRankFrame(false);
  EXPECT_FALSE(shownOf(frame, 1101).visible);
}

TEST_F(RankingRowsTest, JointOperationRowShowsTheSeasonsEntry) {
  _sUserJointOperationRankingInfo info;
  info.Head = head("Wolves");
  // The two seasons differ in rank, score and count, so a row that took the wrong one would show
  // 9, 100 and 1 instead of 57, 98765 and 14.
  info.Seasons[0] = {9, 0, {}, 100, 1, {}};
  info.Seasons[1] = {57, 0, {}, 98765, 14, {}};
  CJointOperationUserMenuItem* row = CJointOperationUserMenuItem::create(&info, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->getScale(), 0.9f);
  EXPECT_EQ(digitsOf(row->getChildByTag(0)), "57");
  engine::Node* frame = row->getChildByTag(1000);
  EXPECT_EQ(shownOf(frame, 13).what, "14");
  EXPECT_EQ(shownOf(frame, 15).what, "98765");
  EXPECT_EQ(frame->getChildByTag(1), nullptr);  // no spec record: no card
  EXPECT_EQ(frame->getChildByTag(1101), nullptr);
  EXPECT_EQ(CJointOperationUserMenuItem::create(&info, 2), nullptr);
}

TEST_F(RankingRowsTest, AllianceWarMemberStatuses) {
  // The status text depends on whether the member's clan is the player's own, so the player's clan
  // name must be set before the rows are made.
  std::strcpy(player().clanMain.Basic.Name, "Wolves");
  struct Case {
    const char* clan;
    _sClanMemberInfo member;
    const char* text;
    engine::Color3B color;
    int flagIcons;
  };
  // For the own clan the status is the attacks left out of 2, in red, orange or green for 0, 1 and
  // 2. For another clan it tells whether flags are left. Not taking part replaces either text, and
  // being unavailable goes before not taking part, as the first "Bears" case has both set.
  const Case cases[] = {
      {"Wolves", warMember(0, 0, false, false), "0/2", {255, 0, 0}, 0},
      {"Wolves", warMember(0, 1, false, false), "1/2", {255, 162, 0}, 0},
      {"Wolves", warMember(0, 2, false, false), "2/2", {168, 255, 0}, 0},
      {"Wolves", warMember(0, 2, true, false), "Not taking part", {255, 0, 0}, 0},
      {"Bears", warMember(3, 0, true, true), "Unavailable", {255, 0, 0}, 3},
      {"Bears", warMember(2, 0, true, false), "Not taking part", {255, 0, 0}, 2},
      {"Bears", warMember(2, 0, false, false), "Flags left", {168, 255, 0}, 2},
      {"Bears", warMember(0, 2, false, false), "No flags", {255, 162, 0}, 0},
  };
  for (const Case& c : cases) {
    CAllianceTotalWarMemberItem* row =
        CAllianceTotalWarMemberItem::create(7, {}, c.member, c.clan, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    const rows_test::Shown status = shownOf(row, 30);
    EXPECT_EQ(status.what, c.text) << c.clan << " " << c.text;
    EXPECT_EQ(status.color, c.color) << c.text;
    engine::Node* layer = row->getChildByTag(1000);
    ASSERT_NE(layer, nullptr);
    // The three icons fill from the left: with 2 flags, tags 20 and 21 are flags and 22 is a
    // cross. The count is independent of the status text, so an unavailable member with 3 flags
    // still shows three.
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(shownOf(layer, 20 + n).what, n < c.flagIcons ? "image_common_icon_icon_flag.png"
                                                             : "image_common_icon_icon_x.png");
    }
    EXPECT_EQ(shownOf(layer, 3).what, std::string("[") + c.clan + "]");
  }
}

TEST_F(RankingRowsTest, AllianceWarMemberSelectionAndNumber) {
  CAllianceTotalWarMemberItem* row = CAllianceTotalWarMemberItem::create(
      12, {}, warMember(1, 1, false, false), "", nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isEnabled());
  EXPECT_EQ(shownOf(row->getChildByTag(1000), 3).what, "No clan");
  engine::Node* plate = row->getChildByTag(0);
  EXPECT_EQ(digitsOf(plate), "12");
  // The three state images must start where the number plate ends, otherwise the background would
  // jump sideways or slide under the plate when the row changes state.
  for (engine::Node* image :
       {row->getNormalImage(), row->getSelectedImage(), row->getDisabledImage()}) {
    EXPECT_FLOAT_EQ(image->getPositionX(), plate->getContentSize().width);
  }
  // The digits are read through the plate pointer taken earlier, so setNumber has to update the
  // existing plate and not replace it.
  row->setNumber(3);
  EXPECT_EQ(digitsOf(plate), "3");
  engine::Node* layer = row->getChildByTag(1000);
  EXPECT_FALSE(shownOf(layer, 1001).visible);
  row->selected();
  EXPECT_TRUE(shownOf(layer, 1001).visible);
  row->unselected();
  EXPECT_FALSE(shownOf(layer, 1001).visible);
}

}  // namespace
