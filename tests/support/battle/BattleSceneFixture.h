#pragma once

// A battle scene on the engine stand-in: its layout written here, the battle art from the
// fixture writers, stand-in panels that report like the real ones, the recording session and a
// recording way back to the base camp.

#include <functional>
#include <string>
#include <vector>

#include "battle/scene/BaseCampReturn.h"
#include "battle/scene/BattlePanels.h"
#include "battle/scene/BattleScene.h"
#include "battle/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/PanelRegistry.h"
#include "support/EngineSandbox.h"
#include "support/battle/BattleFixture.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"

namespace battle_scene_test {

// Every battle panel at once: records what the scene asked, reports like the real panel.
class StandInPanel : public CPanelBase,
                     public IBattleDashboard,
                     public IBattleCommandPanel,
                     public IBattleSceneControl,
                     public IOrderOfBattlePanel,
                     public IUnitBriefPanel,
                     public IBattlePresentationPanel,
                     public IBattleResultPanel {
 public:
  StandInPanel(int key, std::vector<std::string>& journal, float length)
      : key(key), m_journal(journal), m_length(length) {}
  void HandlerRegisterStep() override {}

  void InitBattle(uint8_t, const _sBattleStartInfomation&) override {}
  void SetPhaseNumber(uint16_t) override {}
  void SetBattleObject(uint8_t, uint8_t, uint8_t, float) override {}
  void SetBattleStatus(uint8_t value) override { status = value; }
  void SetGainedUnit(uint16_t) override {}
  void UpdateJointOperationInfo() override {}
  void UpdateAllianceTotalWar() override {}

  void UpdateBAP() override {}
  void UpdateCommandSlot() override {}
  void UpdateBattleCommand() override {}
  void SetEnable(bool) override {}
  void InitBattleCommand(const _sBattleCommandSlotInfoList*) override {}
  void HideActionPoint(bool) override {}
  void OnSelectUnitInfo() override {}
  void ExecuteCommand() override { chosenSlot = 0; }
  bool IsUnitInfoMode() const override { return unitInfoMode; }
  uint8_t ChosenCommandSlot() const override { return chosenSlot; }

  void SetEnable(bool, uint8_t) override {}
  void SetControlState(uint8_t state) override { controlState = state; }
  void SetRepeat(uint8_t, uint8_t) override {}
  bool IsEableRetreat() const override { return true; }
  void OnRetreat() override { m_journal.push_back("retreat"); }
  void OnBattleStart() override {
    m_journal.push_back("start");
    if (onStart) onStart();
  }

  void Bind(CBattleMgr*) override {}
  bool UnitSlotSelected(uint8_t slot, bool) override {
    m_journal.push_back("slot " + std::to_string(slot));
    return slotUsed;
  }
  uint64_t GetSelectedUnitDBID() const override { return selectedUnit; }
  void UnSelectUnit() override {
    selectedUnit = 0;
    m_journal.push_back("unselect");
  }
  void LoadFriendFromServer() override { m_journal.push_back("friends"); }
  void SaveDeck() override {}
  void SetEnableAllContents(bool) override {}
  void UpdateUnitList() override {}
  void SetSlotChoice(uint8_t) override {}

  void Show(const CBattleUnitRevision&, uint8_t type, bool) override {
    m_journal.push_back("brief " + std::to_string(type));
  }
  void SetUndeployable(bool) override {}

  bool Play(ICallBackHandler* handler, unsigned long id, uint16_t, uint16_t, uint16_t) override {
    ReportAfter(handler, id);
    return true;
  }
  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long id) override {
    m_journal.push_back("panel " + std::to_string(key) + "/" + std::to_string(variant));
    ReportAfter(handler, id);
    return true;
  }
  void keyBackClicked() override { m_journal.push_back("popup back"); }

  int key;
  uint8_t status = 0;
  uint8_t controlState = 0;
  uint8_t chosenSlot = 0;
  bool unitInfoMode = false;   // the command panel shows unit information on touches
  bool slotUsed = false;       // the order of battle placed, moved or removed a unit
  uint64_t selectedUnit = 0;   // the unit selected in its list
  std::function<void()> onStart;

 private:
  // Reports once after the panel's length, then leaves.
  void ReportAfter(ICallBackHandler* handler, unsigned long id) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(m_length), engine::CallFunc::create([this, handler, id] {
           ReportTo(handler, id, nullptr);
           if (key != kCommandCutSceneTag) Close();
         })}));
  }

  std::vector<std::string>& m_journal;
  float m_length;
};

class BattleSceneFixture : public BattleMgrFixture {
 protected:
  static constexpr float kCutSceneSeconds = 1.5f;
  static constexpr float kIntroSeconds = 27.0f;
  static constexpr float kBannerSeconds = 2.0f;

  void SetUp() override {
    BattleMgrFixture::SetUp();
    engine::FileUtils::instance().setWritableRoot(writable.path());
    test_support::writeBattleUiArt(writable, {});
    test_support::writeEffectArt(writable, {});
    test_support::writeBattleSceneLayout(writable);
    for (int key : {kDashboardTag, kCommandPanelTag, kSceneControlTag, kOrderOfBattleTag,
                    kBriefInfoTag, kUnitCutScenePanelKey, kIntroScenarioKey, kWinTag, kLoseTag,
                    kLevelUpTag, kResultTag, kCommandCutSceneTag, kAllianceWarResultTag,
                    kJointOperationResultTag}) {
      CPanelRegistry::Instance().Register(key, [this, key](CSceneBase* scene) -> CPanelBase* {
        const float length = key == kUnitCutScenePanelKey ? kCutSceneSeconds
                             : key == kIntroScenarioKey   ? kIntroSeconds
                                                          : kBannerSeconds;
        auto* panel = new StandInPanel(key, journal, length);
        panel->initWithSceneBase(scene);
        panel->autorelease();
        return panel;
      });
    }
    InstallBaseCampFactory([this](uint8_t mode, uint8_t subKind, uint16_t campaign,
                                  uint16_t mission) {
      journal.push_back("base camp " + std::to_string(mode) + "," + std::to_string(subKind) +
                        "," + std::to_string(campaign) + "," + std::to_string(mission));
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
