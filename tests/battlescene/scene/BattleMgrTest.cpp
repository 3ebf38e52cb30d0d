// The battle manager's set-up, the command log and its wire form, input only at a wait, and
// the battle objective.

#include <vector>

#include "support/battle/BattleFixture.h"
#include "net/core/MessageMap.h"
#include "protocol/GameRecords.h"

namespace battle_scene_test {
namespace {

using N = NodeBuilder;

// Begins each test with the manager waiting for a target where FirstPick is used, since picks are
// accepted only at such a wait.
class BattleMgrTest : public BattleMgrFixture {
 protected:
  // Versus battle at its first target wait.
  void FirstPick() {
    // The order matters: deploying has to be off before first contact starts the phase, and the
    // pump then plays on until the manager waits for a pick.
    StartVersus();
    stage.deploying = false;
    manager->FirstContactNextPhase();
    Pump();
    ASSERT_EQ(manager->TargetWait(), CBattleMgr::eTargetWait_Pick);
  }
  uint8_t FirstCandidate() const { return manager->TargetCandidates()[0]; }
};

std::vector<uint8_t> WireBytes(const _sUserCommand& command) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message << command;
  // Copies the bytes out, because the message and its internal buffer end with this function.
  return {message.GetData(), message.GetData() + message.GetLength()};
}

// Plays real waits and keeps in expected what the log should hold. A command's place in the log is
// its key in the map and on the wire, so a missing or extra entry would shift all later keys.
TEST_F(BattleMgrTest, PhaseCommandsAreKeyedByTheirPlaceInTheLog) {
  FirstPick();
  // In one phase: an attack pick, a battle command as soon as one is accepted, holding fire.
  std::vector<CommandBytes> expected;
  bool commanded = false;
  // Which commands are accepted depends on how the battle goes, so several phases may be needed;
  // 300 waits bound the search.
  for (int wait = 0; wait < 300 && !(commanded && expected.back()[3] == 255); ++wait) {
    if (manager->TargetWait() != CBattleMgr::eTargetWait_Pick) {  // the phase ended first
      ASSERT_FALSE(session.sent.empty());
      session.UnLock();
      manager->RunNextPhase();
      Pump();
      // The log is compared for one phase only, so the entries noted for the phase that just ended
      // are dropped with it.
      expected.clear();
      commanded = false;
      continue;
    }
    if (commanded) {
      // Slot 0xFF holds fire. It goes into the log like any other pick, with 255 as the target
      // slot.
      manager->SelectTarget(kEnemySide, 0xFF);
      expected.push_back({1, 0, 1, 255, 0});
      break;
    }
    // Tried only after an attack pick, so that the log holds both kinds. Slots run from 4 down to
    // 1, and 0 from the call means accepted.
    for (uint8_t slot = 4; slot >= 1 && !expected.empty() && !commanded; --slot) {
      if (manager->SelectBattleComamnd(slot) != 0) continue;
      // The reach belongs to the command just accepted, so it is read after that call and before
      // the target is given.
      const uint8_t reached = manager->CommandReach()[0];
      const uint8_t side = manager->CommandReachSide();
      manager->SelectBattleCommandTarget(side, reached, slot);
      // The call numbers command slots from 1, the log from 0: slot 4 is noted as 3.
      expected.push_back({2, 0, side, reached, uint8_t(slot - 1)});
      commanded = true;
    }
    if (!commanded) {
      const uint8_t first = FirstCandidate();
      manager->SelectTarget(kEnemySide, first);
      expected.push_back({1, 0, 1, first, 0});
    }
    Pump();
  }
  ASSERT_TRUE(commanded);

  const std::vector<_sUserCommand>& log = manager->GetCommandLog();
  // The log may be longer than the list noted here; only the entries this test made are compared.
  ASSERT_GE(log.size(), expected.size());
  const BattleCommandMap map = manager->CommandMap();
  Net::CFastMap<uint16_t, _sUserCommand> wire;
  for (uint16_t key = 0; key < expected.size(); ++key) {
    EXPECT_EQ(Bytes(log[key]), expected[key]);
    EXPECT_EQ(Bytes(map.at(key)), expected[key]);
    wire.Add(key, map.at(key));
    // On the wire: kind, target slot, target side, side, command slot.
    const CommandBytes& c = expected[key];
    // The wire order is not the order of the noted bytes: holding fire, {1, 0, 1, 255, 0}, is sent
    // as {1, 255, 1, 0, 0}.
    EXPECT_EQ(WireBytes(log[key]), (std::vector<uint8_t>{c[0], c[3], c[2], c[1], c[4]}));
  }
  Net::CMessage message;
  message.UseInternalBuffer();
  message << wire;
  Net::CFastMap<uint16_t, _sUserCommand> read;
  // Reads the whole map back, so writer and reader have to agree on the keys and the count as well
  // as on the commands.
  message >> read;
  ASSERT_EQ(read.size(), expected.size());
  for (uint16_t key = 0; key < expected.size(); ++key) {
    EXPECT_EQ(Bytes(read.at(key)), expected[key]);
  }
}

TEST_F(BattleMgrTest, PicksReachTheCalculatorOnlyAtAWaitAndOnACandidate) {
  FirstPick();
  uint8_t outside = 0;
  // Finds the lowest slot that is not among the nine candidates. If 0 to 8 were all candidates it
  // ends at 9, which is not one either.
  while (outside < 9 && manager->TargetCandidates()[0] != 0xFF &&
         std::find(manager->TargetCandidates(), manager->TargetCandidates() + 9, outside) !=
             manager->TargetCandidates() + 9) {
    ++outside;
  }
  manager->SelectTarget(kEnemySide, outside);
  // The right slot number with the wrong side: a candidate counts only on the side that is being
  // picked from.
  manager->SelectTarget(kPlayerSide, FirstCandidate());
  manager->SelectBattleCommandTarget(kEnemySide, 0, 1);  // no command awaits its target
  EXPECT_TRUE(manager->GetCommandLog().empty());
  manager->SelectTarget(kEnemySide, FirstCandidate());
  EXPECT_EQ(manager->GetCommandLog().size(), 1u);
  // There is no pump between the two picks, so the manager has not reached another wait and must
  // drop the second. Otherwise a double touch would be logged twice.
  manager->SelectTarget(kEnemySide, FirstCandidate());  // the pick is no longer awaited
  EXPECT_EQ(manager->SelectBattleComamnd(1), 1);
  EXPECT_EQ(manager->GetCommandLog().size(), 1u);
}

TEST_F(BattleMgrTest, AutoPlayPicksAtTheWait) {
  FirstPick();
  // Turning auto play on answers the wait that is already open; the log has its entry before
  // anything is pumped.
  manager->SetAutoPlay(1);
  ASSERT_EQ(manager->GetCommandLog().size(), 1u);
  const uint8_t target = manager->GetCommandLog()[0].TargetSlot;
  EXPECT_NE(std::find(manager->TargetCandidates(), manager->TargetCandidates() + 9, target),
            manager->TargetCandidates() + 9);
  Pump();
  // From here on every wait is answered by auto play until the phase ends.
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::PhaseRun);
  // The request must carry every logged command, those picked by auto play included.
  EXPECT_EQ(session.sent[0].request.commands.size(), manager->GetCommandLog().size());
}

TEST_F(BattleMgrTest, DeploymentWaitsWhileADeploymentPlays) {
  StartVersus();
  manager->DeployUnit(6, units[6].UnitDBID);
  ASSERT_TRUE(manager->IsDeploymentPlaying());
  // A deployment asked for while another plays is dropped, not kept for later: slot 7 is still
  // empty after the pump, and only one completion is reported.
  manager->DeployUnit(7, units[7].UnitDBID);
  Pump();
  EXPECT_FALSE(manager->IsDeploymentPlaying());
  EXPECT_NE(manager->GetCalculator()->GetUnit(0, 6), nullptr);
  EXPECT_EQ(manager->GetCalculator()->GetUnit(0, 7), nullptr) << "the touch during the play";
  EXPECT_EQ(stage.Calls("onDeployComplete").size(), 1u);
  // Unit id 0 takes the unit out of the slot instead of placing one.
  manager->DeployUnit(6, 0);
  Pump();
  EXPECT_EQ(manager->GetUnit(0, 6), nullptr) << "the withdrawn unit left the array";
}

TEST_F(BattleMgrTest, SetUpFailsWithoutItsRecord) {
  CDataFileLoader empty;
  BattleServices services{&empty, &user, &settings, &session, &stage};
  // Campaign and joint operation need a record from the loader, so an empty one fails them. Versus
  // needs none and starts anyway. Kind 4 fails even with full data, because the kind itself is
  // unknown.
  const struct {
    uint8_t kind;
    const CDataFileLoader* loader;
    bool ok;
  } cases[] = {{eBattleKind_Campaign, loader, true},
               {eBattleKind_Campaign, &empty, false},
               {eBattleKind_JointOperation, loader, true},
               {eBattleKind_JointOperation, &empty, false},
               {eBattleKind_Versus, &empty, true},
               {4, loader, false}};
  for (const auto& c : cases) {
    services.loader = c.loader;
    // A new manager for each case, so nothing read for the case before can make this one pass.
    CBattleMgr battle(services);
    _sBattleStartInfomation info = CampaignStart(1);
    info.BattleKind = c.kind;
    EXPECT_EQ(battle.InitBattle(info), c.ok) << int(c.kind);
  }
  _sBattleStartInfomation info = CampaignStart(1);
  // A loader with data is not enough: the mission asked for has to be in it.
  info.MissionId = 99;
  EXPECT_FALSE(manager->InitBattle(info));
}

TEST_F(BattleMgrTest, DeckKindAndNationsByBattleKind) {
  // Versus and alliance war use deck type 1, campaign and joint operation type 0. The kind number
  // alone does not order them.
  const struct {
    uint8_t kind;
    uint8_t oob;
  } cases[] = {{eBattleKind_Campaign, 0},
               {eBattleKind_Versus, 1},
               {eBattleKind_JointOperation, 0},
               {eBattleKind_AllianceWar, 1}};
  for (const auto& c : cases) {
    _sBattleStartInfomation info = c.kind == eBattleKind_Campaign ? CampaignStart(1)
                                                                  : DeckStart(c.kind, 1);
    info.BattleKind = c.kind;
    ASSERT_TRUE(manager->InitBattle(info));
    EXPECT_EQ(manager->GetOOBType(), c.oob);
    // The values reach from 0 to 255, the ends of the type, so no nation number is shut out in any
    // of these kinds.
    for (uint8_t nation : {0, 3, 68, 255}) EXPECT_TRUE(manager->IsAvailableNation(nation));
  }
}

TEST_F(BattleMgrTest, TheTutorialBattleHasItsFixedCommandsAndCounters) {
  _sBattleStartInfomation info = CampaignStart(1);
  info.SubKind = _sBattleStartInfomation::kTutorialSubKind;
  ASSERT_TRUE(manager->InitBattle(info));
  EXPECT_EQ(manager->TutorialStepsAfterPicks(), 3);
  EXPECT_EQ(manager->TutorialStepsAfterTargets(), 2);
  const _sBattleCommandSlotInfoList slots = manager->BattleCommandSlots();
  const uint8_t expected[32] = {0, 4, 0, 1, 1, 0, 0, 1, 0, 3, 0, 1, 1, 0, 1, 1,
                                1, 4, 0, 1, 1, 1, 1, 0, 2, 4, 0, 1, 1, 1, 0, 1};
  // Compared byte by byte, so a change in the order or size of the members fails here even if the
  // values are right.
  EXPECT_EQ(std::memcmp(&slots, expected, sizeof(expected)), 0);

  // The same manager is set up again on purpose: the counters 3 and 2 have to go back to 0 and the
  // fixed commands must not stay behind.
  ASSERT_TRUE(manager->InitBattle(CampaignStart(1)));
  EXPECT_EQ(manager->TutorialStepsAfterPicks(), 0);
  const _sBattleCommandSlotInfoList own = manager->BattleCommandSlots();
  const _sBattleCommandSlotInfoList runner = battle_scenarios::PlayerCommands();
  EXPECT_EQ(std::memcmp(&own, &runner, sizeof(own)), 0) << "from the player state";
}

// The result holds the objective, an amount that goes with it, the phases left and the progress in
// percent. Progress is not capped: phase 10 of 8 gives 125, and 7 destroyed of 5 asked gives 140.
TEST(BattleObjectiveTest, ByBattleAndObjective) {
  const struct {
    const char* name;
    // With a limit, the current phase counts as left: phase 3 of 8 gives 8 - 3 + 1 = 6. Past the
    // limit the number stays at 0 instead of wrapping.
    BattleObjectiveInput input;
    // Percentages lose their fraction: 3 of 8 phases is 37.5 and gives 37. A limit, enemy count or
    // asked number of 0 gives 0 percent rather than a division by zero. Only a deck battle without
    // enemies has no objective at all, hence the optional.
    std::optional<BattleObjective> expected;
  } cases[] = {
      {"versus, 4 enemies, 1 destroyed, phase 2",
       {.battleKind = 1, .phase = 2, .enemiesRemaining = 3, .enemyCountAtStart = 4},
       BattleObjective{3, 3, 9, 25.0f}},
      {"versus without enemies", {.battleKind = 3}, std::nullopt},
      {"phase past the deck battles' last",
       {.battleKind = 3, .phase = 12, .enemiesRemaining = 1, .enemyCountAtStart = 2},
       BattleObjective{3, 1, 0, 50.0f}},
      {"annihilate, before the first phase",
       {.battleKind = 0, .enemiesRemaining = 6, .objective = 0, .missionEnemyCount = 8},
       BattleObjective{0, 6, 0, 25.0f}},
      {"annihilate, no enemies in the mission",
       {.battleKind = 0, .phase = 1, .objective = 0}, BattleObjective{0, 0, 1, 0.0f}},
      {"hold out", {.battleKind = 0, .phase = 3, .objective = 1, .phaseLimit = 8},
       BattleObjective{1, 0, 6, 37.0f}},
      {"hold out without a limit", {.battleKind = 0, .phase = 3, .objective = 1},
       BattleObjective{1, 0, 0, 0.0f}},
      {"hold out past the limit", {.battleKind = 0, .phase = 10, .objective = 1, .phaseLimit = 8},
       BattleObjective{1, 0, 0, 125.0f}},
      {"target standing",
       {.battleKind = 0, .phase = 1, .objective = 2, .phaseLimit = 8, .targetStanding = true},
       BattleObjective{2, 0, 8, 0.0f}},
      {"target destroyed", {.battleKind = 0, .phase = 1, .objective = 2, .phaseLimit = 8},
       BattleObjective{2, 0, 8, 100.0f}},
      {"all within the limit",
       {.battleKind = 0, .phase = 2, .enemiesRemaining = 5, .objective = 3, .phaseLimit = 8,
        .missionEnemyCount = 10},
       BattleObjective{3, 5, 7, 50.0f}},
      {"a number, more destroyed than asked",
       {.battleKind = 0, .phase = 2, .enemiesDestroyed = 7, .objective = 4, .phaseLimit = 8,
        .objectiveValue = 5},
       BattleObjective{4, 0, 7, 140.0f}},
      {"a number of zero", {.battleKind = 0, .phase = 2, .objective = 4, .phaseLimit = 8},
       BattleObjective{4, 0, 7, 0.0f}},
      {"unknown objective", {.battleKind = 0, .phase = 2, .objective = 9},
       BattleObjective{9, 0, 1, 0.0f}},
      {"joint operation", {.battleKind = 2, .phase = 3, .phaseLimit = 12},
       BattleObjective{0, 12, 10, 25.0f}},
      {"joint operation without a limit", {.battleKind = 2, .phase = 3},
       BattleObjective{0, 0, 0, 0.0f}},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputeBattleObjective(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace battle_scene_test
