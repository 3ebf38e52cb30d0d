// The four pinned battles played through the scene on the virtual clock: real battle units
// from the battle art fixture, stand-in panels, deployment on the order of battle, picks by
// touches on tiles and battle commands through the command panel, every request answered by the
// battle server stand-in, and the result panels to the way back. Every node of the pinned
// stream is dispatched, at every speed and frame rate.

#include <zlib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battlescene/view/BattleTile.h"
#include "support/battle/BattleSceneFixture.h"
#include "support/battle/ServedBattle.h"

namespace battle_scene_test {
namespace {

using battle_runner::BattleScript;
using battle_runner::Pick;

// One pinned battle as the client starts it and the server knows it.
struct Scenario {
  const char* name;
  uint32_t crc;  // the runner's pin
  std::size_t nodes;
  int phases;
  PlayerValues player;
  _sBattleStartInfomation info;
  devserver::BattleStart start;
  BattleScript script;
  // The player's moves on the order of battle before the first contact, one at a time.
  std::vector<std::function<void(CBattleMgr&)>> deployment;
};

struct Outcome {
  uint32_t crc = uint32_t(crc32(0, nullptr, 0));
  std::size_t nodes = 0;
  uint32_t battleCrc = uint32_t(crc32(0, nullptr, 0));  // from the first contact on
  std::size_t battleNodes = 0;
  int phases = 0;
  bool won = false;
  std::vector<std::vector<CommandBytes>> commands;  // of every phase run
  std::string back;                                 // the way back to the base camp
};

class SceneBattleTest : public BattleSceneFixture {
 protected:
  void SetUp() override {
    BattleSceneFixture::SetUp();
    WriteUnitArt();
  }
  void TearDown() override {
    CBattleMgr::SetBattleSpeed(1.0f);
    BattleSceneFixture::TearDown();
  }

  // The friend's unit may be lent.
  devserver::BattleStart ServerStart(const _sBattleStartInfomation& info,
                                     devserver::BattleSetUp setUp) const {
    return battle_scene_test::ServerStart(info, std::move(setUp), units, {friendUnit});
  }

 public:  // the table of the test names them
  Scenario Versus() const {
    const _sBattleStartInfomation info = DeckStart(eBattleKind_Versus, 3);
    return {"versus", 0x03669814u, 490, 4, DeckPlayer(2500), info,
            ServerStart(info, battle_scenarios::PvpSetUp(units, enemy, 3)),
            battle_scenarios::DeckBattleScript(), {}};
  }
  Scenario AllianceWar() const {
    const _sBattleStartInfomation info = DeckStart(eBattleKind_AllianceWar, 5);
    return {"alliance war", 0x6B826F55u, 642, 6, DeckPlayer(0), info,
            ServerStart(info, battle_scenarios::AllianceWarSetUp(units, enemy, 5)),
            battle_scenarios::DeckBattleScript(), {}};
  }
  Scenario JointOperation() const {
    _sBattleStartInfomation info;
    info.BattleKind = eBattleKind_JointOperation;
    info.Seed = 1;
    info.SubKind = _sBattleStartInfomation::kDeckSubKind;
    info.Deck = DeckIds(units, {0, 1, 2, 3, 4, 5, -1, 6});
    return {"joint operation", 0xFCBA16FBu, 628, 5, {.level = 20, .levelCap = 70}, info,
            ServerStart(info, battle_scenarios::JointOperationSetUp(units, 1)),
            battle_scenarios::JointOperationScript(), {}};
  }
  // A friend's unit, a swap and a withdrawal before the first contact; phase 3's deck brings two
  // units in through the order of battle.
  Scenario Campaign() const {
    _sBattleStartInfomation info = CampaignStart(1);
    info.Deck = DeckIds(units, {0, 1, 2, 3, -1, 4});
    const uint64_t second = units[1].UnitDBID;
    return {"campaign",
            0x2BC12433u,
            614,
            4,
            {.level = 14, .levelCap = 60, .signalCorpsLevel = 6},
            info,
            ServerStart(info, battle_scenarios::CampaignSetUp(units, 1)),
            battle_scenarios::CampaignScript(units, friendUnit),
            {[this](CBattleMgr& m) { m.DeployFriendUnit(6, &friendUnit); },
             [second](CBattleMgr& m) { m.DeployUnit(0, second); },
             [](CBattleMgr& m) { m.DeployUnit(5, 0); }}};
  }


 protected:
  // The battle from the scene's creation to the way back, at the speed and frame rate.
  Outcome Play(const Scenario& scenario, float speed, int fps) {
    SetUp();
    session = RecordingSession{};
    journal.clear();
    settings.settings.playSpeed = speed;
    CBattleMgr::SetBattleSpeed(speed);
    director.setAnimationInterval(1.0f / float(fps));
    SetPlayer(scenario.player);
    devserver::BattleServer server(*loader);
    EXPECT_TRUE(server.Start(scenario.start));
    ServedBattle served(session, server);

    Outcome outcome;
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(scenario.info, services);
    EXPECT_NE(root, nullptr);
    if (!root) return outcome;
    auto* scene = dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    CBattleMgr& manager = scene->Manager();
    std::vector<_sBattleActionNode> stream;
    std::size_t battleFrom = SIZE_MAX;
    manager.SetNodeObserver([&](const _sBattleActionNode& node) { stream.push_back(node); });
    if (director.getRunningScene()) {
      director.replaceScene(root);
    } else {
      director.runWithScene(root);
    }
    const int maxFrames = fps * 30;  // no node waits for more than 30 s
    const auto settled = [&] { return !manager.IsDeploymentPlaying(); };
    EXPECT_TRUE(director.runUntil(settled, maxFrames)) << "the opening plays";
    EXPECT_NE(manager.GetUnit(kPlayerSide, 0), nullptr) << "real units from the art";
    // The runner deploys on the calculator, each move clearing what the one before left: its
    // stream holds only the last move's nodes.
    for (std::size_t i = 0; i < scenario.deployment.size(); ++i) {
      const std::size_t from = stream.size();
      scenario.deployment[i](manager);
      EXPECT_TRUE(director.runUntil(settled, maxFrames)) << "deployment " << i;
      if (i + 1 < scenario.deployment.size()) stream.resize(from);
    }
    const double start = director.getTotalTime();
    session.RequestWhenUnlocked(FirstContactRequest(manager));
    battleFrom = stream.size();

    auto* command = PanelOf(scene, kCommandPanelTag);
    EXPECT_NE(command, nullptr);
    if (!command) return outcome;
    int phase = 1;
    std::size_t next = 0;
    bool over = false;
    const auto awaited = [&] {
      return manager.TargetWait() == CBattleMgr::eTargetWait_Pick || served.Waiting();
    };
    for (int guard = 0; guard < 2000 && !over; ++guard) {
      if (!director.runUntil(awaited, maxFrames)) {
        ADD_FAILURE() << "a node waited for over 30 s in phase " << phase;
        break;
      }
      if (const std::optional<BattleRequest> request = served.AnswerOne(*scene)) {
        switch (request->kind) {
          case eBattleRequest::PhaseRun:
            outcome.commands.emplace_back();
            for (const auto& [key, value] : request->commands) {
              outcome.commands.back().push_back(Bytes(value));
            }
            if (!scene->IsBattleEnded()) Redeploy(*scene, scenario.script, phase + 1, stream);
            break;
          case eBattleRequest::PhaseStartOOB:
            ++phase;
            next = 0;
            break;
          case eBattleRequest::BattleResult:
            over = true;
            break;
          case eBattleRequest::FirstContactOOB:
          case eBattleRequest::SaveOOB:
          case eBattleRequest::FriendList:
          case eBattleRequest::FriendRecommendList:
            break;
        }
        continue;
      }
      const battle_runner::PhaseScript* phaseScript =
          phase <= int(scenario.script.phases.size()) ? &scenario.script.phases[phase - 1]
                                                      : nullptr;
      const Pick pick =
          phaseScript && next < phaseScript->picks.size() ? phaseScript->picks[next] : Pick{};
      ++next;
      Touch(*scene, *command, pick, awaited, maxFrames);
    }
    EXPECT_TRUE(over);
    EXPECT_TRUE(served.resultAsked);
    EXPECT_EQ(served.errors, 0);
    EXPECT_GT(director.getTotalTime() - start, 10.0) << "the animations took their time";
    for (std::size_t i = 0; i < stream.size(); ++i) {
      const auto* data = stream[i].Data;
      outcome.crc = uint32_t(crc32(outcome.crc, data, _sBattleActionNode::kSize));
      if (i >= battleFrom) {
        outcome.battleCrc = uint32_t(crc32(outcome.battleCrc, data, _sBattleActionNode::kSize));
        ++outcome.battleNodes;
      }
    }
    outcome.nodes = stream.size();
    outcome.phases = phase;
    outcome.won = scene->IsWon();
    const devserver::BattleStatus status = server.Status();
    EXPECT_EQ(outcome.won, status.won);
    EXPECT_EQ(outcome.battleCrc, status.phaseCrc) << "the stand-in replayed the battle";
    EXPECT_EQ(outcome.battleNodes, status.phaseNodes);
    director.runFor(4 * kBannerSeconds);
    outcome.back = journal.empty() ? "" : journal.back();
    LeaveScene();
    return outcome;
  }

  // After a phase run: the next phase's deck of the script through the order of battle, one
  // move at a time, then the phase starts with its formation; with no deck it starts as is. The
  // runner brings the deck in at the phase start, which makes no deployment nodes: the moves'
  // nodes stay out of the stream it pins.
  void Redeploy(CBattleScene& scene, const BattleScript& script, int phase,
                std::vector<_sBattleActionNode>& stream) {
    const battle_runner::PhaseScript* next =
        phase <= int(script.phases.size()) ? &script.phases[phase - 1] : nullptr;
    if (!next || !next->deck) {
      scene.ContinueBattle();
      return;
    }
    CBattleMgr& manager = scene.Manager();
    scene.OpenBattleOrder();
    BattleFormationMap formation;
    for (uint8_t slot = 0; slot < 9; ++slot) {
      const _sDBUnitInfo* wanted = (*next->deck)[slot];
      const CBattleUnitRevision* unit = manager.GetCalculator()->GetUnit(kPlayerSide, slot);
      formation.emplace(slot, wanted ? wanted->UnitDBID : 0);
      if (unit && unit->IsComputerControlled()) continue;
      const uint64_t have = unit ? unit->UnitDBID() : 0;
      if (have == formation[slot]) continue;
      const std::size_t from = stream.size();
      manager.DeployUnit(slot, formation[slot]);
      EXPECT_TRUE(director.runUntil([&] { return !manager.IsDeploymentPlaying(); }, 1800))
          << "re-deployment to slot " << int(slot);
      stream.resize(from);
    }
    scene.ContinueBattle(formation);
  }

  // One target wait as the runner answers it: a battle command by the command panel and a
  // touch on a tile it reaches, then the target by a touch on its tile.
  void Touch(CBattleScene& scene, StandInPanel& command, const Pick& pick,
             const std::function<bool()>& awaited, int maxFrames) {
    CBattleMgr& manager = scene.Manager();
    if (pick.commandSlot >= 0 && manager.SelectBattleComamnd(uint8_t(pick.commandSlot + 1)) == 0) {
      std::vector<uint8_t> reach;
      for (int i = 0; i < 9 && manager.CommandReach()[i] != 0xFF; ++i) {
        reach.push_back(manager.CommandReach()[i]);
      }
      command.chosenSlot = uint8_t(pick.commandSlot + 1);
      scene.OnSelectedTile(scene.Tile(manager.CommandReachSide(),
                                      reach[std::size_t(pick.commandTarget) % reach.size()]));
      EXPECT_TRUE(director.runUntil(awaited, maxFrames));
      if (manager.TargetWait() != CBattleMgr::eTargetWait_Pick) return;
    }
    const std::vector<uint8_t>& candidates = manager.GetCalculator()->TargetCandidates();
    if (pick.target < 0 || candidates.empty()) {
      manager.SelectTarget(kEnemySide, 0xFF);  // holding fire has no tile
    } else {
      scene.OnSelectedTile(
          scene.Tile(kEnemySide, candidates[std::size_t(pick.target) % candidates.size()]));
    }
  }

  const _sDBUnitInfo friendUnit = battle_test::DBUnit(9001, 203, 40, 2);
};

TEST_F(SceneBattleTest, EachPinnedBattleAtEverySpeedAndFrameRate) {
  const struct {
    Scenario (SceneBattleTest::*scenario)() const;
    float speed;
    int fps;
  } cases[] = {{&SceneBattleTest::Versus, 1.0f, 60},        {&SceneBattleTest::Versus, 2.0f, 30},
               {&SceneBattleTest::Versus, 4.0f, 60},        {&SceneBattleTest::Versus, 4.0f, 30},
               {&SceneBattleTest::Campaign, 1.0f, 60},      {&SceneBattleTest::Campaign, 4.0f, 30},
               {&SceneBattleTest::AllianceWar, 4.0f, 30},   {&SceneBattleTest::JointOperation, 4.0f, 30}};
  std::map<std::string, Outcome> first;
  for (const auto& c : cases) {
    const Scenario scenario = (this->*c.scenario)();
    SCOPED_TRACE(testing::Message() << scenario.name << " at speed " << c.speed << ", " << c.fps
                                    << " fps");
    const Outcome outcome = Play(scenario, c.speed, c.fps);
    EXPECT_EQ(outcome.crc, scenario.crc) << std::hex << "0x" << outcome.crc;
    EXPECT_EQ(outcome.nodes, scenario.nodes);
    EXPECT_EQ(outcome.phases, scenario.phases);
    EXPECT_EQ(outcome.back.rfind("base camp ", 0), 0u) << outcome.back;
    const auto [earlier, added] = first.emplace(scenario.name, outcome);
    if (!added) {
      EXPECT_EQ(outcome.commands, earlier->second.commands);
      EXPECT_EQ(outcome.won, earlier->second.won);
    }
  }
  EXPECT_EQ(first.at("versus").back, "base camp 1,6,0,0");
}

}  // namespace
}  // namespace battle_scene_test
