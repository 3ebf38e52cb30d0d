#pragma once

// A battle scene with the real battle panels registered over the stand-ins and their layouts
// written.

#include "support/battle/BattleSceneFixture.h"
#include <string>
#include <utility>
#include <vector>

#include "devserver/BattleCommandLayouts.h"
#include "devserver/StringFileWriter.h"
#include "panels/battle/RegisterBattlePanels.h"

namespace battle_scene_test {

// Loads texts of a string table (8 system, 9 UI) into the loader, by id.
inline void LoadTexts(CDataFileLoader& into, int table, const std::vector<std::pair<int, std::string>>& texts) {
  std::vector<test_support::XmlElement> entries;
  for (const auto& [id, text] : texts) entries.push_back(test_support::entry("Index", id, {{"NAME", text}}));
  const std::string file = test_support::stringTableFile(table, entries);
  into.GetStringDeposit().LoadFromBuffer(file.data(), unsigned(file.size()));
}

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
