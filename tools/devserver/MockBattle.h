#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "data/records/BattleRecords.h"
#include "devserver/BattleServer.h"
#include "devserver/MockPlayer.h"
#include "net/FastMap.h"

// A battle as the mock game server follows it, and the one place where its course is decided:
// by default a judge on the phase runs of each connection's battle; with a battle server
// stand-in, the stand-in replays the battle set up from the start the mock sends.
namespace devserver {

// In the order of the start information's kind byte.
enum class MockBattleKind : uint8_t { Campaign, Versus, JointOperation, AllianceWar };

struct MockBattle {
  MockBattleKind kind = MockBattleKind::Campaign;
  uint32_t seed = 0;
  int phasesRun = 0;  // phase runs received, the one being judged included
  Net::CFastMap<uint16_t, _sUserCommand> commands;  // of the phase being judged
  uint8_t warFlags = 0;  // an alliance war's flags at stake, taken when the battle is won
};

struct MockBattleVerdict {
  bool over = false;     // the phase run's answer
  bool victory = false;  // the result's answer, once over
};

// Called on every phase run and on the result request; by default a battle is over after its
// second phase and won.
using MockBattleJudge = std::function<MockBattleVerdict(const MockBattle& battle)>;
MockBattleVerdict JudgeByPhases(const MockBattle& battle);

// A battle start request as the mock received it.
struct MockBattleRequest {
  MockBattleKind kind = MockBattleKind::Campaign;
  uint32_t seed = 0;        // the mock's count of battles started, from 1
  uint8_t missionKind = 0;  // campaign: 0 campaign, 1 event, 2 challenge, 5 tutorial
  uint16_t campaign = 0;    // campaign: the campaign and mission named
  uint16_t mission = 0;
  uint8_t unitLevelCap = 0;  // the server's setting
  int64_t now = 0;           // server time, seconds since 1970 UTC
  uint8_t warFlags = 0;       // alliance war: the target's flags at stake
  uint16_t warScoreBase = 0;  // alliance war: the base of the battle's war score
};

// The start of a battle for the player; none refuses the start (a mission the game lacks).
using MockBattleSetUp =
    std::function<std::optional<BattleStart>(const MockBattleRequest&, const MockPlayer&)>;

// The start from the player's records: the first deck of the kind's deck kind (versus decks
// for player versus player and alliance war), every unit of the player, no friend's unit, the
// battle commands of the deck kind's slots with their learned levels, the player's level and
// combat support, the signal corps' level (building 4; top status while a level-15 corps' work
// runs), rates of 1; the versus kinds fight the player's own units, one per slot, at the
// player's level (an alliance war's defender with none: an unguarded post); an alliance war
// stakes the request's flags and war score base.
std::optional<BattleStart> PlayerBattleStart(const MockBattleRequest& request,
                                             const MockPlayer& player);

// The stand-in the mock game server hands its battles to, and how it sets them up.
struct MockBattleStandIn {
  std::shared_ptr<BattleServer> server;
  MockBattleSetUp setUp = PlayerBattleStart;
};

}  // namespace devserver
