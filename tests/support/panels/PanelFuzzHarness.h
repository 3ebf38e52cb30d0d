#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/NodeDump.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/panels/StackLayer.h"
#include "system/PlatformLog.h"
#include "system/FileUtils.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace test_support {

// Reads little-endian values from a fuzz input; past its end everything reads 0.
class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class T>
  T Next() {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(at_ < size_ ? data_[at_++] : 0) << (8 * i);
    return static_cast<T>(value);
  }
  bool Bit() { return Next<uint8_t>() & 1; }
  void Fill(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(Next<uint8_t>());
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// What a panel family's fuzz target needs besides the shared popups: the data set's shape, its
// layout files and its panels' registration.
struct PanelFuzzSetup {
  GameDataSetShape shape;
  std::function<void(const TempDir& writable)> writeLayouts;
  std::function<void()> registerPanels;
};

// The one libFuzzer harness of the panel families. Made once per process (a function-local
// static of the target): the data set and the layouts are written and the data loaded, the
// panels registered, the session made with its network client. Each input then starts from the
// engine's start-up state with a fresh running scene and layer, a fresh player state and the
// server clock at kNow, and leaves nothing behind but the files and the loaded data: the
// session's lock is released, the engine reset (tree, actions, timers, caches, clock, sound
// records), every manager the panels reach dropped and the log lines it wrote discarded.
//
// In a test program it lives inside one test (the seed corpus test): other fixtures reset the
// same process-wide managers between tests.
class PanelFuzzHarness {
 public:
  static constexpr int64_t kNow = 1'800'000'000;  // server seconds
  // Opens and presses panels on the layer from the input's bytes.
  using Body = std::function<void(CSceneBase* layer, FuzzBytes& in)>;

  explicit PanelFuzzHarness(const PanelFuzzSetup& setup) {
    Reset();
    engine::FileUtils::instance().setWritableRoot(dir_.path());
    writeGameDataSet(dir_, setup.shape);
    singleton<CDataFileMgr>::DestroyInstance();
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    if (setup.writeLayouts) setup.writeLayouts(dir_);
    CPanelRegistry::Instance().Clear();
    if (setup.registerPanels) setup.registerPanels();
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
  }
  PanelFuzzHarness(const PanelFuzzHarness&) = delete;
  PanelFuzzHarness& operator=(const PanelFuzzHarness&) = delete;

  // One input: returns the node tree of the running scene as the body left it.
  std::string Run(const uint8_t* data, size_t size, const Body& body) {
    engine::Scene* scene = engine::Scene::create();
    StackLayer* layer = StackLayer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step(0);
    CServerClock& clock = *singleton<CServerClock>::InstancePtr();
    clock.SetDeviceClock([] { return kNow; });
    clock.SetOffset(0);
    FuzzBytes in(data, size);
    body(layer, in);
    std::string tree = engine::dumpNodeTree(*scene);
    Reset();
    log_.clear();
    return tree;
  }

  const TempDir& Dir() const { return dir_; }

 private:
  static void Reset() {
    // Panel requests take the lock one at a time; none is queued behind it.
    CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
    for (int i = 0; i < 4 && session.IsLock(); ++i) session.UnLock();
    engine::Director::instance().reset();
    engine::AudioEngine::instance().reset();
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CServerClock>::DestroyInstance();
    singleton<CSettingInfoMgr>::DestroyInstance();
    singleton<CEventInfoMgr>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
    singleton<CSoundManager>::DestroyInstance();
    singleton<CRuntimeBridge>::DestroyInstance();
    singleton<CTutorialMgr>::DestroyInstance();
    singleton<CKelmUpdater>::DestroyInstance();
    singleton<CChatHelper>::DestroyInstance();
  }

  TempDir dir_;
  // The panels' log lines, kept from standard error (writing them costs more than the input)
  // and dropped after each input.
  engine::LogCapture log_;
};

}  // namespace test_support
