/*
 * Plays four whole battles from fixed seeds and scripts and compares the checksum, node count,
 * phase count, winner and end reason with pinned values. Each test passes a factory to the
 * fixture's helper, which plays the battle live, feeds the logged commands to a second calculator
 * built from the same seed, and returns the live one. The test then checks the rewards or scores
 * that belong to its own kind of battle. The tables are loaded once and shared by the suite.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devserver/BattleRunnerScenarios.h"

namespace {

using namespace battle_scenarios;
using battle_runner::BattleDigest;
using battle_runner::BattleScript;

// The end reason does not tell who won: the joint operation below is won by the player and still
// ends with reason 2.
constexpr int kEndByObjective = 0;
constexpr int kEndByAnnihilation = 1;
constexpr int kEndByPhaseLimit = 2;

// A whole battle's stream and outcome as pinned: a change of any rule, draw order or node
// changes them.
struct BattlePin {
  uint32_t seed;
  uint32_t crc;
  std::size_t nodes;
  int phases;
  bool playerWon;
  int endReason;
};

// Keeps the order of the result, so comparing two of these lists also checks the order of the
// units.
std::vector<uint32_t> UnitExperience(const _sBattleResult& result) {
  std::vector<uint32_t> experience;
  for (const _sBattleUnitExp& unit : result.UnitExp) experience.push_back(unit.Experience);
  return experience;
}

std::vector<uint64_t> UnitIds(const _sBattleResult& result) {
  std::vector<uint64_t> ids;
  for (const _sBattleUnitExp& unit : result.UnitExp) ids.push_back(unit.UnitDBID);
  return ids;
}

class BattleRunnerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loader = new CDataFileLoader;
    ASSERT_TRUE(LoadScenarioTables(*loader));
  }
  static void TearDownTestSuite() {
    delete loader;
    loader = nullptr;
  }

  // Plays the battle live against its pin, then again on a second calculator from the logged
  // commands, which must give the same stream and result; returns the live calculator.
  template <class Make>
  auto PlayAndReplay(const BattlePin& pin, const BattleScript& script, Make make) {
    auto live = make(pin.seed);
    const BattleDigest played = battle_runner::PlayBattle(*live, script);
    // A mismatch prints the new checksum in hex, the form in which the pins are written.
    EXPECT_EQ(played.crc, pin.crc) << std::hex << "0x" << played.crc;
    EXPECT_EQ(played.nodes, pin.nodes);
    EXPECT_EQ(played.phases, pin.phases);
    EXPECT_TRUE(played.over);
    EXPECT_EQ(played.playerWon, pin.playerWon);
    EXPECT_EQ(played.endReason, pin.endReason);
    // Kind 2 marks a battle command. Without this count a script whose battle commands were never
    // used would still give a stable checksum, and the pin would no longer cover them.
    std::size_t battleCommands = 0;
    for (const auto& phase : played.commands) {
      for (const _sUserCommand& command : phase) battleCommands += command.Kind == 2;
    }
    EXPECT_GE(battleCommands, 2u) << "the script's battle commands were used";

    // The replay needs the same seed as the live battle, because the logged commands only fit the
    // random draws they were given against.
    auto replayed = make(pin.seed);
    const BattleDigest replay = battle_runner::ReplayBattle(*replayed, script, played.commands);
    EXPECT_EQ(replay.crc, played.crc);
    EXPECT_EQ(replay.nodes, played.nodes);
    EXPECT_EQ(replay.phases, played.phases);
    EXPECT_EQ(replay.playerWon, played.playerWon);
    EXPECT_EQ(replayed->BattleResult().Experience, live->BattleResult().Experience);
    EXPECT_EQ(UnitExperience(replayed->BattleResult()), UnitExperience(live->BattleResult()));
    return live;
  }

  static CDataFileLoader* loader;
  // The factories capture the fixture and read these lists on each call, so the live and the
  // replayed calculator start from the same units.
  const std::vector<_sDBUnitInfo> units = PlayerUnits();
  const std::vector<_sDBUnitInfo> enemy = EnemyUnits();
  const _sDBUnitInfo friendUnit = DBUnit(9001, 203, 40, 2);
};

CDataFileLoader* BattleRunnerTest::loader = nullptr;

TEST_F(BattleRunnerTest, CampaignWonByDestroyingTheTargetUnit) {
  const auto battle = PlayAndReplay(
      {1, 0x2BC12433u, 614, 4, true, kEndByObjective}, CampaignScript(units, friendUnit),
      [this](uint32_t seed) { return CampaignBattle(*loader, units, seed); });
  const _sBattleResult& result = battle->BattleResult();
  EXPECT_EQ(result.Resources, 3600u);  // repeat credits 2400 at reward rate 1.5
  EXPECT_EQ(result.Experience, 844u);
  EXPECT_EQ(result.RP, 12);
  // 65600 - 65536 leaves 64, and the two fully levelled units add 2 × 8, which makes 80.
  EXPECT_EQ(result.VP, 80);  // 65600 in 16 bits, and 8 from each fully levelled unit
  EXPECT_EQ(result.BluePrints, 3);
  EXPECT_EQ(result.RewardUnitCount, 1);
  EXPECT_EQ(result.RewardUnitIds[0], 208);
  EXPECT_EQ(result.Items[0].quantity, 9);  // of 3 to 10
  EXPECT_EQ(result.Items[2].quantity, 1);
  // The withdrawn unit never fought; the two brought in later are fully levelled.
  EXPECT_EQ(UnitIds(result), (std::vector<uint64_t>{1001, 1002, 1003, 1004, 1007, 1008}));
  // In the order of the ids above: the two zeros belong to 1007 and 1008, which take no experience
  // because they are fully levelled.
  EXPECT_EQ(UnitExperience(result), (std::vector<uint32_t>{821, 867, 1053, 950, 0, 0}));
}

TEST_F(BattleRunnerTest, JointOperationWonByClearingItsLastStage) {
  const auto battle =
      PlayAndReplay({1, 0xFCBA16FBu, 628, 5, true, kEndByPhaseLimit}, JointOperationScript(),
                    [this](uint32_t seed) { return JointOperationBattle(*loader, units, seed); });
  EXPECT_EQ(battle->Stage(), 2);
  // The phases of the stages, 2 + 1 + 2, add up to the 5 phases of the pin.
  const struct {
    uint32_t points;
    uint8_t destroyed, phases;
  } stages[] = {{0, 5, 2}, {10607, 2, 1}, {7099, 4, 2}};
  for (uint8_t s = 0; s < 3; ++s) {
    EXPECT_EQ(battle->StageCount(s)->Points, stages[s].points) << "stage " << int(s);
    EXPECT_EQ(battle->StageCount(s)->UnitsDestroyed, stages[s].destroyed) << "stage " << int(s);
    EXPECT_EQ(battle->StageCount(s)->PhasesElapsed, stages[s].phases) << "stage " << int(s);
  }
}

TEST_F(BattleRunnerTest, PlayerVersusPlayerWonByAnnihilation) {
  const auto battle =
      PlayAndReplay({3, 0x03669814u, 490, 4, true, kEndByAnnihilation}, DeckBattleScript(),
                    [this](uint32_t seed) { return PvpBattle(*loader, units, enemy, seed); });
  EXPECT_EQ(battle->EnemyStrength(), 70);  // a deck cost of 111 is 27 % of the budget
  EXPECT_EQ(battle->LevelFactor(), 110);   // 7 levels below the enemy
  const _sBattleResult& result = battle->BattleResult();
  EXPECT_EQ(result.Resources, 594u);
  EXPECT_EQ(result.Experience, 278u);
  EXPECT_EQ(result.FurtherValues[0], 40u);
  EXPECT_EQ(UnitExperience(result), (std::vector<uint32_t>{278, 289, 308, 284, 316, 299}));
}

TEST_F(BattleRunnerTest, AllianceWarWonWithHeavyLosses) {
  const auto battle = PlayAndReplay(
      {5, 0x6B826F55u, 642, 6, true, kEndByAnnihilation}, DeckBattleScript(),
      [this](uint32_t seed) { return AllianceWarBattle(*loader, units, enemy, seed); });
  EXPECT_EQ(battle->UnitsLost(), 4);
  EXPECT_EQ(battle->FlagsTaken(), 2);  // of 3: more than three units lost
  // The product is 264000, so the quotient is 26.4 and the fraction is dropped.
  EXPECT_EQ(battle->WarScore(), 26u);  // 1200 × level 44 × 5 / 10000
}

}  // namespace
