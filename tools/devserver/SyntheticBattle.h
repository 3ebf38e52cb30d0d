#pragma once

// Battle fixtures shared by the battle tests and the battle benchmark: table files of unit
// specs, buffs and upgrades written at their file layouts, and a calculator whose protected
// rules the tests reach directly.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleCalculator.h"
#include "data/DataFileLoader.h"
#include "devserver/TableFileWriter.h"

namespace battle_test {

struct SpecValues {
  uint16_t id = 1;
  uint8_t nation = 0;
  uint8_t grade = 0;
  uint8_t unitType = 0;
  uint8_t maxLevel[6] = {50, 60, 70, 80, 90, 100};
  uint8_t deployLook = 0;
  uint16_t damageShare[5] = {10000, 10000, 10000, 10000, 10000};
  uint8_t preference[5] = {0, 1, 2, 3, 4};
  uint16_t accuracy = 8000;
  int16_t evasion = 0;
  uint16_t criticalRate = 0;
  uint16_t blockRate = 0;
  uint32_t blockReductionMin = 0;
  uint32_t blockReductionMax = 0;
  uint32_t fireInterval = 10000;  // × 10000
  uint32_t attackMin = 100;
  uint32_t attackMax = 100;
  uint32_t durability = 1000;
  uint16_t intercept[4] = {};
  uint16_t upgradeIds[9] = {};
};

struct BuffValues {
  uint8_t kind = 1;
  uint8_t level = 1;
  uint8_t turns = 2;
  int16_t accuracy = 0;
  int16_t evasion = 0;
  int16_t criticalRate = 0;
  int16_t blockRate = 0;
  int16_t fireInterval = 0;
  int16_t durabilityPerPhase = 0;
  int16_t blockReduction = 0;
  int16_t damage = 0;
};

constexpr uint8_t kUpgradeTable = 0;
constexpr uint8_t kUnitSpecTable = 1;
constexpr uint8_t kBuffTable = 18;
constexpr std::size_t kBattlePart = 28;

inline test_support::RecordBytes SpecRecord(const SpecValues& spec) {
  test_support::RecordBytes r = test_support::tableRecord(kUnitSpecTable);
  r.u16(0, spec.id).u8(2, spec.nation).u8(3, spec.grade).u8(4, spec.unitType);
  for (int i = 0; i < 6; ++i) r.u8(17 + i, spec.maxLevel[i]);
  r.u8(23, spec.deployLook);
  const std::size_t b = kBattlePart;
  for (int t = 0; t < 5; ++t)
    r.u16(b + 2 * t, spec.damageShare[t]).u8(b + 10 + t, spec.preference[t]);
  r.u16(b + 16, spec.accuracy).i16(b + 18, spec.evasion).u16(b + 20, spec.criticalRate);
  r.u16(b + 22, spec.blockRate).u32(b + 24, spec.blockReductionMin);
  r.u32(b + 28, spec.blockReductionMax).u32(b + 32, spec.fireInterval);
  r.u32(b + 36, spec.attackMin).u32(b + 40, spec.attackMax).u32(b + 44, spec.durability);
  for (int i = 0; i < 4; ++i) r.u16(b + 48 + 2 * i, spec.intercept[i]);
  for (int i = 0; i < 9; ++i) r.u16(86 + 2 * i, spec.upgradeIds[i]);
  return r;
}

inline test_support::RecordBytes BuffRecord(const BuffValues& buff) {
  test_support::RecordBytes r = test_support::tableRecord(kBuffTable);
  r.u8(2, buff.kind).u8(3, buff.level).u8(4, buff.turns).i16(6, buff.accuracy);
  r.i16(8, buff.evasion).i16(10, buff.criticalRate).i16(12, buff.blockRate);
  r.i16(14, buff.fireInterval).i16(16, buff.durabilityPerPhase).i16(18, buff.blockReduction);
  r.i16(20, buff.damage);
  return r;
}

// increases[n] = the ability increase once upgrade level n + 1 is reached.
inline test_support::RecordBytes UpgradeRecord(uint16_t id, uint16_t effectType,
                                               const std::vector<uint16_t>& increases) {
  test_support::RecordBytes r = test_support::tableRecord(kUpgradeTable);
  r.u16(0, id).u16(4, effectType).u16(6, uint16_t(increases.size()));
  for (std::size_t n = 0; n < increases.size(); ++n) r.u16(8 + 20 * n, increases[n]);
  return r;
}

// The tables a test needs, loaded into a loader of its own.
class BattleTables {
 public:
  BattleTables& Spec(const SpecValues& spec) {
    m_specs.push_back(SpecRecord(spec));
    return *this;
  }
  BattleTables& Buff(const BuffValues& buff) {
    m_buffs.push_back(BuffRecord(buff));
    return *this;
  }
  BattleTables& Upgrade(uint16_t id, uint16_t effectType, const std::vector<uint16_t>& increases) {
    m_upgrades.push_back(UpgradeRecord(id, effectType, increases));
    return *this;
  }
  // False when a table does not load.
  bool LoadInto(CDataFileLoader& loader) const {
    const std::pair<uint8_t, const std::vector<test_support::RecordBytes>*> tables[] = {
        {kUpgradeTable, &m_upgrades}, {kUnitSpecTable, &m_specs}, {kBuffTable, &m_buffs}};
    for (const auto& [type, records] : tables) {
      if (records->empty()) continue;
      const std::string file = test_support::recordTable(type, *records).bytes();
      if (loader.GetDataDeposit().DataLoadFromBuffer(
              reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size())) != 0) {
        return false;
      }
    }
    return true;
  }

 private:
  std::vector<test_support::RecordBytes> m_specs;
  std::vector<test_support::RecordBytes> m_buffs;
  std::vector<test_support::RecordBytes> m_upgrades;
};

inline _sDBUnitInfo DBUnit(uint64_t dbId, uint16_t specId, uint8_t level = 1,
                           uint8_t limitRaise = 0) {
  _sDBUnitInfo unit;
  unit.UnitDBID = dbId;
  unit.SpecID = specId;
  unit.Level = level;
  unit.LimitRaise = limitRaise;
  return unit;
}

// A value growing by a step from one synthetic spec to the next, over a cycle of that many
// specs (0: none).
struct Ramp {
  int64_t base = 0;
  int64_t step = 0;
  int cycle = 0;
  int64_t At(int n) const { return base + step * (cycle ? n % cycle : n); }
};

// A set of synthetic unit specs, one per nation given: spec n (from 0) has the id firstId + n,
// grade n, unit type n % 5, deploy look n % 2, a damage share of damageShare.At(t + shareShift
// × n) against each unit type t but none against type (n + immuneShift) % 5, the preferences
// (n + preferenceStride × i) % 5, and every other battle value on its ramp.
struct SpecSeries {
  uint16_t firstId = 1;
  std::vector<uint8_t> nations;
  int immuneShift = 0;
  Ramp damageShare;
  int shareShift = 0;
  int preferenceStride = 1;
  Ramp accuracy, evasion, criticalRate, blockRate, blockReductionMin, blockReductionMax;
  Ramp fireInterval, attackMin, attackMax, durability;
  Ramp intercept[4];  // a default ramp leaves it 0
};

inline std::vector<SpecValues> SyntheticSpecs(const SpecSeries& series) {
  std::vector<SpecValues> specs;
  for (int n = 0; n < int(series.nations.size()); ++n) {
    SpecValues spec;
    spec.id = uint16_t(series.firstId + n);
    spec.nation = series.nations[n];
    spec.grade = uint8_t(n);
    spec.unitType = uint8_t(n % 5);
    spec.deployLook = uint8_t(n % 2);
    for (int t = 0; t < 5; ++t) {
      const bool immune = t == (n + series.immuneShift) % 5;
      spec.damageShare[t] = uint16_t(immune ? 0 : series.damageShare.At(t + series.shareShift * n));
    }
    for (int i = 0; i < 5; ++i) spec.preference[i] = uint8_t((n + series.preferenceStride * i) % 5);
    spec.accuracy = uint16_t(series.accuracy.At(n));
    spec.evasion = int16_t(series.evasion.At(n));
    spec.criticalRate = uint16_t(series.criticalRate.At(n));
    spec.blockRate = uint16_t(series.blockRate.At(n));
    spec.blockReductionMin = uint32_t(series.blockReductionMin.At(n));
    spec.blockReductionMax = uint32_t(series.blockReductionMax.At(n));
    spec.fireInterval = uint32_t(series.fireInterval.At(n));
    spec.attackMin = uint32_t(series.attackMin.At(n));
    spec.attackMax = uint32_t(series.attackMax.At(n));
    spec.durability = uint32_t(series.durability.At(n));
    for (int i = 0; i < 4; ++i) spec.intercept[i] = uint16_t(series.intercept[i].At(n));
    specs.push_back(spec);
  }
  return specs;
}

// A calculator whose rules the tests call one by one; computer-controlled units come from the
// placements given to it.
class CalculatorProbe : public CBattleCalculator {
 public:
  using CBattleCalculator::AttackStep;
  using CBattleCalculator::BattleEnd;
  using CBattleCalculator::CalcBattleCommandDamage;
  using CBattleCalculator::CalcBattleCommandRestore;
  using CBattleCalculator::CalcDamage;
  using CBattleCalculator::CheckAnnihilation;
  using CBattleCalculator::CheckBAPGainRate;
  using CBattleCalculator::CheckBuff;
  using CBattleCalculator::FireAtTarget;
  using CBattleCalculator::FirstContactSceneDirecting;
  using CBattleCalculator::MakeTargetCandidate;
  using CBattleCalculator::PhaseStart;
  using CBattleCalculator::SelectAttacker;
  using CBattleCalculator::SetBAP;

  void Init(const CDataFileLoader* loader, uint32_t seed, uint8_t battleMode = 1,
            uint8_t subKind = 0) {
    InitCalculator(loader, battleMode, subKind, seed, 10000, 10000, 10, 100, _sCombatSupportInfo{});
  }

  // A player's unit (level cap 100).
  CBattleUnitRevision* AddUnit(uint8_t side, uint8_t slot, const _sDBUnitInfo& unit,
                               bool emitDeployNode = false) {
    return GenerateUnitRevision(side, slot, &unit, 100, false, emitDeployNode);
  }
  // A computer-controlled unit, with its deploy node.
  CBattleUnitRevision* AddComputerUnit(uint8_t side, uint8_t slot, uint16_t specId,
                                       uint16_t level = 1, uint16_t power = 150) {
    m_placements[{side, slot}] = _sAIUnit_Deploy_Data{specId, level, power, 0};
    return GenerateUnitRevision(side, slot);
  }
  const _sAIUnit_Deploy_Data* PickAIUnitForDeploy(uint8_t side, uint8_t slot) override {
    const auto found = m_placements.find({side, slot});
    return found == m_placements.end() ? nullptr : &found->second;
  }

  void SetCurrentAttacker(CBattleUnitRevision* unit) { m_currentAttacker = unit; }
  void SetEnemyReinforcements(uint8_t count) { m_enemyReinforcements = count; }
  _sBattleActionPoints& Bap(uint8_t side) { return m_bap[side]; }
  CRandomGenerator& Generator() { return m_generator; }
  const std::vector<CBattleUnitRevision*>& Attackers() const { return m_attackers; }

  // Takes every pending node.
  std::vector<_sBattleActionNode> TakeNodes() {
    std::vector<_sBattleActionNode> nodes;
    while (_sBattleActionNode* node = GetActionList().GetAction(true)) nodes.push_back(*node);
    return nodes;
  }

 private:
  std::map<std::pair<uint8_t, uint8_t>, _sAIUnit_Deploy_Data> m_placements;
};

// Six unit specs over the five unit types and the eleven buff kinds at level 1.
inline BattleTables SyntheticTables() {
  BattleTables tables;
  const SpecSeries series{.firstId = 101,
                          .nations = {0, 1, 0, 1, 0, 1},
                          .immuneShift = 2,
                          .damageShare = {6000, 800, 5},
                          .accuracy = {7000, 400},
                          .evasion = {800, 350},
                          .criticalRate = {900, 300},
                          .blockRate = {1200, 250},
                          .blockReductionMin = {20, 5},
                          .blockReductionMax = {60, 9},
                          .fireInterval = {10000, 3000},
                          .attackMin = {300, 70},
                          .attackMax = {520, 110},
                          .durability = {4000, 900},
                          .intercept = {{1500, 200}, {}, {1000, 150}, {700, 100}}};
  for (const SpecValues& spec : SyntheticSpecs(series)) tables.Spec(spec);
  for (uint8_t kind = 1; kind <= 11; ++kind) {
    BuffValues buff;
    buff.kind = kind;
    buff.turns = uint8_t(2 + kind % 3);
    buff.accuracy = int16_t(kind % 2 ? 500 : -700);
    buff.evasion = int16_t(kind % 3 ? -300 : 400);
    buff.criticalRate = int16_t(200 * (kind % 4));
    buff.blockRate = int16_t(kind >= 7 ? -500 : 300);
    buff.fireInterval = int16_t(kind >= 7 ? -1500 : 1000);
    buff.durabilityPerPhase = int16_t(kind == 6 || kind == 8 ? 400 : 0);
    buff.blockReduction = int16_t(kind % 2 ? 1000 : -1000);
    buff.damage = int16_t(kind >= 7 ? -800 : 600);
    tables.Buff(buff);
  }
  return tables;
}

// Buffs of the synthetic battles: slot s of side d gets kind kBuffPattern[d][s] (0 = none).
constexpr uint8_t kBuffPattern[2][9] = {{1, 0, 3, 6, 0, 8, 0, 7, 0}, {0, 9, 1, 0, 3, 0, 7, 8, 6}};

// n player units (side 0) against n computer-controlled units (side 1), with their deploy
// nodes and the first-contact nodes.
inline void SetUpSyntheticBattle(CalculatorProbe& battle, const CDataFileLoader* loader,
                                 uint32_t seed, uint8_t battleMode, int unitsPerSide,
                                 bool withBuffs) {
  battle.Init(loader, seed, battleMode);
  for (int slot = 0; slot < unitsPerSide; ++slot) {
    const _sDBUnitInfo unit =
        DBUnit(1000 + slot, uint16_t(101 + slot % 6), uint8_t(5 + 7 * slot), uint8_t(slot % 4));
    battle.AddUnit(0, uint8_t(slot), unit, true);
    battle.AddComputerUnit(1, uint8_t(slot), uint16_t(101 + (slot + 3) % 6), uint16_t(8 + 6 * slot),
                           uint16_t(120 + 10 * slot));
  }
  if (withBuffs) {
    for (uint8_t side = 0; side < 2; ++side) {
      for (uint8_t slot = 0; slot < 9; ++slot) {
        CBattleUnitRevision* unit = battle.GetUnit(side, slot);
        if (unit && kBuffPattern[side][slot]) unit->AttachBuff(kBuffPattern[side][slot], 1, 0);
      }
    }
  }
  battle.FirstContactSceneDirecting();
}

// Plays the set-up nodes, the first contact and the given number of phases, handing every
// node to visit in order; the player always picks the last candidate.
template <typename Visit>
void PlaySyntheticPhases(CalculatorProbe& battle, int phases, Visit&& visit) {
  const auto drain = [&] {
    while (const _sBattleActionNode* node = battle.GetActionList().GetAction(true)) visit(*node);
  };
  drain();
  for (int phase = 0; phase < phases && !battle.IsBattleOver(); ++phase) {
    if (phase == 0) {
      battle.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot,
                             _sBattleCommandSlotInfoList{});
    } else {
      battle.StartPhaseOOB(nullptr);
    }
    battle.RunPhase();
    drain();
    while (battle.CurrentAttacker()) {
      battle.SelectAttackTarget(battle.TargetCandidates().back());
      drain();
    }
  }
}

}  // namespace battle_test
