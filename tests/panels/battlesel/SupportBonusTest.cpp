/*
 * Checks how the combat support bonus of a unit is worked out, from the building level to the
 * stored record. The first tests call the separate steps on hand-made values: which slots are
 * open, which factor applies, what bonus the unit's figures give and how it is stored. The fixture
 * then goes through CalcSupportBonus, which takes its data from singletons: the loaded tables, the
 * building state in the player's data and the server clock. These outlive a single test, so the
 * fixture resets them, and each of its tests loads the tables it needs before asking for a bonus.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle/BattleUnitRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/BaseCampRecords.h"
#include "data/tables/BuildingRecords.h"
#include "devserver/TableFileWriter.h"
#include "panels/battlesel/support/SupportBonus.h"
#include "state/ServerClock.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"

namespace {

TEST(SupportBonus, SlotsOpenWithTheBuildingLevel) {
  // Levels 4, 7 and 10 open slots 1, 2 and 3, so level 6 still gives 1 and level 255 no more than
  // 3. The second array is the inverse; its last entry shows that slot 4, which does not exist,
  // answers 0 just as slot 0 does.
  const uint8_t highest[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
  for (uint8_t level = 0; level <= 16; ++level)
    EXPECT_EQ(highest[level], HighestOpenSupportSlot(level)) << +level;
  EXPECT_EQ(3, HighestOpenSupportSlot(255));
  const uint8_t opening[] = {0, 4, 7, 10, 0};
  for (uint8_t slot = 0; slot <= 4; ++slot)
    EXPECT_EQ(opening[slot], SupportSlotOpeningLevel(slot)) << +slot;
}

TEST(SupportBonus, FactorByLevelTypeAndSpecialEffect) {
  _sCombatSupportData data{};
  for (int level = 0; level < 15; ++level) {
    for (int type = 0; type < 4; ++type)
      data.supportBonus[level][type] = uint8_t(10 * (level + 1) + type);
  }
  for (int type = 0; type < 4; ++type) data.specialSupportBonus[type] = uint8_t(200 + type);
  std::memset(data.basic.reserved62, 0xEE,
              sizeof(data.basic.reserved62));  // what level 0 would read
  struct Case {
    uint8_t level;
    bool special;
    uint8_t type;
    uint8_t factor;
  };
  const Case cases[] = {
      {1, false, 0, 10},   {1, false, 3, 13},   {11, false, 1, 111},
      {15, false, 2, 152}, {16, false, 2, 152}, {255, false, 0, 150},  // above 15 counts as 15
      {0, false, 0, 0},    {0, false, 3, 0},                           // no building, no bonus
      {3, true, 1, 201},   {15, true, 3, 203},  {0, true, 0, 200},
      {5, false, 4, 0},    {5, true, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.factor, SupportFactor(data, c.level, c.special, c.type))
        << +c.level << (c.special ? " special " : " ") << +c.type;
  }
}

TEST(SupportBonus, HandWorkedValues) {
  struct Case {
    // The initialisers list type, maximum hit points, base value, grade, limit raise and level. In
    // these cases level 1 leaves the value as it is, level 6 multiplies it by 1.05 and level 11 by
    // 1.10.
    SupportBonusInput unit;
    uint8_t factor;
    uint32_t bonus;
  };
  const Case cases[] = {
      // 1000 × 1.6 = 1600; × 1.10 = 1760; × 25 ÷ 200 = 220 ("+2.20%").
      {{1, 0, 1000, 4, 2, 11}, 25, 220},
      // 1.05f is 1.04999995; 300 × it is 314.9999857, which rounds to the float 315.0 (the
      // neighbours are 315 - 2^-15 and 315): 315 × 40 ÷ 100 = 126. Only a product kept wider
      // than a float would truncate to 314 and give 125.
      {{2, 0, 300, 0, 0, 6}, 40, 126},
      {{3, 0, 300, 0, 0, 6}, 40, 126},
      // Grades above 7 and raises above 5 use the last row and column: × 4.
      {{2, 0, 100, 9, 7, 1}, 100, 400},
      {{2, 0, 100, 7, 5, 1}, 100, 400},
      // Type 0: hit points × factor ÷ 700.
      {{0, 7000, 999, 5, 5, 99}, 25, 250},
      {{0, 1000, 0, 0, 0, 1}, 3, 4},
      {{0, 1000, 0, 0, 0, 1}, 0, 0},
      {{4, 1000, 1000, 0, 0, 1}, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bonus, SupportBonus(c.unit, c.factor))
        << "type " << +c.unit.type << " base " << c.unit.baseValue;
  }
}

TEST(SupportBonus, StoredUnderTheSlotAndSaturated) {
  _sCombatSupportInfo record;
  StoreSupportBonus(record, 0, 70000);
  StoreSupportBonus(record, 1, 70000);
  StoreSupportBonus(record, 2, 220);
  StoreSupportBonus(record, 3, 65535);
  // Slot 0 has the wide field and keeps 70000. The other fields stop at 65535, where a plain cut
  // to 16 bits would leave 4464.
  EXPECT_EQ(record.DurabilityBonus, 70000u);
  EXPECT_EQ(record.EvasionBonus, 65535);
  EXPECT_EQ(record.AccuracyBonus, 220);
  EXPECT_EQ(record.CriticalBonus, 65535);
  const _sCombatSupportInfo before = record;
  // Slots past 3 must change nothing; comparing the whole record also catches a write that lands
  // in a field not named here.
  StoreSupportBonus(record, 4, 1);
  StoreSupportBonus(record, 255, 1);
  EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
  const uint32_t stored[] = {70000, 65535, 220, 65535, 0};
  for (uint8_t slot = 0; slot <= 4; ++slot)
    EXPECT_EQ(stored[slot], StoredSupportBonus(record, slot)) << +slot;
}

// The card path: the building record and state, the unit table and the server clock.
class CardSupportBonus : public ::testing::Test {
 protected:
  static constexpr int64_t kNow = 100000;

  CardSupportBonus() {
    Reset();
    singleton<CServerClock>::InstancePtr()->SetDeviceClock([] { return kNow; });
  }
  ~CardSupportBonus() override {
    // Reset does not touch the clock singleton, so the device clock set in the constructor has to
    // be taken back by hand.
    singleton<CServerClock>::InstancePtr()->SetDeviceClock(nullptr);
    Reset();
  }
  static void Reset() {
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  static void Load(const test_support::TableFile& file) {
    const std::string bytes = file.bytes();
    // A failed ASSERT leaves only this helper; the calling test runs on without the table.
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()
                  ->GetDataFileLoader()
                  .GetDataDeposit()
                  .DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned>(bytes.size())),
              0);
  }
  // Unit 1: type 0, durability 1000; unit 2: type 1, base value 1000, grade 4.
  static void LoadSpecs() {
    test_support::RecordBytes hull = test_support::tableRecord(1),
                              gun = test_support::tableRecord(1);
    // Byte 3 holds the grade, byte 4 the type, offset 68 the base value and offset 72 the
    // durability.
    hull.u16(0, 1).u8(4, 0).u8(17, 200).u32(28 + 32, 10000).u32(28 + 44, 1000);
    gun.u16(0, 2)
        .u8(3, 4)
        .u8(4, 1)
        .u8(17, 200)
        .u8(19, 200)
        .u32(28 + 32, 10000)
        .u32(68, 1000)
        .u32(28 + 44, 500);
    Load(test_support::recordTable(1, {hull, gun}));
  }
  // Level 11 factors 25 (type 0: 35); special effect 50 for every type.
  static void LoadBuilding() {
    test_support::RecordBytes building = test_support::tableRecord(11);
    building.u8(0, 3);
    // Rows are four bytes, one for each type, and 612 is where a row for level 0 would start.
    // Level 11 therefore lands at 656, and the special factors at 676 follow directly on the row
    // of level 15 at 672.
    building.u8(612 + 4 * 11 + 0, 35).u8(612 + 4 * 11 + 1, 25);
    for (int type = 0; type < 4; ++type) building.u8(676 + type, 50);
    Load(test_support::recordTable(11, {building}));
  }
  static std::unique_ptr<CUnitCard> Card(uint16_t spec, uint8_t level, uint8_t limitRaise) {
    _sDBUnitInfo unit;
    unit.UnitDBID = 77;
    unit.SpecID = spec;
    unit.Level = level;
    unit.LimitRaise = limitRaise;
    return CUnitCard::create(unit);
  }
  static _sBuildingBasicInfo& Building() {
    return singleton<CUserInfoMgr>::InstancePtr()->baseCamp.Buildings[3];
  }
};

TEST_F(CardSupportBonus, FromTheCardTheBuildingAndTheClock) {
  LoadSpecs();
  LoadBuilding();
  Building().Level = 11;
  const auto hull = Card(1, 1, 0);
  const auto gun = Card(2, 11, 2);
  // Type 0 takes the battle values' maximum hit points: 1000 at level 1, × 35 ÷ 700.
  CBattleUnitRevision revision;
  revision.InitUnit(&singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(), hull->GetDBInfo(),
                    singleton<CUserInfoMgr>::InstancePtr()->gsSetting.UnitLevelCap,
                    _sCombatSupportInfo{});
  EXPECT_EQ(revision.Base().MaxDurability, 1000u);
  EXPECT_EQ(CalcSupportBonus(hull.get()), 50u);
  // Grade 4 with two raises gives 1000 × 1.6, level 11 makes it 1760, and × 25 ÷ 200 leaves 220.
  EXPECT_EQ(CalcSupportBonus(gun.get()), 220u);
  // A special effect ending later than now takes its factor; one ended does not.
  Building().SpecialEffectEndTime = kNow + 1;
  EXPECT_EQ(CalcSupportBonus(hull.get()), 71u);  // 1000 × 50 ÷ 700
  EXPECT_EQ(CalcSupportBonus(gun.get()), 440u);  // 1760 × 50 ÷ 200
  Building().SpecialEffectEndTime = kNow;
  EXPECT_EQ(CalcSupportBonus(gun.get()), 220u);
  Building().Level = 0;
  EXPECT_EQ(CalcSupportBonus(gun.get()), 0u);
  EXPECT_EQ(CalcSupportBonus(nullptr), 0u);
  EXPECT_EQ(CalcSupportBonus(Card(9, 1, 0).get()), 0u);  // no spec row
}

TEST_F(CardSupportBonus, NothingWithoutTheBuildingRecord) {
  LoadSpecs();
  // Level and card are the ones that give 220 in the test above, so the 0 can only come from the
  // absent building record.
  Building().Level = 11;
  EXPECT_EQ(CalcSupportBonus(Card(2, 11, 2).get()), 0u);
}

}  // namespace
