/*
 * Builds a running joint-operation battle, puts the result panel over it and checks what the panel
 * shows and how its two exits leave the battle. SetUp has to register the panel's maker before
 * Result can ask the registry for it, and the tests fill in the season data before Run, so that
 * scene and panel start from it. Both exits are then judged by the restart flag and by the
 * journal, which must name the same return to the base camp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/JointOperationLayouts.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "support/battle/BattleSceneFixture.h"

namespace battle_scene_test {
namespace {

// The result panel on a running joint-operation battle scene, over the battle's own player state.
class JointOperationResultSceneTest : public BattleSceneFixture {
 protected:
  void SetUp() override {
    BattleSceneFixture::SetUp();
    test_support::writeJointOperationResultLayouts(writable);
    CPanelRegistry::Instance().Register(CPanelJointOperationResult::kTag, [](CSceneBase* scene) -> CPanelBase* {
      return CPanelJointOperationResult::create(scene);
    });
  }
  CBattleScene* Run() {
    SetPlayer(DeckPlayer(2500));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(DeckStart(eBattleKind_JointOperation, 3), services);
    if (!root) return nullptr;
    // The second test calls Run once per case, so a scene may already be running and then has to
    // be replaced, not started.
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    director.step();
    return dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
  }
  CPanelJointOperationResult* Result(CBattleScene* scene) {
    auto* panel = dynamic_cast<CPanelJointOperationResult*>(
        CPanelRegistry::Instance().Create(CPanelJointOperationResult::kTag, scene));
    if (panel) scene->addChild(panel, 3, CPanelJointOperationResult::kTag);
    return panel;
  }
  static std::string Label(engine::Node* root, std::initializer_list<int> path) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
    // A missing label gives a text of its own, so the comparison fails with a readable value and
    // no null is followed.
    return label ? label->getString() : "(none)";
  }
};

TEST_F(JointOperationResultSceneTest, AFreeRestartReturnsWithTheReplayFlag) {
  user.jointOperationSeasonEnd = ServerNow() + 86400;
  user.jointOperationRanking.Seasons[1].Score = 1000;
  user.jointOperationRanking.Seasons[1].EntryCount = 1;  // the battle was the second entry
  user.loadTimes.myClan = 12345;
  CBattleScene* scene = Run();
  ASSERT_NE(scene, nullptr);
  CPanelJointOperationResult* result = Result(scene);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->Open(0, nullptr, 0));
  const uint32_t score = result->BattleScore();
  EXPECT_EQ(Label(result, {1000, 1, 100, 102}), "+" + std::to_string(score));
  EXPECT_EQ(Label(result, {1000, 1, 110, 112}), std::to_string(1000 + score));
  EXPECT_EQ(Label(result, {1000, 1, 120, 122}), "2");
  // One entry on record and this battle make two, so the next is the third and still free: 15, as
  // for n = 1 in the restart rules.
  EXPECT_EQ(result->CheckJointOperationRestart(), 15);
  journal.clear();
  result->OnReStart(nullptr);
  EXPECT_TRUE(settings.transient.battleRestart);
  EXPECT_EQ(user.loadTimes.myClan, 0);
  EXPECT_EQ(journal, std::vector<std::string>{"base camp 2,6,0,0"});
}

TEST_F(JointOperationResultSceneTest, TheConfirmReturnsWithoutTheFlagAndALateSeasonBarsTheRestart) {
  struct Case {
    int64_t left;
    bool restartEnabled;
  };
  // 1199 and 3599 lie one second under the limits of 1200 and 3600, -5 is a season already over,
  // and only the full day leaves the restart open.
  for (const Case& c : {Case{1199, false}, Case{3599, false}, Case{-5, false}, Case{86400, true}}) {
    user.jointOperationSeasonEnd = ServerNow() + c.left;
    user.jointOperationRanking.Seasons[1].EntryCount = 1;
    settings.transient.battleRestart = false;
    CBattleScene* scene = Run();
    ASSERT_NE(scene, nullptr);
    CPanelJointOperationResult* result = Result(scene);
    ASSERT_NE(result, nullptr);
    // Open is not called here: the item's state has to be right once the panel is made and added.
    auto* restart = FindAs<engine::MenuItem>(result, {1000, 1, 1200, 1201});
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->isEnabled(), c.restartEnabled) << c.left;
    journal.clear();
    result->OnConfirm(nullptr);
    EXPECT_FALSE(settings.transient.battleRestart) << c.left;
    EXPECT_EQ(journal, std::vector<std::string>{"base camp 2,6,0,0"}) << c.left;
    director.step();
  }
}

}  // namespace
}  // namespace battle_scene_test
