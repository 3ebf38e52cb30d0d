// A whole versus battle through the real battle panels on the virtual clock: Start and auto play
// on the control bar, the dashboard following, every request answered by the battle server
// stand-in, the win banner touched and the result confirmed back to the base camp. The stream the
// client dispatched is the stand-in's replay, at every speed.

#include <optional>
#include <string>
#include <vector>

#include "panels/battle/PanelsFixture.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "support/battle/ServedBattle.h"

namespace battle_scene_test {
namespace {

constexpr uint32_t kSeed = 3;
constexpr double kMaxWait = 30.0;          // virtual seconds a node may wait for the next
constexpr int kMaxFrames = 60 * 60 * 10;  // ten virtual minutes: a guard only
// The control bar's handler ids.
constexpr uint16_t kStart = 1;
constexpr uint16_t kNextPhase = 3;
constexpr uint16_t kAutoPlay = 6;

struct Outcome {
  NodeTally tally;  // of the nodes from the first contact on
  uint32_t serverCrc = 0;
  std::size_t serverNodes = 0;
  bool won = false;
  std::vector<std::vector<CommandBytes>> commands;
  std::vector<std::string> journal;
};

class WholeBattleServedTest : public BattlePanelsFixture {
 protected:
  void SetUp() override {
    BattlePanelsFixture::SetUp();
    WriteUnitArt();
  }

  Outcome Play(float speed) {
    SetUp();
    session = RecordingSession{};
    journal.clear();
    settings.settings.playSpeed = speed;
    CBattleMgr::SetBattleSpeed(speed);
    director.setAnimationInterval(1.0f / 60);
    SetPlayer(DeckPlayer(2500));
    const _sBattleStartInfomation info = DeckStart(eBattleKind_Versus, kSeed);
    devserver::BattleServer server(*loader);
    EXPECT_TRUE(
        server.Start(ServerStart(info, battle_scenarios::PvpSetUp(units, enemy, kSeed), units)));
    ServedBattle served(session, server);
    Outcome outcome;
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(info, services);
    EXPECT_NE(root, nullptr);
    if (!root) return outcome;
    auto* scene = dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    CBattleMgr& manager = scene->Manager();
    outcome.tally.Watch(manager, director);
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    auto* control = dynamic_cast<CPanelBattleSceneControl*>(scene->getChildByTag(kSceneControlTag));
    EXPECT_NE(control, nullptr);
    if (!control) return outcome;
    EXPECT_TRUE(director.runUntil([&] { return !manager.IsDeploymentPlaying(); }, kMaxFrames));
    Press(control, kAutoPlay);
    EXPECT_EQ(manager.AutoPlay(), 1);
    Press(control, kStart);
    outcome.tally.counting = true;
    // The phase-end layer is up and settled, and the scene waits for the player.
    const auto betweenPhases = [&] {
      return control->ControlState() == 2 && !control->IsSwapping() &&
             scene->PhaseRunState() == 0 && !scene->IsBattleEnded() && !session.locked &&
             manager.GetCalculator()->Phase() > 0 && !scene->IsDeploying();
    };
    CBattleBanner* banner = nullptr;
    // A phase of auto play runs longer than any single wait: what is bounded is the time a
    // node waits for the next one.
    const auto nodeWaitedTooLong = [&] {
      return director.getTotalTime() - outcome.tally.lastNode > kMaxWait;
    };
    for (int guard = 0; guard < 200 && !banner; ++guard) {
      const bool settled = director.runUntil(
          [&] {
            return served.Waiting() || betweenPhases() || nodeWaitedTooLong() ||
                   dynamic_cast<CBattleBanner*>(scene->getChildByTag(kWinTag)) ||
                   dynamic_cast<CBattleBanner*>(scene->getChildByTag(kLoseTag));
          },
          kMaxFrames);
      if (!settled || nodeWaitedTooLong()) {
        ADD_FAILURE() << "a node waited over " << kMaxWait << " s: pending " << manager.Pending()
                      << ", phase-run state " << int(scene->PhaseRunState()) << ", phase "
                      << manager.GetCalculator()->Phase();
        break;
      }
      if (betweenPhases()) {
        Press(control, kNextPhase);  // the re-deployment controls: the player goes on
        continue;
      }
      if (const std::optional<BattleRequest> request = served.AnswerOne(*scene)) {
        if (request->kind == eBattleRequest::PhaseRun) {
          outcome.commands.emplace_back();
          for (const auto& [key, value] : request->commands) {
            outcome.commands.back().push_back(Bytes(value));
          }
        }
        continue;
      }
      banner = dynamic_cast<CBattleBanner*>(scene->getChildByTag(kWinTag));
      if (!banner) banner = dynamic_cast<CBattleBanner*>(scene->getChildByTag(kLoseTag));
    }
    EXPECT_NE(banner, nullptr) << "the battle ended";
    EXPECT_TRUE(served.resultAsked);
    EXPECT_EQ(served.errors, 0);
    const devserver::BattleStatus status = server.Status();
    outcome.serverCrc = status.phaseCrc;
    outcome.serverNodes = status.phaseNodes;
    outcome.won = scene->IsWon();
    EXPECT_EQ(outcome.won, status.won);
    if (banner) {
      journal.clear();
      director.runFor(kBannerSeconds);
      engine::Touch touch(0, {1, 1});
      if (banner->ccTouchBegan(&touch, nullptr)) banner->ccTouchEnded(&touch, nullptr);
      director.runFor(1.0f);
      if (auto* result = dynamic_cast<CPanelBattleResult*>(scene->getChildByTag(kResultTag))) {
        result->OnConfirm();
      }
      director.step();
      outcome.journal = journal;
    }
    LeaveScene();
    return outcome;
  }

  static void Press(CPanelBattleSceneControl* control, uint16_t id) {
    engine::callMenuHandler(control, control->GetControlHandler(id), nullptr);
  }
};

TEST_F(WholeBattleServedTest, AutoPlayedThroughThePanelsToTheBaseCampAtEverySpeed) {
  std::vector<Outcome> outcomes;
  for (const float speed : {1.0f, 2.0f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << "speed " << speed);
    outcomes.push_back(Play(speed));
    const Outcome& outcome = outcomes.back();
    EXPECT_EQ(outcome.tally.crc, outcome.serverCrc)
        << "the stand-in replayed what the client played";
    EXPECT_EQ(outcome.tally.nodes, outcome.serverNodes);
    EXPECT_GT(outcome.commands.size(), 1u);
    EXPECT_EQ(outcome.journal, std::vector<std::string>{"base camp 1,6,0,0"});
  }
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.tally.crc, outcomes[0].tally.crc);
    EXPECT_EQ(outcome.commands, outcomes[0].commands);
    EXPECT_EQ(outcome.won, outcomes[0].won);
  }
}

}  // namespace
}  // namespace battle_scene_test
