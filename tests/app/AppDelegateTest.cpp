#include <algorithm>
#include <functional>

#include "support/app/AppTestEnv.h"
#include "app/AppDelegate.h"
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
#include "session/NetworkMgr.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace app_test {
namespace {

using AppDelegateTest = AppTest;

class QuietChatListener : public IChatCallback {
 public:
  void OnConnectionResult(int) override {}
  void OnEnterChannelResult(int) override {}
  void OnDisconnected() override {}
};

bool Called(const CRecordingJavaPlatform& java, const std::string& line) {
  const auto lines = java.CallLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(AppDelegateTest, BackgroundAndForegroundPauseEverythingAndTellOnlyASceneLayer) {
  struct Case {
    const char* name;
    bool sceneLayerFirst;
  };
  for (const Case& c : {Case{"scene layer", true}, Case{"transition: another node first", false}}) {
    SCOPED_TRACE(c.name);
    AppDelegate application;
    RecordingSceneLayer* layer = RecordingSceneLayer::create();
    engine::Node* plain = engine::Node::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(c.sceneLayerFirst ? static_cast<engine::Node*>(layer) : plain);
    scene->addChild(c.sceneLayerFirst ? plain : static_cast<engine::Node*>(layer));
    director.runWithScene(scene);
    director.step();
    engine::AudioEngine::instance().playBackgroundMusic("sound/bgm/bgm_01.mp3", true);
    QuietChatListener listener;
    singleton<CChatHelper>::InstancePtr()->SetListener(&listener);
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
      EXPECT_EQ(layer->reports, (std::vector<unsigned long>{CB_APP_BACKGROUND, CB_APP_FOREGROUND}));
      EXPECT_EQ(layer->lastData, nullptr);
    } else {
      EXPECT_TRUE(layer->reports.empty());
    }
    singleton<CChatHelper>::s_Instance->WithdrawListener(&listener);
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
      AppDelegate application;
      for (size_t i = 0; stride != 0 && i < makers.size(); i += stride) makers[i]();
    }
    EXPECT_EQ(ManagersAlive(), std::vector<bool>(10, false));
  }
}

TEST_F(AppDelegateTest, TeardownWithAnUpdaterRequestOutstandingCancelsIt) {
  test_support::LoopbackHttpServer server;
  server.route("/root/storage/dsif/10207.xml", {test_support::LoopbackHttpServer::Reply::Silence, 200, ""});
  startupShell().updater.downloadHost = server.url("");
  CKelmUpdater& updater = PreparedUpdater();
  updater.InitUpdater();
  updater.CheckHTTPStatus();
  ASSERT_EQ(engine::HttpClient::getInstance().pendingRequests(), 1u);
  DeleteManagerSingletons();
  EXPECT_EQ(singleton<CKelmUpdater>::s_Instance, nullptr);
  EXPECT_EQ(engine::HttpClient::getInstance().pendingRequests(), 0u);
  director.runWithScene(engine::Scene::create());
  director.runFrames(10);  // nothing reports to the updater that went
}

}  // namespace
}  // namespace app_test
