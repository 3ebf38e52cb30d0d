/*
 * Feeds unit cards and lender records to the list rows and checks what the rows then show and
 * whether they are enabled. Texts, frames, colours and visibility are read from a row's content
 * node by child tag, so renumbering a row's children breaks these tests. A test that binds a card
 * loads spec 5 first, makes the card and the row in either order, and sets the card last. Time is
 * the fixture's now, which the countdown test moves forward by hand.
 */
#include <gtest/gtest.h>

#include "RowsFixture.h"
#include "engine/Scene.h"
#include "ui/GaugeBar.h"
#include "ui/rows/RowParts.h"
#include "ui/rows/SupportUserMenuItem.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

using rows_test::RowsFixture;

class UnitRowsTest : public RowsFixture {};

TEST_F(UnitRowsTest, RankIconsAndFriendshipGrades) {
  // Pairs sit on the edges of the bands: 10 still gives icon 1 and 11 gives icon 2, 93 gives 13
  // and 94 gives 14. The bands are not all ten levels wide, so the icon cannot be had by dividing
  // the level. From 94 upwards the icon stays at 14.
  const std::pair<unsigned, int> icons[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {93, 13},
                                            {94, 14}, {100, 14}, {150, 14}, {255, 14}};
  for (const auto& [level, icon] : icons) {
    EXPECT_EQ(rows::RankIconOfLevel(level), icon) << level;
    EXPECT_EQ(rows::RankIconFrame(level), rows_test::format("image_common_icon_icon_rank_%d.png", icon));
  }
  // Grade 10 starts at 55 points and is the ceiling, even for 65535, the largest value the 16-bit
  // points field holds.
  const std::pair<uint32_t, int> grades[] = {{0, 0}, {1, 1}, {2, 1}, {36, 8}, {54, 9}, {55, 10}, {65535, 10}};
  for (const auto& [points, grade] : grades) EXPECT_EQ(rows::FriendshipGrade(points), grade) << points;
}

TEST_F(UnitRowsTest, UnitRowBindsTheLargeViewAndDropsItOnNull) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  CUnitCard* card = AddCard(Unit(9, 5));
  ASSERT_NE(card, nullptr);
  CUnitMenuItem* row = CUnitMenuItem::create(nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  engine::Node* content = row->GetContent();
  EXPECT_TRUE(row->isEnabled());
  EXPECT_FALSE(shownOf(content, 1).visible);
  // The status layer is child 2 of the content and has numbered children of its own: status 2
  // shows its child 2 and leaves child 1 hidden.
  row->SetEnableStatus(2);
  EXPECT_FALSE(shownOf(content->getChildByTag(2), 1).visible);
  EXPECT_TRUE(shownOf(content->getChildByTag(2), 2).visible);

  row->SetCard(card);
  EXPECT_TRUE(row->isEnabled());
  // The cast gives null when tag 3 holds another kind of node, so the assert checks the type of
  // the view as well as its presence.
  auto* large = dynamic_cast<CUnitCardLargeView*>(content->getChildByTag(3));
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->GetOwner(), card);
  // Locked here so that the null card below has a visible lock sign to hide.
  row->Lock();
  EXPECT_TRUE(shownOf(content, 1).visible);

  // A null card is a valid argument: it disables the row, hides the lock sign and removes the
  // large view. A row that never had a card differs, as it starts enabled.
  row->SetCard(nullptr);
  EXPECT_FALSE(row->isEnabled());
  EXPECT_FALSE(shownOf(content, 1).visible);
  EXPECT_EQ(content->getChildByTag(3), nullptr);
}

TEST_F(UnitRowsTest, CreateFailsWithoutItsImages) {
  // Replaces the slot sheet by one that lists no frames, so the row cannot find its images.
  writable.write("ui/image/common/unit/largeslot.plist",
                 test_support::spriteSheetPlist("sheet.png", {64, 64}, {}));
  // Frames cached by earlier loading would still satisfy the row, so the cache is emptied before
  // create.
  engine::SpriteFrameCache::instance().removeSpriteFrames();
  EXPECT_EQ(CUnitMenuItem::create(nullptr, nullptr), nullptr);
}

TEST_F(UnitRowsTest, OrderOfBattleRowShowsTheChosenDamageAndDurability) {
  // The row shows these figures divided by 100: 1000 appears as 10 and 500 as 5.
  LoadSpecs({{5, {1000, 4000, 4000, 500, 0}}});
  CUnitCard* card = AddCard(Unit(9, 5));
  COOBUnitMenuItem* row = COOBUnitMenuItem::create(nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  engine::Node* content = row->GetContent();
  EXPECT_FALSE(content->isVisible() && row->GetCard());
  row->SetCard(card);
  EXPECT_TRUE(content->isVisible());
  engine::Node* kinds = content->getChildByTag(6);
  // Returns the tag of the one visible damage icon, or -1 if none is visible. A second visible
  // icon fails the test at once instead of being hidden by the return value.
  const auto shownKind = [&] {
    int only = -1;
    for (int kind = 0; kind < 5; ++kind) {
      if (shownOf(kinds, kind).visible) {
        EXPECT_EQ(only, -1) << "two kinds shown";
        only = kind;
      }
    }
    return only;
  };
  // Kind 5: the largest of 10, 40, 40, 5, 0 (personnel or artillery).
  EXPECT_EQ(shownOf(content, 7).what, "40");
  // Kinds 1 and 2 tie at 40, so either icon is accepted and the choice between them stays open.
  EXPECT_TRUE(shownKind() == 1 || shownKind() == 2);
  const std::pair<int, std::string> kinds_[] = {{0, "10"}, {3, "5"}, {4, "0"}, {5, "40"}};
  for (const auto& [kind, text] : kinds_) {
    row->SetDamageType(uint8_t(kind));
    EXPECT_EQ(shownOf(content, 7).what, text) << kind;
    // Kind 5 means the largest value and has no icon of its own; it borrows one of 0 to 4, so only
    // its text is compared.
    if (kind < 5) {
      EXPECT_EQ(shownKind(), kind);
    }
  }
  EXPECT_EQ(shownOf(content, 7).color, (engine::Color3B{255, 130, 47}));

  // The gauge takes a percentage, 50 / 200 = 25, while the text beside it shows the maximum and
  // not the current value.
  row->SetHP(50, 200);
  EXPECT_FLOAT_EQ(dynamic_cast<CGaugeBar*>(content->getChildByTag(4))->getValue(), 25);
  EXPECT_EQ(shownOf(content, 5).what, "200");
  row->SetHP(10, 0);  // no maximum: empty, not a division by zero
  EXPECT_FLOAT_EQ(dynamic_cast<CGaugeBar*>(content->getChildByTag(4))->getValue(), 0);

  row->PurgeCard();
  EXPECT_FALSE(content->isVisible());
  EXPECT_FALSE(row->isEnabled());
}

TEST_F(UnitRowsTest, MuseumRowKeepsTheNameAndTheRewardSign) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  // The string entry has index 5, the same number as the spec, which is how the card's name is
  // found.
  const std::string names = test_support::stringTableFile(
      1, {test_support::entry("Index", 5, {{"NAME", "Tiger"}, {"DESCRIPTION", "-"}, {"SUBNAME", "H"}})});
  singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetStringDeposit().LoadFromBuffer(
      names.data(), unsigned(names.size()));
  CUnitCard* card = AddCard(Unit(9, 5));
  CMuseumMenuItem* row = CMuseumMenuItem::create(nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isEnabled());
  // The sign is switched on first to show that SetCard switches it off again. A caller that wants
  // the sign on a bound row must therefore set it after the card.
  row->setRewardCompleted(true);
  EXPECT_TRUE(shownOf(row->GetContent(), 4).visible);
  row->SetCard(card);
  EXPECT_FALSE(shownOf(row->GetContent(), 4).visible);
  EXPECT_EQ(row->GetUnitName(), "Tiger");
  auto* small = dynamic_cast<CUnitCardSmallView*>(row->GetContent()->getChildByTag(3));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetOwner(), card);
  row->SetEnableStatus(1);  // no status layer: nothing
  EXPECT_TRUE(shownOf(row->GetContent(), 1).what != "(none)");
}

// Builds a lender record whose main unit is of spec 5, so that spec must be loaded before a card
// is made from it. Names longer than their arrays are cut and still terminated by snprintf. The
// last argument is the time the cool-down ends, although it goes into MainUnitUsedTime.
_sFriendInfo Lender(const char* name, uint16_t nation, uint8_t level, uint32_t clan, const char* clanName,
                    uint16_t points, int64_t coolDownEnd) {
  _sFriendInfo info;
  std::snprintf(info.User.Profile.Name, sizeof info.User.Profile.Name, "%s", name);
  info.User.Profile.Nation = nation;
  info.User.Profile.Level = level;
  info.User.Profile.ClanID = clan;
  std::snprintf(info.User.ClanName, sizeof info.User.ClanName, "%s", clanName);
  info.User.MainUnit.UnitDBID = 77;
  info.User.MainUnit.SpecID = 5;
  info.User.MainUnit.Level = 3;
  info.FriendshipPoints = points;
  info.MainUnitUsedTime = coolDownEnd;
  return info;
}

TEST_F(UnitRowsTest, SupportRowsShowTheLender) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  // A nation that no case's lender has, so the flag shown before a card is set can only be the
  // player's own.
  player().basic.Profile.Nation = 2;
  struct Case {
    _sFriendInfo info;
    bool isFriend;
    std::string clan;
    std::string rank;
    float gauge;  // friendship percent; negative: gauge hidden
  };
  // The gauge is the friendship grade times ten: 2 points are grade 1 and give 10, 36 points are
  // grade 8 and give 80. Eve has the points for 100 but is no friend, so her gauge is hidden. Clan
  // id 0 yields the "No clan" text.
  const Case cases[] = {
      {Lender("Anna", 1, 0, 0, "", 0, 0), true, "No clan", "image_common_icon_icon_rank_0.png", 0},
      {Lender("Ben", 3, 10, 4, "Wolves", 2, 0), true, "[Wolves]", "image_common_icon_icon_rank_1.png", 10},
      {Lender("Cid", 1, 11, 4, "Wolves", 36, 0), true, "[Wolves]", "image_common_icon_icon_rank_2.png", 80},
      {Lender("Dee", 1, 150, 0, "", 55, 0), true, "No clan", "image_common_icon_icon_rank_14.png", 100},
      {Lender("Eve", 1, 100, 0, "", 55, 0), false, "No clan", "image_common_icon_icon_rank_14.png", -1},
      // A cool-down end from the server at int64's minimum is long past, not a wrapped difference.
      {Lender("Fay", 1, 0, 0, "", 0, INT64_MIN), true, "No clan", "image_common_icon_icon_rank_0.png", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info.User.Profile.Name);
    CSupportUserMenuItem* row = CSupportUserMenuItem::create(nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    engine::Node* content = row->GetContent();
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(shownOf(content, 6).what, "image_common_flag_nation_02.png");
    auto card = CSupportUnitCard::create(Net::Guid(), c.info, c.isFriend);
    ASSERT_NE(card, nullptr);
    // The row gets a plain pointer and the test keeps ownership, so the card has to live for as
    // long as the row uses it.
    row->SetSupportCard(card.get());
    EXPECT_EQ(shownOf(content, 4).what, c.info.User.Profile.Name);
    EXPECT_EQ(shownOf(content, 5).what, c.clan);
    EXPECT_EQ(shownOf(content, 8).what, std::to_string(c.info.User.Profile.Level));
    EXPECT_EQ(shownOf(content, 7).what, c.rank);
    EXPECT_EQ(shownOf(content, 6).what, rows_test::format("image_common_flag_nation_%02d.png", c.info.User.Profile.Nation));
    EXPECT_EQ(shownOf(content, 10).what, "Ready");
    EXPECT_FALSE(shownOf(content, 9).visible);
    EXPECT_TRUE(row->isEnabled());
    EXPECT_EQ(shownOf(content, 12).visible, c.gauge >= 0);
    if (c.gauge >= 0) {
      EXPECT_FLOAT_EQ(dynamic_cast<CGaugeBar*>(content->getChildByTag(12))->getValue(), c.gauge);
    }
    row->PurgeCard();
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(shownOf(content, 10).what, "");
  }
}

TEST_F(UnitRowsTest, SupportCardKeepsItsCopyOfTheLender) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  // Held on the heap so that it can be overwritten and then freed while the card lives. A card
  // that kept a pointer to it would show "Zed" or read freed memory.
  auto info = std::make_unique<_sFriendInfo>(Lender("Anna", 1, 7, 0, "", 0, 0));
  auto card = CSupportUnitCard::create(Net::Guid(), *info, true);
  ASSERT_NE(card, nullptr);
  *info = Lender("Zed", 2, 1, 0, "", 0, 0);
  info.reset();
  EXPECT_STREQ(card->GetFriendInfo().User.Profile.Name, "Anna");
  EXPECT_EQ(card->GetDBInfo().UnitDBID, 77u);
}

TEST_F(UnitRowsTest, CoolingSupportRowCountsDownOnTheServerClock) {
  LoadSpecs({{5, {2000, 2000, 2000, 2000, 2000}}});
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, hence 01:02:05 below.
  auto card = CSupportUnitCard::create(Net::Guid(), Lender("Anna", 1, 7, 0, "", 3, now + 3725), true);
  CSupportUserMenuItem* row = CSupportUserMenuItem::create(nullptr, nullptr);
  row->SetSupportCard(card.get());
  engine::Node* content = row->GetContent();
  EXPECT_EQ(shownOf(content, 10).what, "01:02:05");
  EXPECT_EQ(shownOf(content, 10).color, (engine::Color3B{255, 70, 70}));
  EXPECT_TRUE(shownOf(content, 9).visible);
  // The friendship gauge gives way to the cooling sign and comes back when the lender is ready.
  EXPECT_FALSE(shownOf(content, 12).visible);
  EXPECT_FALSE(row->isEnabled());

  now += 3724;
  row->UpdateTimmer(ServerNow());
  EXPECT_EQ(shownOf(content, 10).what, "00:00:01");
  EXPECT_FALSE(row->isEnabled());
  // Now equals the end time exactly: zero seconds left already counts as ready.
  now += 1;
  row->UpdateTimmer(ServerNow());
  EXPECT_TRUE(row->isEnabled());
  EXPECT_EQ(shownOf(content, 10).what, "Ready");
  EXPECT_EQ(shownOf(content, 10).color, (engine::Color3B{255, 237, 137}));
  EXPECT_FALSE(shownOf(content, 9).visible);
  EXPECT_TRUE(shownOf(content, 12).visible);
}

}  // namespace
