#pragma once

// A battle scene on the engine stand-in: its layout written here, the battle art from the
// fixture writers, stand-in panels that report like the real ones, the recording session and a
// recording way back to the base camp.

#include <functional>
#include <string>
#include <vector>

#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/PanelRegistry.h"
#include "support/EngineSandbox.h"
#include "support/battle/BattleFixture.h"
#include "support/battle/StandInPanel.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"

namespace battle_scene_test {

class BattleSceneFixture : public BattleMgrFixture {
 protected:
  static constexpr float kCutSceneSeconds = kStandInCutSceneSeconds;
  static constexpr float kIntroSeconds = kStandInIntroSeconds;
  static constexpr float kBannerSeconds = kStandInBannerSeconds;

  void SetUp() override {
    BattleMgrFixture::SetUp();
    engine::FileUtils::instance().setWritableRoot(writable.path());
    test_support::writeBattleUiArt(writable, {});
    test_support::writeEffectArt(writable, {});
    test_support::writeBattleSceneLayout(writable);
    RegisterStandInPanels(journal);
    InstallBaseCampFactory([this](const std::optional<BattleReturn>& from) {
      const BattleReturn back = from.value_or(BattleReturn{});
      journal.push_back("base camp " + std::to_string(back.mode) + "," +
                        std::to_string(back.subKind) + "," + std::to_string(back.campaign) +
                        "," + std::to_string(back.mission));
      return engine::Scene::create();
    });
    stage.complete = nullptr;
  }
  void TearDown() override {
    InstallBaseCampFactory(nullptr);
    CPanelRegistry::Instance().Clear();
    singleton<CEffectGenerator>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
  }

  // A versus battle scene running as the engine's scene.
  CBattleScene* RunVersus() {
    SetPlayer(DeckPlayer(2500));
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* scene = CBattleScene::scene(DeckStart(eBattleKind_Versus, 3), services);
    if (!scene) return nullptr;
    if (director.getRunningScene()) {
      director.replaceScene(scene);
    } else {
      director.runWithScene(scene);
    }
    director.step();
    return dynamic_cast<CBattleScene*>(scene->getChildByTag(kBattleSceneTag));
  }
  // The units' art and plates: the units of the four battles are then made and animate.
  void WriteUnitArt() {
    test_support::writeBattleUnitUiArt(writable, {});
    for (uint16_t spec = battle_scenarios::kFirstSpec;
         spec < battle_scenarios::kFirstSpec + battle_scenarios::kSpecs; ++spec) {
      test_support::UnitArt art;
      art.specId = spec;
      test_support::writeUnitArt(writable, art);
    }
  }
  // Replaces the running scene by an empty one, for the next case of a table.
  void LeaveScene() {
    director.replaceScene(engine::Scene::create());
    director.step();
    TearDown();
  }
  StandInPanel* PanelOf(CBattleScene* scene, int tag) const {
    return dynamic_cast<StandInPanel*>(scene->getChildByTag(tag));
  }

  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  engine::Director& director = engine::Director::instance();
  std::vector<std::string> journal;
};

}  // namespace battle_scene_test
