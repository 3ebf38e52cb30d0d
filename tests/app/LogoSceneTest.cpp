/*
 * Runs the logo scene against a loopback update server and checks which way it leaves: to the
 * login, into the update scene, or to a popup whose OK button ends the application. Each test sets
 * its routes and settings first, calls StartLogo, then pumps the director until the expected state
 * shows. The updater and the settings are singletons and the writable folder is on disk, so tests
 * that loop over cases clear up between them by hand.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "UpdateServerFixture.h"
#include "app/LogInScene.h"
#include "app/LogoScene.h"
#include "app/StartupShell.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "platform/popups/PanelPopupSimple.h"
#include "state/SettingInfoMgr.h"
#include "update/KelmUpdater.h"
#include "update/UpdateScene.h"
#include "update/UpdateSceneShell.h"

namespace app_test {
namespace {

// The logo scene on the real updater and update screens against a loopback update server.
class LogoSceneTest : public UpdateServerTest {
 protected:
  // Null as soon as another scene runs, since the layer is looked up by tag in the running scene.
  // Callers may dereference it unchecked only while the logo scene is in front.
  CLogoScene* Logo() const {
    engine::Scene* running = director.getRunningScene();
    return running ? dynamic_cast<CLogoScene*>(running->getChildByTag(CLogoScene::kLayerTag))
                   : nullptr;
  }
  // The one step lets the scene begin its work, so routes and settings must be in place before
  // this call.
  void StartLogo() {
    director.runWithScene(CLogoScene::scene());
    director.step();
  }
  CKelmUpdater& Updater() const { return *singleton<CKelmUpdater>::s_Instance; }
  bool AtLogIn() const { return RunningLayerTag() == CLogInScene::kLayerTag; }
  bool UpdateSceneRuns() const { return CUpdateSceneShell::RunningUpdateScene() != nullptr; }
};

TEST_F(LogoSceneTest, NothingDueGoesStraightToTheLogin) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    bool useUpdater = true;
  };
  const std::vector<Case> cases = {
      {"an empty list", {}},
      {"due only in a unit folder not fetched at start", {{"unit/unit_00001/u.png", "art"}}},
      {"the updater switched off", {{"data/d.dat", "data"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startupShell().useUpdater = c.useUpdater;
    ServeServerList("10207");
    ServeFiles(c.files);
    // The request log covers the whole test, so each case counts its own fetches as a difference.
    // With the updater off the count does not move and the difference is 0.
    const size_t listsBefore = Requests("/update/kor/high/tarvesh.clf");
    StartLogo();
    EXPECT_EQ(Logo()->GetStep(), 3);  // the loading screen is up, the probe out
    EXPECT_NE(Logo()->getChildByTag(1001), nullptr);
    ASSERT_TRUE(Pump([&] { return AtLogIn(); }));
    director.step();
    EXPECT_FALSE(UpdateSceneRuns());
    EXPECT_EQ(RunningLayerTag(), CLogInScene::kLayerTag);
    EXPECT_EQ(ReadWritable("unit/unit_00001/u.png"), "");
    EXPECT_EQ(ReadWritable("data/d.dat"), "");
    EXPECT_EQ(Requests("/update/kor/high/tarvesh.clf") - listsBefore, c.useUpdater ? 1u : 0u);
    director.reset();
  }
}

TEST_F(LogoSceneTest, DueFilesRunTheUpdateSceneInTheModeOfTheWorldViewSetting) {
  struct Case {
    bool worldView;
    eUpdateMode mode;
  };
  for (const Case& c : {Case{false, eUpdateMode_Startup}, Case{true, eUpdateMode_Presentation}}) {
    SCOPED_TRACE(c.worldView);
    singleton<CSettingInfoMgr>::s_Instance->settings.playWorldViewScenario = c.worldView;
    ServeServerList("10207");
    ServeFiles({{"data/d.dat", "data"}, {"unit/unit_00051/u.png", "art"}});
    StartLogo();
    ASSERT_TRUE(Pump([&] { return UpdateSceneRuns(); }));
    EXPECT_EQ(Updater().GetUpdateMode(), c.mode);
    EXPECT_EQ(Updater().GetDownloadCount(), 2);
    // Only the start-up mode is followed to its end. The presentation case is left while its
    // update scene still runs, which is why AtLogIn must be false for it below.
    if (c.mode == eUpdateMode_Startup) {
      // The update scene pops when it is done; the logo scene then goes on to the login.
      ASSERT_TRUE(Pump([&] { return AtLogIn(); }));
      director.step();
      EXPECT_EQ(RunningLayerTag(), CLogInScene::kLayerTag);
      EXPECT_EQ(ReadWritable("data/d.dat"), "data");
      EXPECT_EQ(ReadWritable("unit/unit_00051/u.png"), "art");
    }
    EXPECT_EQ(AtLogIn(), c.mode == eUpdateMode_Startup);
    // Downloads may still be under way in the presentation case, so they are cancelled before the
    // scenes go and the folder is emptied. The next case then finds two files due again.
    engine::HttpClient::getInstance().cancelAllRequests();
    director.reset();
    for (const auto& entry : std::filesystem::directory_iterator(writable.path()))
      std::filesystem::remove_all(entry.path());
  }
}

TEST_F(LogoSceneTest, ANewerAppOnTheServerLeadsToTheAppUpdatePopup) {
  ServeServerList("10207");
  // The header of the file list says 10208, one above the 10207 of the server list.
  ServeFiles({{"data/d.dat", "data"}}, 10208);
  // Without a data manager the popup makes one with the packaged strings.
  singleton<CDataFileMgr>::DestroyInstance();
  StartLogo();
  CPanelPopupSimple* popup = nullptr;
  ASSERT_TRUE(Pump([&] {
    popup = dynamic_cast<CPanelPopupSimple*>(Logo()->getChildByTag(CPanelPopupSimple::kTag));
    return popup != nullptr;
  }));
  EXPECT_EQ(Updater().GetUpdateStatus(), CKelmUpdater::eStatus_NewAppRequired);
  EXPECT_EQ(PopupTexts(popup), std::make_pair(std::string(""), std::string("Language 1.2")));
  EXPECT_FALSE(Logo()->isScheduled(&CLogoScene::CheckUpdateReady));
  // Calls recorded during start-up are dropped, so the exact comparison below covers the OK press
  // alone: update request first, kill second.
  java.ClearCalls();
  popup->OnOk(nullptr);
  director.step();
  EXPECT_TRUE(director.isEnded());
  EXPECT_EQ(java.CallLines(), (std::vector<std::string>{"ClientApkUpdate()", "setApplicationKill()"}));
  EXPECT_FALSE(AtLogIn());
  EXPECT_EQ(ReadWritable("data/d.dat"), "");
}

TEST_F(LogoSceneTest, ReadinessNeedsTheProbesOwnAnswerAndTheProbeRepeatsEveryFiveSeconds) {
  // The first probe gets no answer at all; the second gets the document.
  ServeServerList("10207");
  const LoopbackHttpServer::Route list{LoopbackHttpServer::Reply::Body, 200,
                                       test_support::serverListDocument(
                                           "10207", server.url("/update/"), {})};
  // The answers go out in the order of the requests: the first probe meets silence and runs into
  // the fixture's 300 ms timeout, the second gets the list.
  server.routeInTurn(kServerListPath, {{LoopbackHttpServer::Reply::Silence, 200, ""}, list});
  ServeFiles({});
  StartLogo();
  const double started = director.getTotalTime();
  ASSERT_TRUE(Pump([&] { return Requests(kServerListPath) >= 2; }));
  // The clock was read after the first step, when the first probe was already out, so the measured
  // gap can fall a little short of the full interval. Half a second is allowed for that.
  EXPECT_GE(director.getTotalTime() - started, CLogoScene::kProbeRepeatSeconds - 0.5);
  EXPECT_EQ(Logo()->GetStep(), 3);  // not ready before the second probe's answer
  ASSERT_TRUE(Pump([&] { return AtLogIn(); }));
}

TEST_F(LogoSceneTest, AStoppedUpdaterShowsTheConnectionPopupAndTheLogoStopsPolling) {
  struct Case {
    const char* name;
    const char* versionText;
    bool fileListServed;
  };
  // The first case fails on the version text, 10208 under a path for 10207. The second gets past
  // that and fails later, because its server has no route for the file list.
  for (const Case& c : {Case{"refused server list", "10208", true},
                        Case{"unreadable server file list", "10207", false}}) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer hostile;
    startupShell().updater.downloadHost = hostile.url("");
    hostile.route(kServerListPath, {LoopbackHttpServer::Reply::Body, 200,
                                    test_support::serverListDocument(
                                        c.versionText, hostile.url("/update/"), {})});
    if (c.fileListServed) {
      hostile.route("/update/kor/high/tarvesh.clf",
                    {LoopbackHttpServer::Reply::Body, 200,
                     test_support::fileListDocument(10207, kFolders, {})});
    }
    StartLogo();
    CPanelPopupSimple* popup = nullptr;
    // Here the popup hangs on the running scene itself, not on the logo layer as the application
    // update popup does.
    ASSERT_TRUE(Pump([&] {
      popup = dynamic_cast<CPanelPopupSimple*>(
          director.getRunningScene()->getChildByTag(CPanelPopupSimple::kTag));
      return popup != nullptr;
    }));
    EXPECT_TRUE(Updater().IsStopped());
    EXPECT_EQ(PopupTexts(popup), std::make_pair(std::string("Language 1.100"),
                                                std::string("Language 1.200")));
    director.runFor(2);
    EXPECT_FALSE(Logo()->isScheduled(&CLogoScene::CheckUpdateReady));
    EXPECT_FALSE(Logo()->isScheduled(&CLogoScene::CheckHTTPReady));
    popup->OnOk(nullptr);
    director.step();
    EXPECT_TRUE(director.isEnded());
    EXPECT_FALSE(AtLogIn());
    // This iteration's server is destroyed at the closing brace, so no request may outlive this
    // point.
    engine::HttpClient::getInstance().cancelAllRequests();
    director.reset();
  }
}

}  // namespace
}  // namespace app_test
