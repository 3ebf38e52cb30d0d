// The four pinned battles of the battle runner played through the battle manager by their
// scripts, against a server stand-in that replays every phase run into its own calculator:
// every node of the pinned stream is dispatched, in order, and the player's commands are the
// runner's.

#include <zlib.h>

#include <functional>
#include <memory>

#include "support/battle/BattleFixture.h"

namespace battle_scene_test {
namespace {

using battle_runner::BattleScript;
using battle_runner::Pick;

struct Pin {
  uint32_t seed;
  uint32_t crc;
  std::size_t nodes;
  int phases;
};

// Answers the phase runs as the game server does: its own calculator of the battle, set up
// alike, replays the deployment and each phase's commands and says whether the battle is over.
class ReplayingServer {
 public:
  ReplayingServer(std::unique_ptr<CBattleCalculator> calculator, const BattleScript& script)
      : m_calculator(std::move(calculator)), m_script(script) {
    if (m_script.deployment) m_script.deployment(*m_calculator);
    m_calculator->GetActionList().ClearActionList();
  }
  // False when the battle goes on.
  bool PhaseRun(const BattleCommandMap& map) {
    std::vector<_sUserCommand> commands;
    for (const auto& [key, command] : map) commands.push_back(command);
    ++m_phase;
    if (m_phase == 1) {
      m_calculator->FirstContactOOB(nullptr, m_script.friendSlot, m_script.commands);
    } else {
      m_calculator->StartPhaseOOB(nullptr);
    }
    m_calculator->RunPhase(commands);
    while (const _sBattleActionNode* node = m_calculator->GetActionList().GetAction(true)) {
      crc = uint32_t(crc32(crc, node->Data, _sBattleActionNode::kSize));
    }
    phaseCommands.push_back(commands);
    return m_calculator->IsBattleOver();
  }
  battle_runner::PhaseCommands phaseCommands;
  uint32_t crc = uint32_t(crc32(0, nullptr, 0));  // of the nodes from the first contact on

 private:
  std::unique_ptr<CBattleCalculator> m_calculator;
  const BattleScript& m_script;
  int m_phase = 0;
};

class PinnedBattleTest : public BattleMgrFixture {
 protected:
  struct Digest {
    uint32_t crc = uint32_t(crc32(0, nullptr, 0));
    uint32_t battleCrc = uint32_t(crc32(0, nullptr, 0));  // from the first contact on
    bool battle = false;
    std::size_t nodes = 0;
    int phases = 0;
    bool resultAsked = false;
  };

  // Plays the battle: the opening, the deployment, the first contact and every phase, answering
  // each target wait by the script through the manager's player operations.
  Digest Play(const BattleScript& script, ReplayingServer& server,
              const std::function<void()>& deployment) {
    Digest digest;
    manager->SetNodeObserver([&digest](const _sBattleActionNode& node) {
      digest.crc = uint32_t(crc32(digest.crc, node.Data, _sBattleActionNode::kSize));
      if (digest.battle) {
        digest.battleCrc = uint32_t(crc32(digest.battleCrc, node.Data, _sBattleActionNode::kSize));
      }
      ++digest.nodes;
    });
    manager->RunActionParser();
    Pump();
    if (deployment) {
      deployment();
      Pump();
    }
    stage.deploying = false;
    digest.battle = true;
    manager->FirstContactNextPhase();
    digest.phases = 1;
    std::size_t answered = 0;
    std::size_t next = 0;
    for (int guard = 0; guard < 10000; ++guard) {
      Pump();
      if (manager->TargetWait() == CBattleMgr::eTargetWait_Pick) {
        const battle_runner::PhaseScript* phase =
            digest.phases <= int(script.phases.size()) ? &script.phases[digest.phases - 1]
                                                       : nullptr;
        const bool scripted = phase && next < phase->picks.size();
        Answer(scripted ? phase->picks[next] : Pick{});
        ++next;
        continue;
      }
      if (answered == session.sent.size()) break;  // nothing more happens
      const BattleRequest request = session.sent[answered++].request;
      session.UnLock();
      if (request.kind == eBattleRequest::BattleResult) {
        digest.resultAsked = true;
        break;
      }
      EXPECT_EQ(request.kind, eBattleRequest::PhaseRun);
      if (server.PhaseRun(request.commands)) {
        manager->BattleEnd();
      } else {
        ++digest.phases;
        next = 0;
        manager->RunNextPhase();
      }
    }
    return digest;
  }

  // One wait as the runner answers it: a battle command first when the script names one and
  // the calculator accepts it, then the target.
  void Answer(const Pick& pick) {
    if (pick.commandSlot >= 0 && manager->SelectBattleComamnd(uint8_t(pick.commandSlot + 1)) == 0) {
      std::vector<uint8_t> reach;
      for (int i = 0; i < 9 && manager->CommandReach()[i] != 0xFF; ++i) {
        reach.push_back(manager->CommandReach()[i]);
      }
      ASSERT_FALSE(reach.empty());
      manager->SelectBattleCommandTarget(manager->CommandReachSide(),
                                         reach[std::size_t(pick.commandTarget) % reach.size()],
                                         uint8_t(pick.commandSlot + 1));
      Pump();
      if (manager->GetCalculator()->IsBattleOver() ||
          manager->TargetWait() != CBattleMgr::eTargetWait_Pick) {
        return;
      }
    }
    const std::vector<uint8_t>& candidates = manager->GetCalculator()->TargetCandidates();
    const uint8_t target = pick.target < 0 || candidates.empty()
                               ? uint8_t(0xFF)
                               : candidates[std::size_t(pick.target) % candidates.size()];
    manager->SelectTarget(kEnemySide, target);
  }

  // The stream against the pin, and the battle from the first contact on against the server's
  // replay of the commands the client sent.
  void Check(const Pin& pin, const Digest& digest, const ReplayingServer& server) {
    EXPECT_EQ(digest.crc, pin.crc) << std::hex << "0x" << digest.crc;
    EXPECT_EQ(digest.nodes, pin.nodes);
    EXPECT_EQ(digest.phases, pin.phases);
    EXPECT_EQ(digest.battleCrc, server.crc);
    EXPECT_TRUE(digest.resultAsked);
    EXPECT_EQ(manager->Pending(), 1u);  // the battle-end node waits for the server
    EXPECT_EQ(queue.Size(), 0u);
  }
};

TEST_F(PinnedBattleTest, PlayerVersusPlayer) {
  const Pin pin{3, 0x03669814u, 490, 4};
  const BattleScript script = battle_scenarios::DeckBattleScript();
  ReplayingServer server(battle_scenarios::PvpBattle(*loader, units, enemy, pin.seed), script);
  SetPlayer(DeckPlayer(2500));
  ASSERT_TRUE(manager->InitBattle(DeckStart(eBattleKind_Versus, pin.seed)));
  Check(pin, Play(script, server, nullptr), server);
  // The commands are the runner's, pick by pick.
  EXPECT_EQ(Bytes(server.phaseCommands),
            Bytes(battle_runner::PlayBattle(
                      *battle_scenarios::PvpBattle(*loader, units, enemy, pin.seed), script)
                      .commands));
}

TEST_F(PinnedBattleTest, AllianceTotalWar) {
  const Pin pin{5, 0x6B826F55u, 642, 6};
  const BattleScript script = battle_scenarios::DeckBattleScript();
  ReplayingServer server(battle_scenarios::AllianceWarBattle(*loader, units, enemy, pin.seed),
                         script);
  SetPlayer(DeckPlayer(0));
  ASSERT_TRUE(manager->InitBattle(DeckStart(eBattleKind_AllianceWar, pin.seed)));
  Check(pin, Play(script, server, nullptr), server);
}

TEST_F(PinnedBattleTest, JointOperation) {
  const Pin pin{1, 0xFCBA16FBu, 628, 5};
  const BattleScript script = battle_scenarios::JointOperationScript();
  ReplayingServer server(battle_scenarios::JointOperationBattle(*loader, units, pin.seed), script);
  SetPlayer({.level = 20, .levelCap = 70});
  _sBattleStartInfomation info;
  info.BattleKind = eBattleKind_JointOperation;
  info.Seed = pin.seed;
  info.SubKind = _sBattleStartInfomation::kDeckSubKind;
  info.Deck = DeckIds(units, {0, 1, 2, 3, 4, 5, -1, 6});
  ASSERT_TRUE(manager->InitBattle(info));
  Check(pin, Play(script, server, nullptr), server);
}

// Auto play picks for the player: the server's replay of the commands it logged gives the
// stream the client dispatched.
TEST_F(PinnedBattleTest, AutoPlayIsReplayedNodeForNode) {
  const BattleScript script = battle_scenarios::DeckBattleScript();
  const struct {
    uint8_t kind;
    uint32_t seed;
  } cases[] = {{eBattleKind_Versus, 3},      {eBattleKind_Versus, 7},
               {eBattleKind_Versus, 11},     {eBattleKind_AllianceWar, 5},
               {eBattleKind_AllianceWar, 7}, {eBattleKind_AllianceWar, 13}};
  for (const auto& c : cases) {
    const uint32_t seed = c.seed;
    SetUp();
    session = RecordingSession{};
    const bool versus = c.kind == eBattleKind_Versus;
    ReplayingServer server(
        versus ? std::unique_ptr<CBattleCalculator>(
                     battle_scenarios::PvpBattle(*loader, units, enemy, seed))
               : battle_scenarios::AllianceWarBattle(*loader, units, enemy, seed),
        script);
    SetPlayer(DeckPlayer(versus ? 2500 : 0));
    ASSERT_TRUE(manager->InitBattle(DeckStart(c.kind, seed)));
    manager->SetAutoPlay(CBattleMgr::kAutoBattleSeries);
    const Digest digest = Play(script, server, nullptr);
    EXPECT_EQ(digest.battleCrc, server.crc) << seed;
    EXPECT_TRUE(digest.resultAsked) << seed;
    EXPECT_GT(digest.phases, 1) << seed;
  }
}

// The campaign's script brings a deck in at a phase start, which the client does through the
// order of battle instead. Without it: the friend's unit, a swap and a withdrawal played one by
// one on the order of battle (the runner keeps only the last one's nodes), then the battle that
// the server replays node for node, with the runner's commands.
TEST_F(PinnedBattleTest, CampaignWithDeployment) {
  const _sDBUnitInfo friendUnit = battle_test::DBUnit(9001, 203, 40, 2);
  BattleScript script = battle_scenarios::CampaignScript(units, friendUnit);
  script.phases[2].deck.reset();
  const battle_runner::BattleDigest runner =
      battle_runner::PlayBattle(*battle_scenarios::CampaignBattle(*loader, units, 1), script);
  ReplayingServer server(battle_scenarios::CampaignBattle(*loader, units, 1), script);
  SetPlayer({.level = 14, .levelCap = 60, .signalCorpsLevel = 6});
  _sBattleStartInfomation info = CampaignStart(1);
  info.Deck = DeckIds(units, {0, 1, 2, 3, -1, 4});
  ASSERT_TRUE(manager->InitBattle(info));
  const Digest digest = Play(script, server, [&] {
    manager->DeployFriendUnit(6, &friendUnit);
    Pump();
    manager->DeployUnit(0, units[1].UnitDBID);
    Pump();
    manager->DeployUnit(5, 0);
  });
  EXPECT_EQ(digest.battleCrc, server.crc);
  EXPECT_EQ(digest.phases, runner.phases);
  EXPECT_EQ(Bytes(server.phaseCommands), Bytes(runner.commands));
  EXPECT_TRUE(digest.resultAsked);
  EXPECT_TRUE(runner.over);
  EXPECT_EQ(queue.Size(), 0u);
  EXPECT_EQ(user.deployedUnitIds[8], 0u) << "the mission's own unit stands there";
}

}  // namespace
}  // namespace battle_scene_test
