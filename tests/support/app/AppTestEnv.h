#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "platform/RecordingJavaPlatform.h"
#include "support/EngineSandbox.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

class CEntryScene;

namespace engine {
class Scene;
}

namespace app_test {

// A scene layer that notes every report it gets as "<id>" and keeps the data pointer of the
// last one.
class RecordingSceneLayer : public CSceneBase {
 public:
  static RecordingSceneLayer* create();
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void CallbackMethod(unsigned long id, void* data) override {
    reports.push_back(id);
    lastData = data;
  }
  std::vector<unsigned long> reports;
  void* lastData = reinterpret_cast<void*>(1);
};

// Whether each of the ten managers exists, in teardown order.
std::vector<bool> ManagersAlive();

// A clean engine; a writable folder and an asset folder with the packaged strings (texts 1 to
// 201 of every language: "Language <language>.<id>"), the internal popup sheet, the updater
// sheet and the choice panels' layouts; the recording Java part. Every manager, the panel registry, the shell's hooks and the
// start-up settings are dropped afterwards.
class AppTest : public testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  // A running plain scene whose first child is `layer` (none when null), after one frame.
  void RunScene(engine::Node* layer);
  // The layer tag of the running scene's first child, or -1.
  int RunningLayerTag() const;
  // A new entry scene in place of the running one (or first), after one frame.
  void StartEntry();
  // The running scene's entry layer, or null.
  CEntryScene* Entry() const;
  // Steps frames, waiting for HTTP transfers between them, until done holds; false when it
  // does not within maxFrames.
  bool Pump(const std::function<bool()>& done, int maxFrames = 1200);
  // The texts of a simple popup: title and message.
  static std::pair<std::string, std::string> PopupTexts(engine::Node* popup);

  engine::LogCapture quiet;
  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
  test_support::TempDir writable;
  test_support::TempDir assets;
  CRecordingJavaPlatform java;
};

}  // namespace app_test
