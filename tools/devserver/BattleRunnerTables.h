/*
 * Builds raw table records for battle tests and feeds them to a data loader as complete table
 * files. A caller fills in a plain values struct, a record function writes the fields at fixed
 * byte offsets, and KindTables gathers the results by table type until LoadInto packs and loads
 * them. Repeated parts, such as command slots, enemy slots and rewards, go through shared Place
 * functions that write straight into the record they are given. Neighbouring blocks follow closely
 * on one another and list lengths are not checked here, so callers keep each list within the room
 * its block has.
 */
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
#include "devserver/SyntheticBattle.h"
#include "devserver/TableFileWriter.h"

namespace battle_kinds_test {

using test_support::RecordBytes;

// Table type numbers. The same number picks the record that tableRecord starts from and the key
// under which KindTables::Add files it, so the two must agree.
constexpr uint8_t kBattleCommandTable = 2;
constexpr uint8_t kNationalBonusTable = 3;
constexpr uint8_t kSignalCorpsTable = 12;
constexpr uint8_t kJointOperationTable = 35;
// Both effects of a command record have this length: effect1 fills bytes 20 to 51 and effect2
// starts at 52, so a new size means moving that offset too.
constexpr std::size_t kEffectSize = 32;

// Copies a part's bytes into a record at an offset.
inline void Place(RecordBytes& record, std::size_t offset, const RecordBytes& part) {
  // The whole part is written, so it replaces everything the record held in that range. The cast
  // turns a char that may be negative back into a byte value of 0 to 255.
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

// The effects share one frame: the type code in byte 0, their own values from byte 4, and bytes 1
// to 3 left untouched.
inline RecordBytes HitEffect(const HitValues& v) {
  RecordBytes e(kEffectSize);
  e.u8(0, v.type).u16(4, v.accuracy).u16(6, v.criticalRate).u16(8, v.minimum);
  e.u16(10, v.maximum).u16(12, v.bonusPerLevel).u16(14, v.restorePerLevel);
  e.u16(16, v.baseRestore);
  // The five multipliers take bytes 18 to 27, directly after baseRestore, which leaves the last
  // four bytes of the effect as constructed.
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

// The type code is left to the caller, while the steps around this one fix their own. The five
// values take bytes 4 to 13.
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

// The amount is signed and kept apart from the mode: BapCostStep(-5, true) writes -5 at byte 4 and
// 1 at byte 6.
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
  // Starts as a full-length effect with no type written, so a command that sets just one effect
  // still fills both places in its record.
  RecordBytes effect1 = RecordBytes(kEffectSize);
  RecordBytes effect2 = RecordBytes(kEffectSize);
};

// Builds a single level, so a command with all its upgrades needs four records that share group
// and number and differ in level.
inline RecordBytes CommandRecord(const CommandValues& v) {
  RecordBytes r = test_support::tableRecord(kBattleCommandTable);
  r.u8(0, v.group).u8(1, v.number).u8(2, v.level).u16(8, v.bapCost).u8(10, v.targetSide);
  r.u8(11, v.area).u8(12, v.aiTargetRule);
  // The allowed flags take bytes 13 to 17, short of effect1 at 20.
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
  // Index 0 is the base level and keeps its default, so each upgrade lands on its own level
  // number: {true, false, false} sets LearnedLevels[1] to true and 2 and 3 to false.
  for (int u = 0; u < 3; ++u) entry.LearnedLevels[u + 1] = upgrades[u];
  return entry;
}

// The 8 bytes of a command slot entry at an offset.
inline void PlaceCommandSlot(RecordBytes& record, std::size_t offset,
                             const _sBattleCommandSlotInfoList::Entry& entry) {
  record.u8(offset, entry.Command.Tree).u8(offset + 1, entry.Command.Command);
  // Byte 2 of the slot is skipped and keeps what the record held. The four level flags follow from
  // byte 4, which completes the 8 bytes.
  record.u8(offset + 3, entry.Command.IsSet);
  for (int i = 0; i < 4; ++i) record.u8(offset + 4 + i, entry.LearnedLevels[i] ? 1 : 0);
}

// A national bonus: per tier its effects (unit type, effect type, increase).
struct BonusEffect {
  uint8_t unitType;
  uint8_t ability;
  int16_t increase;
};

inline RecordBytes NationalBonusRecord(uint16_t nation,
                                       const std::vector<std::vector<BonusEffect>>& tiers) {
  // Tiers are 44-byte blocks from byte 4. A block has a 4-byte head and room for ten effects of 4
  // bytes, so an eleventh would land in the next tier's head.
  RecordBytes r = test_support::tableRecord(kNationalBonusTable);
  r.u16(0, nation).u8(2, uint8_t(tiers.size()));
  for (std::size_t t = 0; t < tiers.size(); ++t) {
    const std::size_t tier = 4 + 44 * t;
    // The byte at tier + 1 grows by three per tier: 3 for the first, 6 for the second, 9 for the
    // third.
    r.u8(tier + 1, uint8_t(3 * (t + 1))).u8(tier + 2, uint8_t(tiers[t].size()));
    for (std::size_t e = 0; e < tiers[t].size(); ++e) {
      r.u8(tier + 4 + 4 * e, tiers[t][e].unitType).u8(tier + 5 + 4 * e, tiers[t][e].ability);
      r.i16(tier + 6 + 4 * e, tiers[t][e].increase);
    }
  }
  return r;
}

// A placement of a mission (8 bytes) or a joint operation (12 bytes: with its objective flag
// and points).
struct Placement {
  uint16_t unitId = 0;
  uint16_t level = 1;
  uint16_t power = 45;
  uint16_t weight = 0;
  // Written for the 12-byte placements of a joint operation and dropped for the 8-byte ones of a
  // mission.
  uint16_t objective = 0;
  uint16_t points = 0;
};

struct EnemySlot {
  bool random = false;
  std::vector<Placement> placements;
};

// An enemy slot's block: random-pick flag, count, then placements of 8 (mission) or 12 bytes
// (joint operation).
inline void PlaceEnemySlot(RecordBytes& r, std::size_t block, const EnemySlot& slot,
                           std::size_t placementSize) {
  // Both block sizes in use hold 64 placements: 2 + 64 * 8 = 514 bytes for a mission and 2 + 64 *
  // 12 = 770 for a joint operation.
  r.u8(block, slot.random ? 1 : 0).u8(block + 1, uint8_t(slot.placements.size()));
  for (std::size_t i = 0; i < slot.placements.size(); ++i) {
    const Placement& p = slot.placements[i];
    const std::size_t at = block + 2 + placementSize * i;
    r.u16(at, p.unitId).u16(at + 2, p.level).u16(at + 4, p.power).u16(at + 6, p.weight);
    if (placementSize == 12) r.u16(at + 8, p.objective).u16(at + 10, p.points);
  }
}

struct RewardValues {
  uint32_t credits = 0;
  uint32_t experience = 0;
  uint32_t vp = 0;
  uint16_t rp = 0;
  uint8_t tickets = 0;
  uint16_t gold = 0;
  std::array<std::array<uint8_t, 4>, 7> items{};  // kind, id, detail, quantity
};

struct MissionValues {
  uint16_t index = 1;
  uint8_t objectiveKind = 3;
  uint8_t phaseLimit = 5;
  uint8_t objectiveValue = 0;
  RewardValues first;
  std::array<uint16_t, 5> firstRewardUnits{};
  RewardValues repeat;
  uint8_t randomUnitDraws = 0;
  std::vector<std::pair<uint16_t, uint16_t>> randomUnits;  // unit id, weight
  uint8_t battleValue = 3;
  uint8_t newUnits = 2;
  std::array<Placement, 9> fixed{};
  // Stored as given and not counted from the enemies array, so a test that fills enemy slots sets
  // this as well.
  uint8_t enemyUnitCount = 0;
  std::array<EnemySlot, 9> enemies{};
  int16_t enemyBapGainRate = 10000;
  uint16_t enemyCommandLevel = 1;
  std::array<_sBattleCommandSlotInfoList::Entry, 4> enemyCommands{};
};

// The items need an offset of their own because they do not follow the amounts directly. For the
// first reward the amounts end at 45, the five unit ids take 46 to 55 and the items start at 56.
inline void PlaceRewards(RecordBytes& r, std::size_t at, std::size_t items, const RewardValues& v) {
  r.u32(at, v.credits).u32(at + 4, v.experience).u32(at + 8, v.vp).u16(at + 12, v.rp);
  r.u8(at + 14, v.tickets).u16(at + 16, v.gold);
  for (std::size_t i = 0; i < 7; ++i) {
    for (std::size_t b = 0; b < 4; ++b) r.u8(items + 4 * i + b, v.items[i][b]);
  }
}

inline RecordBytes MissionRecord(const MissionValues& v) {
  RecordBytes r = test_support::missionRecord(v.index);
  r.u8(9, v.objectiveKind).u8(10, v.phaseLimit).u8(11, v.objectiveValue);
  PlaceRewards(r, 28, 56, v.first);
  for (int i = 0; i < 5; ++i) r.u16(46 + 2 * i, v.firstRewardUnits[i]);
  PlaceRewards(r, 84, 144, v.repeat);
  r.u8(102, v.randomUnitDraws);
  // Ten entries fit: they lie 4 bytes apart from 104, and the items of the repeat reward, already
  // written by now, begin at 144.
  for (std::size_t i = 0; i < v.randomUnits.size(); ++i) {
    r.u16(104 + 4 * i, v.randomUnits[i].first).u16(106 + 4 * i, v.randomUnits[i].second);
  }
  r.u8(172, v.battleValue).u8(173, v.newUnits);
  for (std::size_t s = 0; s < 9; ++s) {
    const Placement& p = v.fixed[s];
    // Fixed placements keep the 8-byte spacing, but their weight is not written, so setting it
    // changes nothing in the record.
    r.u16(188 + 8 * s, p.unitId).u16(190 + 8 * s, p.level).u16(192 + 8 * s, p.power);
  }
  r.u8(260, v.enemyUnitCount);
  // Nine blocks of 514 bytes from 262 end at 4888, exactly where the gain rate begins.
  for (std::size_t s = 0; s < 9; ++s) PlaceEnemySlot(r, 262 + 514 * s, v.enemies[s], 8);
  r.i16(4888, v.enemyBapGainRate).u16(4890, v.enemyCommandLevel);
  for (std::size_t i = 0; i < 4; ++i) PlaceCommandSlot(r, 4892 + 8 * i, v.enemyCommands[i]);
  return r;
}

struct StageValues {
  uint8_t allRequired = 0;
  uint8_t phases = 0;
  uint8_t destroyed = 0;
  uint32_t points = 0;
  std::array<EnemySlot, 9> enemies{};
  struct Command {
    uint8_t firstPhase = 0;
    uint8_t warningLead = 0;
    uint8_t interval = 0;
    uint16_t level = 1;
    _sBattleCommandSlotInfoList::Entry slot;
  };
  std::array<Command, 2> commands{};
};

struct JointOperationValues {
  uint16_t id = 1;
  uint8_t phaseLimit = 10;
  uint8_t battleValue = 3;
  uint8_t newUnits = 2;
  std::array<uint8_t, 4> deckLimits{};  // units of each type the order of battle admits
  uint8_t enemyUnitCount = 0;
  std::array<StageValues, 3> stages{};
};

inline RecordBytes JointOperationRecord(const JointOperationValues& v) {
  RecordBytes r = test_support::tableRecord(kJointOperationTable);
  r.u16(0, v.id).u8(8, v.phaseLimit).u8(36, v.battleValue).u8(37, v.newUnits);
  for (std::size_t type = 0; type < 4; ++type) r.u8(38 + type, v.deckLimits[type]);
  r.u8(42, v.enemyUnitCount);
  for (std::size_t s = 0; s < 3; ++s) {
    const StageValues& stage = v.stages[s];
    // The three 8-byte stage heads fill bytes 12 to 35, right up to battleValue at 36.
    r.u8(12 + 8 * s, stage.allRequired).u8(13 + 8 * s, stage.phases);
    r.u8(14 + 8 * s, stage.destroyed).u32(16 + 8 * s, stage.points);
    for (std::size_t k = 0; k < 9; ++k) {
      // Nine blocks of 770 bytes make up the 6930 of a stage, so slot 1 of stage 1 starts at 44 +
      // 6930 + 770 = 7744.
      PlaceEnemySlot(r, 44 + 6930 * s + 770 * k, stage.enemies[k], 12);
    }
    for (std::size_t i = 0; i < 2; ++i) {
      const StageValues::Command& c = stage.commands[i];
      // The commands lie behind the enemies of all three stages. Nothing is written before at + 4,
      // so the first byte used is 20836, past the enemy blocks that end at 20834. A slot runs to
      // at + 19, into the four bytes that the next command leaves alone.
      const std::size_t at = 20832 + 32 * s + 16 * i;
      r.u8(at + 4, c.firstPhase).u8(at + 5, c.warningLead).u8(at + 6, c.interval);
      r.u16(at + 8, c.level);
      PlaceCommandSlot(r, at + 12, c.slot);
    }
  }
  return r;
}

// The signal corps: blueprint thresholds of status level 1 to 15 and of the top status.
inline RecordBytes SignalCorpsRecord(const std::array<std::array<uint16_t, 9>, 15>& byLevel,
                                     const std::array<uint16_t, 9>& top) {
  RecordBytes r = test_support::tableRecord(kSignalCorpsTable);
  for (std::size_t level = 0; level < 15; ++level) {
    // A level takes 18 bytes and index 0 is status level 1, so the fifteen levels run from 632 to
    // 901 and the top status follows at 902.
    for (std::size_t i = 0; i < 9; ++i) r.u16(632 + 18 * level + 2 * i, byLevel[level][i]);
  }
  for (std::size_t i = 0; i < 9; ++i) r.u16(902 + 2 * i, top[i]);
  return r;
}

// A side's four command slots from up to four entries.
inline _sBattleCommandSlotInfoList CommandList(
    const std::vector<_sBattleCommandSlotInfoList::Entry>& entries) {
  _sBattleCommandSlotInfoList list;
  // Entries past the fourth are ignored, and slots without an entry keep the list's defaults.
  for (std::size_t i = 0; i < entries.size() && i < 4; ++i) list.Entries[i] = entries[i];
  return list;
}

// Any records by table type and whole campaign files, loaded table by table.
class KindTables {
 public:
  KindTables& Add(uint8_t type, RecordBytes record) {
    // Records of one type keep the order in which they were added and end up together in one
    // table.
    m_records[type].push_back(std::move(record));
    return *this;
  }
  KindTables& Spec(const battle_test::SpecValues& spec, uint8_t supplyCost = 0) {
    // The supply cost is passed apart from the spec and written over byte 7 of the finished
    // record.
    return Add(battle_test::kUnitSpecTable, battle_test::SpecRecord(spec).u8(7, supplyCost));
  }
  KindTables& Buff(const battle_test::BuffValues& buff) {
    return Add(battle_test::kBuffTable, battle_test::BuffRecord(buff));
  }
  KindTables& Command(const CommandValues& command) {
    return Add(kBattleCommandTable, CommandRecord(command));
  }
  KindTables& Campaign(uint16_t campaignId, const std::vector<MissionValues>& missions) {
    std::vector<RecordBytes> records;
    for (const MissionValues& mission : missions) records.push_back(MissionRecord(mission));
    // A campaign becomes a finished file at once instead of joining m_records, so a second call
    // with the same id adds a second file.
    m_files.push_back(test_support::campaignTable(campaignId, 1, records).bytes());
    return *this;
  }
  // False when a table does not load.
  bool LoadInto(CDataFileLoader& loader) const {
    // Working on a copy leaves the set unchanged, so it can be loaded into several loaders.
    // Campaign files go first, then the record tables by ascending type number, the order of the
    // map.
    std::vector<std::string> files = m_files;
    for (const auto& [type, records] : m_records) {
      files.push_back(test_support::recordTable(type, records).bytes());
    }
    for (const std::string& file : files) {
      // A result of 0 means success. The first failure ends the loading, and tables loaded before
      // it are not undone here.
      if (loader.GetDataDeposit().DataLoadFromBuffer(
              reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size())) != 0) {
        return false;
      }
    }
    return true;
  }

 private:
  std::map<uint8_t, std::vector<RecordBytes>> m_records;
  std::vector<std::string> m_files;
};

}  // namespace battle_kinds_test
