/*
 * Builds table files in memory, loads them into a CDataDeposit and checks what its lookups give
 * back. GetData takes a key, GetDataByLoc a position counted from 1, and GetLoc turns a key into
 * such a position, with 0 for no match. What serves as the key, and whether a repeated record is
 * dropped or replaces the earlier one, differs from table to table, so the tests go table by
 * table. The fixture gives each test an empty deposit, and a load has to come before the lookups
 * that depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DepositLoad.h"
#include "data/tables/BattleRecords.h"
#include "data/tables/ClanRecords.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"

namespace {

using test_support::RecordBytes;
using test_support::recordTable;
using test_support::tableRecord;

class DepositLookupTest : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves only this helper, so the calling test goes on with whatever the
  // deposit then holds.
  void load(const test_support::TableFile& file) { ASSERT_EQ(depositLoad(deposit, file), 0); }
  const uint8_t* bytes(unsigned key, eDataType type) const {
    return static_cast<const uint8_t*>(deposit.GetData(key, type));
  }
  CDataDeposit deposit;
};

// Keys arrive as 30, 1, 30, 12 and are served in ascending order as 1, 12, 30, which gives size 3;
// the second 30, with grade 2, is dropped.
TEST_F(DepositLookupTest, UnitSpecificationsByKeyAndPosition) {
  // Ids out of order, a duplicate id (the first one wins), fields at their file offsets.
  load(recordTable(eDataType_UnitSpec,
                   {tableRecord(1).u16(0, 30).u8(3, 7), tableRecord(1).u16(0, 1).u8(2, 67),
                    tableRecord(1).u16(0, 30).u8(3, 2), tableRecord(1).u16(0, 12)}));
  ASSERT_EQ(deposit.GetSize(eDataType_UnitSpec), 3);
  const auto* unit = static_cast<const _sUnit_Spec_Data*>(deposit.GetData(30, eDataType_UnitSpec));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->grade, 7);
  // GetData uses the low 16 bits of a unit key, so 0x10001 finds unit 1.
  EXPECT_EQ(deposit.GetData(0x10001, eDataType_UnitSpec), deposit.GetData(1, eDataType_UnitSpec));
  EXPECT_EQ(static_cast<const _sUnit_Spec_Data*>(deposit.GetData(1, eDataType_UnitSpec))->nation,
            67);
  EXPECT_EQ(deposit.GetData(2, eDataType_UnitSpec), nullptr);

  // Position 0 is no record, and the last valid position equals GetSize.
  EXPECT_EQ(deposit.GetDataByLoc(0, eDataType_UnitSpec), nullptr);
  EXPECT_EQ(deposit.GetDataByLoc(1, eDataType_UnitSpec), deposit.GetData(1, eDataType_UnitSpec));
  EXPECT_EQ(deposit.GetDataByLoc(2, eDataType_UnitSpec), deposit.GetData(12, eDataType_UnitSpec));
  EXPECT_EQ(deposit.GetDataByLoc(deposit.GetSize(eDataType_UnitSpec), eDataType_UnitSpec),
            deposit.GetData(30, eDataType_UnitSpec));
  EXPECT_EQ(deposit.GetDataByLoc(4, eDataType_UnitSpec), nullptr);

  EXPECT_EQ(deposit.GetLoc(eDataType_UnitSpec, 12), 2);
  EXPECT_EQ(deposit.GetLoc(eDataType_UnitSpec, 13), 0);
  // GetLoc compares the full key, unlike GetData: 0x1000C has 12 in its low 16 bits but still
  // gives 0.
  EXPECT_EQ(deposit.GetLoc(eDataType_UnitSpec, 0x1000C), 0);
}

TEST_F(DepositLookupTest, RecordsCopyTheirFileBytesExactly) {
  // The byte pattern wraps at 256 and, as 7 is odd, does not repeat within 256 offsets, so a field
  // read from a shifted offset shows up as a wrong value.
  const auto byteAt = [](size_t n) { return uint8_t(n * 7 + 1); };
  RecordBytes record = tableRecord(eDataType_UnitSpec);
  for (size_t n = 0; n < record.size(); ++n) record.u8(n, byteAt(n));
  // The first two bytes must hold a known key for the lookup below. They are set in the record
  // itself, so the memcmp still compares like with like.
  record.u16(0, 9);
  load(recordTable(eDataType_UnitSpec, {record}));
  const uint8_t* copy = bytes(9, eDataType_UnitSpec);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, record.str().data(), record.size()), 0);
  const auto* unit = reinterpret_cast<const _sUnit_Spec_Data*>(copy);
  // Fields are little-endian in the file: byte 44 is 309 - 256 = 53 and byte 45 is 60, so accuracy
  // is 53 + 60 * 256 = 15413.
  EXPECT_EQ(unit->battle.accuracy, byteAt(44) | byteAt(45) << 8);
  // The top byte is widened to uint32_t before the shift by 24, as a promoted int could be shifted
  // into its sign bit.
  EXPECT_EQ(unit->battle.durability,
            uint32_t(byteAt(72)) | byteAt(73) << 8 | byteAt(74) << 16 | uint32_t(byteAt(75)) << 24);
  EXPECT_EQ(unit->upgradeIds[8], byteAt(102) | byteAt(103) << 8);
  EXPECT_EQ(unit->ownHitEffectBase, byteAt(133));
}

// The key is the first four bytes, low byte first: 3, 2, 1, 0 gives 0x00010203 and 3, 2, 1, 1
// gives 0x01010203. The two records differ only in the highest byte, so a lookup that dropped it
// would mix them up.
TEST_F(DepositLookupTest, BattleCommandsUseTheWholeKey) {
  load(recordTable(eDataType_BattleCommand,
                   {tableRecord(2).u8(0, 3).u8(1, 2).u8(2, 1).u16(8, 40),
                    tableRecord(2).u8(0, 3).u8(1, 2).u8(2, 1).u8(3, 1).u16(8, 50)}));
  const auto* command =
      static_cast<const _sBattleCommandData*>(deposit.GetData(0x10203, eDataType_BattleCommand));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->bapCost, 40);
  // The larger key sorts second.
  EXPECT_EQ(deposit.GetLoc(eDataType_BattleCommand, 0x01010203), 2);
  EXPECT_EQ(deposit.GetData(0x0203, eDataType_BattleCommand), nullptr);
}

// Four tables with four ways of forming a key. VIP benefits and daily quests are fetched by record
// number from 0, achievements by byte 1, and buffs by bytes 2 and 3 joined into one number.
TEST_F(DepositLookupTest, KeysByRecordNumberAndByOtherColumns) {
  load(recordTable(eDataType_VipBenefit,
                   {tableRecord(20).u8(8, 5), tableRecord(20).u8(8, 6), tableRecord(20).u8(8, 7)}));
  load(recordTable(eDataType_DailyQuest, {tableRecord(22).u8(0, 4), tableRecord(22).u8(0, 9)}));
  load(recordTable(eDataType_Achievement, {tableRecord(24).u8(1, 54), tableRecord(24).u8(1, 3)}));
  load(recordTable(eDataType_Buff, {tableRecord(18).u8(2, 8).u8(3, 2).u8(4, 3),
                                    tableRecord(18).u8(2, 1).u8(3, 1)}));

  // Key 2 is the third record, whatever its columns hold.
  EXPECT_EQ(static_cast<const _sVIPBenefits*>(deposit.GetData(2, eDataType_VipBenefit))
                ->tacticPointPurchases,
            7);
  EXPECT_EQ(deposit.GetLoc(eDataType_VipBenefit, 0), 0);
  EXPECT_EQ(static_cast<const _sDailyQuestData*>(deposit.GetData(1, eDataType_DailyQuest))->questId,
            9);
  // GetData takes the record number for daily quests, but GetLoc searches the quest id: id 9 sits
  // in record 1, which is position 2.
  EXPECT_EQ(deposit.GetLoc(eDataType_DailyQuest, 9), 2);
  // Achievements are ordered by byte 1, so 3 comes before 54 although it was written second.
  EXPECT_EQ(deposit.GetDataByLoc(1, eDataType_Achievement),
            deposit.GetData(3, eDataType_Achievement));
  EXPECT_NE(deposit.GetData(54, eDataType_Achievement), nullptr);
  // GetLoc gives 0 for an achievement even when GetData finds it, so 0 does not prove here that
  // the key is absent.
  EXPECT_EQ(deposit.GetLoc(eDataType_Achievement, 54), 0);
  const auto* buff =
      static_cast<const _sBattleBuffData*>(deposit.GetData(8 | 2 << 8, eDataType_Buff));
  ASSERT_NE(buff, nullptr);
  EXPECT_EQ(buff->effect.turns, 3);
  // The keys are 8 + 2 * 256 = 520 and 1 + 1 * 256 = 257, so the record written first ends up at
  // position 2.
  EXPECT_EQ(deposit.GetLoc(eDataType_Buff, 8 | 2 << 8), 2);
}

TEST_F(DepositLookupTest, SingleRecordTablesIgnoreKeyAndPosition) {
  // The size is 1 even before a load; only a null GetData tells that the table is still missing.
  EXPECT_EQ(deposit.GetSize(eDataType_SupplyDepot), 1);
  EXPECT_EQ(deposit.GetData(0, eDataType_SupplyDepot), nullptr);
  load(recordTable(eDataType_SupplyDepot, {tableRecord(16).u16(886, 777)}));
  const void* depot = deposit.GetData(0, eDataType_SupplyDepot);
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(deposit.GetData(12345, eDataType_SupplyDepot), depot);
  EXPECT_EQ(deposit.GetDataByLoc(0, eDataType_SupplyDepot), depot);
  EXPECT_EQ(deposit.GetLoc(eDataType_SupplyDepot, 0), 0);
}

// Bytes after the one record are ignored as long as the header's total length covers them.
TEST_F(DepositLookupTest, SingleRecordFileLongerThanItsRecordLoadsTheRecord) {
  test_support::TableFile file = recordTable(eDataType_DailyQuestList, {tableRecord(23).u8(68, 9)});
  file.body += "trailing";
  load(file);
  EXPECT_EQ(bytes(0, eDataType_DailyQuestList)[68], 9);
}

// Records are placed in a grid by their first two bytes, with 0 to 22 valid for the first and 0 to
// 19 for the second. The load succeeds even though two records lie just outside, at (23, 0) and
// (0, 20), and those cannot be read back.
TEST_F(DepositLookupTest, OperationAreaGrid) {
  load(recordTable(
      eDataType_OperationArea,
      {RecordBytes(8).u8(0, 22).u8(1, 19).u8(2, 2).u16(6, 500),
       RecordBytes(8).u8(0, 23).u8(1, 0).u8(2, 1), RecordBytes(8).u8(0, 0).u8(1, 20).u8(2, 1),
       RecordBytes(8).u8(0, 5).u8(1, 6).u8(2, 1).u8(4, 2)}));
  const _sOperationAreaData* last = deposit.GetOperationAreaData(22, 19);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->kind, 2);
  EXPECT_EQ(last->rewardAmount, 500);
  EXPECT_EQ(deposit.GetOperationAreaData(5, 6)->rewardResource, 2);
  EXPECT_EQ(deposit.GetOperationAreaData(23, 0), nullptr);
  EXPECT_EQ(deposit.GetOperationAreaData(0, 20), nullptr);
  // A cell without a record is eight zero bytes, not null; null is kept for coordinates outside
  // the grid.
  const _sOperationAreaData* empty = deposit.GetOperationAreaData(0, 0);
  EXPECT_EQ(std::memcmp(empty, std::string(8, '\0').data(), 8), 0);
  // GetSize stays 0 for the grid even when it is loaded.
  EXPECT_EQ(deposit.GetSize(eDataType_OperationArea), 0);
  deposit.ReleaseData(eDataType_OperationArea);
  // Release zeroes the cells, so a lookup inside the grid still gives a record that can be read.
  EXPECT_EQ(deposit.GetOperationAreaData(22, 19)->kind, 0);
}

// The first four bytes choose the slot, and the campaign ids start at byte 4. Records one and two
// share slot (0, 1, 0, 2).
TEST_F(DepositLookupTest, CampaignListSlots) {
  load(recordTable(eDataType_CampaignList, {tableRecord(6).u8(1, 1).u8(3, 2).u16(4, 11).u16(6, 12),
                                            tableRecord(6).u8(1, 1).u8(3, 2).u16(4, 21),
                                            tableRecord(6).u8(0, 6).u16(4, 99)}));
  const _sCampaignListData* list = deposit.GetCampaignListData(0, 1, 0, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->campaignIds[0], 21) << "a later record replaces an earlier one";
  // The whole record is replaced, not merged: the 12 from the first record is gone.
  EXPECT_EQ(list->campaignIds[1], 0);
  EXPECT_EQ(deposit.GetCampaignListData(0, 1, 0, 3), nullptr);
  EXPECT_EQ(deposit.GetCampaignListData(0, 0, 0, 0), nullptr);
  // A first index of 6 is out of range; its record is skipped without failing the load.
  EXPECT_EQ(deposit.GetCampaignListData(6, 0, 0, 0), nullptr);
  EXPECT_EQ(deposit.GetSize(eDataType_CampaignList), 1);
  // The list is reached through the four-part lookup only, not through a plain key.
  EXPECT_EQ(deposit.GetData(0, eDataType_CampaignList), nullptr);
}

// Each file holds one campaign, and loads add up instead of replacing the table. Campaign 7 comes
// twice and keeps level 12 from the first file, and mission 2 comes twice inside it and keeps cost
// 5.
TEST_F(DepositLookupTest, CampaignsAccumulateAndTheFirstIdWins) {
  load(test_support::campaignTable(
      7, 12,
      {test_support::missionRecord(2).u8(8, 5), test_support::missionRecord(1),
       test_support::missionRecord(2).u8(8, 9)}));
  load(test_support::campaignTable(8, 1, {test_support::missionRecord(1)}));
  load(test_support::campaignTable(7, 30, {}));
  EXPECT_EQ(deposit.GetSize(eDataType_Campaign), 2);
  // Campaign keys are cut to 16 bits as unit keys are, so 0x10007 finds campaign 7.
  const auto* campaign =
      static_cast<const _sCampaign_Node*>(deposit.GetData(0x10007, eDataType_Campaign));
  ASSERT_NE(campaign, nullptr);
  EXPECT_EQ(campaign->head.requiredLevel, 12);
  EXPECT_EQ(campaign->missions.size(), 2u);
  ASSERT_NE(campaign->GetMission(2), nullptr);
  EXPECT_EQ(campaign->GetMission(2)->tacticPointCost, 5);
  EXPECT_EQ(campaign->GetMission(3), nullptr);
  EXPECT_EQ(deposit.GetDataByLoc(1, eDataType_Campaign), nullptr);
  deposit.ReleaseData(eDataType_Campaign);
  EXPECT_EQ(deposit.GetSize(eDataType_Campaign), 0);
}

// Lists are numbered from 0 in file order. The empty second list still counts, which keeps {2, 20}
// at index 2, and the repeated key 5 keeps its first value, 50.
TEST_F(DepositLookupTest, PickUpLists) {
  load(test_support::pickUpListTable({{{5, 50}, {1, 10}, {5, 55}}, {}, {{2, 20}}}));
  EXPECT_EQ(deposit.GetSize(eDataType_UnitPickUpList), 3);
  const auto* first =
      static_cast<const UnitPickUpList*>(deposit.GetData(0, eDataType_UnitPickUpList));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (UnitPickUpList{{1, 10}, {5, 50}}));
  const auto* third =
      static_cast<const UnitPickUpList*>(deposit.GetData(2, eDataType_UnitPickUpList));
  EXPECT_EQ(*third, (UnitPickUpList{{2, 20}}));
  EXPECT_EQ(deposit.GetData(3, eDataType_UnitPickUpList), nullptr);
  EXPECT_EQ(deposit.GetDataByLoc(1, eDataType_UnitPickUpList), nullptr);
}

TEST_F(DepositLookupTest, ResourceFarmingLists) {
  std::vector<test_support::U16Pairs> lists(23);
  // Each list gets one entry that carries the list's own number, so a result shows which list was
  // served.
  for (uint16_t n = 0; n < lists.size(); ++n) lists[n] = {{uint16_t(100 + n), n}};
  load(test_support::resourceFarmingTable(lists));
  ASSERT_EQ(deposit.GetBuildingResourceFarmingData()->size(), 1u);
  EXPECT_EQ((*deposit.GetBuildingResourceFarmingData())[0].campaignId, 100);
  const BattleIdList* kind2index3 = deposit.GetUnitResourceFarmingData(2, 3);
  ASSERT_NE(kind2index3, nullptr);
  // List 0 belongs to buildings, and unit lists follow in groups of five: 1 + kind * 5 + index.
  // Kind 2, index 3 is list 14, so the campaign id is 114.
  EXPECT_EQ((*kind2index3)[0].campaignId, 100 + 1 + 2 * 5 + 3);
  EXPECT_EQ((*deposit.GetUnitResourceFarmingData(3, 4))[0].missionIndex, 20);
  // Kind 4 would be list 21, which the file does hold, and index 5 would run into the next kind's
  // list. Both are refused by range: kinds 0 to 3, indexes 0 to 4.
  EXPECT_EQ(deposit.GetUnitResourceFarmingData(4, 0), nullptr);
  EXPECT_EQ(deposit.GetUnitResourceFarmingData(0, 5), nullptr);
  // A shorter file replaces every list.
  load(test_support::resourceFarmingTable({{{7, 1}, {7, 2}}}));
  // Both entries for campaign 7 stay, so repeats are not dropped here.
  EXPECT_EQ(deposit.GetBuildingResourceFarmingData()->size(), 2u);
  EXPECT_TRUE(deposit.GetUnitResourceFarmingData(0, 0)->empty());
  EXPECT_EQ(deposit.GetSize(eDataType_ResourceFarming), 0);
  // A list may be empty while those after it are not.
  load(test_support::resourceFarmingTable({{}, {{8, 3}}}));
  EXPECT_TRUE(deposit.GetBuildingResourceFarmingData()->empty());
  EXPECT_EQ((*deposit.GetUnitResourceFarmingData(0, 0))[0].campaignId, 8);
}

TEST_F(DepositLookupTest, SeasonUnitLists) {
  load(test_support::seasonUnitTable({9, 3, 7}, {4}));
  // Ids keep their file order and are not sorted.
  EXPECT_EQ(deposit.GetSeasonNormalUnitData(), (SeasonUnitList{9, 3, 7}));
  EXPECT_EQ(deposit.GetSeasonBonusUnitData(), (SeasonUnitList{4}));
  load(test_support::seasonUnitTable({}, {}));
  EXPECT_TRUE(deposit.GetSeasonNormalUnitData().empty());
}

// One file carries six records of different layouts back to back, and each is served under its own
// type. The combined type reports size 6 even before a load and never yields a record in this
// test.
TEST_F(DepositLookupTest, ClanBuildingsAreServedAsSixTables) {
  EXPECT_EQ(deposit.GetSize(eDataType_ClanBuilding), 6);
  EXPECT_EQ(deposit.GetData(0, eDataType_ClanBuilding0), nullptr);
  std::array<RecordBytes, 6> records;
  for (uint8_t n = 0; n < 6; ++n) {
    records[n] = tableRecord(uint8_t(28 + n));
    // Marking the first and last byte of each record shows that every boundary falls where it
    // should: an offset wrong by one would miss a mark.
    records[n].u8(0, uint8_t(0xA0 + n)).u8(records[n].size() - 1, uint8_t(0xB0 + n));
  }
  const test_support::TableFile file = test_support::clanBuildingTable(records);
  // This pins the sum of the six record sizes plus the header.
  ASSERT_EQ(file.bytes().size(), 14124u);
  load(file);
  for (uint8_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(int(n));
    const eDataType type = eDataType(eDataType_ClanBuilding0 + n);
    const uint8_t* record = bytes(0, type);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[0], 0xA0 + n);
    EXPECT_EQ(record[records[n].size() - 1], 0xB0 + n);
    EXPECT_EQ(deposit.GetSize(type), 1);
  }
  EXPECT_EQ(deposit.GetData(0, eDataType_ClanBuilding), nullptr);
  EXPECT_EQ(static_cast<const _sClanBuilding0Data*>(deposit.GetData(0, eDataType_ClanBuilding0))
                ->itemSlots[0],
            0);
  // Releasing the combined type releases the parts as well.
  deposit.ReleaseData(eDataType_ClanBuilding);
  EXPECT_EQ(deposit.GetData(0, eDataType_ClanBuilding3), nullptr);
}

TEST_F(DepositLookupTest, ReleaseEmptiesEveryTable) {
  load(recordTable(eDataType_Item, {tableRecord(21).u16(0, 4)}));
  load(recordTable(eDataType_Headquarters, {tableRecord(8)}));
  load(test_support::resourceFarmingTable({{{1, 1}}}));
  load(test_support::seasonUnitTable({1}, {}));
  deposit.ReleaseData(eDataType_Item);
  EXPECT_EQ(deposit.GetData(4, eDataType_Item), nullptr);
  EXPECT_NE(deposit.GetData(0, eDataType_Headquarters), nullptr);
  deposit.ReleaseData();
  EXPECT_EQ(deposit.GetData(0, eDataType_Headquarters), nullptr);
  EXPECT_TRUE(deposit.GetBuildingResourceFarmingData()->empty());
  EXPECT_TRUE(deposit.GetSeasonNormalUnitData().empty());
  // A type number without a table gives size 0 and null, not a failure.
  EXPECT_EQ(deposit.GetSize(eDataType(40)), 0);
  EXPECT_EQ(deposit.GetData(0, eDataType(40)), nullptr);
}

}  // namespace
