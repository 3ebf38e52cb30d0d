/*
 * Gives player-state tests a base class that starts and ends with fresh singletons and fills them
 * with small hand-made tables. Rows given as plain structs are written into records at fixed byte
 * offsets, joined into a table file and loaded from memory, so tests go through the data manager's
 * own reader. The tables live in the data manager's singleton, so each test loads what it needs
 * after the fixture is constructed.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "StateTestEnv.h"
#include "data/DataFileMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "devserver/TableFileWriter.h"

// A unit specification as the fixture writes it (byte offsets of the unit table's file layout).
struct SpecRow {
  uint16_t id = 1;
  uint8_t nation = 0;
  uint8_t grade = 0;
  uint8_t type = 0;
  uint8_t supply = 0;
  uint8_t maxLimitRaise = 0;
  std::array<uint8_t, 6> maxLevel = {200, 200, 200, 200, 200, 200};
  uint32_t attackMax = 100;
  uint32_t durability = 100;
  std::array<uint16_t, 9> upgradeIds = {};
  std::array<std::array<uint8_t, 3>, 9> prerequisites = {};
};

// One step of an upgrade track (byte offsets of the upgrade table's file layout).
struct UpgradeStep {
  uint16_t increase = 0;
  uint16_t requiredLevel = 0;
  std::array<uint16_t, 5> resources = {};
  uint32_t credits = 0;
};

// Fresh player state, settings and data managers for each test, with tables written byte by
// byte and loaded into the data manager.
class PlayerFixture : public ::testing::Test {
 protected:
  // Members are built before this body runs and destroyed after the destructor's body, so env
  // exists during both resets.
  PlayerFixture() { ResetSingletons(); }
  ~PlayerFixture() override { ResetSingletons(); }

  static void ResetSingletons() {
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CSettingInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }

  static CUserInfoMgr& player() { return *singleton<CUserInfoMgr>::InstancePtr(); }
  static CSettingInfoMgr& settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

  // A failed ASSERT returns from this helper but not from the calling test, which goes on without
  // the table.
  static void LoadTable(const test_support::TableFile& file) {
    const std::string bytes = file.bytes();
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()
                  ->GetDataFileLoader()
                  .GetDataDeposit()
                  .DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned>(bytes.size())),
              0);
  }

  static void LoadSpecs(std::initializer_list<SpecRow> rows) {
    std::vector<test_support::RecordBytes> records;
    for (const SpecRow& row : rows) {
      test_support::RecordBytes r = test_support::tableRecord(1);
      r.u16(0, row.id).u8(2, row.nation).u8(3, row.grade).u8(4, row.type).u8(7, row.supply);
      r.u8(16, row.maxLimitRaise);
      for (int i = 0; i < 6; ++i) r.u8(17 + i, row.maxLevel[i]);
      r.u32(28 + 32, 10000).u32(28 + 36, row.attackMax).u32(28 + 40, row.attackMax);
      r.u32(28 + 44, row.durability);
      for (int i = 0; i < 5; ++i) r.u16(28 + 2 * i, uint16_t(2000 * (i + 1)));
      for (int s = 0; s < 9; ++s) {
        // Slot s has its id at 86 + 2s and its three prerequisites from 104 + 3s: slot 8 has its
        // id at 102 and its prerequisites at 128 to 130.
        r.u16(86 + 2 * s, row.upgradeIds[s]);
        for (int p = 0; p < 3; ++p) r.u8(104 + 3 * s + p, row.prerequisites[s][p]);
      }
      records.push_back(r);
    }
    LoadTable(test_support::recordTable(1, records));
  }

  struct UpgradeRow {
    uint16_t id;
    uint16_t ability;
    std::vector<UpgradeStep> steps;
  };
  static void LoadUpgrades(std::initializer_list<UpgradeRow> rows) {
    std::vector<test_support::RecordBytes> records;
    for (const UpgradeRow& row : rows) {
      test_support::RecordBytes r = test_support::tableRecord(0);
      r.u16(0, row.id).u16(4, row.ability).u16(6, uint16_t(row.steps.size()));
      for (size_t i = 0; i < row.steps.size(); ++i) {
        // Steps are 20 bytes apart after an 8-byte head: step 1 starts at 28, with its level at
        // 32, its resources at 34 to 42 and its credits at 44.
        const size_t at = 8 + 20 * i;
        const UpgradeStep& step = row.steps[i];
        r.u16(at, step.increase).u16(at + 4, step.requiredLevel).u32(at + 16, step.credits);
        for (int k = 0; k < 5; ++k) r.u16(at + 6 + 2 * k, step.resources[k]);
      }
      records.push_back(r);
    }
    LoadTable(test_support::recordTable(0, records));
  }

  static _sDBUnitInfo Unit(uint64_t dbId, uint16_t spec, uint8_t level = 1, uint32_t exp = 0) {
    _sDBUnitInfo unit;
    unit.UnitDBID = dbId;
    unit.SpecID = spec;
    unit.Level = level;
    unit.Experience = exp;
    unit.ReservedUpgradeSlot = CUserInfoMgr::kNoReservedSlot;
    return unit;
  }

  static void SetUnits(const std::vector<_sDBUnitInfo>& units) {
    // The map needs pointers to non-const units, so it points into these copies. They end with
    // this function, which makes the pointers valid only during SetUnitList; a repeated id keeps
    // the last unit.
    std::vector<_sDBUnitInfo> copies = units;
    std::map<unsigned long long, _sDBUnitInfo*> map;
    for (auto& unit : copies) map[unit.UnitDBID] = &unit;
    player().SetUnitList(map);
  }

  StateTestEnv env;
};
