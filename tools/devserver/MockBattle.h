#pragma once

#include <cstdint>
#include <functional>

#include "data/records/BattleRecords.h"
#include "net/core/FastMap.h"

// A battle as the mock game server follows it on one connection, and the one place where its
// course is decided: a battle server stand-in replaces the judge to replay the phase runs.
namespace devserver {

enum class MockBattleKind : uint8_t { Campaign, Versus, JointOperation, AllianceWar };

struct MockBattle {
  MockBattleKind kind = MockBattleKind::Campaign;
  uint32_t seed = 0;
  int phasesRun = 0;  // phase runs received, the one being judged included
  Net::CFastMap<uint16_t, _sUserCommand> commands;  // of the phase being judged
};

struct MockBattleVerdict {
  bool over = false;     // the phase run's answer
  bool victory = false;  // the result's answer, once over
};

// Called on every phase run and on the result request; by default a battle is over after its
// second phase and won.
using MockBattleJudge = std::function<MockBattleVerdict(const MockBattle& battle)>;
MockBattleVerdict JudgeByPhases(const MockBattle& battle);

}  // namespace devserver
