#pragma once

// A battle scene with the real battle panels registered over the stand-ins and their layouts
// written.

#include "support/battle/BattleSceneFixture.h"
#include "devserver/BattleCommandLayouts.h"
#include "panels/battle/RegisterBattlePanels.h"

namespace battle_scene_test {

class BattlePanelsFixture : public BattleSceneFixture {
 protected:
  void SetUp() override {
    BattleSceneFixture::SetUp();
    test_support::writeBattlePanelLayouts(writable);
    RegisterBattlePanels();
  }
  // The pinned campaign battle running as the engine's scene.
  CBattleScene* RunCampaign() { return RunBattle(CampaignStart(3)); }
  // The battle of the start information running as the engine's scene.
  CBattleScene* RunBattle(const _sBattleStartInfomation& info) {
    SetPlayer(DeckPlayer(2500));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(info, services);
    if (!root) return nullptr;
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    director.step();
    return dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
  }
  void TearDown() override {
    CBattleMgr::SetBattleSpeed(1.0f);
    BattleSceneFixture::TearDown();
  }
};

}  // namespace battle_scene_test
