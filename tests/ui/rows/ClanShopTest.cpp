/*
 * Checks how clan shop goods are drawn, and how the shop slots, clan emblem, clan rows and rank
 * grades present their data. The draw tests build tables whose package numbers reveal which branch
 * was taken, seed a generator, and repeat the same rolls on a second generator to predict the
 * goods. The order and number of rolls are therefore part of what is tested. The slot tests use
 * the process-wide generator and data tables instead, so there the order in which slots are
 * updated decides what each one gets.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/RandomGenerator.h"
#include "data/DataDeposit.h"
#include "data/tables/ClanRecords.h"
#include "devserver/TableFileWriter.h"
#include "RowsFixture.h"
#include "data/Singleton.h"
#include "ui/rows/ClanMark.h"
#include "ui/rows/ClanMenuItem.h"
#include "ui/rows/ClanShopGoods.h"
#include "ui/rows/ClanShopMenuItem.h"

namespace {

using test_support::RecordBytes;

// The clan buildings, 12 clan shop packages (key n at position n, item position n) and 12 items;
// item 7 is a unit of grade 6 (spec 42), the others are not units.
class ClanShopTest : public testing::Test {
 protected:
  // Packages and items are loaded here, but the buildings are only prepared. A test first sets its
  // weights and then calls loadBuildings, since later edits to `buildings` do not reach the
  // deposit.
  void SetUp() override {
    for (uint8_t n = 0; n < 6; ++n) buildings[n] = test_support::tableRecord(uint8_t(28 + n));
    std::vector<RecordBytes> packages, items;
    for (uint16_t n = 1; n <= 12; ++n) {
      RecordBytes p = test_support::tableRecord(26);
      // The price is 100 times the key, so a test can tell from it that the right record was
      // found: package 7 costs 700.
      p.u16(0, n).u32(4, 100u * n).u16(8, uint16_t(n % 3)).u16(10, n);
      packages.push_back(p);
      RecordBytes i = test_support::tableRecord(25);
      // Package n points at item n, which makes package 7 the one that leads to a unit.
      i.u16(0, n).u8(4, n == 7 ? 6 : 0).u16(6, n == 7 ? 42 : 0);
      items.push_back(i);
    }
    load(test_support::recordTable(26, packages));
    load(test_support::recordTable(25, items));
    // Resource packages 1 + bonus × 4 + kind; construction packages 9 + bonus.
    for (int b = 0; b < 2; ++b) {
      for (int o = 0; o < 4; ++o) {
        for (int t = 0; t < 5; ++t) {
          // The 360 entries are ordered by bonus, kind, tier and quantity step. Tier and quantity
          // do not change the value, so a package number gives back the other two: bonus 1 and
          // kind 2 store 1 + 4 + 2 = 7.
          for (int q = 0; q < 9; ++q) buildings[1].u16(388 + 2 * (((b * 4 + o) * 5 + t) * 9 + q), uint16_t(1 + b * 4 + o));
        }
      }
      // Two runs of nine entries, one for each bonus, hold packages 9 and 10. Neither number
      // overlaps the resource packages 1 to 8.
      for (int q = 0; q < 9; ++q) buildings[1].u16(334 + 2 * (b * 9 + q), uint16_t(9 + b));
    }
    // Unit packages of buildings 2 to 5: 1 + step + (building - 2) × 2 for every grade.
    for (int building = 2; building <= 5; ++building) {
      for (int s = 0; s < 3; ++s) {
        // For steps 0 and 1 the numbers 1 to 8 are distinct across the four buildings; building 3
        // at step 1 gives 1 + 1 + 2 = 4. Step 2 repeats the next building's step 0, so a test that
        // reached it could not tell them apart.
        for (int g = 0; g < 8; ++g) buildings[building].u16(400 + 2 * (s * 8 + g), uint16_t(1 + s + (building - 2) * 2));
      }
    }
  }
  void load(const test_support::TableFile& file) {
    const std::string bytes = file.bytes();
    // A failed assertion leaves only this helper; the calling function goes on, with the failure
    // recorded.
    ASSERT_EQ(deposit.DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())), 0);
  }
  void loadBuildings() { load(test_support::clanBuildingTable(buildings)); }
  // Building 1's tier weights at a level; building 3's grade weights at a level.
  void tierWeights(int level, std::array<uint16_t, 5> w) {
    // Five 2-byte weights per level: tier 2 at level 3 is at 224 + 2 × 17 = 258. Levels 0 to 10
    // fill the space up to 334, where the construction packages begin, so a higher level would
    // overwrite those.
    for (int t = 0; t < 5; ++t) buildings[1].u16(224 + 2 * (level * 5 + t), w[size_t(t)]);
  }
  void gradeWeights(int level, std::array<uint16_t, 8> w) {
    // Eight weights per level, so levels 0 to 10 end at 400, where the unit packages begin. The
    // level must stay in that range here too.
    for (int g = 0; g < 8; ++g) buildings[3].u16(224 + 2 * (level * 8 + g), w[size_t(g)]);
  }
  void special(int building, int level, int entry, uint16_t package, uint16_t step1, uint16_t step2) {
    // An entry takes 8 bytes and a level has 30 of them, so level 5, entry 7 starts at 448 + 8 ×
    // 157 = 1704. The closing 10000 spans the whole roll range, so a level with one entry set
    // always picks it.
    buildings[building].u16(448 + 8 * (level * 30 + entry), package).u16(450 + 8 * (level * 30 + entry), step1);
    buildings[building].u16(452 + 8 * (level * 30 + entry), step2).u16(454 + 8 * (level * 30 + entry), 10000);
  }

  // The first seed whose fresh generator's draws satisfy the test.
  static uint32_t seedWhere(const std::function<bool(CRandomGenerator&)>& test) {
    // The search has no upper limit, so the condition must be one that some seed can meet. Each
    // seed gets a fresh generator, and the test may take as many values from it as it needs.
    for (uint32_t seed = 1;; ++seed) {
      CRandomGenerator fresh;
      fresh.SetRandSeed(seed);
      if (test(fresh)) return seed;
    }
  }
  // Draws one slot with the seed and returns the goods; `draws` becomes the number of steps the
  // slot took, found by matching the generator against a fresh one stepped that many times.
  ClanShopGoods draw(eClanShopGoodsKind kind, uint32_t seed, std::array<uint8_t, 6> levels, int& draws) {
    CRandomGenerator random;
    random.SetRandSeed(seed);
    ClanShopGoods goods = DrawClanShopGoods(kind, deposit, levels, random);
    // One more value, taken after the slot is drawn, marks where the generator now stands.
    const uint32_t next = random.GetValue();
    draws = -1;
    // Skipping n values and then reading `next` means that the slot used n. The smallest match
    // wins, and the result stays -1 if fewer than 12 steps do not explain the value.
    for (int n = 0; n < 12 && draws < 0; ++n) {
      CRandomGenerator fresh;
      fresh.SetRandSeed(seed);
      for (int i = 0; i < n; ++i) fresh.GetValue();
      if (fresh.GetValue() == next) draws = n;
    }
    return goods;
  }

  CDataDeposit deposit;
  std::array<RecordBytes, 6> buildings;
};

TEST_F(ClanShopTest, ItemGoods) {
  // Putting the full 10000 on one tier fixes the outcome, but the tier roll is still taken and has
  // to be counted.
  tierWeights(3, {0, 0, 10000, 0, 0});  // tier 2 at level 3
  tierWeights(4, {0, 0, 0, 0, 10000});  // tier 4 at level 4: no quantity
  loadBuildings();
  // Resource: roll < 8000, kind, tier, quantity, bonus.
  const uint32_t resource = seedWhere([](CRandomGenerator& r) { return r.GetValue(10000) < 8000; });
  CRandomGenerator replay;
  // The replay takes the same rolls in the same order as the code under test, including those
  // whose result is not needed. Leaving one out would shift all the later predictions.
  replay.SetRandSeed(resource);
  replay.GetValue(10000);
  const uint32_t kind = replay.GetValue(4);
  replay.GetValue(10000);  // the tier: forced
  const uint32_t quantityRoll = replay.GetValue(10000);
  // Rolls below 1000 give 4, below 5000 give 5, and the rest 6: a roll of 4999 gives 5 and 5000
  // gives 6.
  const int quantity = quantityRoll < 1000 ? 4 : quantityRoll < 5000 ? 5 : 6;
  const int bonus = replay.GetValue(10000) >= 8000;
  int draws = 0;
  ClanShopGoods goods = draw(eClanShopGoods_Item, resource, {0, 3, 0, 0, 0, 0}, draws);
  EXPECT_EQ(draws, 5);
  ASSERT_TRUE(goods.shown);
  EXPECT_EQ(goods.icon, "image_common_icon_icon_unit_res_" + std::to_string(kind) + "_2.png");
  EXPECT_EQ(goods.quantity, quantity);
  // Bonus 1 with kind 2 would be package 7, as laid out in SetUp.
  EXPECT_EQ(goods.packagePosition, 1 + bonus * 4 + kind);
  EXPECT_EQ(goods.package->price, 100u * goods.packagePosition);

  // Tier 4 has no quantities: four draws, nothing shown.
  goods = draw(eClanShopGoods_Item, resource, {0, 4, 0, 0, 0, 0}, draws);
  // The slot gives up after the quantity roll, so the bonus roll is not taken.
  EXPECT_EQ(draws, 4);
  EXPECT_FALSE(goods.shown);

  // Construction material: roll >= 8000, quantity, bonus.
  const uint32_t construction = seedWhere([](CRandomGenerator& r) { return r.GetValue(10000) >= 8000; });
  // Seeding again restarts the sequence, so the values already taken from `replay` do not matter.
  replay.SetRandSeed(construction);
  replay.GetValue(10000);
  const uint32_t roll = replay.GetValue(10000);
  const int bonus2 = replay.GetValue(10000) >= 8000;
  goods = draw(eClanShopGoods_Item, construction, {0, 3, 0, 0, 0, 0}, draws);
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(goods.icon, "image_common_icon_icon_construct.png");
  EXPECT_EQ(goods.quantity, roll < 1000 ? 2 : roll < 4000 ? 3 : 4);
  EXPECT_EQ(goods.packagePosition, 9 + bonus2);

  // A level above 10 draws nothing and shows nothing.
  goods = draw(eClanShopGoods_Item, resource, {0, 11, 0, 0, 0, 0}, draws);
  // Not even the first roll is taken, so a slot with such a level leaves the following slots'
  // results unchanged.
  EXPECT_EQ(draws, 0);
  EXPECT_FALSE(goods.shown);
}

TEST_F(ClanShopTest, UnitGoods) {
  // Weights are written to building 3 alone, yet the grade is expected whichever building the
  // first roll picks.
  gradeWeights(2, {0, 0, 0, 10000, 0, 0, 0, 0});  // grade 3 at level 2
  gradeWeights(5, {0, 0, 0, 0, 0, 0, 10000, 0});  // grade 6 at level 5
  // The first roll may pick any of the four buildings, so all of them get the same special
  // entries.
  for (int b = 2; b <= 5; ++b) {
    special(b, 5, 7, 7, 8, 9);  // entry 7: package 7 holds unit 42 of grade 6
    special(b, 6, 3, 2, 2, 2);  // package 2 holds no unit
  }
  loadBuildings();
  // Maps the first roll to a building number: roll 0 is building 3 and roll 1 is building 2. The
  // goods keep the roll itself as `recruitCard`.
  const int kBuildings[4] = {3, 2, 4, 5};
  // Levels of 2 or less: building, grade, step (grade 3: 7000, 3000).
  {
    // Any seed would do, because the expected building and step are computed from the same rolls.
    const uint32_t seed = 77;
    CRandomGenerator replay;
    replay.SetRandSeed(seed);
    const uint32_t r = replay.GetValue(4);
    replay.GetValue(10000);
    const int step = replay.GetValue(10000) < 7000 ? 0 : 1;
    int draws = 0;
    ClanShopGoods goods = draw(eClanShopGoods_Unit, seed, {0, 0, 2, 2, 2, 2}, draws);
    EXPECT_EQ(draws, 3);
    ASSERT_TRUE(goods.shown);
    EXPECT_EQ(goods.recruitCard, int(r));
    EXPECT_EQ(goods.grade, 3);
    // Roll 0 means building 3, so step 1 gives package 1 + 1 + 2 = 4.
    EXPECT_EQ(goods.packagePosition, 1 + step + (kBuildings[r] - 2) * 2);
  }
  // Level 5, special roll at or above 8000: building, roll, entry, step (grade 6: 2000, 8000).
  {
    // The first value is the building roll and is thrown away; the condition applies to the
    // second, the special roll.
    const uint32_t seed = seedWhere([](CRandomGenerator& r) { r.GetValue(4); return r.GetValue(10000) >= 8000; });
    CRandomGenerator replay;
    replay.SetRandSeed(seed);
    replay.GetValue(4);
    replay.GetValue(10000);
    replay.GetValue(10000);
    const int step = replay.GetValue(10000) < 2000 ? 0 : 1;
    int draws = 0;
    ClanShopGoods goods = draw(eClanShopGoods_Unit, seed, {0, 0, 5, 5, 5, 5}, draws);
    EXPECT_EQ(draws, 4);
    ASSERT_TRUE(goods.shown);
    // The unit is the one in the entry's first package, 7, even when the step moves the sold
    // package to 8, whose item is not a unit.
    EXPECT_EQ(goods.unitSpec, 42);
    EXPECT_EQ(goods.packagePosition, 7 + step);
    // At level 6 the special entry holds no unit: three draws, nothing shown.
    goods = draw(eClanShopGoods_Unit, seed, {0, 0, 6, 6, 6, 6}, draws);
    EXPECT_EQ(draws, 3);
    EXPECT_FALSE(goods.shown);
  }
  // Level 5, special roll below 8000: building, roll, grade, step.
  {
    const uint32_t seed = seedWhere([](CRandomGenerator& r) { r.GetValue(4); return r.GetValue(10000) < 8000; });
    int draws = 0;
    ClanShopGoods goods = draw(eClanShopGoods_Unit, seed, {0, 0, 5, 5, 5, 5}, draws);
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(goods.grade, 6);
  }
}

TEST_F(ClanShopTest, MissingBuildingRecordsDrawNothing) {
  int draws = 0;
  // loadBuildings was not called, so the deposit has packages and items but no building records.
  // The draw must stop before its first roll.
  EXPECT_FALSE(draw(eClanShopGoods_Unit, 5, {}, draws).shown);
  EXPECT_EQ(draws, 0);
}

// The slot widget draws from the process-wide generator over the player's clan.
class ClanShopSlotTest : public rows_test::RowsFixture {};

TEST_F(ClanShopSlotTest, SlotsDrawInOrderFromTheProcessWideGenerator) {
  std::array<RecordBytes, 6> buildings;
  for (uint8_t n = 0; n < 6; ++n) buildings[n] = test_support::tableRecord(uint8_t(28 + n));
  // All of level 3's weight goes to tier 1, at offset 224 + 2 × 16 = 256.
  for (int t = 0; t < 5; ++t) buildings[1].u16(224 + 2 * (3 * 5 + t), t == 1 ? 10000 : 0);
  for (int q = 0; q < 9; ++q) buildings[1].u16(334 + 2 * q, 1).u16(334 + 2 * (9 + q), 1);
  // Every resource and construction entry names package 1, the one package in the table, so each
  // possible roll ends at a price of 250.
  for (int i = 0; i < 360; ++i) buildings[1].u16(388 + 2 * i, 1);
  LoadTable(test_support::clanBuildingTable(buildings));
  RecordBytes p = test_support::tableRecord(26);
  p.u16(0, 1).u32(4, 250).u16(8, 1).u16(10, 1);
  LoadTable(test_support::recordTable(26, {p}));
  player().clanMain.BuildingLevels[1] = 3;

  CRandomGenerator& shared = *singleton<CRandomGenerator>::InstancePtr();
  // The seed is set before the slots exist, so the comparison below would also fail if creating a
  // slot consumed a value.
  shared.SetRandSeed(1234);
  CClanShopMenuItem* first = CClanShopMenuItem::create(eClanShopGoods_Item, nullptr, nullptr);
  CClanShopMenuItem* second = CClanShopMenuItem::create(eClanShopGoods_Item, nullptr, nullptr);
  ASSERT_TRUE(first && second);
  first->UpdateSlotInfo();
  second->UpdateSlotInfo();
  // The same two draws on a fresh generator.
  CRandomGenerator fresh;
  fresh.SetRandSeed(1234);
  const std::array<uint8_t, 6> levels = {0, 3, 0, 0, 0, 0};
  const CDataDeposit& deposit = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  // This order must match the UpdateSlotInfo calls above: the second slot continues the sequence
  // where the first one stopped.
  for (CClanShopMenuItem* slot : {first, second}) {
    const ClanShopGoods expected = DrawClanShopGoods(eClanShopGoods_Item, deposit, levels, fresh);
    EXPECT_TRUE(expected.shown);
    EXPECT_EQ(slot->GetGoods().shown, expected.shown);
    EXPECT_EQ(slot->GetGoods().icon, expected.icon);
    EXPECT_EQ(slot->GetGoods().quantity, expected.quantity);
    if (expected.shown) {
      EXPECT_EQ(shownOf(slot, 16).what, "250");
      EXPECT_EQ(shownOf(slot, 15).what, "image_common_icon_icon_gold.png");
    }
  }
  // Equal next values show that the two slots took exactly as many rolls as the two direct draws.
  EXPECT_EQ(shared.GetValue(), fresh.GetValue());

  first->SetStatus(false);
  EXPECT_EQ(first->getChildByTag(10)->getChildrenCount(), 0u);
  EXPECT_FALSE(first->isEnabled());
  second->SetSoldOut();
  EXPECT_TRUE(second->IsSoldOut());
  EXPECT_FALSE(second->isEnabled());
  EXPECT_EQ(shownOf(second, 17).what, "image_basecamp_ui_clan_panel_shop_btn_sold.png");
}

TEST_F(ClanShopSlotTest, RefreshingOneEmblemLayerLeavesTheOthers) {
  std::vector<std::string> frames = {"image_basecamp_ui_clan_panel_clanmark_n.png"};
  for (int layer = 0; layer < 3; ++layer) {
    for (int id : {1, 2}) frames.push_back(rows_test::format("image_common_clanmark_clanmark_%d_%03d.png", layer, id));
  }
  WriteSheet("ui/image/common/clanmark/clanmark.plist", frames);
  CClanMark* mark = CClanMark::create(1, 1, 1);
  ASSERT_NE(mark, nullptr);
  mark->RefreshClanMark(1, 2);
  mark->RefreshClanMark(3, 2);  // no such layer
  EXPECT_EQ(shownOf(mark, 1000).what, "image_common_clanmark_clanmark_0_001.png");
  EXPECT_EQ(shownOf(mark, 1001).what, "image_common_clanmark_clanmark_1_002.png");
  EXPECT_EQ(shownOf(mark, 1002).what, "image_common_clanmark_clanmark_2_001.png");
  // The three ids go to layers 0, 1 and 2 in turn. A missing frame affects its own layer alone:
  // layer 0 still changes to 2 while layer 2 keeps 1.
  mark->RefreshClanMark(2, 2, 9);  // 9 has no frame: that layer stays
  EXPECT_EQ(shownOf(mark, 1000).what, "image_common_clanmark_clanmark_0_002.png");
  EXPECT_EQ(shownOf(mark, 1002).what, "image_common_clanmark_clanmark_2_001.png");
}

TEST_F(ClanShopSlotTest, ClanRowsShowMembersGradeAndStatus) {
  std::vector<std::string> frames = {"image_basecamp_ui_clan_button_menuitem_n.png", "image_basecamp_ui_clan_button_menuitem_s.png",
                                     "image_basecamp_ui_clan_button_menuitem_d.png", "image_basecamp_ui_clan_button_my_clan_frame.png",
                                     "image_basecamp_ui_clan_button_img_menuitem_l.png"};
  for (int grade = 0; grade < 7; ++grade) frames.push_back(rows_test::format("image_basecamp_ui_clan_button_img_item_bg_%d.png", grade));
  WriteSheet("ui/image/basecamp/ui/clan/button.plist", frames);
  struct Case {
    uint8_t members, joinMode, condition;
    uint32_t rank, total;
    std::string shown;
    engine::Color3B colour;
    int status, grade;
  };
  // The status column covers an open clan (0), join mode 1 (1), a full clan (2) and join mode 2
  // (3). The second row is both full and in mode 2, and mode 2 wins. The member count turns red at
  // 30 of 30 but is still green at 29.
  const Case cases[] = {{30, 0, 0, 4, 1000, "30/30", {254, 35, 5}, 2, 3},
                        {30, 2, 0, 5, 100, "30/30", {254, 35, 5}, 3, 4},
                        {12, 1, 20, 7, 0, "12/30", {150, 255, 0}, 1, 6},
                        {29, 0, 0, 1, 10, "29/30", {150, 255, 0}, 0, 0}};
  for (const Case& c : cases) {
    _sClanMainInfo clan;
    std::snprintf(clan.Basic.Name, sizeof clan.Basic.Name, "Wolves");
    clan.Basic.MemberCount = c.members;
    clan.Basic.Rank = c.rank;
    clan.JoinCondition.JoinMode = c.joinMode;
    clan.JoinCondition.ConditionValue = c.condition;
    CClanMenuItem* row = CClanMenuItem::create(clan, c.total, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    engine::Node* content = row->GetContent();
    EXPECT_EQ(shownOf(content, 4).what, c.shown);
    EXPECT_EQ(shownOf(content, 4).color, c.colour);
    EXPECT_EQ(shownOf(content, 2).what, "Wolves");
    EXPECT_EQ(shownOf(content, 3).what, std::to_string(c.rank));
    // Exactly one of the four status children may be visible, so the loop checks the hidden ones
    // as well.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(content->getChildByTag(6)->getChildByTag(s)->isVisible(), s == c.status) << s;
    EXPECT_TRUE(shownOf(content->getChildByTag(0), c.grade).visible);
    EXPECT_FALSE(shownOf(content, 9).visible);
    row->SetVisibleMyClanFrame(true);
    EXPECT_TRUE(shownOf(content, 9).visible);
  }
}

TEST(ClanGradeTest, GradesByRankAndShare) {
  // Columns are rank, total, grade and joint grade. Ranks 1 to 4 give rank - 1, even with a total
  // of 0. Beyond that the share decides: 30 of 1000 is 3% and gives grade 3, 31 gives 4, and 300
  // gives 5 while 301 gives 6. The joint grade is still 4 at 301 and reaches 5 at 601. From rank 5
  // on, a total of 0 gives the last grades, 6 and 5.
  const std::tuple<uint32_t, uint32_t, int, int> cases[] = {
      {1, 1000, 0, 0}, {4, 1000, 3, 3}, {5, 100, 4, 3}, {30, 1000, 3, 3}, {31, 1000, 4, 3},
      {100, 1000, 4, 3}, {300, 1000, 5, 4}, {301, 1000, 6, 4}, {601, 1000, 6, 5}, {5, 0, 6, 5}, {2, 0, 1, 1}};
  for (const auto& [rank, total, grade, joint] : cases) {
    EXPECT_EQ(CalcGrade(rank, total), grade) << rank << " of " << total;
    EXPECT_EQ(CalcJointOperationGrade(rank, total), joint) << rank << " of " << total;
  }
}

}  // namespace
