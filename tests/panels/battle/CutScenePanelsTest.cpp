// The cut-scene panels inside a versus battle: one report per play in every case (a play that
// cannot be built answers false, so that the battle goes on at once), the battle-command cut
// scene's half-size layer at graphic quality 1, and the 27 s prologue with the music stopped
// and started again.

#include <map>

#include "panels/battle/PanelsFixture.h"
#include "data/Singleton.h"
#include "devserver/CutSceneSheetWriter.h"
#include "engine/AudioEngine.h"
#include "panels/battle/PanelBattleCommandCutScene.h"
#include "panels/battle/PanelCutScene.h"
#include "panels/battle/PanelIntroScenario.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"

namespace battle_scene_test {
namespace {

class CountingHandler : public ICallBackHandler {
 public:
  // Counts reports by id and ignores the data pointer; an id seen for the first time starts at 0
  // in the map.
  void CallbackMethod(unsigned long id, void*) override { ++reports[id]; }
  std::map<unsigned long, int> reports;
};

class CutScenePanelsTest : public BattlePanelsFixture {
 protected:
  void SetUp() override {
    BattlePanelsFixture::SetUp();
    m_scene = RunVersus();
    ASSERT_NE(m_scene, nullptr);
  }
  void TearDown() override {
    // The setting lives in a singleton and not in the test object, so a quality of 1 set by a test
    // is put back here.
    Quality() = 0;
    BattlePanelsFixture::TearDown();
  }
  // Returns a reference, so the tests can set the quality by assigning to the call.
  static uint16_t& Quality() {
    return singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex;
  }
  // A new panel of the registry key on the scene.
  template <class Panel>
  Panel* Make(int key, int tag) {
    // Null when the registry makes nothing or a panel of another type; only a panel that passed
    // the cast is put on the scene.
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(key, m_scene));
    if (panel) m_scene->addChild(panel, 2, tag);
    return panel;
  }

  CBattleScene* m_scene = nullptr;
  CountingHandler handler;
};

TEST_F(CutScenePanelsTest, EveryPlayReportsOnceOrAnswersFalse) {
  test_support::writeBattleCommandSheet(writable, 0, 0);
  // Command 1/2 gets its sheet without the title, which is the case below that has to answer
  // false.
  test_support::writeBattleCommandSheet(writable, 1, 2, "title");
  // This one panel stays on the scene and serves every battle-command case, whereas each unit case
  // makes a new panel.
  auto* command = dynamic_cast<CPanelBattleCommandCutScene*>(m_scene->getChildByTag(kCommandCutSceneTag));
  ASSERT_NE(command, nullptr) << "made at the battle's set-up";
  EXPECT_FALSE(command->isVisible());

  const struct {
    const char* name;
    int key;             // 0: the scene's own battle-command panel
    uint16_t a, b, c;
    bool plays;
  } cases[] = {
      {"command", 0, 0, 0, 0, true},
      {"the same command again", 0, 0, 0, 1, true},
      {"a command without its title", 0, 1, 2, 0, false},
      {"unit", kUnitCutScenePanelKey, battle_scenarios::kFirstSpec, 1, 0, true},
      {"unit on the other holder", kUnitCutScenePanelKey, battle_scenarios::kFirstSpec, 0, 0, true},
      {"a unit without a record", kUnitCutScenePanelKey, 9999, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so a report from an earlier play cannot stand in for a missing one.
    handler.reports.clear();
    IBattlePresentationPanel* panel = command;
    // Keeps the unit panel alive after it has taken itself off the scene, so that its parent can
    // still be read below.
    engine::RefPtr<CPanelBase> held;
    if (c.key != 0) {
      auto* unit = Make<CPanelCutScene>(c.key, kUnitCutSceneTag);
      ASSERT_NE(unit, nullptr);
      held = unit;
      panel = unit;
    }
    EXPECT_EQ(panel->Play(&handler, kCutSceneEnded, c.a, c.b, c.c), c.plays);
    // Runs well on even when Play answered false, so that a late or second report would show up in
    // the count.
    director.runFor(8.0f);
    // Reading an id that was never reported yields 0, so a failed play needs no separate check.
    EXPECT_EQ(handler.reports[kCutSceneEnded], c.plays ? 1 : 0);
    if (c.key == 0) {
      EXPECT_FALSE(command->isVisible()) << "hidden between plays";
      EXPECT_EQ(command->getChildrenCount(), 0u);
    } else if (c.plays) {
      EXPECT_EQ(held->getParent(), nullptr) << "a unit cut scene leaves when it ends";
    } else {
      // A play that failed does not take the panel off by itself. It is removed here, or the check
      // for a leftover unit panel after the loop would find this one.
      held->removeFromParent();
    }
  }
  // Through the scene: a play that cannot be built leaves no panel behind and lets the battle
  // go on at once.
  EXPECT_FALSE(m_scene->PlayCutScene(9999, true));
  EXPECT_EQ(m_scene->getChildByTag(kUnitCutSceneTag), nullptr);
  EXPECT_FALSE(m_scene->PlayBattleCommandCutScene(1, 2, 0));
}

TEST_F(CutScenePanelsTest, AtQualityOneTitleAndArtDrawAtHalfSizeOnTheirOwnLayer) {
  test_support::writeBattleCommandSheet(writable, 0, 0);
  auto* command = dynamic_cast<CPanelBattleCommandCutScene*>(m_scene->getChildByTag(kCommandCutSceneTag));
  ASSERT_NE(command, nullptr);
  // Both passes use the same panel, so the second also shows that the layers of the first play do
  // not get in the way.
  for (uint16_t quality : {0, 1}) {
    SCOPED_TRACE(quality);
    // Set before Play, which builds the layers for the quality it finds.
    Quality() = quality;
    ASSERT_TRUE(command->Play(&handler, kCutSceneEnded, 0, 0, 0));
    engine::Node* full = command->getChildByTag(CPanelBattleCommandCutScene::kFullLayer);
    engine::Node* half = command->getChildByTag(CPanelBattleCommandCutScene::kHalfLayer);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getContentSize(), engine::Size(1280, 580));
    EXPECT_FLOAT_EQ(full->getScale(), 1.0f);
    if (quality == 1) {
      ASSERT_NE(half, nullptr);
      // Half the size at twice the scale covers the same area as the full layer: 640 x 2 = 1280
      // and 290 x 2 = 580.
      EXPECT_EQ(half->getContentSize(), engine::Size(640, 290));
      EXPECT_FLOAT_EQ(half->getScale(), 2.0f);
      EXPECT_GT(half->getChildrenCount(), 0u) << "title and art";
    } else {
      EXPECT_EQ(half, nullptr);
    }
    director.runFor(8.0f);
    EXPECT_EQ(command->getChildByTag(CPanelBattleCommandCutScene::kHalfLayer), nullptr);
  }
}

TEST_F(CutScenePanelsTest, ThePrologueStopsTheMusicAndReportsAfter27Seconds) {
  engine::AudioEngine& audio = engine::AudioEngine::instance();
  // A short run first, so that the battle's music is really playing; otherwise finding it stopped
  // later would prove nothing.
  director.runFor(0.1f);
  ASSERT_TRUE(audio.isBackgroundMusicPlaying()) << "the battle's music";
  auto* intro = Make<CPanelIntroScenario>(kIntroScenarioKey, 0);
  ASSERT_NE(intro, nullptr);
  // The prologue leaves the scene when it ends, and this reference keeps it valid for the
  // getParent() check afterwards.
  engine::RefPtr<CPanelIntroScenario> held(intro);
  ASSERT_TRUE(intro->Play(&handler, kScreenDirectingEnded, 0, 0, 0));
  intro->PlayScenario();  // a second start while it plays changes nothing
  director.runFor(2.0f);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "stopped while the prologue runs";
  // 2.0 + 24.8 = 26.8 s, just short of the end, so nothing may be reported yet; the 0.3 s below
  // brings it to 27.1 s and the report is due.
  director.runFor(24.8f);
  EXPECT_EQ(handler.reports[kScreenDirectingEnded], 0) << "no way to skip it";
  EXPECT_EQ(intro->Page(), 4u);
  director.runFor(0.3f);
  EXPECT_EQ(handler.reports[kScreenDirectingEnded], 1);
  EXPECT_EQ(intro->getParent(), nullptr);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the battle's music again";
  EXPECT_EQ(singleton<CSoundManager>::InstancePtr()->GetCurrentTrack(), 2);
  // The last of each intro sound is stopped with the prologue.
  std::map<std::string, unsigned> last;
  for (const std::string& call : audio.calls()) {
    for (const char* sound : {"intro_00.mp3", "intro_01.mp3"}) {
      if (call.rfind("playEffect ", 0) == 0 && call.find(sound) != std::string::npos) {
        // The id is the number after the last space of the logged call, so a line ending in " 17"
        // gives 17.
        last[sound] = unsigned(std::stoul(call.substr(call.rfind(' ') + 1)));
      }
    }
  }
  // Both sounds must have been found in the log, or the loop below would pass without checking
  // anything.
  ASSERT_EQ(last.size(), 2u);
  for (const auto& [sound, id] : last) EXPECT_FALSE(audio.effect(id).has_value()) << sound;
}

}  // namespace
}  // namespace battle_scene_test
