// A whole versus battle under auto play through the real battle panels on the virtual clock,
// to the win banner, the result panel's confirm and the way back: the action stream is the
// same as with the stand-in panels, at play speeds 1, 2 and 4.

#include <zlib.h>

#include "panels/battle/PanelsFixture.h"
#include "engine/Touch.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleResult.h"
#include "platform/PanelRegistry.h"

namespace battle_scene_test {
namespace {

class WholeBattleTest : public BattlePanelsFixture {
 protected:
  void SetUp() override {
    BattlePanelsFixture::SetUp();
    WriteUnitArt();  // real units that animate
  }

  struct Played {
    uint32_t crc = 0;
    std::size_t nodes = 0;
    bool won = false;
    bool reachedResult = false;
  };

  // The battle to its result request, the server's answers given between frames.
  Played Play(float speed) {
    Played played;
    session.sent.clear();
    session.queued.clear();
    session.locked = false;
    settings.settings.playSpeed = speed;
    CBattleMgr::SetBattleSpeed(speed);
    m_scene = RunVersus();
    if (!m_scene) return played;
    if (!m_scene->Manager().GetUnit(kPlayerSide, 0)) return played;  // the art is read
    CBattleMgr& manager = m_scene->Manager();
    played.crc = uint32_t(crc32(0, nullptr, 0));
    manager.SetNodeObserver([&](const _sBattleActionNode& node) {
      played.crc = uint32_t(crc32(played.crc, node.Data, _sBattleActionNode::kSize));
      ++played.nodes;
    });
    if (!director.runUntil([&] { return !manager.IsDeploymentPlaying(); }, 1800)) return played;
    m_scene->RS_FirstContactOOB();
    manager.SetAutoPlay(CBattleMgr::kAutoBattleSeries);
    std::size_t answered = 0;
    while (director.runUntil([&] { return session.sent.size() > answered; }, 60 * 60)) {
      const BattleRequest request = session.sent[answered++].request;
      session.UnLock();
      if (request.kind == eBattleRequest::PhaseRun) {
        m_scene->RS_PhaseRun(manager.GetCalculator()->IsBattleOver());
        m_scene->ContinueBattle();
      } else if (request.kind == eBattleRequest::PhaseStartOOB) {
        m_scene->RS_PhaseStartOOB();
      } else if (request.kind == eBattleRequest::BattleResult) {
        played.won = manager.GetCalculator()->IsPlayerWon();
        played.reachedResult = true;
        break;
      }
    }
    return played;
  }

  CBattleScene* m_scene = nullptr;
};

TEST_F(WholeBattleTest, TheRealPanelsPlayTheSameBattleAsTheStandInsAtEverySpeed) {
  RegisterStandInPanels(journal);  // over the real ones, for the reference
  const Played reference = Play(4.0f);
  ASSERT_TRUE(reference.reachedResult);
  LeaveScene();
  for (float speed : {1.0f, 2.0f, 4.0f}) {
    SCOPED_TRACE(speed);
    SetUp();
    journal.clear();
    const Played played = Play(speed);
    ASSERT_TRUE(played.reachedResult) << "no node waited for over a minute";
    EXPECT_EQ(played.crc, reference.crc);
    EXPECT_EQ(played.nodes, reference.nodes);
    EXPECT_EQ(played.won, reference.won);

    m_scene->RS_BattleResult(played.won);
    if (played.won) {
      auto* banner = dynamic_cast<CBattleBanner*>(m_scene->getChildByTag(kWinTag));
      ASSERT_NE(banner, nullptr) << "the real win banner";
      director.runFor(CPanelBattleWin::kSeconds);
      engine::Touch touch(0, {1, 1});
      if (banner->ccTouchBegan(&touch, nullptr)) banner->ccTouchEnded(&touch, nullptr);
      // A level-up (a stand-in) may come first and reports after its length.
      ASSERT_TRUE(director.runUntil([&] { return m_scene->getChildByTag(kResultTag) != nullptr; }, 600));
      auto* result = dynamic_cast<CPanelBattleResult*>(m_scene->getChildByTag(kResultTag));
      ASSERT_NE(result, nullptr);
      director.runFor(10.0f);
      EXPECT_EQ(result->Stage(), CPanelBattleResult::eStage_Rewards);
      result->OnConfirm();
    } else {
      director.runFor(3.0f);
      auto* banner = dynamic_cast<CBattleBanner*>(m_scene->getChildByTag(kLoseTag));
      ASSERT_NE(banner, nullptr) << "the real lose banner";
      engine::Touch touch(0, {1, 1});
      if (banner->ccTouchBegan(&touch, nullptr)) banner->ccTouchEnded(&touch, nullptr);
    }
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "base camp 1,6,0,0") << "back from a versus battle";
    LeaveScene();
  }
}

}  // namespace
}  // namespace battle_scene_test
