#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/BaseCampScene.h"
#include "app/StartupShell.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/Monitor.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/LabelProtocol.h"
#include "engine/Scene.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/TagPath.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/panels/StackLayer.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"
#include "update/KelmUpdater.h"
#include "update/UpdateSceneShell.h"

namespace test_support {

// The fixture of every panel family's tests: the synthetic game data set with the texts a case
// names, the shared popups' and the player information layouts, the base camp panels registered
// (the menus every family's panels open beside; a family registers its own in its fixture), an injected server clock at kNow and a running scene whose layer records
// its stack; the extra row's switch records its calls.
class PanelFixture : public ::testing::Test {
 protected:
  static constexpr int64_t kNow = 1'800'000'000;  // server seconds

  PanelFixture() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    writeGameDataSet(dir);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    writePopupLayouts(dir);
    writePlayerInfoLayout(dir);
    CServerClock& clock = *singleton<CServerClock>::InstancePtr();
    clock.SetDeviceClock([this] { return serverNow + 100; });
    clock.SetOffset(100);
    RegisterBaseCampPanels();
    CKitPanel::SetEtcRowSwitch([this](CSceneBase*, bool visible) { etcRow.push_back(visible); });
    engine::Scene* scene = engine::Scene::create();
    layer = StackLayer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step(0);
  }
  ~PanelFixture() override {
    CKitPanel::SetEtcRowSwitch(nullptr);
    CPanelRegistry::Instance().Clear();
    engine::Director::instance().reset();
    Drop<CNetworkMgr>();
    Drop<CUserInfoMgr>();
    Drop<CServerClock>();
    Drop<CSettingInfoMgr>();
    Drop<CResourceFileManager>();
    Drop<CDataFileMgr>();
  }

  template <class T>
  static void Drop() {
    singleton<T>::DestroyInstance();
  }

  // Sets the UI (kind "ui") or system ("system") texts of these ids, replacing those loaded;
  // the other ids keep the texts set before or the data set's. A load keeps an id's first
  // entry, so the table is emptied and loaded anew: the texts set first, then the data set's
  // file as it was before any was set.
  void SetTexts(const char* kind, const TextsById& list) {
    std::map<int, std::string>& set = textsSet_[kind];
    for (const auto& [id, text] : list) set[id] = text;
    const std::string file = "string/" + std::string(kind) + ".xml";
    const std::string original = file + ".dataset";
    std::error_code error;  // a failed copy shows as a failed load below
    std::filesystem::copy_file(dir.path() + "/" + file, dir.path() + "/" + original,
                               std::filesystem::copy_options::skip_existing, error);
    EXPECT_EQ(writeTexts(dir, kind, TextsById(set.begin(), set.end())), file);
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    data.GetDataFileLoader().GetStringDeposit().Clear(std::string(kind) == "ui" ? eXmlString_UI
                                                                                : eXmlString_System);
    EXPECT_NE(data.LoadStringFile(file.c_str(), true), 0);
    EXPECT_NE(data.LoadStringFile(original.c_str(), true), 0);
  }

  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

  // The text of the label at the path, "(none)" without one.
  static std::string Text(engine::Node* root, std::initializer_list<int> path) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
    return label ? label->getString() : "(none)";
  }

  // The text (label 103) of the generic popup's shown style, "(none)" without a popup.
  std::string PopupText() const {
    engine::Node* popup = layer->getChildByTag(400047);
    if (popup == nullptr) return "(none)";
    for (engine::Node* style : popup->getChildren()) {
      if (style->isVisible() && style->getChildByTag(103)) return Text(style, {103});
    }
    return "(no style)";
  }
  void ClosePopup() {
    if (engine::Node* popup = layer->getChildByTag(400047)) popup->removeFromParent();
  }

  // Frames of no time while the network's real time passes (a real session against a mock
  // server), until done holds; false when it does not within a generous bound.
  static bool Settle(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Director::instance().step(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The base camp scene made and running in place of the fixture's layer (which it frees):
  // every block loaded, no tutorial and no event banner due; it makes its menus through the
  // registry. The Java part is recorded until the scene ends.
  struct RunningBaseCamp {
    RunningBaseCamp() {
      InstallJavaPlatform(&java);
      for (int block = 0; block < eNeedsLoad_Count; ++block) User().SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
      User().tutorial.States[0] = 1;
      User().eventBanner = false;
      scene = CBaseCampScene::scene();
      engine::Director::instance().replaceScene(scene);
      engine::Director::instance().step(0);
      camp = dynamic_cast<CBaseCampScene*>(scene->getChildByTag(CBaseCampScene::kTag));
    }
    ~RunningBaseCamp() {
      engine::Director::instance().reset();
      Drop<CRuntimeBridge>();
      Drop<CSoundManager>();
      InstallJavaPlatform(nullptr);
    }
    RunningBaseCamp(const RunningBaseCamp&) = delete;
    RunningBaseCamp& operator=(const RunningBaseCamp&) = delete;

    CRecordingJavaPlatform java;
    engine::Scene* scene = nullptr;
    CBaseCampScene* camp = nullptr;
  };

  // The opt-in of the tests that fetch unit art in place: a loopback update server serving the
  // files (path, bytes) under a file list with their CRC-32, each folder with its record as the
  // development servers list them; the updater wired to it as the client wires it (its download
  // host, the update screens whose in-place modal 400067 reports CB_UPDATE_COMPLETE when it
  // leaves) and taken through the check the logo scene runs (probe, server list, file list,
  // comparison); and the packaged files of its in-place screens (the loading icon's sheet, the
  // failure popup's sheet and language texts, loaded). The content is the Korean high-quality
  // folder, which the settings then name. Undone when it goes: requests cancelled, the updater,
  // the wiring and the asset folder dropped.
  struct UpdateServer {
    using Files = std::vector<std::pair<std::string, std::string>>;
    static constexpr unsigned kLanguage = 1, kQuality = 0;
    static constexpr unsigned kPackagedTexts = 201;  // the failure popup's 100, 200 and 201

    explicit UpdateServer(const Files& files) {
      auto& settings = singleton<CSettingInfoMgr>::InstancePtr()->settings;
      settings.languageIndex = kLanguage;
      settings.graphicQualityIndex = kQuality;
      writePackagedStrings(assets, kPackagedTexts);
      writeInternalUiSheet(assets);
      writeUpdaterSheet(assets);
      engine::FileUtils::instance().setAssetRoot(assets.path());
      singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();
      UpdateContent content;
      content.content = Content();
      content.files = files;
      content.folders = recordFolders(files);
      writeUpdateServerFolder(served, CKelmUpdater::kClientVersion, http.url("/update/"), content);
      http.serveFolder(served.path());
      StartupShell& shell = startupShell();
      shell.updater.downloadHost = http.url("");
      shell.updaterShell = &screens;
      CKelmUpdater& updater = PreparedUpdater();
      updater.InitUpdater();
      updater.CheckHTTPStatus();
      checked = Settle([&] { return updater.IsHTTPReady(); });
      if (!checked) return;
      updater.ReadyToUpdater();
      checked = Settle([&] { return updater.GetUpdateStatus() != CKelmUpdater::eStatus_Unknown; }) &&
                updater.GetUpdateStatus() == CKelmUpdater::eStatus_Updatable;
    }
    ~UpdateServer() {
      engine::HttpClient::getInstance().cancelAllRequests();
      startupShell() = StartupShell{};
      Drop<CKelmUpdater>();
      engine::FileUtils::instance().setAssetRoot("");
    }
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // The served folder below the server's root: "update/kor/high".
    static std::string Content() {
      return std::string("update/") + CKelmUpdater::LanguageFolder(kLanguage) + "/" +
             CKelmUpdater::QualityFolder(kQuality);
    }
    // The request path of a listed file.
    static std::string PathOf(const std::string& filepath) { return "/" + Content() + "/root/" + filepath; }

    TempDir assets;
    TempDir served;
    LoopbackHttpServer http;
    CUpdateSceneShell screens{WithAppUpdateScreens({})};
    bool checked = false;  // the check ran through: both lists read and compared
  };

  EngineSandbox sandbox;
  TempDir dir;
  StackLayer* layer = nullptr;
  std::vector<bool> etcRow;
  int64_t serverNow = kNow;  // the injected server clock

 private:
  std::map<std::string, std::map<int, std::string>> textsSet_;  // by kind
};

}  // namespace test_support
