// What the manager waits for around a player's battle command.

#include <vector>

#include "support/battle/BattleFixture.h"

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

class CommandChoiceTest : public BattleMgrFixture {
 protected:
  // A versus battle played by picks up to the first pick at which one of the player's commands
  // can be selected, and selected: its slot number (0 when none could be).
  uint8_t PickUntilACommandIsSelected() {
    StartVersus();
    stage.deploying = false;
    manager->FirstContactNextPhase();
    Pump();
    for (int pick = 0; pick < 100 && !manager->GetCalculator()->IsBattleOver(); ++pick) {
      if (manager->TargetWait() != CBattleMgr::eTargetWait_Pick) {
        manager->RunNextPhase();  // as the server's phase start would
        Pump();
        continue;
      }
      for (uint8_t slot = 1; slot <= 4; ++slot) {
        if (manager->SelectBattleComamnd(slot) == 0) {
          Pump();
          return slot;
        }
      }
      manager->SelectTarget(1, manager->TargetCandidates()[0]);
      Pump();
    }
    return 0;
  }
};

// Taking the command back while its target is awaited returns to the attack pick, which the
// player's next touch answers; the log keeps only that pick.
TEST_F(CommandChoiceTest, ACommandTakenBackReturnsToTheAttackPick) {
  const uint8_t slot = PickUntilACommandIsSelected();
  ASSERT_NE(slot, 0);
  ASSERT_TRUE(manager->IsAwaitingCommandTarget());
  const std::size_t logged = manager->GetCommandLog().size();
  EXPECT_EQ(manager->SelectBattleComamnd(slot), eCommandRefusal_Deselected);
  EXPECT_FALSE(manager->IsAwaitingCommandTarget());
  ASSERT_EQ(manager->TargetWait(), CBattleMgr::eTargetWait_Pick);
  const uint8_t candidate = manager->TargetCandidates()[0];
  manager->SelectTarget(1, candidate);
  ASSERT_EQ(manager->GetCommandLog().size(), logged + 1);
  EXPECT_EQ(Bytes(manager->GetCommandLog().back()), (CommandBytes{1, 0, 1, candidate, 0}));
}

}  // namespace
}  // namespace battle_scene_test
