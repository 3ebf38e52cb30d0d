/*
 * Checks the start of the app: the entry scene asks for language and graphic quality when no
 * settings are saved, otherwise goes straight to the logo, and a restart through the runtime
 * bridge begins with fresh managers. Fake choice panels are registered in place of the real ones,
 * so a test decides when and how each question is answered. Panels are swapped within the answer
 * itself, while a change of scene shows only after the director's next step. The managers are read
 * through s_Instance where their absence matters, since InstancePtr would create them.
 */
#include "support/app/AppTestEnv.h"
#include "app/ChoicePanels.h"
#include "app/EntryScene.h"
#include "app/LogoScene.h"
#include "app/ManagerSingletons.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "session/NetworkMgr.h"
#include "platform/popups/PanelPopupSimple.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace app_test {
namespace {

// Both choice panels as the entry scene sees them: they note how they were bound and answer
// when the test says so.
class FakeChoicePanel : public CPanelBase,
                        public ILanguageChoicePanel,
                        public IGraphicQualityChoicePanel {
 public:
  void HandlerRegisterStep() override {}
  // Only stores the binding. Nothing is answered until the test calls Answer, so the scene can be
  // examined while it waits.
  void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler) override {
    id = callbackId;
    answerTo = handler;
  }
  void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler,
                        bool start) override {
    SetChoiceHandler(callbackId, handler);
    firstStart = start;
  }
  // The result is passed by address and lives only for this call, so the handler has to read it at
  // once.
  void Answer(int result) { answerTo->CallbackMethod(id, &result); }

  unsigned long id = 0;
  ICallBackHandler* answerTo = nullptr;
  bool firstStart = false;
};

class EntrySceneTest : public AppTest {
 protected:
  // The panel is autoreleased and belongs to the scene that adds it. The pointer kept in made does
  // not own it and must not be used after the scene has removed the panel.
  EntrySceneTest() {
    for (int tag : {ILanguageChoicePanel::kTag, IGraphicQualityChoicePanel::kTag}) {
      CPanelRegistry::Instance().Register(tag, [this, tag](CSceneBase* scene) {
        auto* panel = new FakeChoicePanel();
        panel->initWithSceneBase(scene);
        panel->autorelease();
        made[tag] = panel;
        return panel;
      });
    }
  }

  // Saves through a local manager, so the singleton is still unmade when the entry scene starts
  // and has to load the file itself.
  void SaveLanguage(uint16_t language) {
    CSettingInfoMgr settings;
    settings.Load();
    settings.settings.languageIndex = language;
    ASSERT_EQ(settings.Save(), 1);
  }

  // An entry exists only for a panel that was really created, so a count of 0 or an empty map
  // proves that a question was never asked. Reading with [] adds a null entry, which is why the
  // test counts first.
  std::map<int, FakeChoicePanel*> made;
};

TEST_F(EntrySceneTest, WithoutSettingsTheChoicesComeFirstAndOnlyTheirOkMovesOn) {
  StartEntry();  // no setting.xml
  ASSERT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
  FakeChoicePanel* language = made[ILanguageChoicePanel::kTag];
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(Entry()->getChildByTag(ILanguageChoicePanel::kTag), language);
  EXPECT_EQ(language->id, CEntryScene::kLanguageChosen);
  EXPECT_EQ(language->answerTo, Entry());
  EXPECT_NE(singleton<CDataFileMgr>::s_Instance, nullptr);  // the packaged strings
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->GetLoadResult(),
            CSettingInfoMgr::eLoad::NoFile);

  // Cancel neither closes the panel nor brings the next question.
  language->Answer(ePopupResult_Cancel);  // the scene waits on the panel
  EXPECT_EQ(Entry()->getChildByTag(ILanguageChoicePanel::kTag), language);
  EXPECT_EQ(made.count(IGraphicQualityChoicePanel::kTag), 0u);
  // OK removes the language panel and opens the quality panel in the same call, so no step is
  // needed before the checks. The language pointer is not used from here on.
  language->Answer(ePopupResult_OK);
  EXPECT_EQ(Entry()->getChildByTag(ILanguageChoicePanel::kTag), nullptr);
  FakeChoicePanel* quality = made[IGraphicQualityChoicePanel::kTag];
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(Entry()->getChildByTag(IGraphicQualityChoicePanel::kTag), quality);
  EXPECT_EQ(quality->id, CEntryScene::kQualityChosen);
  EXPECT_TRUE(quality->firstStart);

  quality->Answer(ePopupResult_Cancel);
  // The step gives a wrongly requested scene change the chance to happen before the layer is
  // checked.
  director.step();
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
  quality->Answer(ePopupResult_OK);
  director.step();
  EXPECT_EQ(RunningLayerTag(), CLogoScene::kLayerTag);
}

TEST_F(EntrySceneTest, ASavedLanguageGoesStraightToTheLogo) {
  SaveLanguage(2);
  StartEntry();
  director.step();
  EXPECT_EQ(RunningLayerTag(), CLogoScene::kLayerTag);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->settings.languageIndex, 2);
}

// Language 1 is in the file and 4 only in the running manager. Finding 1 after the restart shows
// that the old manager was dropped without saving and the file was read again.
TEST_F(EntrySceneTest, ARestartLeavesNoManagerFromBefore) {
  SaveLanguage(1);
  // A base camp with a panel open, and every manager in use.
  engine::RefPtr<RecordingSceneLayer> camp(RecordingSceneLayer::create());
  camp->addChild(CPanelPopupSimple::create(camp.get()));
  RunScene(camp.get());
  singleton<CDataFileMgr>::InstancePtr();
  singleton<CUserInfoMgr>::InstancePtr();
  singleton<CNetworkMgr>::InstancePtr();
  singleton<CTutorialMgr>::InstancePtr();
  singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex = 4;  // never loaded: not saved
  singleton<CResourceFileManager>::InstancePtr();
  singleton<CEffectGenerator>::InstancePtr();
  singleton<CTooltipMgr>::InstancePtr();
  singleton<CKelmUpdater>::InstancePtr();
  singleton<CAlramRegisterMgr>::InstancePtr();

  // The bridge gets the entry scene as a factory function, which must be set before gotoEntryScene
  // can use it.
  singleton<CRuntimeBridge>::InstancePtr()->SetEntrySceneFactory(&CEntryScene::scene);
  singleton<CRuntimeBridge>::s_Instance->gotoEntryScene();
  director.step();
  ASSERT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
  EXPECT_EQ(singleton<CNetworkMgr>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CTutorialMgr>::s_Instance, nullptr);
  // Only the two the start sequence loads are back, made afresh from the files.
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->settings.languageIndex, 1);
  EXPECT_NE(singleton<CDataFileMgr>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CUserInfoMgr>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CResourceFileManager>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CEffectGenerator>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CTooltipMgr>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CKelmUpdater>::s_Instance, nullptr);
  EXPECT_EQ(singleton<CAlramRegisterMgr>::s_Instance, nullptr);
  // The RefPtr keeps the layer alive beyond its scene, so its reports can still be read. Taking
  // down the managers must not have called back into it.
  EXPECT_TRUE(camp->reports.empty());
}

TEST_F(EntrySceneTest, BackOpensTheQuitPopupAndBackAgainClosesIt) {
  StartEntry();
  director.keypadDispatcher().dispatchBackClicked();
  auto* popup = dynamic_cast<CPanelPopupSimple*>(Entry()->getChildByTag(CPanelPopupSimple::kTag));
  ASSERT_NE(popup, nullptr);
  // The packaged texts of language 0, whatever the language.
  EXPECT_EQ(PopupTexts(popup), std::make_pair(std::string("Language 0.10"),
                                              std::string("Language 0.11")));
  EXPECT_EQ(popup->GetCallbackId(), CEntryScene::kQuitAnswered);
  // The second back key answers the open popup rather than adding another, and the step after it
  // shows that no end of the app was pending.
  director.keypadDispatcher().dispatchBackClicked();
  EXPECT_EQ(Entry()->getChildByTag(CPanelPopupSimple::kTag), nullptr);
  director.step();
  EXPECT_FALSE(director.isEnded());

  // OK on the popup ends the app.
  director.keypadDispatcher().dispatchBackClicked();
  popup = dynamic_cast<CPanelPopupSimple*>(Entry()->getChildByTag(CPanelPopupSimple::kTag));
  ASSERT_NE(popup, nullptr);
  // Clears the calls made so far, so the list compared below holds only what OK caused.
  java.ClearCalls();
  popup->OnOk(nullptr);
  director.step();
  EXPECT_TRUE(director.isEnded());
  EXPECT_EQ(java.CallLines(), std::vector<std::string>{"setApplicationKill()"});
}

}  // namespace
}  // namespace app_test
