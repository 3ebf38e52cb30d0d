#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/PlatformLog.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "support/EngineSandbox.h"
#include "ui/TutorialState.h"
#include "ui/UISound.h"

namespace ui_test {

using Log = std::vector<std::string>;

// A clean engine with a running scene, the UI sounds recorded as "ui:<n>" in `log`, and the
// engine's log lines captured. The window is the engine's 1280 × 720 at 160 dpi and scale 1,
// so 0.09375 inch is 15 points.
class UiFixture {
 public:
  UiFixture() {
    SetUISoundHook([this](unsigned char n) { log.push_back("ui:" + std::to_string(n)); });
    SetTutorialRunning(false);
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step();
  }
  ~UiFixture() {
    SetUISoundHook(nullptr);
    SetTutorialRunning(false);
  }
  UiFixture(const UiFixture&) = delete;
  UiFixture& operator=(const UiFixture&) = delete;

  engine::TouchDispatcher& touches() { return director.touchDispatcher(); }
  // One finger down at `from`, moved through `path` (a frame between moves), and lifted at the
  // last point.
  void drag(int id, engine::Vec2 from, const std::vector<engine::Vec2>& path) {
    touches().touchBegan(id, from);
    engine::Vec2 at = from;
    for (const engine::Vec2& p : path) {
      director.step();
      touches().touchMoved(id, p);
      at = p;
    }
    touches().touchEnded(id, at);
  }

  test_support::EngineSandbox sandbox;
  engine::LogCapture quiet;
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
  Log log;
};

}  // namespace ui_test
