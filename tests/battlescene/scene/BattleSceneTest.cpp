// The battle scene: its set-up from the layout, layer moves by the play speed, the replies by
// phase-run state, the application's background and foreground, the back key, the prologue's
// bombs, and the result panels by table.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "state/TutorialHook.h"
#include "support/battle/BattleSceneFixture.h"
#include "battlescene/scene/BattleSceneRules.h"
#include "battlescene/view/BattleTile.h"
#include "devserver/LayoutFileWriter.h"
#include "engine/Sprite.h"

namespace battle_scene_test {
namespace {

using namespace battle_rules;

TEST(BattleSceneRulesTest, LayerMoveTimeByPlaySpeed) {
  const struct {
    float playSpeed, seconds;
  } cases[] = {{1.4f, 2.0f}, {2.0f, 1.0f}, {4.0f, 0.5f}, {0.5f, 2.0f},
               {0.0f, 2.0f}, {-3.0f, 2.0f}, {std::nanf(""), 2.0f}, {2.9f, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(LayerMoveSeconds(c.playSpeed), c.seconds) << c.playSpeed;
}

// The rows 9 and 10 stand on both sides of a grade's edge (3 and 4), and 55 already gives grade
// 10, which 65535 does not exceed. The cooldown does not fall evenly: 600 s from grade 0 to 1, but
// 1200 s from 3 to 4.
TEST(BattleSceneRulesTest, FriendshipGradeAndSupportCooldown) {
  const struct {
    uint32_t points;
    uint8_t grade;
    int64_t cooldown;
  } cases[] = {{0, 0, 21600}, {1, 1, 21000}, {10, 4, 18600}, {9, 3, 19800},
               {55, 10, 8400}, {65535, 10, 8400}};
  for (const auto& c : cases) {
    EXPECT_EQ(FriendshipGrade(c.points), c.grade) << c.points;
    EXPECT_EQ(SupportCooldownSeconds(FriendshipGrade(c.points)), c.cooldown) << c.points;
  }
}

// Fields left out keep their defaults. The order of precedence is what counts: a retry wins over a
// level-up, and so does the level cap. After a loss a running series leads to the results only
// when it already has battles behind it; with none it returns like a single battle.
TEST(BattleSceneRulesTest, ResultStatesAfterTheWinAndTheLoss) {
  EXPECT_EQ(StateAfterWin({.retry = true, .levelsUp = true}), eResult_Retry);
  EXPECT_EQ(StateAfterWin({.atLevelCap = true, .levelsUp = true}), eResult_Results);
  EXPECT_EQ(StateAfterWin({.levelsUp = true}), eResult_LevelUp);
  EXPECT_EQ(StateAfterWin({}), eResult_Results);
  EXPECT_EQ(StateAfterLoss({}), eResult_Return);
  EXPECT_EQ(StateAfterLoss({.seriesRunning = true}), eResult_Return);
  EXPECT_EQ(StateAfterLoss({.seriesRunning = true, .seriesBattles = 2}), eResult_Results);
}

class BattleSceneTest : public BattleSceneFixture {};

TEST_F(BattleSceneTest, SetsUpFromItsLayoutAndPlaysTheOpening) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  for (uint8_t side = 0; side < 2; ++side) {
    for (uint8_t slot = 0; slot < 9; ++slot) EXPECT_NE(scene->Tile(side, slot), nullptr);
  }
  // The tile's shape image must be found from the scene by its tag, as the very node the tile
  // holds, while 99 must find nothing.
  EXPECT_EQ(scene->FindChild(94), static_cast<engine::Node*>(scene->Tile(0, 4)->GetShapeImg()));
  EXPECT_EQ(scene->FindChild(99), nullptr);
  EXPECT_EQ(scene->DeploymentPoints(), 30u) << "a versus battle adds 30";
  for (int tag : {kDashboardTag, kCommandPanelTag, kSceneControlTag, kCommandCutSceneTag}) {
    EXPECT_NE(PanelOf(scene, tag), nullptr) << tag;
  }
  director.runFor(2.0f);
  EXPECT_FALSE(scene->Manager().IsDeploymentPlaying()) << "the opening was played";
}

TEST_F(BattleSceneTest, WithoutItsFieldTheSceneFails) {
  // Written before the scene runs, since set-up reads the layout. It holds a single layer widget
  // and no field, and set-up has to report the failure by giving no scene.
  writable.write(CBattleScene::kLayoutFile,
                 test_support::layoutFile(test_support::layoutHead({}, {}),
                                          {test_support::layoutWidget("layer", {{"uid", "5"}})}));
  EXPECT_EQ(RunVersus(), nullptr);
}

TEST_F(BattleSceneTest, UnitLayersMoveInTwoSecondsOverTheWholePlaySpeed) {
  const struct {
    float playSpeed, seconds;
  } cases[] = {{1.4f, 2.0f}, {2.0f, 1.0f}, {4.0f, 0.5f}, {0.5f, 2.0f}};
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  engine::Node* group = scene->getChildByTag(1000)->getChildByTag(1300);
  // At a fixed 60 frames a second the margins below can be counted in frames.
  director.setAnimationInterval(1.0f / 60);
  for (const auto& c : cases) {
    settings.settings.playSpeed = c.playSpeed;
    director.runFor(3.0f);  // what moves the layer before has ended
    // All rows share one scene and each moves the group a further 640 to the right, so the start
    // is read anew for every row.
    const float start = group->getPosition().x;
    ASSERT_TRUE(scene->MoveUnitLayer(0, true));
    // Two frames before the expected end the group must still be on its way, and one frame after
    // it exactly there. At speed 2.0 that is frame 58 and frame 61 of a 60-frame move. At 1.4 an
    // unrounded speed would take about 1.43 s and fail the first check.
    director.runFor(c.seconds - 2.0f / 60);
    EXPECT_LT(group->getPosition().x, start + 640.0f) << c.playSpeed;
    director.runFor(3.0f / 60);
    EXPECT_FLOAT_EQ(group->getPosition().x, start + 640.0f) << c.playSpeed;
  }
}

// Walks one phase through its states: 0 with nothing outstanding, 1 while the phase run's reply is
// awaited, 2 while its follow-up's is. A reply that does not fit the state is ignored, which is
// what makes a repeated reply harmless.
TEST_F(BattleSceneTest, RepliesActOnceByPhaseRunState) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  director.runFor(3.0f);
  scene->RS_FirstContactOOB();
  scene->RS_FirstContactOOB();  // a restore may bring it twice
  EXPECT_FALSE(scene->IsDeploying());
  const CBattleCalculator* calculator = scene->Manager().GetCalculator();
  EXPECT_EQ(calculator->Phase(), 1);
  scene->RS_PhaseRun(false);  // none outstanding
  EXPECT_TRUE(session.sent.empty());

  // An auto-battle series answers every pick and goes on without re-deployment.
  scene->Manager().SetAutoPlay(CBattleMgr::kAutoBattleSeries);
  ASSERT_TRUE(director.runUntil([&] { return !session.sent.empty(); }, 60 * 120));
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::PhaseRun);
  EXPECT_EQ(scene->PhaseRunState(), 1);
  scene->RS_PhaseStartOOB();  // not between phases
  EXPECT_EQ(calculator->Phase(), 1);

  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);  // state 1: the phase run again
  EXPECT_EQ(session.queued.size(), 1u) << "waits for the lock";
  // The first request still holds the lock, so the repeated one was queued. This release sends it,
  // and it takes the lock in turn; the next release is for that one.
  session.UnLock();
  ASSERT_EQ(session.sent.size(), 2u);
  EXPECT_EQ(session.sent[1].request.kind, eBattleRequest::PhaseRun);
  session.UnLock();
  // The first reply moves state 1 to 2 and sends the phase start. The second finds state 2 and
  // must neither run the phase again nor send another request.
  scene->RS_PhaseRun(false);
  scene->RS_PhaseRun(false);  // the restore's second reply
  EXPECT_EQ(scene->PhaseRunState(), 2);
  ASSERT_EQ(session.sent.size(), 3u);
  EXPECT_EQ(session.sent[2].request.kind, eBattleRequest::PhaseStartOOB);
  session.UnLock();
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);  // state 2: the follow-up again
  ASSERT_EQ(session.sent.size(), 4u);
  EXPECT_EQ(session.sent[3].request.kind, eBattleRequest::PhaseStartOOB);
  session.UnLock();
  scene->RS_PhaseStartOOB();
  scene->RS_PhaseStartOOB();
  EXPECT_EQ(calculator->Phase(), 2) << "the next phase once";
  EXPECT_EQ(scene->PhaseRunState(), 0);

  // Puts the scene back to awaiting a phase run without playing a second phase, so that the reply
  // that ends the battle can be tried.
  scene->SetPhaseRunState(1);
  scene->RS_PhaseRun(true);
  EXPECT_TRUE(scene->IsBattleEnded());
  EXPECT_EQ(session.sent.back().request.kind, eBattleRequest::BattleResult);
  session.UnLock();
  // The second reply says the opposite of the first, so IsWon shows which of them was kept.
  scene->RS_BattleResult(true);
  scene->RS_BattleResult(false);
  EXPECT_TRUE(scene->IsWon()) << "the result once";
}

// A phase run whose reply was lost with the link: the retransmit replays the reply, which goes on
// at once (its follow-up kept behind the retransmit's lock); the retransmit's end, which the
// session reports once the lock is released and before the kept request leaves, asks for nothing
// more. Each follow-up goes out once: the next phase's start, then the battle's result.
TEST_F(BattleSceneTest, AReplayedPhaseRunReplySendsItsFollowUpOnce) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  director.runFor(3.0f);
  scene->RS_FirstContactOOB();
  scene->Manager().SetAutoPlay(CBattleMgr::kAutoBattleSeries);  // no re-deployment between phases
  // The order matters: the battle goes on after the first pass, so the second can end it in the
  // same scene.
  for (const bool over : {false, true}) {
    const eBattleRequest followUp = over ? eBattleRequest::BattleResult : eBattleRequest::PhaseStartOOB;
    const size_t before = session.sent.size();
    scene->SetPhaseRunState(1);
    session.locked = true;  // the retransmit's
    scene->RS_PhaseRun(over);
    ASSERT_EQ(session.queued.size(), 1u) << over;
    // The lock is cleared by hand because UnLock would also send the kept request. The
    // retransmit's end has to arrive in between, with the lock free and the follow-up still
    // queued, which is when a second follow-up could slip out.
    session.locked = false;
    scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
    session.UnLock();  // the kept request leaves
    ASSERT_EQ(session.sent.size(), before + 1) << over;
    EXPECT_EQ(session.sent.back().request.kind, followUp) << over;
    session.UnLock();
    // Answers the phase start, so the next pass begins with nothing outstanding.
    if (!over) scene->RS_PhaseStartOOB();
  }
}

// A tutorial whose end the server has not confirmed.
class EndingTutorial : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t) override { return false; }
  bool IsRunning() const override { return false; }
  void Start(uint8_t) override {}
  void NextStep(int) override {}
  void Clear() override {}
  void Finish(uint8_t tutorial) override { finished.push_back(tutorial); }
  // Differs from the 7 that the test makes pending, so finishing the current tutorial in place of
  // the pending one would show.
  uint8_t CurrentTutorial() const override { return 3; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}
  std::optional<uint8_t> PendingFinish() const override { return pending; }
  std::optional<uint8_t> pending;
  std::vector<uint8_t> finished;
};

TEST_F(BattleSceneTest, ARestoreFinishesTheTutorialWhoseEndWasPending) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  EndingTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  EXPECT_TRUE(tutorial.finished.empty()) << "none pending";
  tutorial.pending = 7;
  scene->CallbackMethod(CB_RETRANSMIT_DONE, nullptr);
  EXPECT_EQ(tutorial.finished, std::vector<uint8_t>{7});
  // The engine is a local of this test; it has to be withdrawn before it is destroyed, or the
  // registration would point to a dead object.
  WithdrawTutorialEngine(&tutorial);
}

TEST_F(BattleSceneTest, TheWarningFlashesOverTheWholeScreen) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  director.setAnimationInterval(1.0f / 60);
  // The second round shows that the same node is used again and starts from opacity 0, although
  // the first round has faded and hidden it.
  for (int round = 0; round < 2; ++round) {
    scene->RunBattleCommandWarning(1, 2);
    engine::Node* flash = scene->getChildByTag(10001);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getZOrder(), 100);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->getOpacity(), 0);
    const engine::Rect box = flash->boundingBox();
    EXPECT_FLOAT_EQ(box.size.width, scene->getContentSize().width);
    EXPECT_FLOAT_EQ(box.size.height, scene->getContentSize().height);
    // Waits 0.1 s, fades in over 0.2 s and out over 0.7 s: frame by frame at 60 fps.
    std::vector<int> opacity;
    // The whole flash lasts 1 s, 60 frames; two more make sure that it has ended.
    for (int frame = 0; frame < 62; ++frame) {
      director.step();
      opacity.push_back(flash->getOpacity());
    }
    const auto peak = std::max_element(opacity.begin(), opacity.end());
    // The fade-in ends at 0.1 + 0.2 = 0.3 s, the 18th frame, which is index 17. A frame need not
    // fall exactly on that moment, hence the tolerance of one frame and a peak of 240 instead of
    // 255.
    EXPECT_NEAR(peak - opacity.begin(), 17, 1);
    EXPECT_GE(*peak, 240);
    // Index 4 is the fifth frame, at about 0.083 s, still inside the wait of 0.1 s.
    EXPECT_EQ(opacity[4], 0) << "still waiting";
    EXPECT_EQ(opacity.back(), 0) << "faded out";
    scene->EndBattleCommandWarning();
    EXPECT_FALSE(flash->isVisible());
    EXPECT_EQ(scene->getChildByTag(10001), flash) << "made once";
  }
}

TEST_F(BattleSceneTest, TheBriefOfAUnitInBattleStandsAtItsTilesHeight) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  director.runFor(3.0f);
  scene->RS_FirstContactOOB();
  PanelOf(scene, kCommandPanelTag)->unitInfoMode = true;
  for (uint8_t side : {kPlayerSide, kEnemySide}) {
    CBattleTile* tile = scene->Tile(side, 0);
    scene->OnSelectedTile(tile);
    engine::Node* brief = scene->getChildByTag(kBriefInfoTag);
    ASSERT_NE(brief, nullptr) << int(side);
    const float y = scene->convertToNodeSpace(tile->convertToWorldSpace(engine::Vec2{0, 0})).y;
    // The side serves as anchor and as position: side 0 has its left edge at x = 0, side 1 its
    // right edge at the scene's full width, so the brief lies inside the screen on both sides.
    EXPECT_FLOAT_EQ(brief->getAnchorPoint().x, float(side));
    EXPECT_FLOAT_EQ(brief->getAnchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(brief->getPosition().x, side * scene->getContentSize().width);
    EXPECT_FLOAT_EQ(brief->getPosition().y, y);
    // Without this a brief left at height 0 could pass for a tile that stands there.
    EXPECT_NE(y, 0.0f);
  }
}

// In order: a request outstanding at the background is dropped with the connection, so the
// foreground's restore retransmits it (its reply would never come otherwise); a foreground under a
// held lock (which recovers through its own time-out) or after a background with nothing
// outstanding restores without one.
TEST_F(BattleSceneTest, BackgroundAndForegroundByTheLock) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  // The rows are steps on one scene, counted from 0, and cannot be reordered. Row 2 retransmits
  // for the request dropped in row 0, although the background in row 1 had none. Row 5 does not,
  // as row 2 has used that up. Row 7 comes to the foreground under a lock, which also forgets the
  // request dropped in row 6, so row 8 restores without a retransmit.
  const struct {
    unsigned long event;
    bool locked;
    bool lockedAfter;
    int disconnects, reconnects;
    bool retransmit;  // of the reconnect
  } cases[] = {{CB_APP_BACKGROUND, true, false, 1, 0, false},
               {CB_APP_BACKGROUND, false, false, 1, 0, false},
               {CB_APP_FOREGROUND, false, false, 0, 1, true},
               {CB_APP_FOREGROUND, true, true, 0, 0, false},
               {CB_APP_BACKGROUND, false, false, 1, 0, false},
               {CB_APP_FOREGROUND, false, false, 0, 1, false},
               {CB_APP_BACKGROUND, true, false, 1, 0, false},
               {CB_APP_FOREGROUND, true, true, 0, 0, false},
               {CB_APP_FOREGROUND, false, false, 0, 1, false}};
  for (const auto& c : cases) {
    session.locked = c.locked;
    session.disconnects = session.reconnects = 0;
    session.retransmitted = false;
    scene->CallbackMethod(c.event, nullptr);
    const size_t row = &c - cases;
    EXPECT_EQ(session.locked, c.lockedAfter) << row;
    EXPECT_EQ(session.disconnects, c.disconnects) << row;
    EXPECT_EQ(session.reconnects, c.reconnects) << row;
    EXPECT_EQ(session.retransmitted, c.retransmit) << row;
  }
}

TEST_F(BattleSceneTest, TheBackKeyGoesToAnOpenPopupFirst) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  // With no popup open the key asks for the retreat; the same key below must reach the popup
  // instead.
  scene->keyBackClicked();
  EXPECT_EQ(journal.back(), "retreat");
  auto* popup = new StandInPanel(kRetreatPopupTag, journal, 1.0f);
  popup->initWithSceneBase(scene);
  // Gives up the creator's reference to the pool; from then on the scene, as the parent, keeps the
  // popup alive.
  popup->autorelease();
  scene->addChild(popup, 5, kRetreatPopupTag);
  scene->keyBackClicked();
  EXPECT_EQ(journal.back(), "popup back");
}

TEST_F(BattleSceneTest, ThePrologueDropsTheSameBombsEveryBattle) {
  CBattleScene* scene = RunVersus();
  ASSERT_NE(scene, nullptr);
  director.runFor(3.0f);  // the opening
  // The turn node behind the bombs is the probe: it is dispatched only once the directing node
  // completes, so the turn counter tells when that happens.
  QueueNodes(scene->Manager(), {NodeBuilder(eBattleAction_PrologueDirecting, 2, 0).U8(4, 1),
                                NodeBuilder(eBattleAction_Turn, 2, 0)});
  scene->Manager().RunActionParser();
  for (int tag = 20000; tag < 20010; ++tag) EXPECT_NE(scene->getChildByTag(tag), nullptr) << tag;
  // The two runs bracket the completion: not yet at 3.95 s, done by 4.05 s.
  director.runFor(3.95f);
  EXPECT_EQ(scene->Manager().TurnCounter(), 0) << "the node completes after the first burst";
  director.runFor(0.1f);
  EXPECT_EQ(scene->Manager().TurnCounter(), 1);
  director.runFor(3.0f);
  ASSERT_EQ(scene->Bombs().size(), 20u) << "four waves of five";
  // The presentation generator is seeded with 1 in every battle: the same bombs always.
  uint32_t crc = uint32_t(crc32(0, nullptr, 0));
  for (const CBattleScene::Bomb& bomb : scene->Bombs()) {
    // Scale and delay are rounded to hundredths, so tiny float differences do not change the
    // checksum: 0.35 becomes 35. The checksum also depends on the order of the bombs.
    const int32_t values[5] = {bomb.type, int32_t(bomb.x), int32_t(bomb.y),
                               int32_t(bomb.scale * 100 + 0.5f), int32_t(bomb.delay * 100 + 0.5f)};
    crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(values), sizeof(values)));
  }
  // The first bomb is compared field by field as well, since a differing checksum alone does not
  // say what changed.
  const CBattleScene::Bomb& first = scene->Bombs()[0];
  EXPECT_EQ(first.type, 902);
  EXPECT_EQ(first.x, 510.0f);
  EXPECT_EQ(first.y, 325.0f);
  EXPECT_EQ(crc, 0xFB7CA55Bu);
}

}  // namespace
}  // namespace battle_scene_test
