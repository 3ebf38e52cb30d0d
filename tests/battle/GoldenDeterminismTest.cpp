/*
 * Plays seeded synthetic battles and compares the nodes they emit, so that a loss of determinism
 * shows up as a different stream. PlayTwoPhases folds a whole run into a checksum and a node
 * count, which one test holds against pinned values and another against a second run on a worker
 * thread. The third test plays a battle pick by pick, records the picks and feeds them to a fresh
 * calculator in one go, comparing the nodes byte for byte. The loader is shared by the suite and
 * is not changed after it is loaded.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <thread>
#include <vector>

#include "devserver/SyntheticBattle.h"

namespace {

using battle_test::CalculatorProbe;

struct GoldenCase {
  uint32_t seed;
  uint8_t battleMode;
  int unitsPerSide;
  bool withBuffs;
  uint32_t crc;  // of every node's 20 bytes, in the order they are played
  std::size_t nodes;
};

struct StreamDigest {
  uint32_t crc = 0;
  std::size_t nodes = 0;
};

// Each call builds its own calculator, so two runs share nothing but the const loader and can
// overlap in time.
StreamDigest PlayTwoPhases(const CDataFileLoader& loader, const GoldenCase& c) {
  CalculatorProbe battle;
  battle_test::SetUpSyntheticBattle(battle, &loader, c.seed, c.battleMode, c.unitsPerSide,
                                    c.withBuffs);
  StreamDigest digest;
  digest.crc = uint32_t(crc32(0, nullptr, 0));
  // The checksum of each node continues from the one before, so it covers the order of the nodes
  // as well as their bytes.
  battle_test::PlaySyntheticPhases(battle, 2, [&](const _sBattleActionNode& node) {
    digest.crc = uint32_t(crc32(digest.crc, node.Data, _sBattleActionNode::kSize));
    ++digest.nodes;
  });
  return digest;
}

class GoldenDeterminismTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  // Runs once for all parameter sets; the loader must be filled here, before a test or its worker
  // thread reads it.
  static void SetUpTestSuite() {
    loader = new CDataFileLoader;
    ASSERT_TRUE(battle_test::SyntheticTables().LoadInto(*loader));
  }
  static void TearDownTestSuite() {
    delete loader;
    loader = nullptr;
  }
  static CDataFileLoader* loader;
};

CDataFileLoader* GoldenDeterminismTest::loader = nullptr;

// Pinned streams: a change of any rule, draw order or node layout changes them. Float results
// must not depend on the compiler or the machine.
const GoldenCase kGolden[] = {
    {1, 0, 3, false, 0xA61E9510u, 95},
    {777, 1, 9, true, 0x51B3FB5Fu, 319},
    {0xC0FFEE, 1, 6, true, 0x201BA86Fu, 220},
    {0xFFFFFFFF, 0, 9, true, 0xE82D2D19u, 314},
};

TEST_P(GoldenDeterminismTest, StreamMatchesThePinnedHash) {
  const StreamDigest digest = PlayTwoPhases(*loader, GetParam());
  EXPECT_EQ(digest.crc, GetParam().crc) << std::hex << "0x" << digest.crc;
  EXPECT_EQ(digest.nodes, GetParam().nodes);
}

TEST_P(GoldenDeterminismTest, AnotherInstanceInAnotherThreadGivesTheSameStream) {
  StreamDigest inThread;
  std::thread worker([&] { inThread = PlayTwoPhases(*loader, GetParam()); });
  // Plays while the worker may still be running. The worker writes inThread, so it may be read
  // only after join.
  const StreamDigest here = PlayTwoPhases(*loader, GetParam());
  worker.join();
  EXPECT_EQ(inThread.crc, here.crc);
  EXPECT_EQ(inThread.nodes, here.nodes);
}

// The server replays a phase from the commands the player gave: the calculator fed the same
// commands as a log must produce the same stream without stopping.
TEST_P(GoldenDeterminismTest, ReplayingThePhaseCommandsGivesTheLiveStream) {
  const GoldenCase& c = GetParam();
  CalculatorProbe live;
  battle_test::SetUpSyntheticBattle(live, loader, c.seed, c.battleMode, c.unitsPerSide,
                                    c.withBuffs);
  live.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  // Without a log the phase stops at each attacker that waits for a target, so the live nodes come
  // in pieces: those up to the first pick here, the rest after each pick in the loop.
  live.RunPhase();
  std::vector<_sBattleActionNode> liveNodes = live.TakeNodes();
  std::vector<_sUserCommand> commands;
  while (live.CurrentAttacker()) {
    // front() needs a non-empty list, so a waiting attacker must have a candidate. The same pick
    // goes to the log and to the live battle.
    const uint8_t pick = live.TargetCandidates().front();
    commands.push_back(_sUserCommand{1, 0, 1, pick, 0});
    live.SelectAttackTarget(pick);
    for (const auto& node : live.TakeNodes()) liveNodes.push_back(node);
  }
  // With no picks recorded, the replay would prove nothing about the log.
  ASSERT_FALSE(commands.empty());

  CalculatorProbe replay;
  battle_test::SetUpSyntheticBattle(replay, loader, c.seed, c.battleMode, c.unitsPerSide,
                                    c.withBuffs);
  replay.FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  replay.RunPhase(commands);
  EXPECT_EQ(replay.CurrentAttacker(), nullptr);
  const std::vector<_sBattleActionNode> replayNodes = replay.TakeNodes();
  // A different length ends the test here, because the loop below indexes both vectors by the live
  // count.
  ASSERT_EQ(replayNodes.size(), liveNodes.size());
  for (std::size_t i = 0; i < liveNodes.size(); ++i) {
    EXPECT_EQ(0, std::memcmp(replayNodes[i].Data, liveNodes[i].Data, _sBattleActionNode::kSize))
        << "node " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, GoldenDeterminismTest, ::testing::ValuesIn(kGolden));

}  // namespace
