/*
 * Gives the application tests a closed environment: temporary asset and writable folders, a
 * recording Java platform, and helpers that run scenes and read popups. The constructor writes the
 * packaged files and points the engine at them; the destructor deletes the singletons and resets
 * the shared engine state, so that one test's state does not reach the next. In between, a test
 * puts a layer on show with RunScene and waits for network results with Pump.
 */
#include "AppTestEnv.h"

#include <chrono>

#include "app/ManagerSingletons.h"
#include "app/StartupShell.h"
#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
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
#include "system/FileUtils.h"

namespace app_test {
namespace {

// Deleting a null instance does nothing, so a singleton that was not made needs no check. Nulling
// the pointer lets the next InstancePtr start afresh.
template <class T>
void Drop() {
  delete singleton<T>::s_Instance;
  singleton<T>::s_Instance = nullptr;
}

void WriteUpdaterSheet(const test_support::TempDir& assets) {
  std::vector<test_support::SheetFrameEntry> frames;
  float x = 0;
  for (const char* name : {"updater_updater_bg.png", "updater_updater_title.png",
                           "updater_updater_touch_bg.png", "updater_updater_loading_text.png"}) {
    // The frames stand side by side at x 0, 40, 80 and 120, so they end at 160 and fit the sheet
    // of 256 by 32.
    frames.push_back({name, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
    x += 40;
  }
  assets.write("updater/updater.plist",
               test_support::spriteSheetPlist("updater.png", engine::Size(256, 32), frames));
  assets.write("updater/updater.png", test_support::pngHeaderBytes(256, 32));
}

}  // namespace

// The layer is autoreleased: add it to a scene before the pool is drained, or it is gone.
RecordingSceneLayer* RecordingSceneLayer::create() {
  auto* layer = new RecordingSceneLayer();
  layer->init();
  layer->autorelease();
  return layer;
}

AppTest::AppTest() {
  test_support::writePackagedStrings(assets, 201);
  test_support::writeInternalUiSheet(assets);
  WriteUpdaterSheet(assets);
  engine::FileUtils::instance().setAssetRoot(assets.path());
  engine::FileUtils::instance().setWritableRoot(writable.path());
  engine::AudioEngine::instance().reset();
  InstallJavaPlatform(&java);
}

AppTest::~AppTest() {
  DeleteManagerSingletons();
  engine::HttpClient::getInstance().cancelAllRequests();
  // These go while the Java platform is still installed. It is uninstalled further down, before
  // the fixture's own member is destroyed.
  Drop<CSoundManager>();
  Drop<CRuntimeBridge>();
  Drop<CChatHelper>();
  managerTeardownHooks() = ManagerTeardownHooks{};
  startupShell() = StartupShell{};
  CPanelRegistry::Instance().Clear();
  UninstallPlatformHooks();
  InstallJavaPlatform(nullptr);
  engine::AudioEngine::instance().reset();
  engine::FileUtils::instance().setAssetRoot("");
}

void AppTest::RunScene(engine::Node* layer) {
  engine::Scene* scene = engine::Scene::create();
  if (layer) scene->addChild(layer);
  // The director needs runWithScene for its first scene and replaceScene afterwards; the step then
  // brings the new scene in.
  if (director.getRunningScene()) {
    director.replaceScene(scene);
  } else {
    director.runWithScene(scene);
  }
  director.step();
}

int AppTest::RunningLayerTag() const {
  engine::Scene* running = director.getRunningScene();
  // Looks at the first child alone; -1 stands for no scene as well as for an empty one.
  if (!running || running->getChildrenCount() == 0) return -1;
  return running->getChildren().front()->getTag();
}

bool AppTest::Pump(const std::function<bool()>& done, int maxFrames) {
  engine::HttpClient& client = engine::HttpClient::getInstance();
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    // Waits for a response only while one is pending, so frames without requests pass at once.
    if (client.pendingRequests() > 0) client.waitForResponse(std::chrono::seconds(10));
    director.step();
  }
  // Asks once more, so that a condition met by the last frame still counts.
  return done();
}

std::pair<std::string, std::string> AppTest::PopupTexts(engine::Node* popup) {
  engine::Node* content = popup->getChildByTag(CPanelPopupSimple::eContent);
  const auto text = [&](int tag) {
    auto* label = content ? dynamic_cast<engine::LabelTTF*>(content->getChildByTag(tag)) : nullptr;
    // Tells a missing label from one whose text is empty.
    return label ? label->getString() : std::string("<none>");
  };
  return {text(CPanelPopupSimple::eTitle), text(CPanelPopupSimple::eMessage)};
}

}  // namespace app_test
