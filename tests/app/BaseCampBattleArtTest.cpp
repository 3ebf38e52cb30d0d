/*
 * Runs battle starts with the updater working against a loopback server and checks which unit art
 * is fetched before the battle scene appears. Each test serves a server list and files, brings up
 * the updater and a base camp, and hands the camp a start reply directly. Pump then drives the
 * frames until the battle scene runs or the updater stops. The installed scene maker records the
 * start information it receives, so a test can compare both the battle and the downloaded files.
 */
#include "BaseCampFixture.h"
#include "UpdateServerFixture.h"
#include "state/TooltipMgr.h"
#include "update/BattleSceneMaker.h"
#include "update/KelmUpdater.h"

namespace {

// Battle starts through the updater in battle mode against the loopback update server: the
// art of the battle's units comes first, then the battle of the start information.
class BaseCampBattleArtTest : public app_test::UpdateServerTest {
 protected:
  BaseCampBattleArtTest() {
    InstallBaseCampSession(session);
    CUserInfoMgr& user = User();
    for (int block = 0; block < eNeedsLoad_Count; ++block) {
      user.SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
    }
    user.tutorial.States[0] = 1;
    user.eventBanner = false;
    // `starts` gains one entry per battle built, so its size counts the battles. `battle` keeps
    // the scene so that BattleRuns() can tell it from the base camp's.
    InstallBattleSceneMaker([this](const _sBattleStartInfomation& info) {
      starts.push_back(info);
      return battle = engine::Scene::create();
    });
  }
  ~BaseCampBattleArtTest() override {
    // The director drops its scenes while the session and the maker are still installed. The
    // maker's lambda captures `this`, so it has to be removed before the members it writes to are
    // destroyed.
    director.reset();
    InstallBattleSceneMaker(nullptr);
    InstallBaseCampSession(nullptr);
  }
  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
  static CKelmUpdater& Updater() { return *singleton<CKelmUpdater>::InstancePtr(); }

  // The updater as the logo scene leaves it (probe, server list, file list, comparison), then
  // a base camp past its entry.
  CBaseCampScene* EnterBaseCamp() {
    CKelmUpdater& updater = PreparedUpdater();
    updater.InitUpdater();
    updater.CheckHTTPStatus();
    // ReadyToUpdater() must wait for the probe. A wait that fails returns null, which is why each
    // test asserts the camp before using it.
    if (!Pump([&] { return updater.IsHTTPReady(); })) return nullptr;
    updater.ReadyToUpdater();
    if (!Pump([&] { return updater.GetUpdateStatus() != CKelmUpdater::eStatus_Unknown; })) {
      return nullptr;
    }
    // The camp is a tagged child of this scene, not the scene itself, so it is looked up after one
    // step has run the entry.
    engine::Scene* scene = CBaseCampScene::scene();
    director.runWithScene(scene);
    director.step();
    return dynamic_cast<CBaseCampScene*>(scene->getChildByTag(CBaseCampScene::kTag));
  }
  // Until the maker has been called `battle` is null, and a director with no running scene could
  // compare equal to it.
  bool BattleRuns() const { return battle != nullptr && director.getRunningScene() == battle; }

  std::shared_ptr<RecordingBaseCampSession> session = std::make_shared<RecordingBaseCampSession>();
  std::vector<_sBattleStartInfomation> starts;
  engine::Scene* battle = nullptr;
};

const std::vector<std::pair<std::string, std::string>> kArt = {
    {"unit/unit_00005/a.png", "five"}, {"unit/unit_00006/a.png", "six"}};

TEST_F(BaseCampBattleArtTest, VersusStartFetchesTheOpponentsArtThenShowsTheBattle) {
  ServeServerList("10207");
  ServeFiles(kArt);
  CBaseCampScene* scene = EnterBaseCamp();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ReadWritable("unit/unit_00005/a.png"), "");  // not fetched on entry
  // A picture other than 0 is set first, so the 0 at the end shows that the battle start reset it.
  singleton<CTooltipMgr>::InstancePtr()->SetAdjutantPicture(3);
  protocol::OrderedMap<unsigned short, _sDBUnitInfo> enemies;
  enemies[0].SpecID = 5;
  scene->BattleStartReplies()->RS_StartPVPBattle(77, 5, 1234, {}, "Rival", 12, 30, {}, enemies, {},
                                                 150, 250);
  ASSERT_TRUE(Pump([&] { return BattleRuns(); }));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Seed, 77u);
  EXPECT_EQ(starts[0].EnemyName, "Rival");
  EXPECT_EQ(starts[0].EnemyUnits.at(0).SpecID, 5);
  EXPECT_EQ(ReadWritable("unit/unit_00005/a.png"), "five");
  EXPECT_EQ(ReadWritable("unit/unit_00006/a.png"), "");  // nobody's art
  EXPECT_EQ(singleton<CTooltipMgr>::InstancePtr()->GetAdjutantPicture(), 0);  // one at random
}

TEST_F(BaseCampBattleArtTest, AStartReplyHeardTwiceDuringTheDownloadKeepsTheFirstBattle) {
  ServeServerList("10207");
  ServeFiles(kArt);
  CBaseCampScene* scene = EnterBaseCamp();
  ASSERT_NE(scene, nullptr);
  protocol::OrderedMap<unsigned short, _sDBUnitInfo> enemies;
  enemies[0].SpecID = 5;
  scene->BattleStartReplies()->RS_StartPVPBattle(77, 5, 1234, {}, "Rival", 12, 30, {}, enemies, {},
                                                 150, 250);
  // The second reply differs in seed and name and has no enemies, so the checks below show which
  // of the two was kept.
  scene->BattleStartReplies()->RS_StartPVPBattle(88, 5, 1234, {}, "Other", 12, 30, {}, {}, {}, 150,
                                                 250);
  ASSERT_TRUE(Pump([&] { return BattleRuns(); }));
  // Thirty more frames give a second battle time to appear; it would add another entry to
  // `starts`.
  for (int frame = 0; frame < 30; ++frame) director.step();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Seed, 77u);
  EXPECT_EQ(starts[0].EnemyName, "Rival");
  EXPECT_EQ(ReadWritable("unit/unit_00005/a.png"), "five");
}

TEST_F(BaseCampBattleArtTest, CampaignStartWithoutAMissionRecordFetchesTheOwnedUnitsArt) {
  ServeServerList("10207");
  ServeFiles(kArt);
  CBaseCampScene* scene = EnterBaseCamp();
  ASSERT_NE(scene, nullptr);
  _sDBUnitInfo recruited;  // came after the entry's art check
  recruited.UnitDBID = 9;
  recruited.SpecID = 6;
  User().AddUnitCard(&recruited);
  // No briefing panel is open here, so there is no mission to read unit types from, and the owned
  // card's type 6 decides the art.
  scene->BattleStartReplies()->RS_StartPVEBattle(41, 10, 0, {}, 0, false, 100, 100);
  ASSERT_TRUE(Pump([&] { return BattleRuns(); }));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Seed, 41u);
  EXPECT_EQ(ReadWritable("unit/unit_00006/a.png"), "six");
}

TEST_F(BaseCampBattleArtTest, ArtTheServerLacksStopsWithTheConnectionPopupAndNoBattle) {
  ServeServerList("10207");
  ServeFiles(kArt, 10207, {"unit/unit_00005/a.png"});
  CBaseCampScene* scene = EnterBaseCamp();
  ASSERT_NE(scene, nullptr);
  protocol::OrderedMap<unsigned short, _sDBUnitInfo> enemies;
  enemies[0].SpecID = 5;
  scene->BattleStartReplies()->RS_StartATWBattle(78, {}, "Rival", 12, {}, enemies, {}, 3, 900);
  // The battle never runs in this case, so the wait is for the updater to give up.
  ASSERT_TRUE(Pump([&] { return Updater().IsStopped(); }));
  for (int frame = 0; frame < 30; ++frame) director.step();
  EXPECT_TRUE(starts.empty());
  EXPECT_NE(CUpdateSceneShell::RunningUpdateScene(), nullptr);  // under the failure popup
  // The count must match exactly: the missing file is asked for again up to the limit and not once
  // more.
  EXPECT_EQ(Requests("/update/kor/high/root/unit/unit_00005/a.png"), CKelmUpdater::kMaxTries);
}

}  // namespace
