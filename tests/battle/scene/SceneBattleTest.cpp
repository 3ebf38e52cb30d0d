// The pinned versus battle played through the scene on the virtual clock: real battle units
// from the battle art fixture, stand-in panels, picks by touches on tiles and battle commands
// through the command panel, the phase runs answered by a server stand-in that replays them,
// and the result panels to the way back. Every node of the pinned stream is dispatched, at
// every speed and frame rate.

#include <zlib.h>

#include "support/battle/BattleSceneFixture.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/DamagePopUp.h"
#include "battle/view/BattleTile.h"

namespace battle_scene_test {
namespace {

constexpr uint32_t kSeed = 3;
constexpr uint32_t kPinnedCrc = 0x03669814u;
constexpr std::size_t kPinnedNodes = 490;

class SceneBattleTest : public BattleSceneFixture {
 protected:
  void SetUp() override {
    BattleSceneFixture::SetUp();
    WriteUnitArt();
  }
  // The battle speed is set through a static call and outlives the manager of one test, so it is
  // put back to 1 here; otherwise the last case's 4x would carry over into later tests.
  void TearDown() override {
    CBattleMgr::SetBattleSpeed(1.0f);
    BattleSceneFixture::TearDown();
  }
};

TEST_F(SceneBattleTest, ThePinnedVersusBattleAtEverySpeedAndFrameRate) {
  const struct {
    float speed;
    int fps;
  } cases[] = {{1.0f, 60}, {2.0f, 30}, {4.0f, 60}, {4.0f, 30}};
  std::vector<std::vector<CommandBytes>> firstCommands;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " at " << c.fps);
    // GoogleTest has already run SetUp once before the body, and the loop runs it again so that
    // each case begins with its own set-up.
    SetUp();
    // The loop below counts handled requests from zero and uses that count as an index into this
    // list, so entries left from the previous case would be answered as if they were new.
    session.sent.clear();
    session.queued.clear();
    session.locked = false;
    journal.clear();
    settings.settings.playSpeed = c.speed;
    CBattleMgr::SetBattleSpeed(c.speed);
    director.setAnimationInterval(1.0f / float(c.fps));
    const battle_runner::BattleScript script = battle_scenarios::DeckBattleScript();
    auto server = battle_scenarios::PvpBattle(*loader, units, enemy, kSeed);
    SetPlayer(DeckPlayer(2500));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(DeckStart(eBattleKind_Versus, kSeed), services);
    ASSERT_NE(root, nullptr);
    auto* scene = dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    CBattleMgr& manager = scene->Manager();
    // With a null buffer, zlib's crc32 returns its starting value. The observer then feeds in the
    // bytes of one node after another, so the result depends on the order of the nodes as well as
    // on their content. It is installed before the scene runs, so that nodes of the opening are
    // counted too.
    uint32_t crc = uint32_t(crc32(0, nullptr, 0));
    std::size_t nodes = 0;
    manager.SetNodeObserver([&](const _sBattleActionNode& node) {
      crc = uint32_t(crc32(crc, node.Data, _sBattleActionNode::kSize));
      ++nodes;
    });
    if (director.getRunningScene()) {
      director.replaceScene(root);
    } else {
      director.runWithScene(root);
    }
    // The limit is in frames, so it scales with the rate: 1800 at 60 fps and 900 at 30 fps are
    // both 30 s of virtual time.
    const int maxFrames = c.fps * 30;  // no node waits for more than 30 s
    // The opening plays; the server accepts the deployment.
    ASSERT_TRUE(director.runUntil([&] { return !manager.IsDeploymentPlaying(); }, maxFrames));
    ASSERT_NE(manager.GetUnit(kPlayerSide, 0), nullptr) << "real units from the art";
    ASSERT_NE(manager.GetUnit(kEnemySide, 0), nullptr);
    const double start = director.getTotalTime();
    server->FirstContactOOB(nullptr, script.friendSlot, script.commands);
    scene->RS_FirstContactOOB();
    auto* command = PanelOf(scene, kCommandPanelTag);
    ASSERT_NE(command, nullptr);
    // The phase counts from 1, while `next` indexes the picks within that phase and `answered` the
    // requests already handled.
    int phase = 1;
    std::size_t next = 0;
    std::size_t answered = 0;
    bool over = false;
    // The cap makes a battle that never finishes fail at the check of `over` instead of looping
    // forever.
    for (int guard = 0; guard < 2000 && !over; ++guard) {
      ASSERT_TRUE(director.runUntil(
          [&] {
            return manager.TargetWait() == CBattleMgr::eTargetWait_Pick ||
                   session.sent.size() > answered;
          },
          maxFrames))
          << "a node waited for over 30 s";
      // Requests go before picks, so a pick is made only when none is left to answer. The request
      // is copied, which keeps it valid should the list grow while it is being answered.
      if (session.sent.size() > answered) {
        const BattleRequest request = session.sent[answered++].request;
        session.UnLock();
        switch (request.kind) {
          case eBattleRequest::PhaseRun: {
            std::vector<_sUserCommand> commands;
            for (const auto& [key, value] : request.commands) commands.push_back(value);
            // Phase 1 was opened by the first contact, so only later phases need a start. It is
            // done here and not when the scene asks for the phase start; that branch only moves
            // the script on.
            if (phase > 1) server->StartPhaseOOB(nullptr);
            server->RunPhase(commands);
            if (phase == 1) {
              std::vector<CommandBytes> bytes;
              for (const _sUserCommand& command : commands) bytes.push_back(Bytes(command));
              firstCommands.push_back(bytes);
            }
            scene->RS_PhaseRun(server->IsBattleOver());
            scene->ContinueBattle();  // past the re-deployment controls
            break;
          }
          case eBattleRequest::PhaseStartOOB:
            ++phase;
            next = 0;
            scene->RS_PhaseStartOOB();
            break;
          case eBattleRequest::BattleResult:
            scene->RS_BattleResult(server->IsPlayerWon());
            over = true;
            break;
          default:  // the stand-in panels send no other request
            break;
        }
        continue;
      }
      // A target wait: the script's pick by the command panel and touches on tiles.
      const battle_runner::PhaseScript* phaseScript =
          phase <= int(script.phases.size()) ? &script.phases[phase - 1] : nullptr;
      const battle_runner::Pick pick =
          phaseScript && next < phaseScript->picks.size() ? phaseScript->picks[next] : battle_runner::Pick{};
      ++next;
      // Script slots count from 0 and the manager's from 1, so slot 0 is passed as 1. A negative
      // slot means no command, and a non-zero result means the command was not taken; both go
      // straight on to the target pick.
      if (pick.commandSlot >= 0 &&
          manager.SelectBattleComamnd(uint8_t(pick.commandSlot + 1)) == 0) {
        std::vector<uint8_t> reach;
        // The reach holds at most nine slots and ends early at 0xFF. The script's target wraps
        // around it: with reach {2, 5, 7}, target 4 gives 4 % 3 = 1, which is slot 5.
        for (int i = 0; i < 9 && manager.CommandReach()[i] != 0xFF; ++i) {
          reach.push_back(manager.CommandReach()[i]);
        }
        command->chosenSlot = uint8_t(pick.commandSlot + 1);
        scene->OnSelectedTile(scene->Tile(manager.CommandReachSide(),
                                          reach[std::size_t(pick.commandTarget) % reach.size()]));
        ASSERT_TRUE(director.runUntil(
            [&] {
              return manager.TargetWait() == CBattleMgr::eTargetWait_Pick ||
                     session.sent.size() > answered;
            },
            maxFrames));
        // After the command the manager may send a request instead of waiting for a pick again.
        // The target half of this pick is then dropped, and the next round answers the request.
        if (manager.TargetWait() != CBattleMgr::eTargetWait_Pick) continue;
      }
      // Read only after the command has played, since that may change who can be targeted. The
      // target wraps around the list in the same way as the command's.
      const std::vector<uint8_t>& candidates = manager.GetCalculator()->TargetCandidates();
      if (pick.target < 0 || candidates.empty()) {
        manager.SelectTarget(kEnemySide, 0xFF);  // holding fire has no tile
      } else {
        scene->OnSelectedTile(
            scene->Tile(kEnemySide, candidates[std::size_t(pick.target) % candidates.size()]));
      }
    }
    EXPECT_TRUE(over);
    EXPECT_GT(director.getTotalTime() - start, 10.0) << "the animations took their time";
    // One pinned value serves all the cases, so it also shows that speed and frame rate leave the
    // node stream unchanged.
    EXPECT_EQ(crc, kPinnedCrc) << std::hex << "0x" << crc;
    EXPECT_EQ(nodes, kPinnedNodes);
    director.runFor(4 * kBannerSeconds);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "base camp 1,6,0,0");
    LeaveScene();
  }
  // The manager's own commands of phase 1 must match those of the first case, which shows that the
  // picks led to the same orders at each speed.
  for (const auto& commands : firstCommands) EXPECT_EQ(commands, firstCommands[0]);
}

}  // namespace
}  // namespace battle_scene_test
