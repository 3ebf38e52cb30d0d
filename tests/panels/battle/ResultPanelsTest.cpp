// The win and lose banners and the result panel inside a real battle scene: when the banners
// report, the reward rows, the restart rules and where confirming leads.

#include "panels/battle/PanelsFixture.h"
#include "battle/BattleResult.h"
#include "data/tables/ShopRecords.h"
#include "engine/Touch.h"
#include "state/EventInfoMgr.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelNodes.h"

namespace battle_scene_test {
namespace {

// Takes the outcome of a battle through the banner and the result panel, and checks the functions
// behind them on plain data. Scene tests run a battle through the fixture, then either let
// RS_BattleResult put up a banner or create the panel from CPanelRegistry, add it to the scene and
// open it. What happened is read back from the panel, the shared user and settings data, and the
// journal. Tests that loop over scenes pair SetUp with LeaveScene in each case, since one battle's
// state must not reach the next.
class ResultPanelsTest : public BattlePanelsFixture {
 protected:
  // The cast gives null both when no child has the tag and when the child is another type, so one
  // null check covers both.
  template <class Panel>
  static Panel* Find(CBattleScene* scene, int tag) {
    return dynamic_cast<Panel*>(scene->getChildByTag(tag));
  }
  // Sends the end of the touch only if the banner accepted its beginning, so a banner that refuses
  // touches stays unreported.
  static void Touch(CBattleBanner* banner) {
    engine::Touch touch(0, {1, 1});
    if (banner->ccTouchBegan(&touch, nullptr)) banner->ccTouchEnded(&touch, nullptr);
  }
};

TEST_F(ResultPanelsTest, BannersReportOnATouchOrWithinASeriesWhenPlayed) {
  // Only the win within a series reports by itself; a loss within a series still waits for a
  // touch.
  const struct {
    const char* name;
    bool won;
    bool series;
    bool reportsUntouched;  // after the banner played
    // Checked only where reportsUntouched is false, so the value in the series win row has no
    // effect.
    bool touchReports;
  } cases[] = {
      {"win", true, false, false, true},
      {"win in a series", true, true, true, false},
      {"loss", false, false, false, true},
      {"loss in a series", false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already run SetUp once before the body; running it again gives each case its
    // own fixture state and scene.
    SetUp();
    CBattleScene* scene = RunVersus();
    ASSERT_NE(scene, nullptr);
    // The series state goes in before the result arrives, so the banner spends its whole life
    // under it.
    user.GetAutoBattle().running = c.series;
    user.GetAutoBattle().battleCount = 0;
    scene->RS_BattleResult(c.won);
    const int tag = c.won ? kWinTag : kLoseTag;
    auto* banner = Find<CBattleBanner>(scene, tag);
    ASSERT_NE(banner, nullptr);
    // A banner that reports leaves its parent, which may hold the last reference. The extra one
    // keeps HasReported and getParent readable until the release below.
    banner->retain();
    // Stops a tenth of a second short of the banner's length; the two seconds that follow end 1.9
    // seconds past it.
    director.runFor(CPanelBattleWin::kSeconds - 0.1f);
    EXPECT_FALSE(banner->HasReported()) << "not before it played";
    director.runFor(2.0f);
    EXPECT_EQ(banner->HasReported(), c.reportsUntouched);
    if (!c.reportsUntouched) {
      Touch(banner);
      EXPECT_EQ(banner->HasReported(), c.touchReports);
      EXPECT_EQ(banner->getParent() == nullptr, c.touchReports) << "a reported touch closes it";
    }
    banner->release();
    LeaveScene();
  }
}

TEST_F(ResultPanelsTest, AWinLeadsToTheResultPanelAndItsConfirmToTheBaseCamp) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  // Drops what starting the battle wrote, so the journal holds only what the banner and the panel
  // cause.
  journal.clear();
  scene->RS_BattleResult(true);
  // No frame runs between the result, the touch and the lookup below: the touch alone puts the
  // result panel into the scene, even before the banner has played.
  Touch(Find<CBattleBanner>(scene, kWinTag));
  auto* result = Find<CPanelBattleResult>(scene, kResultTag);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->IsRestartEnabled()) << "no restart after a versus battle";
  result->keyBackClicked();
  EXPECT_TRUE(journal.empty()) << "the back key does nothing";
  result->OnConfirm();
  // The second confirm must add nothing: the journal below holds exactly one entry.
  result->OnConfirm();
  EXPECT_EQ(journal, std::vector<std::string>{"base camp 1,6,0,0"});
}

TEST_F(ResultPanelsTest, RestartByTacticPointsAndSeries) {
  const struct {
    const char* name;
    uint16_t tacticPoints;
    bool series;
    bool enabled;
  } cases[] = {{"enough points", 999, false, true},
               {"too few points", 0, false, false},
               {"within a series", 999, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CBattleScene* scene = RunCampaign();
    ASSERT_NE(scene, nullptr);
    const _sMission_Data* mission = scene->Manager().MissionData();
    ASSERT_NE(mission, nullptr);
    // The loaded record's bytes belong to the loader, which keeps them writable.
    const_cast<_sMission_Data*>(mission)->tacticPointCost = 5;
    // With the cost set to 5, 999 points cover it and 0 do not. The series case also has 999, so
    // only the series can refuse it.
    user.detail.TacticPoint = c.tacticPoints;
    user.GetAutoBattle().running = c.series;
    // Creates the panel straight from the registry, so the test needs no banner and can set the
    // user's state before Open.
    auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, scene));
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel, 3, kResultTag);
    ASSERT_TRUE(panel->Open(0, scene, kResultPanelClosed));
    EXPECT_EQ(panel->IsRestartEnabled(), c.enabled);
    // In the series case the flag was true before Open and the restart is still refused, so the
    // panel takes the series into account before it ends it.
    EXPECT_FALSE(user.GetAutoBattle().running) << "a result panel ends the series";
    LeaveScene();
  }
}

TEST_F(ResultPanelsTest, ConfirmAfterACampaignShowsTheNextMissionOrStaysAndCountsClears) {
  const struct {
    uint16_t played;
    uint8_t clears;
    uint16_t last;
    bool countsClears;
    // Holds the mission to show, whether the last mission was just cleared for the first time, and
    // the clears afterwards. Mission 3 after 2 clears gives mission 4 and 3 clears; mission 2
    // after 5 changes neither. Mission 10 of 10 has no successor, so it stays, and the flag is set
    // only when the clears go from 9 to 10.
    CampaignReturn expected;
  } cases[] = {
      {3, 2, 10, true, {4, false, 3}},   // the newest mission: on to the next
      {2, 5, 10, true, {2, false, 5}},   // an older one: stay
      {10, 9, 10, true, {10, true, 10}}, // the last one, first cleared
      {10, 10, 10, true, {10, false, 10}},
      {3, 2, 10, false, {4, false, 2}},  // another battle mode counts no clears
      {1, 0, 10, true, {2, false, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReturnAfterCampaign(c.played, c.clears, c.last, c.countsClears), c.expected)
        << c.played << " after " << int(c.clears);
  }
}

TEST_F(ResultPanelsTest, ConfirmAlwaysLeavesAfterACampaign) {
  CBattleScene* scene = RunCampaign();
  ASSERT_NE(scene, nullptr);
  auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, scene));
  ASSERT_NE(panel, nullptr);
  scene->addChild(panel, 3, kResultTag);
  ASSERT_TRUE(panel->Open(0, scene, kResultPanelClosed));
  // Both settings are already stored once the panel is open, before anything is confirmed.
  EXPECT_EQ(settings.settings.lastBattle, battle_scenarios::kCampaignId);
  EXPECT_EQ(settings.settings.lastMission, battle_scenarios::kMissionId);
  journal.clear();
  panel->OnConfirm();
  ASSERT_EQ(journal.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // what follows the campaign id is left open.
  EXPECT_EQ(journal[0].rfind("base camp 0,0," + std::to_string(battle_scenarios::kCampaignId) + ",", 0), 0u)
      << journal[0];
}

TEST_F(ResultPanelsTest, RewardRowsInOrderCappedAtTheStockMaximum) {
  CUserInfoMgr player;
  player.basic.Profile.Level = 10;
  player.gsSetting.PlayerLevelCap = 60;
  // The stocks sit just below 60000, where a row's flag turns true: 59000 + 999 = 59999 leaves it
  // false, while 59998 + 2 and 59999 + 1 reach 60000 and set it.
  player.resource.Amounts[_sUserResourceInfo::kCredit] = 59000;
  player.resource.Amounts[_sUserResourceInfo::kVeteranPoints] = 59998;
  player.resource.Amounts[_sUserResourceInfo::kEngineers] = 59999;
  player.unitUpgradeResource.Counts[1][2] = 100;
  _sVIPBenefits vip{};
  // Counts in hundredths of a percent: 1500 appears as "15%" in the experience row.
  vip.experienceBooster = 1500;
  _sBattleResult result;
  result.Experience = 120;
  result.Resources = 999;  // 59999: not above
  result.Gold = 3;
  result.Tickets = 1;
  result.RP = 7;
  result.VP = 2;  // 60000
  result.Items[0] = {1, 1, 2, 5};
  result.Items[1] = {0, 1, 0, 1};  // engineers: 60000
  result.Items[2] = {0, 0, 0, 0};  // nothing
  result.Items[3] = {1, 9, 9, 4};  // a nation outside the stock table: no stock
  // The fixed rewards come first, then the items in array order. The second and third values of an
  // item pick its icon, so {1, 1, 2, 5} becomes unit_res_1_2 with amount 5, and the all-zero item
  // gets no row.
  const std::vector<ResultRewardRow> expected = {
      {"image_common_icon_icon_xp.png", 120, false, "15%"},
      {"image_common_icon_icon_credit.png", 999, false, "0"},
      {"image_common_icon_icon_gold.png", 3, false, ""},
      {"image_common_icon_icon_ticket.png", 1, false, ""},
      {"image_common_icon_icon_rp.png", 7, false, ""},
      {"image_common_icon_icon_vp.png", 2, true, ""},
      {"image_common_icon_icon_unit_res_1_2.png", 5, false, ""},
      {"image_common_icon_icon_engineer.png", 1, true, ""},
      {"image_common_icon_icon_unit_res_9_9.png", 4, false, ""}};
  EXPECT_EQ(BuildRewardRows(result, player, vip, false), expected);

  player.basic.Profile.Level = 60;  // at the cap: experience only when this battle reached it
  EXPECT_EQ(BuildRewardRows(result, player, vip, false).front().icon,
            "image_common_icon_icon_credit.png");
  EXPECT_EQ(BuildRewardRows(result, player, vip, true).front().icon, "image_common_icon_icon_xp.png");

  // Six fixed rows and one for each item make 13: the function does not cut its list to what the
  // panel can show.
  for (_sMissionItemReward& item : result.Items) item = {1, 0, 0, 1};
  EXPECT_EQ(BuildRewardRows(result, player, vip, true).size(), 13u) << "the panel shows ten";
}

TEST_F(ResultPanelsTest, AnEventBattleRestartsOnlyWhileItsEventHasAClearLeft) {
  constexpr uint16_t kCampaign = 40;
  const int64_t now = 5000;
  const auto event = [](uint16_t index, uint8_t location, int32_t kind, uint32_t battle,
                        int64_t start, int64_t end, uint32_t limit) {
    _sToolEventInfo info;
    info.EventIndex = index;
    info.Location = location;
    info.Kind = kind;
    info.EventBattle = battle;
    info.StartTime = start;
    info.EndTime = end;
    info.MaxCount = limit;
    return info;
  };
  // Each refused case differs from the first in one respect. The battle just fought counts too: 1
  // earlier clear makes 2 of 3 and leaves one, while 2 make 3 of 3 and leave none. The times 4999
  // and 5001 lie one step either side of now.
  const struct {
    const char* name;
    _sToolEventInfo event;
    uint32_t cleared;
    bool allowed;
  } cases[] = {
      {"running with clears left", event(1, 4, 8, kCampaign, 1000, 9000, 3), 1, true},
      {"the last clear is used by this battle", event(1, 4, 8, kCampaign, 1000, 9000, 3), 2, false},
      {"another campaign", event(1, 4, 8, kCampaign + 1, 1000, 9000, 3), 0, false},
      {"not the battle list", event(1, 3, 8, kCampaign, 1000, 9000, 3), 0, false},
      {"an item offer", event(1, 4, 7, kCampaign, 1000, 9000, 3), 0, false},
      {"over", event(1, 4, 8, kCampaign, 1000, 4999, 3), 0, false},
      {"not begun", event(1, 4, 8, kCampaign, 5001, 9000, 3), 0, false},
      {"no clears of it yet", event(2, 4, 8, kCampaign, 1000, 9000, 2), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEventInfoMgr events;
    events.SetToolEventInfo({{c.event.EventIndex, c.event}});
    CUserInfoMgr player;
    _sUserEventInfo mine;
    mine.Count = c.cleared;
    // The clears are filed under event index 1 in each case, so the event with index 2 finds no
    // record and counts as not cleared.
    player.SetMyUserEventInfo({{1, mine}});
    EXPECT_EQ(EventReplayAllowed(events, player, kCampaign, now), c.allowed);
  }
  EXPECT_FALSE(EventReplayAllowed(CEventInfoMgr{}, user, kCampaign, now)) << "no events";
}

TEST_F(ResultPanelsTest, AChallengeRestartsOnlyWithinTheDailyAllowance) {
  _sVIPBenefits vip{};
  vip.dailyChallengeEntries = 5;
  // The battle just played is counted on top: 3 before it make 4 of 5, with one entry left, while
  // 4 make 5 and use up the allowance.
  const std::pair<uint8_t, bool> cases[] = {{0, false}, {3, false}, {4, true}, {5, true}, {200, true}};
  for (const auto& [played, used] : cases) EXPECT_EQ(ChallengeAllowanceUsed(played, &vip), used) << int(played);
  EXPECT_TRUE(ChallengeAllowanceUsed(0, nullptr)) << "no VIP record, no allowance";
}

TEST_F(ResultPanelsTest, AVersusRestartButtonShowsItsCellsRewardOrIsGreyedWithoutACell) {
  const struct {
    const char* name;
    uint32_t cell;
    bool greyed;
  } cases[] = {{"a cell of the grid", 0x0305, false}, {"past the grid", (20 << 8) | 23, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    _sBattleStartInfomation info = DeckStart(eBattleKind_Versus, 3);
    // Has to be set before the battle runs, because the scene is built from this start
    // information.
    info.OperationValue = c.cell;
    CBattleScene* scene = RunBattle(info);
    ASSERT_NE(scene, nullptr);
    auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, scene));
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel, 3, kResultTag);
    ASSERT_TRUE(panel->Open(0, scene, kResultPanelClosed));
    // The restart is disabled in both cases; the cell decides only how the button looks.
    EXPECT_FALSE(panel->IsRestartEnabled());
    engine::Node* buttons = battle_panels::FindNode(panel, CPanelBattleResult::eButtons);
    engine::Node* restart = buttons->getChildByTag(CPanelBattleResult::eRestart);
    ASSERT_NE(restart, nullptr);
    // The red channel is enough to tell the tint: 100 when greyed, 255 when left at full colour.
    EXPECT_EQ(restart->getColor().r, c.greyed ? 100 : 255);
    EXPECT_EQ(restart->getChildByTag(CPanelBattleResult::eCellRewardAmount) != nullptr, !c.greyed);
    EXPECT_FALSE(battle_panels::FindNode(panel, CPanelBattleResult::eRestartCost)->isVisible());
    LeaveScene();
  }
}

}  // namespace
}  // namespace battle_scene_test
