// The result panel's units and stages: the rows of participating units, the gauge reports
// owed (one less on an exact level boundary, none from a gauge that does not run), the stages
// in order (gauges, gained units and blueprints, reward rows), and the campaign achievement.

#include "panels/battle/PanelsFixture.h"
#include "battle/BattleResult.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/CutSceneSheetWriter.h"
#include "devserver/SyntheticBattle.h"
#include "engine/MenuItem.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelNodes.h"
#include "panels/battle/ResultGaugeCount.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "state/UnitExpTable.h"
#include "ui/ScrollMenu.h"

namespace battle_scene_test {
namespace {

// Checks the counting behind the result panel on plain numbers, then opens the panel and follows
// its stages as frames pass. The scene tests share four units and their gains, prepared in SetUp:
// the units go to the player singleton, the gains into the reward record that OpenResult fills
// before it opens the panel. Gauge art has to be written before that, because a gauge without art
// does not run and its stage is skipped. Stages are then read from Stage() while the director
// steps.
TEST(ResultRowsTest, ParticipatingRowsFillToTheNextFiveAboveAtLeastTen) {
  // A full five always asks for five more: 10 units give (10 / 5 + 1) * 5 = 15 rows, and so do 14.
  // Below ten the minimum applies, so 3 units get 10 rows instead of 5.
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 10}, {3, 10}, {9, 10}, {10, 15},
                                                       {12, 15}, {14, 15}, {15, 20}};
  for (const auto& [units, rows] : cases) EXPECT_EQ(ParticipatingRows(units), rows) << units;
}

TEST(ResultRowsTest, CampaignAchievements) {
  // The flag corresponds to the campaign's achievementNumbering being nonzero, which is how the
  // last test passes it.
  EXPECT_EQ(CampaignAchievement(103, true), 27);
  EXPECT_EQ(CampaignAchievement(3, false), 18);
}

TEST(ResultGaugeCountTest, ReportsOwedPerGauge) {
  const struct {
    const char* name;
    // The reports announced to Expect. A report at full can settle the last two at once: of 2 runs
    // a single full report leaves none, and of 3 runs one plain and one full report do the same.
    int runs;
    std::vector<bool> reports;  // atFull of each report, in order
    std::size_t doneAfter;      // reports until done; 0: never
  } cases[] = {
      {"within its level", 1, {false}, 1},
      {"one level and on", 2, {false, false}, 2},
      {"ending on the boundary", 2, {true}, 1},
      {"two levels to the boundary", 3, {false, true}, 2},
      {"still owing", 3, {false, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultGaugeCount count;
    // Gauges are told apart by address alone, so two separate ints can stand for them and their
    // equal values do not matter.
    const int gauge = 0;
    const int other = 0;
    count.Expect(&gauge, c.runs);
    count.Expect(&other, 1);
    EXPECT_FALSE(count.Report(&other, false)) << "the other gauge alone does not finish";
    std::size_t doneAt = 0;
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      // Keeps the one-based position of the report that finished the count; it stays 0 if none
      // did.
      if (count.Report(&gauge, c.reports[i])) doneAt = i + 1;
    }
    EXPECT_EQ(doneAt, c.doneAfter);
    EXPECT_EQ(count.Done(), c.doneAfter != 0);
  }
  ResultGaugeCount none;
  EXPECT_TRUE(none.Done()) << "nothing to wait for";
  const int stray = 0;
  // A gauge that was not announced cannot finish the count, even though nothing is owed.
  EXPECT_FALSE(none.Report(&stray, false));
}

// Adds to the battle fixture a player with known units, so that the number of runs of each gauge
// is known beforehand.
class ResultStagesTest : public BattlePanelsFixture {
 protected:
  static constexpr uint8_t kLevel = 10;

  void SetUp() override {
    BattlePanelsFixture::SetUp();
    ASSERT_TRUE(battle_scenarios::LoadScenarioTables(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader()));
    test_support::writeCutSceneSheet(writable, "ui/image/battle/ui/result.plist",
                                     {"image_battle_ui_result_unit_slot_bg.png"}, {120, 140});
    // Four units at level 10 (limit raise 3: up to level 80), the first gaining up to level 11
    // exactly, the second a third of a level, the third nothing, the fourth up to level 12.
    const uint32_t base = UNIT_EXP_TABLE[kLevel];
    // Table entries are running totals, so the difference between neighbours is the experience one
    // level takes.
    const uint32_t step = UNIT_EXP_TABLE[kLevel + 1] - base;
    const uint32_t gains[] = {step, step / 3, 0, UNIT_EXP_TABLE[kLevel + 2] - base};
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (int i = 0; i < 4; ++i) {
      m_units[i] = battle_test::DBUnit(uint64_t(7001 + i), battle_scenarios::kFirstSpec, kLevel, 3);
      // Starts each unit exactly at the threshold of its level, so a gain of one step ends on the
      // next threshold with nothing over.
      m_units[i].Experience = base;
      // The list points into m_units, which outlives the player singleton: TearDown destroys that
      // before the fixture object goes.
      list[m_units[i].UnitDBID] = &m_units[i];
      m_exp.push_back({m_units[i].UnitDBID, gains[i], {}});
    }
    CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
    // Lies above the 80 that the limit raise allows, so this cap does not hold the units back.
    player.gsSetting.UnitLevelCap = 100;
    player.SetUnitList(list);
  }
  void TearDown() override {
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
    BattlePanelsFixture::TearDown();
  }
  // The campaign's result panel over a reward record as a finished battle leaves it.
  CPanelBattleResult* OpenResult(const std::function<void(_sBattleResult&)>& fill) {
    m_scene = RunCampaign();
    if (!m_scene) return nullptr;
    // The record belongs to the calculator, which fills it as the battle ends.
    auto& result = const_cast<_sBattleResult&>(m_scene->Manager().GetCalculator()->BattleResult());
    // Clears what the battle's start may have left, so the record holds only what the test fills
    // in. Both steps must come before Open, which picks its first stage from the record.
    result = {};
    fill(result);
    auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, m_scene));
    if (!panel) return nullptr;
    m_scene->addChild(panel, 3, kResultTag);
    // Any failure on the way comes back as null, so a test needs a single check before it uses the
    // panel.
    return panel->Open(0, m_scene, kResultPanelClosed) ? panel : nullptr;
  }
  // Call this before OpenResult in tests whose gauges should run.
  void WriteGaugeArt() {
    test_support::writeCutSceneSheet(writable, "ui/image/common/gauge/gauge.plist",
                                     {"image_common_gauge_gauge_training_exp_current_cover.png",
                                      "image_common_gauge_gauge_training_exp_current_bar.png",
                                      "image_common_gauge_gauge_training_exp_next_bar.png"},
                                     {100, 10});
  }
  // The stages the panel went through, frame by frame, for up to `seconds`.
  std::vector<CPanelBattleResult::eStage> StagesOver(CPanelBattleResult* panel, float seconds) {
    // Begins with the current stage and adds one only when it changes, so a stage that begins and
    // ends within a single step does not appear.
    std::vector<CPanelBattleResult::eStage> seen{panel->Stage()};
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      director.step(1.0f / 60);
      if (panel->Stage() != seen.back()) seen.push_back(panel->Stage());
    }
    return seen;
  }

  _sDBUnitInfo m_units[4];
  std::vector<_sBattleUnitExp> m_exp;
  CBattleScene* m_scene = nullptr;
};

TEST_F(ResultStagesTest, GaugesThenGainedUnitsThenRewardRows) {
  WriteGaugeArt();
  CPanelBattleResult* panel = OpenResult([&](_sBattleResult& result) {
    result.UnitExp = m_exp;
    result.RewardUnitCount = 2;
    result.RewardUnitIds[0] = battle_scenarios::kFirstSpec;
    result.RewardUnitIds[1] = battle_scenarios::kFirstSpec + 1;
    result.Resources = 100;
  });
  ASSERT_NE(panel, nullptr);
  auto* participants = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(panel, CPanelBattleResult::eParticipants));
  ASSERT_NE(participants, nullptr);
  // The count includes the empty rows: four units fall under the minimum of ten.
  EXPECT_EQ(participants->getChildrenCount(), 10u) << "four units and six empty rows";
  auto* gained = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(panel, CPanelBattleResult::eGainedUnits));
  ASSERT_NE(gained, nullptr);
  EXPECT_EQ(gained->getChildrenCount(), 4u) << "two units and two empty rows";
  EXPECT_FALSE(gained->isScrollingEnabled());
  EXPECT_EQ(panel->Stage(), CPanelBattleResult::eStage_Gauges);
  // The fourth unit gains two whole levels, so its gauge is still running after half a second,
  // though other units have less to show or nothing at all.
  director.runFor(0.5f);
  EXPECT_EQ(panel->Stage(), CPanelBattleResult::eStage_Gauges) << "the slowest gauge runs two levels";
  const std::vector<CPanelBattleResult::eStage> seen = StagesOver(panel, 6.0f);
  EXPECT_EQ(seen, (std::vector<CPanelBattleResult::eStage>{CPanelBattleResult::eStage_Gauges,
                                                            CPanelBattleResult::eStage_Units,
                                                            CPanelBattleResult::eStage_Rewards}));
  EXPECT_TRUE(gained->isScrollingEnabled()) << "dragging comes back with the reward rows";
}

TEST_F(ResultStagesTest, GaugesThatDoNotRunAreNotWaitedFor) {
  // Without the gauge art no row's gauge runs: the stages go on at once.
  CPanelBattleResult* panel = OpenResult([&](_sBattleResult& result) { result.UnitExp = m_exp; });
  ASSERT_NE(panel, nullptr);
  // Read before any frame runs: with no gauge to wait for and nothing gained, Open itself goes
  // through to the reward rows.
  EXPECT_EQ(int(panel->Stage()), int(CPanelBattleResult::eStage_Rewards)) << "no gained units or blueprints";
}

TEST_F(ResultStagesTest, BlueprintsAloneLeadToTheRewardRows) {
  // With no unit experience there are no gauges to wait for, so the panel already stands at the
  // units stage when Open returns.
  CPanelBattleResult* panel = OpenResult([&](_sBattleResult& result) { result.BluePrints = 3; });
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(int(panel->Stage()), int(CPanelBattleResult::eStage_Units));
  engine::Node* blueprint = battle_panels::FindNode(panel, CPanelBattleResult::eBlueprint);
  ASSERT_NE(blueprint, nullptr);
  EXPECT_TRUE(blueprint->isVisible());
  director.runFor(0.4f);
  EXPECT_EQ(int(panel->Stage()), int(CPanelBattleResult::eStage_Rewards)) << blueprint->isRunning();
  EXPECT_FALSE(battle_panels::FindNode(panel, CPanelBattleResult::eBlueprintMaximum)->isVisible())
      << "the stock stays below the maximum";
}

TEST_F(ResultStagesTest, AnOutsizedRewardRecordStillRunsItsStagesToTheEnd) {
  WriteGaugeArt();
  CPanelBattleResult* panel = OpenResult([&](_sBattleResult& result) {
    result.UnitExp = m_exp;
    result.UnitExp.push_back(m_exp[0]);  // a unit twice
    // Added to a nonzero total, this gain no longer fits 32 bits, and the gauge has to climb
    // through all the levels left to the unit.
    result.UnitExp.push_back({m_units[1].UnitDBID, UINT32_MAX, {}});  // to the top level
    result.UnitExp.push_back({999999, 500, {}});                      // a unit the player lacks
    // Claims more units than the record has room for; the list below must stop at kMaxRewardUnits.
    result.RewardUnitCount = 255;
    for (uint16_t& id : result.RewardUnitIds) id = battle_scenarios::kFirstSpec;
    result.BluePrints = 255;
    result.Experience = result.Resources = UINT32_MAX;
    result.Gold = result.RP = result.VP = UINT16_MAX;
    result.Tickets = UINT8_MAX;
    for (_sMissionItemReward& item : result.Items) item = {1, 200, 200, UINT8_MAX};
  });
  ASSERT_NE(panel, nullptr);
  auto* gained = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(panel, CPanelBattleResult::eGainedUnits));
  ASSERT_NE(gained, nullptr);
  EXPECT_EQ(gained->getChildrenCount(), std::size_t(_sBattleResult::kMaxRewardUnits));
  // Stops at the reward rows or after 600 simulated seconds, so a stage that does not end fails
  // the check below instead of hanging the test.
  for (int second = 0; second < 600 && panel->Stage() != CPanelBattleResult::eStage_Rewards; ++second) {
    director.runFor(1.0f);
  }
  EXPECT_EQ(int(panel->Stage()), int(CPanelBattleResult::eStage_Rewards));
}

TEST_F(ResultStagesTest, TheCampaignsLastMissionUnlocksItsAchievement) {
  CRecordingJavaPlatform java;
  // The recorder has to be in place before the panel opens, because opening is what makes the
  // call.
  InstallJavaPlatform(&java);
  const _sCampaign_Node* campaign = loader->GetCampaignData(battle_scenarios::kCampaignId);
  ASSERT_NE(campaign, nullptr);
  // The loaded record's bytes belong to the loader, which keeps them writable.
  auto& missions = const_cast<_sCampaign_Node*>(campaign)->head.missionCount;
  // Kept to be written back at the end, since the line below changes the loaded record itself.
  const uint8_t count = missions;
  m_scene = RunCampaign();
  ASSERT_NE(m_scene, nullptr);
  // Changed once the scene runs but before Open, where the panel compares the played mission with
  // the campaign's last.
  missions = uint8_t(m_scene->StartInfo().MissionId);  // the played mission is the last
  auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, m_scene));
  ASSERT_NE(panel, nullptr);
  m_scene->addChild(panel, 3, kResultTag);
  ASSERT_TRUE(panel->Open(0, m_scene, kResultPanelClosed));
  const std::string expected = "GoogleAchievements(" +
                               std::to_string(CampaignAchievement(battle_scenarios::kCampaignId,
                                                                  campaign->head.achievementNumbering != 0)) +
                               ", 1, false)";
  const std::vector<std::string> calls = java.CallLines();
  // Exactly one matching call is expected; other calls may be recorded beside it.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), expected), 1) << ::testing::PrintToString(calls);
  // The recorder is a local, so it is taken out before it goes out of scope.
  InstallJavaPlatform(nullptr);
  missions = count;
}

}  // namespace
}  // namespace battle_scene_test
