// What the manager waits for around a player's battle command.

#include <vector>

#include "battle/scene/BattleFixture.h"

namespace battle_scene_test {
namespace {

using N = NodeBuilder;

class CommandWaitTest : public BattleMgrFixture {
 protected:
  void SetUp() override {
    BattleMgrFixture::SetUp();
    StartVersus();  // enemy units in slots 0..3, 5 and 6; the calculator waits for no pick
  }
  void Play(const std::vector<_sBattleActionNode>& nodes) {
    QueueNodes(*manager, nodes);
    manager->RunActionParser();
  }
};

// The command took its own attacker off the grid while enemies are left to pick: the turn goes
// on as when no target is left, instead of waiting for a pick that nothing would take.
TEST_F(CommandWaitTest, ACommandThatTookTheAttackerGoesOnWithoutAPick) {
  Play({N(eBattleAction_SelectTarget, 0, 0).U8(4, 1).Slots(5, {0, 1})});
  ASSERT_EQ(manager->TargetWait(), CBattleMgr::eTargetWait_Pick);
  Play({N(eBattleAction_BattleCommandDone, 0, 0)});
  EXPECT_EQ(manager->TargetWait(), CBattleMgr::eTargetWait_None);
  ASSERT_EQ(manager->GetCommandLog().size(), 1u);
  EXPECT_EQ(Bytes(manager->GetCommandLog()[0]), (CommandBytes{1, 0, 1, 255, 0}));
}

}  // namespace
}  // namespace battle_scene_test
