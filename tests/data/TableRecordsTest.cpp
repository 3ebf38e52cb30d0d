/*
 * Writes chosen values at byte offsets into single records, loads them through a CDataDeposit and
 * reads them back through the typed record structures. The numbers in the offset sums are strides
 * and bases of the file layout, so a changed field size or order in a record shows up as a wrong
 * value here. Where two fields share bytes, one written value is read through both. A deposit is
 * declared before the pointers taken from it and has to outlive them.
 */
#include <gtest/gtest.h>

#include "DepositLoad.h"
#include "data/tables/BattleRecords.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/ShopRecords.h"

// Fields that share bytes or are reached by computed offsets, read from files built at the
// file layouts' byte offsets.
namespace {

using test_support::RecordBytes;
using test_support::recordTable;
using test_support::tableRecord;

// Loads a table holding just this record and returns the entry at position 1, as positions count
// from 1. The cast is unchecked, so Record has to be the structure that belongs to type.
template <class Record>
const Record* loadOne(CDataDeposit& deposit, eDataType type, const RecordBytes& record) {
  // A fatal ASSERT_EQ returns without a value and compiles only in void functions, hence
  // EXPECT_EQ. After a failed load the function goes on, which is why callers assert that the
  // pointer is not null before they read it.
  EXPECT_EQ(depositLoad(deposit, recordTable(type, {record})), 0);
  return static_cast<const Record*>(deposit.GetDataByLoc(1, type));
}

// Enemy slots start at byte 44 and take 770 bytes each: two leading bytes, then 64 placements of
// 12 bytes. The first index steps by 9 slots (6930 bytes), the second by one. Commands start at
// 20832 and step by 32 and 16 bytes.
TEST(TableRecordsTest, JointOperationEnemySlotsOverlapTheCommands) {
  CDataDeposit deposit;
  RecordBytes record = tableRecord(eDataType_JointOperation);
  // Slot (2, 8) starts at 44 + 13860 + 6160 = 20064 and ends at 20834, two bytes past the start of
  // the commands.
  const size_t lastSlot = 44 + 6930 * 2 + 770 * 8;
  record.u16(0, 1).u8(lastSlot, 1).u8(lastSlot + 1, 64);
  // Placement 63 starts at 20064 + 2 + 756 = 20822, and its points at 20832, the first byte of
  // command (0, 0). The low byte of 0xBEEF is stored first, so that command sees 0xEF.
  record.u16(lastSlot + 2 + 12 * 63, 901).u16(lastSlot + 2 + 12 * 63 + 10, 0xBEEF);
  record.u8(44 + 770 * 3 + 1, 5).u16(44 + 770 * 3 + 2 + 12 * 4 + 8, 1);
  // Command (2, 1) starts at 20832 + 64 + 16 = 20912. Its eight commandSlot bytes begin at +12, so
  // commandSlot[7] is byte 20931. An entry thus reads 20 bytes at a stride of 16, and its last
  // four bytes are also the next entry's first four.
  record.u8(20832 + 32 * 2 + 16 + 4, 6).u16(20832 + 32 * 2 + 16 + 8, 3).u8(20931, 0x7F);
  const auto* operation = loadOne<_sJointOperation_Data>(deposit, eDataType_JointOperation, record);
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(operation->EnemyRandomPick(2, 8), 1);
  EXPECT_EQ(operation->EnemyPlacementCount(2, 8), 64);
  EXPECT_EQ(operation->EnemyPlacement(2, 8, 63).unitId, 901);
  EXPECT_EQ(operation->EnemyPlacement(2, 8, 63).points, 0xBEEF);
  EXPECT_EQ(operation->EnemyPlacementCount(0, 3), 5);
  EXPECT_EQ(operation->EnemyPlacement(0, 3, 4).objective, 1);
  // The last placement's points are the first command entry's unread bytes.
  EXPECT_EQ(operation->EnemyCommand(0, 0).reserved0[0], 0xEF);
  const _sJointOperationEnemyCommand last = operation->EnemyCommand(2, 1);
  EXPECT_EQ(last.firstPhase, 6);
  EXPECT_EQ(last.commandLevel, 3);
  EXPECT_EQ(last.commandSlot[7], 0x7F);
}

// Both record kinds use the same eight-byte command slot: tree at +0, command at +1, the set flag
// at +3 and the learned levels from +4. Missions hold them 8 bytes apart from byte 4892; a joint
// operation holds one at +12 of each command.
TEST(TableRecordsTest, CommandSlotsOfMissionsAndJointOperations) {
  CDataDeposit deposit;
  ASSERT_EQ(depositLoad(deposit, test_support::campaignTable(1, 1,
                                                             {test_support::missionRecord(1)
                                                                  .u8(4892 + 8 * 3, 2)
                                                                  .u8(4892 + 8 * 3 + 1, 4)
                                                                  .u8(4892 + 8 * 3 + 3, 1)
                                                                  .u8(4892 + 8 * 3 + 5, 2)})),
            0);
  const auto* campaign =
      static_cast<const _sCampaign_Node*>(deposit.GetData(1, eDataType_Campaign));
  const _sBattleCommandSlotInfoList slots = campaign->GetMission(1)->EnemyCommandSlots();
  EXPECT_EQ(slots.Entries[3].Command.Tree, 2);
  EXPECT_EQ(slots.Entries[3].Command.Command, 4);
  EXPECT_EQ(slots.Entries[3].Command.IsSet, 1);
  EXPECT_FALSE(slots.Entries[3].LearnedLevels[0]);
  EXPECT_TRUE(slots.Entries[3].LearnedLevels[1]) << "any non-zero byte is a set flag";
  EXPECT_EQ(slots.Entries[0].Command.IsSet, 0);

  // Byte 7 of the slot is LearnedLevels[3]. The value 9 has to read as true, as the 2 does in the
  // mission above.
  const auto* operation = loadOne<_sJointOperation_Data>(
      deposit, eDataType_JointOperation,
      tableRecord(eDataType_JointOperation).u8(20832 + 32 + 12, 1).u8(20832 + 32 + 12 + 7, 9));
  const _sBattleCommandSlotInfoList::Entry entry = operation->EnemyCommand(1, 0).CommandSlot();
  EXPECT_EQ(entry.Command.Tree, 1);
  EXPECT_TRUE(entry.LearnedLevels[3]);
}

// The 32-bit duration at byte 12 covers the 16-bit unit id at byte 14. With 0x5555 in the low half
// and 321 in the high half it reads 321 * 65536 + 21845 = 21058901, while UnitSpecId() still gives
// 321.
TEST(TableRecordsTest, ItemFieldsSharingBytes) {
  CDataDeposit deposit;
  const auto* item = loadOne<_sItemData>(
      deposit, eDataType_Item,
      tableRecord(eDataType_Item).u8(4, 16).u32(8, 2).u16(12, 0x5555).u16(14, 321).u16(18, 45));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, 16);
  EXPECT_EQ(item->UnitSpecId(), 321);
  EXPECT_EQ(item->CountedAmount(), 45);
  EXPECT_EQ(item->durationSeconds, 321u << 16 | 0x5555);
}

// A draw walks a row's weights and returns the index of the first whose running sum exceeds the
// value. With 6000, 3000 and 1000, value 5999 gives 0, 6000 gives 1 and 9999 gives 2. A value that
// no sum exceeds gives the number of weights: 3 for grade 7, 4 for the eight-byte rows of the
// other grades.
TEST(TableRecordsTest, RecruitCountsFromVipWeightTables) {
  CDataDeposit deposit;
  RecordBytes record = tableRecord(eDataType_VipBenefit);
  record.u16(14, 6000).u16(16, 3000).u16(18, 1000);      // grade 7
  // A zero weight is never drawn: value 0 is not below the sum 0, so it passes on to index 1.
  record.u16(20 + 8 * 1, 0).u16(22 + 8 * 1, 10000);      // grade 6, row 1
  record.u16(100 + 8 * 4, 2500).u16(102 + 8 * 4, 2500);  // grade 0, row 4 = bytes 132..
  const auto* vip = loadOne<_sVIPBenefits>(deposit, eDataType_VipBenefit, record);
  ASSERT_NE(vip, nullptr);
  struct Case {
    eRecruitWeightTable table;
    unsigned row, value, count;
  };
  // Value 4999 is still below 2500 + 2500 and gives 1; 5000 runs past the whole row and gives 4.
  // Row 6 gives 4 even for value 0, as its weights are zero, whereas row 10 is expected to give 0.
  const Case cases[] = {
      {eRecruitWeight_Grade7, 0, 0, 0},     {eRecruitWeight_Grade7, 0, 5999, 0},
      {eRecruitWeight_Grade7, 0, 6000, 1},  {eRecruitWeight_Grade7, 0, 9999, 2},
      {eRecruitWeight_Grade7, 0, 10000, 3}, {eRecruitWeight_Grade6, 1, 0, 1},
      {eRecruitWeight_Grade6, 0, 0, 4},     {eRecruitWeight_Grade0, 4, 4999, 1},
      {eRecruitWeight_Grade0, 4, 5000, 4},  {eRecruitWeight_Grade0, 6, 0, 4},
      {eRecruitWeight_Grade0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table << " row " << c.row << " value " << c.value);
    EXPECT_EQ(vip->DrawRecruitCount(c.table, c.row, c.value), c.count);
  }
  // Byte 132 is both listRank and the low byte of the weight 2500 (0x09C4), so it reads 0xC4.
  EXPECT_EQ(vip->listRank, 2500 & 0xFF) << "the last row runs on into the record's fields";
}

// Effects are 32 bytes each, from byte 20, and EffectAs reads the same bytes through the structure
// asked for. The two bytes at +4 are an unsigned accuracy in the first effect (byte 24) and a
// signed amount in the second (byte 56), hence the -3.
TEST(TableRecordsTest, BattleCommandEffectViews) {
  CDataDeposit deposit;
  RecordBytes record = tableRecord(eDataType_BattleCommand);
  record.u8(20, 1).u16(24, 700).u16(38, 12000).u8(52, 10).i16(56, -3).u8(58, 1);
  const auto* command = loadOne<_sBattleCommandData>(deposit, eDataType_BattleCommand, record);
  ASSERT_NE(command, nullptr);
  const auto hit = EffectAs<_sCommandHitEffect>(command->effects[0]);
  EXPECT_EQ(hit.type, 1);
  EXPECT_EQ(hit.accuracy, 700);
  EXPECT_EQ(hit.typeMultiplier[0], 12000);
  const auto cost = EffectAs<_sCommandBapCostStep>(command->effects[1]);
  EXPECT_EQ(cost.type, 10);
  EXPECT_EQ(cost.amount, -3);
  EXPECT_EQ(cost.add, 1);
}

// Index 14 is level 15 in the per-level arrays. Developments take 36 bytes a level, three kinds of
// 12 bytes, so level 15 kind 3 starts at 64 + 504 + 24 = 592. The supply rows end at 964 + 8 * 15
// = 1084, where specialSupply begins.
TEST(TableRecordsTest, BuildingRecordsByLevel) {
  CDataDeposit deposit;
  RecordBytes record = tableRecord(eDataType_SupplyDepot);
  record.u8(4 * 15 - 2, 14).u16(4 * 15, 9000);                                 // leaving level 15
  record.u32(64 + 36 * 14 + 12 * 2, 3600).u16(64 + 36 * 14 + 12 * 2 + 10, 8);  // level 15 kind 3
  record.u32(608, 1234).u16(614, 5);
  record.u16(616 + 44 * 6 + 4 + 2, 777).u32(964 + 8 * 14, 55).u8(1084 + 4 + 3, 9);
  const auto* depot = loadOne<_sSupplyDepotData>(deposit, eDataType_SupplyDepot, record);
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(depot->basic.levels[14].requirement, 14);
  EXPECT_EQ(depot->basic.levels[14].experience, 9000);
  EXPECT_EQ(depot->basic.developments[14][2].seconds, 3600u);
  EXPECT_EQ(depot->basic.developments[14][2].resource2, 8);
  EXPECT_EQ(depot->basic.specialEffect.credits, 1234u);
  EXPECT_EQ(depot->basic.specialEffect.resource2, 5);
  EXPECT_EQ(depot->vpConversions[6].outputs[0].grant, 777);
  EXPECT_EQ(depot->supply[14].amount0, 55u);
  EXPECT_EQ(depot->specialSupply.amounts[3], 9);
}

// The training centre, research lab and intelligence agency fields their panels read, put at
// the byte offsets the file layouts give (t unit type, o time option, g grade, L level 1..15).
TEST(TableRecordsTest, TrainingLabAndAgencyFieldsAtTheirFileOffsets) {
  // The level offsets are written for L counting from 1, so their bases lie one row before the
  // first level. In the training centre 752 is the last option's experience field (620 + 108 +
  // 24), and level 1 starts at 760.
  CDataDeposit deposit;
  RecordBytes training = tableRecord(eDataType_TrainingCenter);
  training.u32(620 + 36 * 3 + 12 * 2, 1890).u32(624 + 36 * 3 + 12 * 2, 250);  // t 3, o 2
  training.u32(620 + 36 * 1 + 12 * 0, 75);                                    // t 1, o 0
  training.u8(752 + 8 * 1, 1).u8(752 + 8 * 15, 4).u8(880, 5);
  const auto* centre = loadOne<_sTrainingCenterData>(deposit, eDataType_TrainingCenter, training);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->options[3][2].experiencePercent, 1890u);
  EXPECT_EQ(centre->options[3][2].rewardPercent, 250u);
  EXPECT_EQ(centre->options[1][0].experiencePercent, 75u);
  EXPECT_EQ(centre->levels[0].slots, 1);
  EXPECT_EQ(centre->levels[14].slots, 4);
  EXPECT_EQ(centre->specialSlots, 5);

  RecordBytes lab = tableRecord(eDataType_ResearchLab);
  // Grade 6 occupies bytes 688 to 699, and level 1 follows at 696 + 4 = 700.
  lab.u8(616 + 12 * 6, 4).u32(616 + 12 * 6 + 4, 8500).u8(616 + 12 * 6 + 8 + 2, 9);  // g 6
  lab.u8(696 + 4 * 1, 3).u8(696 + 4 * 15 + 1, 80).u8(696 + 4 * 15 + 3, 50);
  const auto* research = loadOne<_sResearchLabData>(deposit, eDataType_ResearchLab, lab);
  ASSERT_NE(research, nullptr);
  EXPECT_EQ(research->grades[6].unitsConsumed, 4);
  EXPECT_EQ(research->grades[6].credits, 8500u);
  EXPECT_EQ(research->grades[6].retryGold[2], 9);
  EXPECT_EQ(research->levels[0].minLevelReduction, 3);
  EXPECT_EQ(research->levels[14].creditPercent, 80);
  EXPECT_EQ(research->levels[14].resource6Percent, 50);

  RecordBytes agency = tableRecord(eDataType_IntelligenceAgency);
  // Grade 7 starts at 616 + 112 = 728 and ends before 744, which is level 1 at 726 + 18.
  agency.u32(616 + 16 * 7, 40000).u16(626 + 16 * 7, 9).u16(628 + 16 * 7, 300);  // g 7
  agency.u8(726 + 18 * 1, 2).u8(726 + 18 * 15, 4);
  const auto* intelligence =
      loadOne<_sIntelligenceAgencyData>(deposit, eDataType_IntelligenceAgency, agency);
  ASSERT_NE(intelligence, nullptr);
  EXPECT_EQ(intelligence->grades[7].normalCredits, 40000u);
  EXPECT_EQ(intelligence->grades[7].analysesMinusOne, 9);
  EXPECT_EQ(intelligence->grades[7].advancedGold, 300);
  EXPECT_EQ(intelligence->levels[0].slots, 2);
  EXPECT_EQ(intelligence->levels[14].slots, 4);

  // Byte 148 is also where row 6 of the grade 0 recruit weights starts (100 + 8 * 6), so a
  // reduction set here changes that row's draws.
  const auto* vip = loadOne<_sVIPBenefits>(deposit, eDataType_VipBenefit,
                                           tableRecord(eDataType_VipBenefit).u16(148, 1500));
  ASSERT_NE(vip, nullptr);
  EXPECT_EQ(vip->trainingReduction, 1500);
}

}  // namespace
