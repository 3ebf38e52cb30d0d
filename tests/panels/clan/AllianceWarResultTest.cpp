/*
 * Runs the alliance war result panel against a real battle scene built by the shared fixture, and
 * once with no scene. The first test creates the panel itself, adds it to the scene and opens it;
 * the second lets the scene's own result step bring it up. Both read labels by tag path and
 * compare the fixture's journal, which gains a line when OK goes back to the base camp. The
 * journal is cleared just before the step under test, so a comparison covers that step alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleCalculatorForATW.h"
#include "devserver/AllianceWarLayouts.h"
#include "engine/LabelProtocol.h"
#include "panels/clan/PanelAllianceTotalWarResult.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "support/battle/BattleSceneFixture.h"
#include "ClanTestGuids.h"

namespace {

class AllianceWarResultTest : public battle_scene_test::BattleSceneFixture {
 protected:
  // The base fixture comes first, since the layouts go into its writable directory. The user guid
  // has to be kOwnGuid, the key under which the tests store the player's own member record.
  void SetUp() override {
    BattleSceneFixture::SetUp();
    test_support::writeAllianceWarLayouts(writable);
    RegisterClanPanels();
    singleton<CServerClock>::InstancePtr()->SetUserGuid(kOwnGuid);
  }
  void TearDown() override {
    BattleSceneFixture::TearDown();
    singleton<CServerClock>::DestroyInstance();
  }
  // Builds the battle scene and makes it the running one: it replaces a scene left by an earlier
  // pass or starts the director with it. Returns null when no scene could be built, so callers
  // assert on it before use.
  CBattleScene* RunAllianceWar() {
    SetPlayer(DeckPlayer(0));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(DeckStart(eBattleKind_AllianceWar, 5), services);
    if (!root) return nullptr;
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    director.step();
    return dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
  }
  // A path that ends at no label gives "(none)", which keeps a missing node apart from a label
  // with empty text.
  static std::string Text(engine::Node* root, std::initializer_list<int> path) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
    return label ? label->getString() : "(none)";
  }
};

TEST_F(AllianceWarResultTest, ShowsTheAttacksUsedAndOnlyOkReturnsToTheBaseCamp) {
  // An attacksLeft of -1 means that the member map stays empty. The number shown is 3 less the
  // attacks left, held within 2: 2 left gives 1, 1 left gives 2, and 0 left gives 3, cut to 2.
  const struct { const char* name; int attacksLeft; const char* shown; } cases[] = {
      {"2 left", 2, "1 / 2"}, {"1 left", 1, "2 / 2"}, {"0 left", 0, "2 / 2"}, {"no own record", -1, "0 / 2"}};
  for (const auto& c : cases) {
    _sClanMemberInfo me;
    me.JoinStatus = 1;
    me.WarValues[_sClanMemberInfo::kAttacksLeft] = static_cast<uint8_t>(c.attacksLeft < 0 ? 0 : c.attacksLeft);
    user.SetMyClanMemberInfo(c.attacksLeft < 0 ? CUserInfoMgr::MemberMap{} : CUserInfoMgr::MemberMap{{kOwnGuid, me}});
    CBattleScene* scene = RunAllianceWar();
    ASSERT_NE(scene, nullptr) << c.name;
    CPanelBase* panel = CPanelRegistry::Instance().Create(kAllianceWarResultTag, scene);
    auto* result = dynamic_cast<CPanelAllianceTotalWarResult*>(panel);
    ASSERT_NE(result, nullptr) << c.name;
    scene->addChild(result, 3, kAllianceWarResultTag);
    EXPECT_TRUE(result->Open(0, scene, kResultPanelClosed)) << c.name;
    EXPECT_EQ(Text(result, {1000, 1, 120, 122}), c.shown) << c.name;
    // The counts of the scene's alliance war calculator, whatever the fight has come to.
    const auto* war = dynamic_cast<const CBattleCalculatorForATW*>(scene->Manager().GetCalculator());
    ASSERT_NE(war, nullptr) << c.name;
    EXPECT_EQ(Text(result, {1000, 1, 100, 102}), "+" + std::to_string(war->FlagsTaken())) << c.name;
    EXPECT_EQ(Text(result, {1000, 1, 110, 112}), "+" + std::to_string(war->WarScore())) << c.name;
    // The back key must leave the panel in the scene and write nothing, because the journal
    // compared below holds the line from OK alone.
    journal.clear();
    result->keyBackClicked();
    EXPECT_EQ(result->getParent(), scene) << c.name;
    result->OnConfirm();
    result->OnConfirm();  // once only
    EXPECT_EQ(journal, (std::vector<std::string>{"base camp 3,6,0,0"})) << c.name;
    // The loop body leaves the fixture as it found it: the scene is left and SetUp runs again, so
    // the next case, or TearDown after the last one, meets a prepared state.
    LeaveScene();
    SetUp();
  }
}

// The battle scene's own result step, after its win banner (and the level-up), opens the war
// result at its tag in place of the ordinary result; OK takes the base camp back to the war.
TEST_F(AllianceWarResultTest, TheBattleSceneResultStepOpensTheWarResult) {
  const auto standIn = [](int tag) { return "panel " + std::to_string(tag) + "/0"; };
  const struct { const char* name; uint32_t experience; std::vector<std::string> banners; } cases[] = {
      {"won", 0, {standIn(kWinTag)}},
      {"won to the next level", 4350, {standIn(kWinTag), standIn(kLevelUpTag)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBattleScene* scene = RunAllianceWar();
    ASSERT_NE(scene, nullptr);
    user.basic.Profile.Level = 10;  // 4350 takes level 10 to 11, below the cap
    user.gsSetting.PlayerLevelCap = 60;
    user.detail.Experience = c.experience;
    journal.clear();
    scene->RS_BattleResult(true);
    // The time covers three banners and half a second more, enough for the longer case with its
    // two banners before the result.
    director.runFor(3 * kBannerSeconds + 0.5f);
    EXPECT_EQ(journal, c.banners);  // no stand-in answered the result
    auto* result = dynamic_cast<CPanelAllianceTotalWarResult*>(scene->getChildByTag(kAllianceWarResultTag));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    journal.clear();
    result->OnConfirm();
    EXPECT_EQ(journal, (std::vector<std::string>{"base camp 3,6,0,0"}));
    LeaveScene();
    SetUp();
  }
}

// With no scene to read from, Open refuses, the label keeps its layout text, and OK writes no
// journal line.
TEST_F(AllianceWarResultTest, OutsideABattleSceneItShowsNothingAndDoesNotOpen) {
  CPanelBase* panel = CPanelRegistry::Instance().Create(kAllianceWarResultTag, nullptr);
  auto* result = dynamic_cast<CPanelAllianceTotalWarResult*>(panel);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->Open(0, nullptr, kResultPanelClosed));
  EXPECT_EQ(Text(result, {1000, 1, 120, 122}), " ");  // as the layout left it
  result->OnConfirm();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
