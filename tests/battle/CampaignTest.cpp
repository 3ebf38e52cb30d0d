/*
 * Checks the campaign calculator on four small missions: when a battle ends and who wins it, how
 * kills and reinforcements are counted, how rewards are drawn and shared, and how the enemy
 * chooses a repair. The tables are rebuilt for each test, and a probe opens the protected rules so
 * that most tests call them directly instead of playing a battle out. Where the number of random
 * draws matters, a test copies the generator before the call and compares the next value of both
 * afterwards; one draw too many or too few would put them out of step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BattleRunnerProbe.h"
#include "battle/BattleCalculatorForPVE.h"
#include "devserver/BattleRunnerTables.h"

namespace {

using namespace battle_kinds_test;
using battle_test::DBUnit;

constexpr uint16_t kSpec = 1;     // never fires
constexpr uint16_t kShooter = 2;  // fires every other turn
constexpr uint16_t kCampaign = 3;

class CampaignProbe : public ProbeOf<CBattleCalculatorForPVE> {
 public:
  using CBattleCalculatorForPVE::CalcReward;
  using CBattleCalculatorForPVE::CheckMissionComplete;
  using CBattleCalculatorForPVE::DestroyUnitProcess;
  using CBattleCalculatorForPVE::GetRewardUnitPopup;
  using CBattleCalculatorForPVE::SelectBattleCommandRestore;
};

// Three enemies in slots 0 to 2, reinforcements for slot 0.
MissionValues BaseMission(uint16_t index) {
  MissionValues m;
  m.index = index;
  // Three of the five units stand in their slots at the start, which leaves 5 - 3 = 2
  // reinforcements.
  m.enemyUnitCount = 5;
  // The three placements of slot 0 differ in level, so a test can tell from the level which of
  // them has arrived.
  m.enemies[0] = {
      false, {{.unitId = kSpec}, {.unitId = kSpec, .level = 2}, {.unitId = kSpec, .level = 3}}};
  m.enemies[1] = {false, {{.unitId = kSpec}}};
  m.enemies[2] = {false, {{.unitId = kSpec}}};
  return m;
}

class CampaignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KindTables tables;
    tables.Spec({.id = kSpec, .fireInterval = 1000000});
    tables.Spec({.id = kShooter, .fireInterval = 0});
    std::vector<MissionValues> missions;
    for (uint16_t index = 1; index <= 4; ++index) missions.push_back(BaseMission(index));
    // The vector counts from 0 and the missions from 1, so missions[1] is mission 2. Mission 1
    // keeps the default objective.
    missions[1].objectiveKind = 2;  // mission 2: the unit of enemy slot 3
    // The table counts enemy slots from 1, the calculator from 0: the value 3 means the unit that
    // GetUnit(1, 2) returns.
    missions[1].objectiveValue = 3;
    missions[2].objectiveKind = 4;  // mission 3: destroy two
    missions[2].objectiveValue = 2;
    MissionValues& rewards = missions[3];  // mission 4: rewards
    rewards.first = {
        .credits = 1000, .experience = 3000, .vp = 0x12345, .rp = 7, .tickets = 2, .gold = 9};
    rewards.first.items[1] = {5, 6, 7, 8};
    rewards.firstRewardUnits = {11, 0, 12, 0, 0};
    rewards.repeat = {.credits = 400, .experience = 2000};
    rewards.repeat.items[0] = {1, 2, 3, 1};
    rewards.repeat.items[3] = {4, 5, 6, 10};
    rewards.randomUnitDraws = 3;
    rewards.randomUnits = {{21, 2500}, {22, 2500}};
    tables.Campaign(kCampaign, missions);
    // The row index is the status level less one, and the column holding 10001 is the number of
    // blueprints expected: rows[4][2] gives status 5 two of them, rows[14][7] gives status 15
    // seven.
    std::array<std::array<uint16_t, 9>, 15> rows{};
    for (std::size_t level = 0; level < 15; ++level) rows[level].fill(uint16_t(10000));
    rows[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0};       // status 1: never below
    rows[4] = {0, 0, 10001, 0, 0, 0, 0, 0, 0};   // status 5: 2 blueprints
    rows[14] = {0, 0, 0, 0, 0, 0, 0, 10001, 0};  // status 15: 7
    // The separate second row has its 10001 in column 0, in line with the 0 blueprints expected
    // for the top status.
    tables.Add(kSignalCorpsTable, SignalCorpsRecord(rows, {10001, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(tables.LoadInto(loader));
  }

  std::unique_ptr<CampaignProbe> Start(uint16_t mission, _sCampaignBattleInfo info = {}) {
    auto battle = std::make_unique<CampaignProbe>();
    info.CampaignId = kCampaign;
    info.MissionId = mission;
    // A seed left at 0 becomes 17, so a test that names no seed still sees the same draws on every
    // run.
    info.Seed = info.Seed ? info.Seed : 17;
    EXPECT_TRUE(battle->InitCalculator(&loader, info));
    return battle;
  }

  CDataFileLoader loader;
};

TEST_F(CampaignTest, ObjectivesAtThePhaseLimit) {
  // The phase limit is 5, and no case has an enemy destroyed. Objective 1 is won by lasting until
  // the limit, also when the phase is already past it; objectives 2, 3 and 4 are lost there. Kinds
  // 0 and 7 do not end the battle at the limit.
  const struct {
    uint8_t kind;
    uint16_t phase;
    int outcome;  // 0 won, 1 lost, 2 goes on
  } cases[] = {
      {1, 4, 2}, {1, 5, 0}, {1, 6, 0}, {2, 4, 2}, {2, 5, 1},
      {3, 5, 1}, {4, 5, 1}, {4, 4, 2}, {0, 5, 2}, {7, 9, 2},
  };
  for (const auto& c : cases) {
    KindTables tables;
    MissionValues m = BaseMission(1);
    m.objectiveKind = c.kind;
    tables.Campaign(kCampaign, {m});
    // The objective is part of the mission record, so each case loads its own tables. The loader
    // is declared before the calculator that is given its address, and so is destroyed after it.
    CDataFileLoader own;
    ASSERT_TRUE(tables.LoadInto(own));
    CampaignProbe battle;
    ASSERT_TRUE(battle.InitCalculator(&own, {.CampaignId = kCampaign, .MissionId = 1}));
    battle.SetPhase(c.phase);
    EXPECT_EQ(battle.CheckMissionComplete(), c.outcome)
        << "objective " << int(c.kind) << " phase " << c.phase;
  }
}

TEST_F(CampaignTest, TargetUnitDestroyedEndsTheBattleAtOnce) {
  auto battle = Start(2);
  // Empties the list, so that the nodes taken further down come only from the two destructions.
  battle->TakeNodes();
  EXPECT_EQ(battle->DestroyUnitProcess(1, 0), 0);
  EXPECT_FALSE(battle->IsBattleOver());
  EXPECT_EQ(battle->DestroyUnitProcess(1, 2), 1);
  EXPECT_TRUE(battle->IsBattleOver());
  EXPECT_TRUE(battle->IsPlayerWon());
  const auto nodes = battle->TakeNodes();
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes.back().Type(), eBattleAction_BattleEnd);
  EXPECT_EQ(nodes.back().U8(4), 1);
  EXPECT_EQ(nodes.back().U8(5), 0) << "the mission's target unit";
}

TEST_F(CampaignTest, NobodyActsAfterTheTargetUnitFallsMidTurn) {
  // The deck takes pointers, so both records are named variables that live as long as the battle.
  const _sDBUnitInfo first = DBUnit(1, kShooter);
  const _sDBUnitInfo second = DBUnit(2, kShooter);
  auto battle = Start(2, {.Deck = {&first, &second}});
  CBattleUnitRevision* target = battle->GetUnit(1, 2);
  // Leaves the target a single point of durability, so one hit destroys it in the middle of the
  // turn.
  target->Damage(target->Current().Durability - 1);
  battle->FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  // The phase stops as soon as the first shooter needs a target. SelectAttackTarget then carries
  // the turn on, so the nodes taken after it show whether the second shooter still acted.
  battle->RunPhase();
  ASSERT_NE(battle->CurrentAttacker(), nullptr) << "both shooters are ready, the first waits";
  battle->TakeNodes();
  battle->SelectAttackTarget(2);
  std::vector<uint8_t> types = NodeTypes(battle->TakeNodes());
  // Only the tail from the battle-end node on is compared, which keeps the test independent of the
  // nodes of the shot itself. Type 24 is the battle end and 21 the end of the turn.
  const auto end = std::find(types.begin(), types.end(), uint8_t(eBattleAction_BattleEnd));
  ASSERT_NE(end, types.end());
  EXPECT_EQ(std::vector<uint8_t>(end, types.end()), (std::vector<uint8_t>{24, 21}))
      << "the second shooter does not act; the turn ends";
  EXPECT_EQ(battle->CurrentAttacker(), nullptr);
  EXPECT_TRUE(battle->IsPlayerWon());
}

TEST_F(CampaignTest, NumberOfKillsCountsOnlyEnemies) {
  auto battle = Start(3);
  battle->AddPlayerUnit(0, 4, DBUnit(1, kSpec));
  // The counter runs down from the objective value. Losing the player's own unit leaves it at 2,
  // the first enemy brings it to 1, and the second ends the battle, which the return value 1
  // reports.
  EXPECT_EQ(battle->KillCounter(), 2);
  EXPECT_EQ(battle->DestroyUnitProcess(0, 4), 0);
  EXPECT_EQ(battle->KillCounter(), 2);
  EXPECT_EQ(battle->DestroyUnitProcess(1, 0), 0);
  EXPECT_EQ(battle->KillCounter(), 1);
  EXPECT_EQ(battle->DestroyUnitProcess(1, 1), 1);
  EXPECT_TRUE(battle->IsPlayerWon());
}

TEST_F(CampaignTest, EnemiesArriveInOrderWhileReinforcementsLast) {
  auto battle = Start(1);
  EXPECT_EQ(battle->EnemyReinforcements(), 2);
  EXPECT_EQ(battle->GetUnit(1, 0)->Level(), 1);
  battle->DestroyUnitProcess(1, 0);
  // When this call returns, the emptied slot holds its second placement and one of the two
  // reinforcements is used up.
  battle->FirstContactOOB(nullptr, CBattleCalculator::kNoAttackerSlot, {});
  EXPECT_EQ(battle->GetUnit(1, 0)->Level(), 2) << "the slot's next placement";
  EXPECT_EQ(battle->EnemyReinforcements(), 1);
}

TEST_F(CampaignTest, RewardUnitShowsOnlyForEnemiesOutsideSubKind1) {
  for (uint8_t subKind : {0, 1}) {
    auto battle = Start(4, {.SubKind = subKind, .FirstClear = true});
    CRandomGenerator mirror = battle->Generator();
    EXPECT_EQ(battle->GetRewardUnitPopup(0), 0);
    // A loss on the player's side shows no unit in either sub-kind; in sub-kind 1 an enemy's fall
    // shows none either.
    if (subKind == 1) {
      EXPECT_EQ(battle->GetRewardUnitPopup(1), 0);
    }
    EXPECT_EQ(battle->Generator().GetValue(), mirror.GetValue())
        << "no draw, sub-kind " << int(subKind);
  }
  auto battle = Start(4, {.FirstClear = true});
  std::vector<uint16_t> shown;
  // At most three units are listed, and twelve kills with the fixed seed are enough to show them
  // all, which the comparison after the loop relies on.
  for (int kill = 0; kill < 12; ++kill) {
    CRandomGenerator mirror = battle->Generator();
    // The copy foretells the draw that decides whether a unit is shown. Only a 0 is checked,
    // because a kill that passes the draw still shows nothing once the list is used up.
    const bool draws = mirror.GetValue(0, 2) != 0;
    const uint16_t unit = battle->GetRewardUnitPopup(1);
    if (!draws) {
      EXPECT_EQ(unit, 0);
    }
    if (unit) shown.push_back(unit);
  }
  const _sBattleResult& result = battle->BattleResult();
  EXPECT_EQ(shown, std::vector<uint16_t>(result.RewardUnitIds,
                                         result.RewardUnitIds + result.RewardUnitCount))
      << "each listed unit once, in order";
}

TEST_F(CampaignTest, FirstClearCopiesTheRewardsAndListsItsUnits) {
  auto battle = Start(4, {.RewardRate = 15000, .FirstClear = true});
  const _sBattleResult& result = battle->BattleResult();
  EXPECT_EQ(result.CampaignId, kCampaign);
  EXPECT_EQ(result.MissionId, 4);
  // A rate of 10000 stands for one, so 1000 × 15000 / 10000 = 1500. The reward rate leaves the
  // experience below at its 3000.
  EXPECT_EQ(result.Resources, 1500u);
  EXPECT_EQ(result.Experience, 3000u);
  EXPECT_EQ(result.VP, 0x2345) << "the low 16 bits";
  EXPECT_EQ(result.RP, 7);
  EXPECT_EQ(result.Tickets, 2);
  EXPECT_EQ(result.Gold, 9);
  EXPECT_EQ(result.Items[1].kind, 5);
  EXPECT_EQ(result.Items[1].quantity, 8);
  // The table lists 11, 0, 12, 0, 0; empty entries are passed over, so 12 moves up to index 1.
  EXPECT_EQ(result.RewardUnitIds[0], 11);
  EXPECT_EQ(result.RewardUnitIds[1], 12);
  // One random draw is left of three: 21 or 22 or nobody.
  EXPECT_GE(result.RewardUnitCount, 2);
  EXPECT_LE(result.RewardUnitCount, 3);
}

TEST_F(CampaignTest, RepeatItemsDrawTheirQuantities) {
  // The quantities are random, so the bounds are checked over thirty seeds. A table quantity of 1
  // leaves no choice and gives 1 each time.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    auto battle = Start(4, {.Seed = seed});
    const _sBattleResult& result = battle->BattleResult();
    EXPECT_EQ(result.Items[0].quantity, 1) << "of [1, 2)";
    EXPECT_EQ(result.Items[0].detail, 3);
    EXPECT_GE(result.Items[3].quantity, 3);
    EXPECT_LE(result.Items[3].quantity, 10);
    EXPECT_EQ(result.Items[1].kind, 0) << "no quantity, no item";
    EXPECT_LE(result.RewardUnitCount, 3);
  }
}

TEST_F(CampaignTest, BluePrintsOnlyWithAFriendByStatusRow) {
  // Status 40 lies beyond the fifteen rows and gets the 7 of status 15. The top status takes
  // precedence over the row, so level 15 then gives 0.
  const struct {
    uint8_t status;
    bool top;
    uint8_t blueprints;
  } cases[] = {{5, false, 2}, {15, false, 7}, {15, true, 0},
               {1, false, 0}, {0, false, 0},  {40, false, 7}};
  for (const auto& c : cases) {
    auto battle = Start(1, {.StatusLevel = c.status, .TopStatus = c.top});
    battle->SetFriendPresent(true);
    battle->CalcReward();
    EXPECT_EQ(battle->BattleResult().BluePrints, c.blueprints)
        << "status " << int(c.status) << " top " << c.top;
  }
  // With a friend, status 5 would give 2 blueprints; here the friend is left out.
  auto battle = Start(1, {.StatusLevel = 5});
  CRandomGenerator mirror = battle->Generator();
  battle->CalcReward();
  EXPECT_EQ(battle->BattleResult().BluePrints, 0);
  EXPECT_EQ(battle->Generator().GetValue(), mirror.GetValue()) << "no draw without a friend";
}

TEST_F(CampaignTest, ExperienceSharesByDamage) {
  auto battle = Start(4, {.ExpRate = 10000, .FirstClear = true});  // experience 3000
  // The damage adds up to 1000, so the first unit's share is 3000 × 600 / 1000 = 1800, of which a
  // tenth is 180. The other two get 90 and 30 in the same way.
  battle->AddRecord(1, 600, false);
  battle->AddRecord(2, 300, false);
  battle->AddRecord(3, 100, true);
  battle->CalcReward();
  const _sBattleResult& result = battle->BattleResult();
  ASSERT_EQ(result.UnitExp.size(), 3u);
  // An equal part of 3000 / 10 and a tenth of the damage share.
  EXPECT_EQ(result.UnitExp[0].Experience, 300u + 180u);
  EXPECT_EQ(result.UnitExp[1].Experience, 300u + 90u);
  EXPECT_EQ(result.UnitExp[2].Experience, 0u) << "fully levelled";
  // The fully levelled unit's 300 + 30 turns into VP instead of experience: 330 / 100 gives 3.
  EXPECT_EQ(result.VP, 0x2345 + 3) << "a hundredth of its 330";
  // The 30 of the fully levelled unit still counts here: 3300 / 10 = 330.
  EXPECT_EQ(result.Experience, (3000u + 180 + 90 + 30) / 10);
}

TEST_F(CampaignTest, NoDamageMeansNoShare) {
  auto battle = Start(4, {.ExpRate = 20000, .FirstClear = true});  // experience 6000
  // The total damage is the divisor of the shares, so a total of 0 must be handled apart. What
  // remains is the equal part, 6000 / 10 = 600, for the units and for the side alike.
  battle->AddRecord(1, 0, false);
  battle->AddRecord(2, 0, false);
  battle->CalcReward();
  const _sBattleResult& result = battle->BattleResult();
  ASSERT_EQ(result.UnitExp.size(), 2u);
  EXPECT_EQ(result.UnitExp[0].Experience, 600u);
  EXPECT_EQ(result.Experience, 600u);
}

TEST_F(CampaignTest, EnemyRepairLooksAfterTheObjectiveAndSkipsTheSlotUsedLastPhase) {
  auto battle = Start(2);
  CBattleUnitRevision* objective = battle->GetUnit(1, 2);
  battle->SetCurrentAttacker(battle->GetUnit(1, 0));
  _sUserCommand command{};
  EXPECT_EQ(battle->SelectBattleCommandRestore(&command, 1, false), 0) << "all at full";
  // Leaves the objective at about 39 %. That is enough for a repair even though the last argument,
  // the readiness, is false; for other units CommandAITest expects this only below 30 %.
  objective->Damage(objective->Current().MaxDurability * 61 / 100);
  ASSERT_EQ(battle->SelectBattleCommandRestore(&command, 1, false), 1);
  EXPECT_EQ(command.TargetSlot, 2);
  battle->SetPhase(3);
  // Slot 1 was used in phase 2 and the battle is now in phase 3, so slot 1 is refused while slot 0
  // is accepted for the same damage.
  battle->Bap(1).LastCommandSlot = 1;
  battle->Bap(1).LastCommandPhase = 2;
  EXPECT_EQ(battle->SelectBattleCommandRestore(&command, 1, false), 0);
  EXPECT_EQ(battle->SelectBattleCommandRestore(&command, 0, false), 1);
}

TEST_F(CampaignTest, MissingMissionLeavesOnlyThePlayersDeck) {
  const _sDBUnitInfo unit = DBUnit(1, kSpec);
  CampaignProbe battle;
  // Initialization reports the failure but still places the deck, so the calls below run on a
  // battle that has no mission record.
  EXPECT_FALSE(battle.InitCalculator(&loader, {.Deck = {&unit}, .MissionId = 99}));
  EXPECT_NE(battle.GetUnit(0, 0), nullptr);
  EXPECT_EQ(battle.GetUnit(1, 0), nullptr);
  EXPECT_EQ(battle.CheckMissionComplete(), 2);
  // Has no expectation of its own: it must get through without a mission to read rewards from.
  battle.CalcReward();
}

}  // namespace
