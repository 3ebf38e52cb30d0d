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
  CBattleScene* RunAllianceWar() {
    SetPlayer(DeckPlayer(0));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(DeckStart(eBattleKind_AllianceWar, 5), services);
    if (!root) return nullptr;
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    director.step();
    return dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
  }
  static std::string Text(engine::Node* root, std::initializer_list<int> path) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
    return label ? label->getString() : "(none)";
  }
};

TEST_F(AllianceWarResultTest, ShowsTheAttacksUsedAndOnlyOkReturnsToTheBaseCamp) {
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
    journal.clear();
    result->keyBackClicked();
    EXPECT_EQ(result->getParent(), scene) << c.name;
    result->OnConfirm();
    result->OnConfirm();  // once only
    EXPECT_EQ(journal, (std::vector<std::string>{"base camp 3,6,0,0"})) << c.name;
    LeaveScene();
    SetUp();
  }
}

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
