#include "support/app/AppTestEnv.h"
#include "app/BaseCampPanels.h"
#include "app/EntryScene.h"
#include "app/LogInSession.h"
#include "app/StartupShell.h"
#include "client/AppEntry.h"
#include "data/Singleton.h"
#include "engine/Scene.h"
#include "platform/RuntimeBridge.h"
#include "state/SettingInfoMgr.h"
#include "state/StateHooks.h"
#include "update/KelmUpdater.h"

namespace app_test {
namespace {

using RendererEntryTest = AppTest;

TEST_F(RendererEntryTest, LaunchWiresTheClientConfiguresTheEngineAndRunsTheEntryScene) {
  ClientWiring wiring;
  wiring.downloadHost = "http://127.0.0.1:1";
  wiring.javaPlatform = &java;
  AppEntry::RendererInit(1920, 1200, wiring);
  AppDelegate* application = AppEntry::Application();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(director.view().getFrameSize(), engine::Size(1920, 1200));
  // Fixed width: 1280 points across, the height after the screen's aspect.
  EXPECT_EQ(director.getWinSize(), engine::Size(1280, 800));
  EXPECT_EQ(director.getContentScaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(director.getAnimationInterval(), 1.0f / 60);
  director.step();
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
  EXPECT_EQ(startupShell().updater.downloadHost, wiring.downloadHost);
  EXPECT_NE(startupShell().updaterShell, nullptr);
  EXPECT_NE(InstalledLogInSession(), nullptr);

  // A re-created GL context keeps the application, the scene and the state.
  engine::Scene* running = director.getRunningScene();
  CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::s_Instance;
  ASSERT_NE(settings, nullptr);
  AppEntry::RendererInit(640, 480, wiring);
  director.step();
  EXPECT_EQ(AppEntry::Application(), application);
  EXPECT_EQ(director.getRunningScene(), running);
  EXPECT_EQ(director.view().getFrameSize(), engine::Size(1920, 1200));
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance, settings);

  // The restart path of the Java side finds the entry scene.
  singleton<CRuntimeBridge>::InstancePtr()->gotoEntryScene();
  director.step();
  EXPECT_NE(director.getRunningScene(), running);
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);

  AppEntry::Exit();
  EXPECT_EQ(AppEntry::Application(), nullptr);
  EXPECT_EQ(ManagersAlive(), std::vector<bool>(10, false));
  EXPECT_EQ(startupShell().updaterShell, nullptr);
  EXPECT_EQ(InstalledLogInSession(), nullptr);
}

TEST_F(RendererEntryTest, AnInPlaceUpdateCoversTheSceneLayerAndReportsItsEndToTheHandler) {
  ClientWiring wiring;
  wiring.downloadHost = "http://127.0.0.1:1";
  wiring.javaPlatform = &java;
  AppEntry::RendererInit(1280, 720, wiring);
  director.step();  // the entry scene has entered (and waits for the language)
  RecordingSceneLayer* layer = RecordingSceneLayer::create();
  RunScene(layer);
  ASSERT_EQ(AppDelegate::RunningSceneLayer(), layer);
  CKelmUpdater& updater = PreparedUpdater();
  // The modal's leaving is what reports the end: without it the handler would hear nothing.
  class Handler : public ICallBackHandler {
   public:
    void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
    std::vector<unsigned long> ids;
  } handler;
  updater.StartUpdate(eUpdateMode_InPlace, &handler);  // nothing due: over at once
  EXPECT_EQ(handler.ids, (std::vector<unsigned long>{CB_UPDATE_COMPLETE}));
  EXPECT_EQ(layer->getChildByTag(kUpdaterModalTag), nullptr);
  AppEntry::Exit();
}

}  // namespace
}  // namespace app_test
