/*
 * Supplies the data for whole battles and builds the calculators that play them.
 * LoadScenarioTables comes first: it fills the loader that each battle builder passes to
 * InitCalculator. The unit lists are made by the caller and passed in; decks hold pointers into
 * them, so a list must stay alive and must not be resized while a set-up, script or battle uses
 * it. A script then answers the target waits when the battle runner plays the calculator, its
 * command slots counting into PlayerCommands.
 */
#pragma once

// Four whole battles, one of each kind, with the tables they need: units of three nations,
// every buff, player and enemy battle commands with upgrades, national bonuses, a campaign
// mission, a three-stage joint operation and the signal corps. The battle runner tests pin
// them and the battle-kinds benchmark times them.

#include <array>
#include <memory>
#include <vector>

#include "battle/BattleCalculatorForATW.h"
#include "battle/BattleCalculatorForJointOperation.h"
#include "battle/BattleCalculatorForPVE.h"
#include "battle/BattleCalculatorForPVP.h"
#include "devserver/BattleRunner.h"
#include "devserver/BattleRunnerTables.h"

namespace battle_scenarios {

using namespace battle_kinds_test;
using battle_test::DBUnit;

// Unit specs: 201 to 203 of nation 3, 204 and 205 of nation 5, 206 to 208 of nation 7.
constexpr uint16_t kFirstSpec = 201;
// Spec ids run from 201 to 201 + 8 - 1 = 208. EnemyUnits wraps around this count, so it has to
// match the specs that CommonTables adds.
constexpr int kSpecs = 8;
// Entry n is the nation of spec 201 + n, so entry 3 makes 204 the first unit of nation 5.
constexpr uint8_t kNations[kSpecs] = {3, 3, 3, 5, 5, 7, 7, 7};

// Battle commands by group and number.
constexpr uint8_t kStrike[2] = {0, 0};      // damage, a cross on the enemy
constexpr uint8_t kRepair[2] = {0, 1};      // one own unit
constexpr uint8_t kBarrage[2] = {0, 2};     // damage, the whole enemy grid
constexpr uint8_t kRally[2] = {1, 0};       // a buff on the whole own grid
constexpr uint8_t kExpose[2] = {1, 1};      // the exposed debuff on an enemy column
constexpr uint8_t kCleanse[2] = {2, 0};     // the whole own grid
constexpr uint8_t kQuickening[2] = {2, 1};  // the side's BAP gain

// Takes the group and number pair as a two-element array, so the constants above can be passed as
// they are; without upgrades all three flags are false.
inline _sBattleCommandSlotInfoList::Entry Slot(const uint8_t (&id)[2],
                                               std::array<bool, 3> upgrades = {}) {
  return CommandSlot(id[0], id[1], upgrades);
}

// The units, buffs, commands, national bonuses and the signal corps.
inline KindTables CommonTables() {
  KindTables tables;
  const battle_test::SpecSeries series{
      .firstId = kFirstSpec,
      .nations = std::vector<uint8_t>(std::begin(kNations), std::end(kNations)),
      .immuneShift = 3,
      .damageShare = {5000, 900, 5},
      .shareShift = 1,
      .preferenceStride = 2,
      .accuracy = {7200, 350},
      .evasion = {600, 420, 4},
      .criticalRate = {1000, 250},
      .blockRate = {900, 300, 3},
      .blockReductionMin = {15, 4},
      .blockReductionMax = {50, 8},
      .fireInterval = {9000, 2500, 4},
      .attackMin = {280, 60},
      .attackMax = {480, 95},
      .durability = {3600, 700},
      .intercept = {{1800, 150}, {}, {1100, 120}, {800, 90}}};
  for (const battle_test::SpecValues& spec : battle_test::SyntheticSpecs(series)) {
    // The second value rises by 3 with each id: 8 for spec 201, 29 for spec 208.
    tables.Spec(spec, uint8_t(8 + 3 * (spec.id - kFirstSpec)));
  }
  // Kinds 1 to 6 raise the values and 7 to 11 lower them, apart from criticalRate, which is 0 from
  // 7 on, and durabilityPerPhase, which is 600 for kinds 6 and 8 and 0 for the others. The turns
  // cycle through 2, 3 and 4: kind 6 gets 2, kind 7 gets 3, kind 8 gets 4. The commands below
  // refer to kinds 2, 7 and 8 at level 1, so those records must remain.
  for (uint8_t kind = 1; kind <= 11; ++kind) {
    tables.Buff({.kind = kind,
                 .level = 1,
                 .turns = uint8_t(2 + kind % 3),
                 .accuracy = int16_t(kind < 7 ? 600 : -800),
                 .evasion = int16_t(kind < 7 ? 300 : -400),
                 .criticalRate = int16_t(kind < 7 ? 400 : 0),
                 .blockRate = int16_t(kind < 7 ? 500 : -600),
                 .fireInterval = int16_t(kind < 7 ? 1200 : -1500),
                 .durabilityPerPhase = int16_t(kind == 6 || kind == 8 ? 600 : 0),
                 .blockReduction = int16_t(kind < 7 ? 800 : -900),
                 .damage = int16_t(kind < 7 ? 700 : -600)});
  }

  HitValues strike{.accuracy = 9500, .criticalRate = 1500, .minimum = 500, .maximum = 900};
  strike.bonusPerLevel = 4;
  // The base record leaves level unset; the three records after it, with levels 1 to 3, add to the
  // same group and number. Only this command has such records, and it is the only one that is
  // given upgrade flags in the battles below.
  tables.Command({.group = 0, .number = 0, .bapCost = 20, .area = 4, .effect1 = HitEffect(strike)});
  tables.Command({.group = 0,
                  .number = 0,
                  .level = 1,
                  .effect1 = TypeValueStep(4, {1000, 0, 2000, 0, 500}),
                  .effect2 = BonusStep(7, 400)});
  tables.Command({.group = 0, .number = 0, .level = 2, .effect1 = BapCostStep(5, false)});
  tables.Command({.group = 0, .number = 0, .level = 3, .effect1 = BuffEffect(7, 1, 5000)});
  // Commands for the own side set targetSide to 1, those against the enemy leave it unset, and the
  // BAP gain command uses 2. An unset area means a single unit here, 2 a column, 4 the cross and 5
  // the whole grid.
  tables.Command({.group = 0,
                  .number = 1,
                  .bapCost = 15,
                  .targetSide = 1,
                  .effect1 = HitEffect({.type = 2,
                                        .criticalRate = 2000,
                                        .minimum = 400,
                                        .maximum = 700,
                                        .bonusPerLevel = 300,
                                        .restorePerLevel = 50,
                                        .baseRestore = 800})});
  tables.Command({.group = 0,
                  .number = 2,
                  .bapCost = 40,
                  .area = 5,
                  .effect1 = HitEffect({.accuracy = 8000, .minimum = 300, .maximum = 600})});
  tables.Command({.group = 1,
                  .number = 0,
                  .bapCost = 20,
                  .targetSide = 1,
                  .area = 5,
                  .aiTargetRule = 5,
                  .effect1 = BuffEffect(2, 1, 7000)});
  // Two effects in one command: buff kinds 7 and 8, both from the lowering half of the buff table.
  tables.Command({.group = 1,
                  .number = 1,
                  .bapCost = 15,
                  .area = 2,
                  .aiTargetRule = 3,
                  .effect1 = BuffEffect(7, 1, 6500),
                  .effect2 = BuffEffect(8, 1, 4000)});
  tables.Command({.group = 2,
                  .number = 0,
                  .bapCost = 20,
                  .targetSide = 1,
                  .area = 5,
                  .effect1 = CleanseEffect()});
  tables.Command({.group = 2,
                  .number = 1,
                  .bapCost = 10,
                  .targetSide = 2,
                  .aiTargetRule = 9,
                  .effect1 = BapGainEffect(5000, 3)});

  // Nations 3 and 7 get a record and nation 5 gets none, so specs 204 and 205 fight without a
  // national bonus.
  tables.Add(kNationalBonusTable,
             NationalBonusRecord(3, {{{5, 14, 1000}, {0, 7, 500}}, {{5, 6, 2000}}}));
  tables.Add(kNationalBonusTable, NationalBonusRecord(7, {{{5, 10, 800}, {2, 1, 1500}}}));

  std::array<std::array<uint16_t, 9>, 15> thresholds{};
  for (std::size_t level = 0; level < 15; ++level) {
    for (std::size_t i = 0; i < 9; ++i) {
      // Grows along both indexes: 1500 at [0][0], 2400 at [0][1], 1800 at [1][0] and 1500 + 4200 +
      // 7200 = 12900 at [14][8], which still fits 16 bits.
      thresholds[level][i] = uint16_t(1500 + 300 * level + 900 * i);
    }
  }
  // The second list has nine values, as many as each row of thresholds.
  tables.Add(kSignalCorpsTable,
             SignalCorpsRecord(thresholds, {500, 1000, 2000, 3500, 5000, 6500, 8000, 9000, 9900}));
  return tables;
}

// The player's units, by DB id 1001 upwards.
inline std::vector<_sDBUnitInfo> PlayerUnits() {
  std::vector<_sDBUnitInfo> units;
  for (int n = 0; n < 8; ++n) {
    // The specs repeat after five: units 0 to 4 use 201 to 205 and units 5 to 7 use 201 to 203
    // again, so the player fields nations 3 and 5 only. The third value runs from 40 to 82 and the
    // last cycles through 1, 2 and 3.
    units.push_back(DBUnit(uint64_t(1001 + n), uint16_t(kFirstSpec + n % 5), uint8_t(40 + 6 * n),
                           uint8_t(1 + n % 3)));
  }
  // Unit 3 is in the starting deck of each battle, so this upgrade takes part in all of them.
  units[3].UpgradeLevels[0] = 2;
  return units;
}

// bySlot gives, for each grid slot, an index into units, or -1 for an empty slot. The list {0, 1,
// 2, 3, -1, 4} leaves slot 4 empty and puts units[4] in slot 5. Slots past the end of the list
// stay null and entries after the ninth are ignored. Indexes are not checked against the size of
// units.
inline BattleDeck Deck(const std::vector<_sDBUnitInfo>& units, std::vector<int> bySlot) {
  BattleDeck deck{};
  for (std::size_t slot = 0; slot < bySlot.size() && slot < 9; ++slot) {
    if (bySlot[slot] >= 0) deck[slot] = &units[std::size_t(bySlot[slot])];
  }
  return deck;
}

// The order matters: a script's commandSlot is an index into these entries, so 0 is the strike, 1
// the repair, 2 the rally and 3 the BAP gain. Moving an entry changes what the scripts below do.
inline _sBattleCommandSlotInfoList PlayerCommands() {
  _sBattleCommandSlotInfoList commands;
  commands.Entries[0] = Slot(kStrike, {true, true, false});
  commands.Entries[1] = Slot(kRepair);
  commands.Entries[2] = Slot(kRally);
  commands.Entries[3] = Slot(kQuickening);
  return commands;
}

// --- Campaign: destroy the unit of enemy slot 5 within 8 phases.

constexpr uint16_t kCampaignId = 11;
// Both ids are used twice, in the loaded mission record and in CampaignSetUp, which selects that
// mission by them.
constexpr uint16_t kMissionId = 2;

// Apart from 0, the unit ids in the rewards and enemy groups are specs that CommonTables adds; a
// new id needs a spec there first.
inline MissionValues CampaignMission() {
  MissionValues m;
  m.index = kMissionId;
  m.objectiveKind = 2;
  m.phaseLimit = 8;
  m.objectiveValue = 5;
  m.first = {.credits = 5000, .experience = 9000, .vp = 70000, .rp = 30, .tickets = 2, .gold = 5};
  m.firstRewardUnits = {206, 0, 0, 0, 0};
  m.repeat = {.credits = 2400, .experience = 6400, .vp = 65600, .rp = 12, .tickets = 1, .gold = 2};
  m.repeat.items[0] = {3, 7, 1, 10};
  m.repeat.items[2] = {4, 9, 0, 1};
  m.randomUnitDraws = 3;
  m.randomUnits = {{207, 3000}, {0, 2000}, {208, 3000}};
  m.battleValue = 2;
  m.newUnits = 2;
  m.fixed[8] = {.unitId = 204, .level = 8, .power = 60};
  m.enemyUnitCount = 10;
  // Groups flagged true give weights to their units and groups flagged false leave them out. Group
  // 6 has 6000 and 4000, together 10000; group 1 has 4000 twice and a third entry with unit id 0
  // and no weight.
  m.enemies[0] = {false, {{.unitId = 206, .level = 5}, {.unitId = 207, .level = 7}}};
  m.enemies[1] = {true,
                  {{.unitId = 207, .level = 6, .weight = 4000},
                   {.unitId = 208, .level = 8, .weight = 4000},
                   {.unitId = 0}}};
  m.enemies[2] = {false, {{.unitId = 208, .level = 5}, {.unitId = 206, .level = 9}}};
  m.enemies[3] = {false, {{.unitId = 206, .level = 6, .power = 50}}};
  m.enemies[4] = {false, {{.unitId = 205, .level = 10, .power = 90}}};
  m.enemies[6] = {
      true,
      {{.unitId = 207, .level = 7, .weight = 6000}, {.unitId = 206, .level = 8, .weight = 4000}}};
  m.enemies[7] = {false, {{.unitId = 208, .level = 9}, {.unitId = 207, .level = 10}}};
  m.enemyBapGainRate = 12000;
  m.enemyCommandLevel = 3;
  m.enemyCommands = {Slot(kRepair), Slot(kStrike), Slot(kExpose), {}};
  return m;
}

// The campaign battle's set-up; the deck points into units.
inline _sCampaignBattleInfo CampaignSetUp(const std::vector<_sDBUnitInfo>& units, uint32_t seed) {
  // Slots 0 to 3 hold units 0 to 3, slot 5 holds unit 4, and slots 4 and 6 to 8 are empty.
  // CampaignScript builds on this: it fills slot 6 and clears slot 5.
  return {.Seed = seed,
          .ExpRate = 12000,
          .RewardRate = 15000,
          .Deck = Deck(units, {0, 1, 2, 3, -1, 4}),
          .CampaignId = kCampaignId,
          .MissionId = kMissionId,
          .PlayerLevel = 14,
          .LevelCap = 60,
          .StatusLevel = 6};
}

inline std::unique_ptr<CBattleCalculatorForPVE> CampaignBattle(
    const CDataFileLoader& loader, const std::vector<_sDBUnitInfo>& units, uint32_t seed) {
  // The loader must already hold the tables, since the set-up names its campaign and mission only
  // by id.
  auto battle = std::make_unique<CBattleCalculatorForPVE>();
  battle->InitCalculator(&loader, CampaignSetUp(units, seed));
  return battle;
}

// Deploys a friend's unit, swaps two units and withdraws one before the first contact; in
// phase 3 the deck brings a new unit in.
inline battle_runner::BattleScript CampaignScript(const std::vector<_sDBUnitInfo>& units,
                                                  const _sDBUnitInfo& friendUnit) {
  battle_runner::BattleScript script;
  // Captures both parameters by reference and runs only when the battle is played, so the unit
  // list and the friend's unit have to outlive the script, not just this call.
  script.deployment = [&units, &friendUnit](CBattleCalculator& battle) {
    battle.DeployUnitForOOB(6, &friendUnit, true);
    // Unit 1 already stands in slot 1, so placing it in slot 0 exchanges it with unit 0. The null
    // unit in the next call empties slot 5.
    battle.DeployUnitForOOB(0, &units[1], false);
    battle.DeployUnitForOOB(5, nullptr, false);
  };
  // Must name the slot in which the deployment above puts the friend's unit.
  script.friendSlot = 6;
  script.commands = PlayerCommands();
  // Entry k scripts phase k + 1. From phase 7 on there is no entry, so the grid is kept and each
  // wait is answered with the first candidate.
  script.phases.resize(6);
  // One pick answers one wait. The empty pick takes the first candidate, the second uses command 3
  // and then attacks candidate 1, and the third attacks candidate 2.
  script.phases[0].picks = {{}, {.commandSlot = 3, .target = 1}, {.target = 2}};
  // The last pick has target -1, so that attacker holds its fire.
  script.phases[1].picks = {{.commandSlot = 0, .commandTarget = 1}, {.target = 1}, {.target = -1}};
  // Keeps the exchange of units 0 and 1 and the empty slot 5 from the deployment, and adds units 6
  // and 7, which were not in the starting deck, in slots 4 and 6.
  script.phases[2].deck = Deck(units, {1, 0, 2, 3, 6, -1, 7});
  script.phases[2].picks = {{.commandSlot = 1}, {.commandSlot = 2, .target = 1}};
  script.phases[3].picks = {{.commandSlot = 2, .target = 2}, {.commandSlot = 0}};
  script.phases[4].picks = {{.target = 1}, {.commandSlot = 0, .commandTarget = 3}};
  script.phases[5].picks = {{.commandSlot = 1, .commandTarget = 1}};
  return script;
}

// --- Joint operation: three stages.

inline JointOperationValues JointOperation() {
  JointOperationValues op;
  op.id = 1;
  op.phaseLimit = 12;
  op.deckLimits = {9, 9, 9, 3};
  op.enemyUnitCount = 30;
  // A reference into op, so the assignments below fill the record that is returned; the same goes
  // for the other two stages.
  StageValues& first = op.stages[0];
  first.phases = 2;  // survive two phases
  first.enemies[0] = {false, {{.unitId = 206, .level = 10}, {.unitId = 207, .level = 12}}};
  first.enemies[1] = {
      true,
      {{.unitId = 207, .level = 11, .weight = 5000}, {.unitId = 208, .level = 13, .weight = 5000}}};
  first.enemies[3] = {false, {{.unitId = 208, .level = 12}}};
  // This command and the second stage's repair set a warningLead; the other stage commands leave
  // it unset, so both forms are played.
  first.commands[0] = {
      .firstPhase = 0, .warningLead = 1, .interval = 3, .level = 2, .slot = Slot(kBarrage)};
  StageValues& second = op.stages[1];
  second.points = 1500;  // damage the objective
  second.enemies[4] = {false,
                       {{.unitId = 205, .level = 30, .power = 120, .objective = 1, .points = 900}}};
  second.enemies[0] = {false, {{.unitId = 206, .level = 18}, {.unitId = 206, .level = 19}}};
  second.enemies[2] = {
      true,
      {{.unitId = 207, .level = 17, .weight = 7000}, {.unitId = 208, .level = 20, .weight = 3000}}};
  second.commands[0] = {.firstPhase = 0, .interval = 2, .level = 3, .slot = Slot(kExpose)};
  second.commands[1] = {
      .firstPhase = 1, .warningLead = 1, .interval = 4, .level = 3, .slot = Slot(kRepair)};
  StageValues& third = op.stages[2];
  // The only stage with two conditions, phases and destroyed, and the only one that sets this
  // flag; the first two stages each set a single condition.
  third.allRequired = 1;
  third.phases = 2;
  third.destroyed = 2;
  third.enemies[0] = {false, {{.unitId = 208, .level = 24}, {.unitId = 207, .level = 24}}};
  third.enemies[1] = {false, {{.unitId = 206, .level = 25}}};
  third.enemies[2] = {false, {{.unitId = 207, .level = 26}}};
  third.commands[0] = {.firstPhase = 0, .interval = 2, .level = 4, .slot = Slot(kCleanse)};
  third.commands[1] = {.firstPhase = 1, .interval = 3, .level = 4, .slot = Slot(kBarrage)};
  return op;
}

inline _sJointOperationBattleInfo JointOperationSetUp(const std::vector<_sDBUnitInfo>& units,
                                                      uint32_t seed) {
  // Seven units: slots 0 to 5 hold units 0 to 5, slot 6 is empty and slot 7 holds unit 6. Unit 7
  // stays out.
  return {.Seed = seed,
          .Deck = Deck(units, {0, 1, 2, 3, 4, 5, -1, 6}),
          .PlayerLevel = 20,
          .LevelCap = 70};
}

inline std::unique_ptr<CBattleCalculatorForJointOperation> JointOperationBattle(
    const CDataFileLoader& loader, const std::vector<_sDBUnitInfo>& units, uint32_t seed) {
  auto battle = std::make_unique<CBattleCalculatorForJointOperation>();
  battle->InitCalculator(&loader, JointOperationSetUp(units, seed));
  return battle;
}

inline battle_runner::BattleScript JointOperationScript() {
  // Has no deployment and no phase decks, so the grid from the set-up is kept throughout.
  battle_runner::BattleScript script;
  script.commands = PlayerCommands();
  script.phases.resize(6);
  script.phases[0].picks = {{.target = 1}, {.commandSlot = 2}};
  // commandTarget counts through the slots the command can reach and wraps: with two reachable
  // slots, 2 picks the first one again.
  script.phases[1].picks = {{.commandSlot = 0, .commandTarget = 2}};
  script.phases[2].picks = {{.commandSlot = 3}, {.commandSlot = 0, .target = 1}};
  script.phases[3].picks = {{.commandSlot = 1, .target = 2}, {}, {.commandSlot = 3}};
  // The first pick uses the rally and then holds fire, so a command and a withheld attack meet in
  // one wait.
  script.phases[4].picks = {{.commandSlot = 2, .target = -1}, {.commandSlot = 0}};
  script.phases[5].picks = {{.commandSlot = 0, .commandTarget = 4}};
  return script;
}

// --- Player versus player and alliance war: two decks.

inline std::vector<_sDBUnitInfo> EnemyUnits() {
  std::vector<_sDBUnitInfo> units;
  for (int n = 0; n < 7; ++n) {
    // Starts at the sixth spec and wraps: units 0 to 2 are 206 to 208 and units 3 to 6 are 201 to
    // 204. Ids from 5001 keep clear of the player's 1001 to 1008.
    units.push_back(DBUnit(uint64_t(5001 + n), uint16_t(kFirstSpec + (n + 5) % kSpecs),
                           uint8_t(10 + 4 * n), uint8_t(n % 2)));
  }
  return units;
}

// The player's deck of six against the enemy's of six; durabilityBonus is the player's combat
// support.
inline _sDeckBattleInfo Decks(const std::vector<_sDBUnitInfo>& player,
                              const std::vector<_sDBUnitInfo>& enemy, uint8_t mode, uint32_t seed,
                              uint32_t durabilityBonus) {
  _sDeckBattleInfo decks;
  decks.BattleMode = mode;
  decks.Seed = seed;
  decks.ExpRate = 11000;
  decks.RewardRate = 9000;
  // Unit 5 stands in slot 3, ahead of units 3 and 4, so slot and list index differ from there on.
  decks.PlayerDeck = Deck(player, {0, 1, 2, 5, 3, 4});
  decks.PlayerSupport.AccuracyBonus = 200;
  decks.PlayerSupport.DurabilityBonus = durabilityBonus;
  decks.PlayerLevel = 37;
  decks.LevelCap = 80;
  // Slot 4 is empty, so units 4 and 5 stand in slots 5 and 6; enemy unit 6 is not deployed.
  decks.EnemyDeck = Deck(enemy, {0, 1, 2, 3, -1, 4, 5});
  decks.EnemySupport.DurabilityBonus = 300;
  decks.EnemyLevel = 44;
  // Matches the player's first three commands but has one upgrade fewer on the strike, and the
  // debuff in the place of the BAP gain.
  decks.EnemyCommands.Entries[0] = Slot(kStrike, {true, false, false});
  decks.EnemyCommands.Entries[1] = Slot(kRepair);
  decks.EnemyCommands.Entries[2] = Slot(kRally);
  decks.EnemyCommands.Entries[3] = Slot(kExpose);
  return decks;
}

inline _sPvpBattleInfo PvpSetUp(const std::vector<_sDBUnitInfo>& player,
                                const std::vector<_sDBUnitInfo>& enemy, uint32_t seed) {
  // Mode 1 with a durability bonus of 2500 for the player, against the enemy's 300.
  return {.Decks = Decks(player, enemy, 1, seed, 2500), .DeckCostBudget = 400};
}

inline _sAllianceWarBattleInfo AllianceWarSetUp(const std::vector<_sDBUnitInfo>& player,
                                                const std::vector<_sDBUnitInfo>& enemy,
                                                uint32_t seed) {
  // Mode 3 and no durability bonus for the player, while the enemy keeps its 300; the decks are
  // the same as in the other deck battle.
  return {.Decks = Decks(player, enemy, 3, seed, 0), .WarScoreBase = 1200, .StartingFlags = 3};
}

inline std::unique_ptr<CBattleCalculatorForPVP> PvpBattle(const CDataFileLoader& loader,
                                                          const std::vector<_sDBUnitInfo>& player,
                                                          const std::vector<_sDBUnitInfo>& enemy,
                                                          uint32_t seed) {
  auto battle = std::make_unique<CBattleCalculatorForPVP>();
  battle->InitCalculator(&loader, PvpSetUp(player, enemy, seed));
  return battle;
}

inline std::unique_ptr<CBattleCalculatorForATW> AllianceWarBattle(
    const CDataFileLoader& loader, const std::vector<_sDBUnitInfo>& player,
    const std::vector<_sDBUnitInfo>& enemy, uint32_t seed) {
  auto battle = std::make_unique<CBattleCalculatorForATW>();
  battle->InitCalculator(&loader, AllianceWarSetUp(player, enemy, seed));
  return battle;
}

// Refers to no units, only to command slots and candidate indexes, so it can be played on any pair
// of decks.
inline battle_runner::BattleScript DeckBattleScript() {
  battle_runner::BattleScript script;
  script.commands = PlayerCommands();
  script.phases.resize(6);
  script.phases[0].picks = {{.target = 1}, {.commandSlot = 3, .target = 2}};
  script.phases[1].picks = {{.commandSlot = 2}, {.target = 1}};
  script.phases[2].picks = {{.commandSlot = 0, .commandTarget = 1}};
  script.phases[3].picks = {{.commandSlot = 1}, {.commandSlot = 0, .target = 2}};
  script.phases[4].picks = {{.commandSlot = 0, .commandTarget = 2}};
  script.phases[5].picks = {{.commandSlot = 2, .target = 1}, {.commandSlot = 0}};
  return script;
}

// Every table of the four battles, loaded into the loader; false when one does not load.
inline bool LoadScenarioTables(CDataFileLoader& loader) {
  // Adds the mission and the joint operation to the common tables, so one loader serves all the
  // battles. The result has to be checked before a battle is built from the loader.
  KindTables tables = CommonTables();
  tables.Campaign(kCampaignId, {CampaignMission()});
  tables.Add(kJointOperationTable, JointOperationRecord(JointOperation()));
  return tables.LoadInto(loader);
}

}  // namespace battle_scenarios
