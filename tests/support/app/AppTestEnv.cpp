/*
 * Builds the surroundings in which app tests run scenes, and takes them down again. The
 * constructor writes resource files and points the process-wide file, audio and platform objects
 * at the test's own; the destructor clears that shared state so that the next test does not
 * inherit it. Between them a test starts a scene, advances frames with step or Pump, and inspects
 * the running scene or a popup.
 */
#include "support/app/AppTestEnv.h"

#include <chrono>

#include "app/EntryScene.h"
#include "app/ManagerSingletons.h"
#include "app/StartupShell.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ChoicePanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "engine/AudioEngine.h"
#include "engine/HttpClient.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/PlatformHooks.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelPopupSimple.h"
#include "session/NetworkMgr.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace app_test {

// Reads the instance pointers directly, so asking does not create a manager. Callers depend on the
// order: index 0 is CDataFileMgr and index 9 CAlramRegisterMgr.
std::vector<bool> ManagersAlive() {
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

RecordingSceneLayer* RecordingSceneLayer::create() {
  auto* layer = new RecordingSceneLayer();
  layer->init();
  // The caller does not own the result: add it to a node or retain it before the autorelease pool
  // is drained.
  layer->autorelease();
  return layer;
}

AppTest::AppTest() {
  // The files are written before the asset root is set, so they are in place for the first lookup.
  test_support::writePackagedStrings(assets, 201);
  test_support::writeInternalUiSheet(assets);
  test_support::writeUpdaterSheet(assets);
  test_support::writeChoicePanelLayouts(assets);
  engine::FileUtils::instance().setAssetRoot(assets.path());
  engine::FileUtils::instance().setWritableRoot(writable.path());
  engine::AudioEngine::instance().reset();
  // Installs the address of a member, which is why the destructor has to install nullptr before
  // that member is destroyed.
  InstallJavaPlatform(&java);
}

AppTest::~AppTest() {
  // The managers go first, while the platform, sound and file services are still installed, and
  // pending requests are cancelled after them.
  DeleteManagerSingletons();
  engine::HttpClient::getInstance().cancelAllRequests();
  singleton<CSoundManager>::DestroyInstance();
  singleton<CRuntimeBridge>::DestroyInstance();
  singleton<CChatHelper>::DestroyInstance();
  startupShell() = StartupShell{};
  InstallBaseCampFactory(nullptr);
  CPanelRegistry::Instance().Clear();
  UninstallPlatformHooks();
  InstallJavaPlatform(nullptr);
  engine::AudioEngine::instance().reset();
  engine::FileUtils::instance().setAssetRoot("");
}

// A null layer gives an empty scene. The first scene has to be started with runWithScene, later
// ones replace it; one frame is run before returning.
void AppTest::RunScene(engine::Node* layer) {
  engine::Scene* scene = engine::Scene::create();
  if (layer) scene->addChild(layer);
  if (director.getRunningScene()) {
    director.replaceScene(scene);
  } else {
    director.runWithScene(scene);
  }
  director.step();
}

void AppTest::StartEntry() {
  if (director.getRunningScene()) {
    director.replaceScene(CEntryScene::scene());
  } else {
    director.runWithScene(CEntryScene::scene());
  }
  director.step();
}

CEntryScene* AppTest::Entry() const {
  engine::Scene* running = director.getRunningScene();
  if (!running || running->getChildrenCount() == 0) return nullptr;
  // Looks at the first child only, and gives null when that is another kind of layer.
  return dynamic_cast<CEntryScene*>(running->getChildren().front());
}

int AppTest::RunningLayerTag() const {
  engine::Scene* running = director.getRunningScene();
  if (!running || running->getChildrenCount() == 0) return -1;
  return running->getChildren().front()->getTag();
}

// Tests done before each frame and once more after the last, so maxFrames of 3 allows three steps
// and four tests, and 0 just one test.
bool AppTest::Pump(const std::function<bool()>& done, int maxFrames) {
  engine::HttpClient& client = engine::HttpClient::getInstance();
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    // Waits for the network only while a request is pending, so the limited frames are not used up
    // before a reply arrives. Each wait is given 10 seconds, so a silent server can make the whole
    // call take maxFrames times as long.
    if (client.pendingRequests() > 0) client.waitForResponse(std::chrono::seconds(10));
    director.step();
  }
  return done();
}

std::pair<std::string, std::string> AppTest::PopupTexts(engine::Node* popup) {
  engine::Node* content = popup->getChildByTag(CPanelPopupSimple::eContent);
  const auto text = [&](int tag) {
    auto* label = content ? dynamic_cast<engine::LabelTTF*>(content->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : std::string("<none>");
  };
  return {text(CPanelPopupSimple::eTitle), text(CPanelPopupSimple::eMessage)};
}

}  // namespace app_test
