/*
 * Each test gets its own player state, report queue, stage, session and manager, while the data
 * tables are loaded once per suite and shared. The usual path is to set the player values,
 * initialise the manager with a start information, run its action parser and then pump the queue
 * until no report is left. The stage's completion callback leads back into the manager, which
 * closes the loop between playing and continuing. Tests that need exact actions can build nodes by
 * hand and put them in place of the calculator's own.
 */
#pragma once

// A battle manager over the four pinned battles' tables, with recording doubles, a player state
// like the battle runner's and the start information of each battle.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "battlescene/scene/BattleMgr.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "devserver/BattleRunnerScenarios.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/battle/BattleDoubles.h"

namespace battle_scene_test {

// Commands as their five bytes in memory order, for comparisons.
using CommandBytes = std::array<uint8_t, 5>;
inline CommandBytes Bytes(const _sUserCommand& c) {
  return {c.Kind, c.Side, c.TargetSide, c.TargetSlot, c.CommandSlot};
}
// Phases stay separate, and one without commands remains as an empty entry, so a comparison also
// checks which phase a command belongs to.
inline std::vector<std::vector<CommandBytes>> Bytes(const battle_runner::PhaseCommands& phases) {
  std::vector<std::vector<CommandBytes>> bytes;
  for (const auto& phase : phases) {
    bytes.emplace_back();
    for (const _sUserCommand& command : phase) bytes.back().push_back(Bytes(command));
  }
  return bytes;
}

// The player state that the pinned battles start from.
struct PlayerValues {
  uint8_t level = 1;
  uint8_t levelCap = 0;
  uint8_t signalCorpsLevel = 1;
  _sCombatSupportInfo support{};
};

// Each entry of bySlot is an index into units, and its position is the slot. A negative index
// leaves the slot out of the deck: {2, -1, 0} puts the third unit in slot 0, the first in slot 2
// and nothing in slot 1.
inline std::map<uint8_t, uint64_t> DeckIds(const std::vector<_sDBUnitInfo>& units,
                                           std::vector<int> bySlot) {
  std::map<uint8_t, uint64_t> deck;
  for (std::size_t slot = 0; slot < bySlot.size(); ++slot) {
    if (bySlot[slot] >= 0) deck[uint8_t(slot)] = units[std::size_t(bySlot[slot])].UnitDBID;
  }
  return deck;
}

class BattleMgrFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loader = new CDataFileLoader;
    ASSERT_TRUE(battle_scenarios::LoadScenarioTables(*loader));
  }
  static void TearDownTestSuite() {
    delete loader;
    // Suites of derived fixtures use the same static pointer, so it is cleared here and filled
    // again by the next suite's set-up.
    loader = nullptr;
  }

  void SetUp() override {
    std::map<unsigned long long, _sDBUnitInfo*> list;
    // The list points at the elements of units, not at copies, so the vector should not be resized
    // once it has been handed over.
    for (_sDBUnitInfo& unit : units) list[unit.UnitDBID] = &unit;
    user.SetUnitList(list);
    // The battle runner's command slots as the player state holds them.
    const _sBattleCommandSlotInfoList commands = battle_scenarios::PlayerCommands();
    // Both kinds of slots get the same four commands. Learned levels are stored by tree and
    // command, so the second pass writes the same values again.
    for (uint8_t kind = 0; kind < 2; ++kind) {
      for (int i = 0; i < 4; ++i) {
        const auto& entry = commands.Entries[i];
        user.battleCommandSlot.Slots[kind][i] = entry.Command;
        for (int level = 0; level < 4; ++level) {
          user.battleCommand.Learned[entry.Command.Tree][entry.Command.Command][level] =
              entry.LearnedLevels[level];
        }
      }
    }
    // The manager is read when a report arrives, not here, which is why this can be set before the
    // manager exists.
    stage.complete = [this] { manager->CompleteAction(); };
    manager = std::make_unique<CBattleMgr>(
        BattleServices{loader, &user, &settings, &session, &stage});
  }

  void SetPlayer(const PlayerValues& values) {
    user.basic.Profile.Level = values.level;
    user.gsSetting.UnitLevelCap = values.levelCap;
    user.baseCamp.Buildings[4].Level = values.signalCorpsLevel;
    user.baseCamp.CombatSupport = values.support;
  }

  // Delivers every waiting report, as frames would until nothing plays.
  void Pump() {
    // A delivered report can make the manager start the next action, which queues another report;
    // those are delivered in the same loop.
    while (queue.DeliverOne()) {
    }
  }

  static _sBattleStartInfomation CampaignStart(uint32_t seed) {
    _sBattleStartInfomation info;
    info.BattleKind = eBattleKind_Campaign;
    info.Seed = seed;
    info.ExpRate = 12000;
    info.RewardRate = 15000;
    info.CampaignId = battle_scenarios::kCampaignId;
    info.MissionId = battle_scenarios::kMissionId;
    return info;
  }
  // Not static like the campaign's start, because it draws on this test's own units and enemy
  // lists.
  _sBattleStartInfomation DeckStart(uint8_t kind, uint32_t seed) const {
    _sBattleStartInfomation info;
    info.BattleKind = kind;
    info.Seed = seed;
    info.ExpRate = 11000;
    info.RewardRate = 9000;
    info.SubKind = _sBattleStartInfomation::kDeckSubKind;
    // The order is mixed on purpose of slot and index differing: slot 3 holds the unit at index 5,
    // slot 4 the one at index 3.
    info.Deck = DeckIds(units, {0, 1, 2, 5, 3, 4});
    // Slot 4 stays empty, so slot number and list index part from there: slots 5 and 6 take the
    // enemies at index 4 and 5.
    const int enemySlots[] = {0, 1, 2, 3, -1, 4, 5};
    for (uint8_t slot = 0; slot < 7; ++slot) {
      if (enemySlots[slot] >= 0) info.EnemyUnits[slot] = enemy[std::size_t(enemySlots[slot])];
    }
    info.EnemySupport.DurabilityBonus = 300;
    info.EnemyLevel = 44;
    info.EnemyCommands.Entries[0] = battle_scenarios::Slot(battle_scenarios::kStrike,
                                                           {true, false, false});
    info.EnemyCommands.Entries[1] = battle_scenarios::Slot(battle_scenarios::kRepair);
    info.EnemyCommands.Entries[2] = battle_scenarios::Slot(battle_scenarios::kRally);
    info.EnemyCommands.Entries[3] = battle_scenarios::Slot(battle_scenarios::kExpose);
    info.DeckCostBudget = 400;
    info.ThirdRate = 1200;
    info.StartingFlags = 3;
    return info;
  }
  static PlayerValues DeckPlayer(uint32_t durabilityBonus) {
    PlayerValues values{.level = 37, .levelCap = 80};
    values.support.AccuracyBonus = 200;
    values.support.DurabilityBonus = durabilityBonus;
    return values;
  }

  // A versus battle set up and its opening played.
  void StartVersus() {
    SetPlayer(DeckPlayer(2500));
    // A failed assertion leaves only this helper; the calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(manager->InitBattle(DeckStart(eBattleKind_Versus, 3)));
    manager->RunActionParser();
    Pump();
  }

  static CDataFileLoader* loader;
  std::vector<_sDBUnitInfo> units = battle_scenarios::PlayerUnits();
  const std::vector<_sDBUnitInfo> enemy = battle_scenarios::EnemyUnits();
  CUserInfoMgr user;
  CSettingInfoMgr settings;
  ReportQueue queue;
  // Declared after the queue, which it takes by reference on construction.
  RecordingStage stage{queue};
  RecordingSession session;
  // Declared last so that it is destroyed first, while the services it was given still exist.
  std::unique_ptr<CBattleMgr> manager;
};

inline CDataFileLoader* BattleMgrFixture::loader = nullptr;

}  // namespace battle_scene_test

namespace battle_scene_test {

// An action node built field by field.
struct NodeBuilder {
  _sBattleActionNode node;
  // The first three bytes are the same for each node built here: type, side and slot. The setters
  // below write at byte offsets chosen by the caller and return the builder, so calls can be
  // chained.
  NodeBuilder(uint8_t type, uint8_t side, uint8_t slot) {
    node.SetU8(0, type);
    node.SetU8(1, side);
    node.SetU8(2, slot);
  }
  NodeBuilder& U8(std::size_t offset, uint8_t value) {
    node.SetU8(offset, value);
    return *this;
  }
  NodeBuilder& U16(std::size_t offset, uint16_t value) {
    node.SetU16(offset, value);
    return *this;
  }
  NodeBuilder& U32(std::size_t offset, uint32_t value) {
    node.SetU32(offset, value);
    return *this;
  }
  NodeBuilder& Slots(std::size_t offset, std::vector<uint8_t> slots) {
    node.SetSlotList(offset, slots);
    return *this;
  }
  operator _sBattleActionNode() const { return node; }  // NOLINT: a builder reads as its node
};

// Replaces the calculator's pending nodes by these.
inline void QueueNodes(CBattleMgr& manager, const std::vector<_sBattleActionNode>& nodes) {
  CActionListMgr& list = manager.GetCalculator()->GetActionList();
  list.ClearActionList();
  for (const _sBattleActionNode& node : nodes) {
    // Each node is copied to the heap and the list takes ownership, so the caller's vector may be
    // a temporary.
    list.PutAction(std::make_unique<_sBattleActionNode>(node));
  }
}

}  // namespace battle_scene_test
