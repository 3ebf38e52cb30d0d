// The tutorial battle's two step counters: each advances the running tutorial one step per
// event until it reaches 0, and nothing moves while no tutorial runs.

#include <string>
#include <vector>

#include "state/TutorialHook.h"
#include "support/battle/BattleFixture.h"

namespace battle_scene_test {
namespace {

using N = NodeBuilder;

class CountingTutorial : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t) override { return false; }
  bool IsRunning() const override { return running; }
  void Start(uint8_t) override {}
  void NextStep(int count) override { steps += count; }
  void Clear() override {}
  void Finish(uint8_t) override {}
  uint8_t CurrentTutorial() const override { return 0; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}
  bool running = true;
  int steps = 0;
};

class TutorialCountersTest : public BattleMgrFixture {
 protected:
  void SetUp() override {
    BattleMgrFixture::SetUp();
    RegisterTutorialEngine(&tutorial);
    _sBattleStartInfomation info = CampaignStart(1);
    info.SubKind = _sBattleStartInfomation::kTutorialSubKind;
    ASSERT_TRUE(manager->InitBattle(info));
  }
  void TearDown() override { WithdrawTutorialEngine(&tutorial); }

  void Play(const _sBattleActionNode& node) {
    QueueNodes(*manager, {node});
    manager->RunActionParser();
    Pump();
  }
  // A target wait and the player's pick on its candidate.
  void Pick() {
    Play(N(eBattleAction_SelectTarget, 0, 0).U8(4, 1).Slots(5, {0}));
    manager->SelectTarget(1, 0);
  }

  CountingTutorial tutorial;
};

TEST_F(TutorialCountersTest, StepsWhileTheCountersLast) {
  const struct {
    const char* name;
    bool running;
    std::string events;  // c a command's cut scene, p a pick, d a command done with nothing left
    int steps;
    uint8_t afterPicks, afterTargets;
  } cases[] = {
      {"cut scenes past the counter", true, "cccc", 3, 0, 2},
      {"picks past the counter", true, "ppp", 2, 3, 0},
      {"a command done holds fire: both count", true, "d", 2, 2, 1},
      {"both counters to 0", true, "ccdpp", 5, 0, 0},
      {"no tutorial running", false, "cpd", 0, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    tutorial.running = c.running;
    tutorial.steps = 0;
    for (char event : c.events) {
      if (event == 'c') Play(N(eBattleAction_BattleCommandCutScene, 0, 0).U8(4, 0).U8(5, 0));
      if (event == 'p') Pick();
      if (event == 'd') Play(N(eBattleAction_BattleCommandDone, 0, 0));
    }
    EXPECT_EQ(tutorial.steps, c.steps);
    EXPECT_EQ(manager->TutorialStepsAfterPicks(), c.afterPicks);
    EXPECT_EQ(manager->TutorialStepsAfterTargets(), c.afterTargets);
    TearDown();
  }
}

}  // namespace
}  // namespace battle_scene_test
