#pragma once

// Table records of the battle kinds, written at their file layouts: battle commands and their
// effects, national bonuses, missions, joint operations and the signal corps; and a table set
// that loads any of them into a loader.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/DataFileLoader.h"
#include "support/TableFileWriter.h"

namespace battle_kinds_test {

using test_support::RecordBytes;

constexpr uint8_t kBattleCommandTable = 2;
constexpr uint8_t kNationalBonusTable = 3;
constexpr uint8_t kSignalCorpsTable = 12;
constexpr uint8_t kJointOperationTable = 35;
constexpr std::size_t kEffectSize = 32;

// Copies a part's bytes into a record at an offset.
inline void Place(RecordBytes& record, std::size_t offset, const RecordBytes& part) {
  for (std::size_t i = 0; i < part.size(); ++i) record.u8(offset + i, uint8_t(part.str()[i]));
}

// Battle-command effects (32 bytes each).
struct HitValues {
  uint8_t type = 1;  // 1 damage, 2 repair
  uint16_t accuracy = 10000;
  uint16_t criticalRate = 0;
  uint16_t minimum = 100;
  uint16_t maximum = 100;
  uint16_t bonusPerLevel = 0;
  uint16_t restorePerLevel = 0;
  uint16_t baseRestore = 0;
  uint16_t multipliers[5] = {10000, 10000, 10000, 10000, 10000};
};

inline RecordBytes HitEffect(const HitValues& v) {
  RecordBytes e(kEffectSize);
  e.u8(0, v.type).u16(4, v.accuracy).u16(6, v.criticalRate).u16(8, v.minimum);
  e.u16(10, v.maximum).u16(12, v.bonusPerLevel).u16(14, v.restorePerLevel);
  e.u16(16, v.baseRestore);
  for (int t = 0; t < 5; ++t) e.u16(18 + 2 * t, v.multipliers[t]);
  return e;
}

inline RecordBytes BuffEffect(uint8_t kind, uint8_t level, uint16_t chance) {
  RecordBytes e(kEffectSize);
  e.u8(0, 7).u8(4, kind).u8(5, level).u16(6, chance);
  return e;
}

inline RecordBytes CleanseEffect() { return RecordBytes(kEffectSize).u8(0, 8); }

inline RecordBytes BapGainEffect(uint16_t raise, uint16_t turns) {
  RecordBytes e(kEffectSize);
  e.u8(0, 9).u16(4, raise).u16(6, turns);
  return e;
}

inline RecordBytes AreaStep(uint8_t area) { return RecordBytes(kEffectSize).u8(0, 3).u8(4, area); }

inline RecordBytes TypeValueStep(uint8_t type, const std::array<uint16_t, 5>& values) {
  RecordBytes e(kEffectSize);
  e.u8(0, type);
  for (int t = 0; t < 5; ++t) e.u16(4 + 2 * t, values[t]);
  return e;
}

inline RecordBytes BonusStep(uint8_t selector, uint16_t amount) {
  RecordBytes e(kEffectSize);
  e.u8(0, 6).u8(4, selector).u16(6, amount);
  return e;
}

inline RecordBytes BapCostStep(int16_t amount, bool add) {
  RecordBytes e(kEffectSize);
  e.u8(0, 10).i16(4, amount).u8(6, add ? 1 : 0);
  return e;
}

// One battle-command record (base level 0 or upgrade 1 to 3).
struct CommandValues {
  uint8_t group = 0;
  uint8_t number = 0;
  uint8_t level = 0;
  uint16_t bapCost = 10;
  uint8_t targetSide = 0;
  uint8_t area = 1;
  uint8_t aiTargetRule = 1;
  std::array<uint8_t, 5> allowed = {1, 1, 1, 1, 1};
  RecordBytes effect1 = RecordBytes(kEffectSize);
  RecordBytes effect2 = RecordBytes(kEffectSize);
};

inline RecordBytes CommandRecord(const CommandValues& v) {
  RecordBytes r = test_support::tableRecord(kBattleCommandTable);
  r.u8(0, v.group).u8(1, v.number).u8(2, v.level).u16(8, v.bapCost).u8(10, v.targetSide);
  r.u8(11, v.area).u8(12, v.aiTargetRule);
  for (int t = 0; t < 5; ++t) r.u8(13 + t, v.allowed[t]);
  Place(r, 20, v.effect1);
  Place(r, 52, v.effect2);
  return r;
}

// A slot entry of a side's battle commands: group, number, upgrades 1 to 3 bought.
inline _sBattleCommandSlotInfoList::Entry CommandSlot(uint8_t group, uint8_t number,
                                                      std::array<bool, 3> upgrades = {}) {
  _sBattleCommandSlotInfoList::Entry entry;
  entry.Command.Tree = group;
  entry.Command.Command = number;
  entry.Command.IsSet = 1;
  for (int u = 0; u < 3; ++u) entry.LearnedLevels[u + 1] = upgrades[u];
  return entry;
}

// Any records by table type, loaded table by table.
class KindTables {
 public:
  KindTables& Add(uint8_t type, RecordBytes record) {
    m_records[type].push_back(std::move(record));
    return *this;
  }
  // False when a table does not load.
  bool LoadInto(CDataFileLoader& loader) const {
    for (const auto& [type, records] : m_records) {
      const std::string file = test_support::recordTable(type, records).bytes();
      if (loader.GetDataDeposit().DataLoadFromBuffer(
              reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size())) != 0) {
        return false;
      }
    }
    return true;
  }

 private:
  std::map<uint8_t, std::vector<RecordBytes>> m_records;
};

}  // namespace battle_kinds_test
