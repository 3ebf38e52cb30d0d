// Playback by node sequences: what each group waits for, and every node that has nothing to
// wait for completing at once.

#include <string>
#include <vector>

#include "support/battle/BattleFixture.h"

namespace battle_scene_test {
namespace {

using N = NodeBuilder;

// Feeds hand-made action nodes to the manager. Pending() is the number of reports still awaited;
// while it is above 0 the next node stays in the list.
class BattlePlaybackTest : public BattleMgrFixture {
 protected:
  // Also called by hand inside the table tests, so that each case begins with a new battle and a
  // turn counter of 0.
  void SetUp() override {
    BattleMgrFixture::SetUp();
    StartVersus();  // player units in slots 0..5, enemy units in 0..3, 5 and 6
    // Start-up makes stage calls of its own; without this the counts below would include them.
    stage.calls.clear();
  }
  // Returns as soon as a node has to wait; what follows plays only when reports are delivered.
  void Play(const std::vector<_sBattleActionNode>& nodes) {
    QueueNodes(*manager, nodes);
    manager->RunActionParser();
  }
  std::size_t ListLeft() const { return manager->GetCalculator()->GetActionList().PendingCount(); }
};

TEST_F(BattlePlaybackTest, AShotWaitsForTheFireAndTheHit) {
  // The shot hit is taken together with the fire before it, so two reports are awaited. The first
  // brings Pending from 2 to 1 and the turn stays in the list; the second brings it to 0 and the
  // turn is played in the same call.
  Play({N(eBattleAction_Fire, 0, 0).U16(4, 0),
        N(eBattleAction_ShotHit, 1, 0).U8(4, 0).U8(5, 0).U16(6, eBattleHit_Hit).U32(8, 300),
        N(eBattleAction_Turn, 2, 0)});
  EXPECT_EQ(manager->Pending(), 2);
  EXPECT_EQ(stage.slots[0][0]->work.back(), "fire");
  EXPECT_EQ(stage.slots[1][0]->work.back(), "hit");
  ASSERT_TRUE(queue.DeliverOne());
  EXPECT_EQ(manager->Pending(), 1);
  EXPECT_EQ(ListLeft(), 1u) << "the next node waits for the hit";
  ASSERT_TRUE(queue.DeliverOne());
  EXPECT_EQ(manager->TurnCounter(), 1);
  EXPECT_EQ(manager->Pending(), 0);
}

TEST_F(BattlePlaybackTest, AFireNodeLastInTheListPlaysAlone) {
  // With no shot hit behind it, the fire waits for one report, not two. Counting a hit that never
  // comes would stop the battle here.
  Play({N(eBattleAction_Fire, 0, 1).U16(4, 2)});
  EXPECT_EQ(manager->Pending(), 1);
  Pump();
  EXPECT_EQ(manager->Pending(), 0);
}

TEST_F(BattlePlaybackTest, ADelayHoldsTheNextNodeBack) {
  Play({N(eBattleAction_Delay, 2, 0).U32(4, 500), N(eBattleAction_Turn, 2, 0)});
  EXPECT_EQ(stage.Calls("SetDelayAction"), std::vector<std::string>{"SetDelayAction 500"});
  EXPECT_EQ(manager->TurnCounter(), 0);
  Pump();
  EXPECT_EQ(manager->TurnCounter(), 1);
}

TEST_F(BattlePlaybackTest, AUnitCutScenePlaysAtMostOnceInThreeTurns) {
  const _sBattleActionNode turn = N(eBattleAction_Turn, 2, 0);
  const _sBattleActionNode critical = N(eBattleAction_ShotAnnouncement, 0, 0).U8(4, 1);
  // A cut scene needs three turns since the battle began or since the last one. In the second case
  // it plays after turn 3 and is refused after turn 4; in the third, turns 3 and 6 both allow it.
  const struct {
    const char* name;
    std::vector<_sBattleActionNode> nodes;
    std::size_t played;
  } cases[] = {
      {"not in the first two turns", {turn, turn, critical}, 0},
      {"after three turns, once", {turn, turn, turn, critical, turn, critical}, 1},
      {"again three turns later", {turn, turn, turn, critical, turn, turn, turn, critical}, 2},
      {"enemy side", {turn, turn, turn, N(eBattleAction_ShotAnnouncement, 1, 0).U8(4, 1)}, 0},
      {"without the show flag", {turn, turn, turn, N(eBattleAction_ShotAnnouncement, 0, 0)}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Play(c.nodes);
    Pump();
    EXPECT_EQ(stage.Calls("PlayCutScene").size(), c.played) << c.name;
    // A refused cut scene must not hold up the list: all nodes are used up whether it played or
    // not.
    EXPECT_EQ(ListLeft(), 0u) << c.name;
  }
}

// Every node that cannot report completes before the dispatcher returns, so the turn behind it
// is played without any report delivered.
TEST_F(BattlePlaybackTest, NodesWithNothingToWaitForCompleteAtOnce) {
  const struct {
    const char* name;
    _sBattleActionNode node;
    // When false, the stage cannot start the piece. The node itself is valid, but no report would
    // ever come, so the manager must not wait for one.
    bool piecesPlay;
  } cases[] = {
      {"fire from an empty slot", N(eBattleAction_Fire, 0, 7).U16(4, 0), true},
      {"shot hit on an empty slot", N(eBattleAction_ShotHit, 1, 4).U8(4, 0).U8(5, 0), true},
      {"shot hit from an empty slot", N(eBattleAction_ShotHit, 1, 0).U8(4, 0).U8(5, 8), true},
      {"hit on an empty slot", N(eBattleAction_Hit, 1, 4), true},
      {"damage over time on an empty slot", N(eBattleAction_PersistentDamage, 0, 8), true},
      {"destroyed on an empty slot", N(eBattleAction_UnitDestroyed, 1, 4), true},
      {"realignment wait on an empty slot", N(eBattleAction_WaitForRealignment, 0, 8), true},
      {"realignment wait", N(eBattleAction_WaitForRealignment, 0, 1), true},
      {"buffs on empty slots", N(eBattleAction_AttachBuff, 1, 0).U8(4, 1).U8(5, 3).Slots(6, {4, 7}), true},
      {"buff off an empty slot", N(eBattleAction_DetachBuff, 1, 0).U8(5, 3).U8(6, 8), true},
      {"debuffs off", N(eBattleAction_RemoveDebuffs, 0, 0).Slots(4, {0, 8}), true},
      {"deploy of an unknown unit", N(eBattleAction_DeployUnit, 0, 7).U16(6, 999), true},
      {"type above the last", N(29, 0, 0), true},
      {"phase end of an unknown value", N(eBattleAction_PhaseEnd, 2, 0).U16(8, 2), true},
      {"directing of an unknown kind", N(eBattleAction_Directing, 2, 0).U8(4, 4), true},
      {"battle-command warning", N(eBattleAction_Directing, 2, 0).U8(4, 3).U8(5, 1), true},
      {"warning end", N(eBattleAction_CommandWarningEnd, 2, 0), true},
      {"prologue kind 0", N(eBattleAction_PrologueDirecting, 2, 0), true},
      {"prologue of an unknown kind", N(eBattleAction_PrologueDirecting, 2, 0).U8(4, 2), true},
      {"phase start with an unknown scene action", N(eBattleAction_PhaseStart, 2, 0).U16(4, 4), true},
      {"delay that cannot run", N(eBattleAction_Delay, 2, 0).U32(4, 500), false},
      {"layer move that cannot run", N(eBattleAction_PhaseStart, 2, 0).U16(4, 1), false},
      {"command cut scene that cannot open", N(eBattleAction_BattleCommandCutScene, 0, 0), false},
      {"intro that cannot open", N(eBattleAction_Directing, 2, 0).U8(4, 2), false},
      {"prologue that cannot open", N(eBattleAction_PrologueDirecting, 2, 0).U8(4, 1), false},
  };
  for (const auto& c : cases) {
    SetUp();
    stage.piecesPlay = c.piecesPlay;
    // The turn behind the node is the proof: it is counted only if the node before it has
    // completed, and nothing is pumped here.
    Play({c.node, N(eBattleAction_Turn, 2, 0)});
    EXPECT_EQ(manager->TurnCounter(), 1) << c.name;
    EXPECT_EQ(manager->Pending(), 0) << c.name;
    // No report may be left in the queue, as it would later count for some other node's wait.
    EXPECT_EQ(queue.Size(), 0u) << c.name;
  }
}

TEST_F(BattlePlaybackTest, ADestroyedUnitLeavesItsSlot) {
  // The start has six enemies, in slots 0 to 3, 5 and 6. One lost leaves five, and 1 of 6 is 16.67
  // percent, passed on as 16. The slot is emptied at once, while the destroy animation still
  // plays, so code that runs in between must expect no unit there.
  Play({N(eBattleAction_UnitDestroyed, 1, 2).U16(4, 207)});
  EXPECT_EQ(manager->GetUnit(1, 2), nullptr);
  EXPECT_EQ(manager->EnemiesRemaining(), 5);
  EXPECT_EQ(manager->EnemiesDestroyed(), 1);
  EXPECT_EQ(stage.Calls("SetGainedUnit"), std::vector<std::string>{"SetGainedUnit 207"});
  EXPECT_EQ(stage.Calls("SetBattleObject"), std::vector<std::string>{"SetBattleObject 3,5,10,16"});
  EXPECT_EQ(manager->Pending(), 1) << "until the destroy animation reports";
  Pump();
  EXPECT_EQ(manager->Pending(), 0);
}

TEST_F(BattlePlaybackTest, ABattleCommandDoneWithNothingLeftHoldsFire) {
  Play({N(eBattleAction_BattleCommandDone, 0, 0)});
  ASSERT_EQ(manager->GetCommandLog().size(), 1u);
  // The same bytes as a pick of slot 0xFF by the player, though no pick was made here: the manager
  // logs holding fire itself.
  EXPECT_EQ(Bytes(manager->GetCommandLog()[0]), (CommandBytes{1, 0, 1, 255, 0}));
}

TEST_F(BattlePlaybackTest, TheOpeningEndStartsTheNextBattleOfASeries) {
  const struct {
    bool running;
    uint8_t total, remaining;
    std::size_t starts;
  } cases[] = {{false, 0, 0, 0}, {true, 3, 3, 0}, {true, 3, 2, 1}};
  // The next battle starts only in a running series with at least one battle used up: 3 left of 3
  // starts none, 2 left of 3 starts one.
  for (const auto& c : cases) {
    SetUp();
    CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
    series.running = c.running;
    series.total = c.total;
    series.remaining = c.remaining;
    Play({N(eBattleAction_PhaseEnd, 2, 0).U16(8, 1)});
    EXPECT_EQ(stage.Calls("StartBattle").size(), c.starts) << int(c.remaining);
    // The value 1 at offset 8 marks the end of the opening, which has no commands to send; a phase
    // end without it does send.
    EXPECT_TRUE(session.sent.empty());
  }
}

TEST_F(BattlePlaybackTest, APhaseEndSendsTheCommandLogOnce) {
  // An empty log is still sent, because the server's reply is what carries the battle on.
  Play({N(eBattleAction_PhaseEnd, 2, 0)});
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::PhaseRun);
  EXPECT_TRUE(session.sent[0].request.commands.empty()) << "a phase without commands";
  EXPECT_EQ(stage.phaseRunState, 1);
  EXPECT_EQ(manager->Pending(), 1) << "the reply continues";
}

// A battle decided mid-turn: the calculator closes the turn after the end node; that close is
// taken with the end, and what follows it waits.
TEST_F(BattlePlaybackTest, TheTurnClosedAfterTheBattleEndIsTakenWithIt) {
  std::vector<uint8_t> seen;
  manager->SetNodeObserver([&seen](const _sBattleActionNode& node) { seen.push_back(node.Type()); });
  // Both turns directly behind the end are played although the end is already waiting. The delay
  // is the first node of another type, so it stays in the list.
  Play({N(eBattleAction_BattleEnd, 2, 0), N(eBattleAction_Turn, 2, 0), N(eBattleAction_Turn, 2, 0),
        N(eBattleAction_Delay, 2, 0).U32(4, 500)});
  EXPECT_EQ(seen, (std::vector<uint8_t>{eBattleAction_BattleEnd, eBattleAction_Turn,
                                        eBattleAction_Turn}));
  EXPECT_EQ(manager->TurnCounter(), 2);
  EXPECT_EQ(manager->Pending(), 1) << "the end waits for the server";
  EXPECT_EQ(ListLeft(), 1u);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::PhaseRun);
}

TEST_F(BattlePlaybackTest, ACompletionWithNothingPendingIsIgnored) {
  // Queued without running the parser, which leaves a node in the list while nothing is pending.
  QueueNodes(*manager, {N(eBattleAction_Turn, 2, 0)});
  manager->CompleteAction();
  // The same completion by way of the event. Neither path may start the list or take the pending
  // count below 0, so a late report does no harm.
  manager->CallbackMethod(eEvent_CompleteAction, nullptr);
  EXPECT_EQ(ListLeft(), 1u);
  EXPECT_EQ(manager->TurnCounter(), 0);
}

}  // namespace
}  // namespace battle_scene_test
