/*
 * Takes the application object through launch, a second renderer init, background and foreground,
 * teardown and an update in place. The tests work through the fixture's director and recording
 * Java platform, and read the process-wide singletons to see what a step created or deleted. A
 * test that starts through AppEntry ends with Exit; others let a local AppDelegate go out of scope
 * or run the manager teardown directly. Scene changes are checked after the director has stepped.
 */
#include <algorithm>
#include <functional>

#include "AppTestEnv.h"
#include "app/AppEntry.h"
#include "app/BaseCampPanels.h"
#include "app/EntryScene.h"
#include "app/LogInSession.h"
#include "app/ManagerSingletons.h"
#include "app/StartupShell.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/AudioEngine.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/RuntimeBridge.h"
#include "session/NetworkMgr.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/StateHooks.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace app_test {
namespace {

using AppDelegateTest = AppTest;

// Takes the chat events and does nothing with them. The chat helper is handed its address, so a
// test has to withdraw it before the object goes out of scope.
class QuietChatListener : public IChatCallback {
 public:
  void OnConnectionResult(int) override {}
  void OnEnterChannelResult(int) override {}
  void OnDisconnected() override {}
};

// Compares whole recorded lines, method name and argument list together, and ignores order and
// repeats. Clear the record first, or a call from the setup can satisfy the check.
bool Called(const CRecordingJavaPlatform& java, const std::string& line) {
  const auto lines = java.CallLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether each of the ten managers exists, in teardown order.
std::vector<bool> ManagersAlive() {
  // Reads the instance pointers directly, because InstancePtr would create a missing manager and
  // so change the answer.
  return {singleton<CDataFileMgr>::s_Instance != nullptr,
          singleton<CUserInfoMgr>::s_Instance != nullptr,
          singleton<CSettingInfoMgr>::s_Instance != nullptr,
          singleton<CNetworkMgr>::s_Instance != nullptr,
          singleton<CResourceFileManager>::s_Instance != nullptr,
          singleton<CEffectGenerator>::s_Instance != nullptr,
          singleton<CTutorialMgr>::s_Instance != nullptr,
          singleton<CTooltipMgr>::s_Instance != nullptr,
          singleton<CKelmUpdater>::s_Instance != nullptr,
          singleton<CAlramRegisterMgr>::s_Instance != nullptr};
}

TEST_F(AppDelegateTest, LaunchConfiguresTheEngineInstallsTheHooksAndRunsTheEntryScene) {
  AppConfig config;
  // A loopback address keeps the updater's requests on this machine.
  config.downloadHost = "http://127.0.0.1:1";
  AppEntry::RendererInit(1920, 1200, config);
  AppDelegate* application = AppEntry::Application();
  ASSERT_NE(application, nullptr);
  // The frame keeps the surface's pixels while the design size is scaled: 1200 * 1280 / 1920 gives
  // the height of 800 checked next.
  EXPECT_EQ(director.view().getFrameSize(), engine::Size(1920, 1200));
  // Fixed width: 1280 points across, the height after the screen's aspect.
  EXPECT_EQ(director.getWinSize(), engine::Size(1280, 800));
  EXPECT_EQ(director.getContentScaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(director.getAnimationInterval(), 1.0f / 60);
  director.step();
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
  EXPECT_EQ(startupShell().updater.downloadHost, config.downloadHost);
  EXPECT_NE(startupShell().updaterShell, nullptr);
  EXPECT_NE(InstalledLogInSession(), nullptr);

  // A re-created GL context keeps the application, the scene and the state.
  engine::Scene* running = director.getRunningScene();
  // Kept to compare addresses after the second init: a manager that was deleted and made again
  // would lose the player's settings.
  CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::s_Instance;
  ASSERT_NE(settings, nullptr);
  // The size differs on purpose. The frame still reading 1920 by 1200 below shows that the second
  // call leaves the running view alone.
  AppEntry::RendererInit(640, 480, config);
  director.step();
  EXPECT_EQ(AppEntry::Application(), application);
  EXPECT_EQ(director.getRunningScene(), running);
  EXPECT_EQ(director.view().getFrameSize(), engine::Size(1920, 1200));
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance, settings);

  // The restart path of the Java side finds the entry scene.
  singleton<CRuntimeBridge>::InstancePtr()->gotoEntryScene();
  director.step();
  // The tag is the same before and after, so the changed scene pointer is what proves that a new
  // entry scene was built.
  EXPECT_NE(director.getRunningScene(), running);
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);

  AppEntry::Exit();
  EXPECT_EQ(AppEntry::Application(), nullptr);
  EXPECT_EQ(ManagersAlive(), std::vector<bool>(10, false));
  EXPECT_EQ(startupShell().updaterShell, nullptr);
  EXPECT_EQ(InstalledLogInSession(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundAndForegroundPauseEverythingAndTellOnlyASceneLayer) {
  struct Case {
    const char* name;
    bool sceneLayerFirst;
  };
  // Both rounds put the same two children into the scene and differ only in their order. The
  // second shows that a layer standing behind another node, as during a transition, is not told.
  for (const Case& c : {Case{"scene layer", true}, Case{"transition: another node first", false}}) {
    SCOPED_TRACE(c.name);
    AppDelegate application({});
    RecordingSceneLayer* layer = RecordingSceneLayer::create();
    engine::Node* plain = engine::Node::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(c.sceneLayerFirst ? static_cast<engine::Node*>(layer) : plain);
    scene->addChild(c.sceneLayerFirst ? plain : static_cast<engine::Node*>(layer));
    director.runWithScene(scene);
    director.step();
    // Music has to be playing beforehand, otherwise the Paused and Playing states below would
    // prove nothing.
    engine::AudioEngine::instance().playBackgroundMusic("sound/bgm/bgm_01.mp3", true);
    QuietChatListener listener;
    singleton<CChatHelper>::InstancePtr()->SetListener(&listener);
    // Drops the calls made during the setup, so that the lines found below come from the two
    // application callbacks.
    java.ClearCalls();

    application.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(engine::AudioEngine::instance().music().state, engine::PlayState::Paused);
    EXPECT_NE(singleton<CAlramRegisterMgr>::s_Instance, nullptr);
    EXPECT_TRUE(Called(java, "nativeCalledDisconnenct()"));
    application.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(engine::AudioEngine::instance().music().state, engine::PlayState::Playing);
    EXPECT_TRUE(Called(java, "nativeCalledReconnect()"));

    if (c.sceneLayerFirst) {
      // The exact list also fixes the order and the number of reports: one for the background,
      // then one for the foreground.
      EXPECT_EQ(layer->reports, (std::vector<unsigned long>{CB_APP_BACKGROUND, CB_APP_FOREGROUND}));
      EXPECT_EQ(layer->lastData, nullptr);
    } else {
      EXPECT_TRUE(layer->reports.empty());
    }
    // The listener is a local of this round while the helper lives on, so it must be taken back
    // before the round ends.
    singleton<CChatHelper>::s_Instance->WithdrawListener(&listener);
    // Lets go of the running scene, since the next round starts its own with runWithScene.
    director.reset();
  }
}

TEST_F(AppDelegateTest, TeardownDeletesTheManagersThatExistAndNullsEveryPointer) {
  const std::vector<std::function<void()>> makers = {
      [] { singleton<CDataFileMgr>::InstancePtr(); },
      [] { singleton<CUserInfoMgr>::InstancePtr(); },
      [] { singleton<CSettingInfoMgr>::InstancePtr(); },
      [] { singleton<CNetworkMgr>::InstancePtr(); },
      [] { singleton<CResourceFileManager>::InstancePtr(); },
      [] { singleton<CEffectGenerator>::InstancePtr(); },
      [] { singleton<CTutorialMgr>::InstancePtr(); },
      [] { singleton<CTooltipMgr>::InstancePtr(); },
      [] { singleton<CKelmUpdater>::InstancePtr(); },
      [] { singleton<CAlramRegisterMgr>::InstancePtr(); }};
  // All ten, every other one, none.
  for (size_t stride : {size_t{1}, size_t{2}, size_t{0}}) {
    SCOPED_TRACE(stride);
    {
      // The inner block ends the application's life before the managers are looked at; its
      // destructor is the teardown under test.
      AppDelegate application({});
      // Stride 2 makes the managers at 0, 2, 4, 6 and 8. Stride 0 has to be stopped by the
      // condition, because adding 0 to the index would loop forever.
      for (size_t i = 0; stride != 0 && i < makers.size(); i += stride) makers[i]();
    }
    EXPECT_EQ(ManagersAlive(), std::vector<bool>(10, false));
  }
}

TEST_F(AppDelegateTest, TeardownWithAnUpdaterRequestOutstandingCancelsIt) {
  test_support::LoopbackHttpServer server;
  // A reply that stays silent keeps the request pending for as long as the test needs it.
  server.route("/root/storage/dsif/10207.xml", {test_support::LoopbackHttpServer::Reply::Silence, 200, ""});
  startupShell().updater.downloadHost = server.url("");
  CKelmUpdater& updater = PreparedUpdater();
  updater.InitUpdater();
  updater.CheckHTTPStatus();
  // Makes sure a request is really out; without one, the count of 0 after the teardown would say
  // nothing.
  ASSERT_EQ(engine::HttpClient::getInstance().pendingRequests(), 1u);
  DeleteManagerSingletons();
  EXPECT_EQ(singleton<CKelmUpdater>::s_Instance, nullptr);
  EXPECT_EQ(engine::HttpClient::getInstance().pendingRequests(), 0u);
  director.runWithScene(engine::Scene::create());
  director.runFrames(10);  // nothing reports to the updater that went
}

TEST_F(AppDelegateTest, AnInPlaceUpdateCoversTheSceneLayerAndReportsItsEndToTheHandler) {
  AppConfig config;
  config.downloadHost = "http://127.0.0.1:1";
  AppEntry::RendererInit(1280, 720, config);
  director.step();  // the entry scene has entered (and waits for the language)
  RecordingSceneLayer* layer = RecordingSceneLayer::create();
  RunScene(layer);
  // Stops here if another layer is found, since the checks on the modal below look at this one.
  ASSERT_EQ(AppDelegate::RunningSceneLayer(), layer);
  CKelmUpdater& updater = PreparedUpdater();
  // The modal's leaving is what reports the end: without it the handler would hear nothing.
  class Handler : public ICallBackHandler {
   public:
    void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
    std::vector<unsigned long> ids;
  } handler;
  // The end is reported inside this call, so the handler's ids can be checked without stepping the
  // director.
  updater.StartUpdate(eUpdateMode_InPlace, &handler);  // nothing due: over at once
  EXPECT_EQ(handler.ids, (std::vector<unsigned long>{CB_UPDATE_COMPLETE}));
  EXPECT_EQ(layer->getChildByTag(kUpdaterModalTag), nullptr);
  AppEntry::Exit();
}

}  // namespace
}  // namespace app_test
