#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MenuHandler.h"
#include "system/PlatformLog.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "devserver/EngineFiles.h"
#include "state/TutorialHook.h"
#include "support/EngineSandbox.h"
#include "support/HandlerTarget.h"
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
    RegisterTutorialEngine(nullptr);
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step();
  }
  ~UiFixture() {
    SetUISoundHook(nullptr);
    RegisterTutorialEngine(nullptr);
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

using test_support::HandlerTarget;

// Claims every touch that the layers above it let through (priority 10) and notes "behind".
class Catcher : public engine::Layer {
 public:
  static Catcher* create(Log* log) {
    auto* catcher = new Catcher;
    catcher->log_ = log;
    catcher->setTouchPriority(10);
    catcher->setTouchEnabled(true);
    return engine::finishCreate(catcher, catcher->init());
  }
  bool ccTouchBegan(engine::Touch*, engine::Event*) override {
    log_->push_back("behind");
    return true;
  }

 private:
  Log* log_ = nullptr;
};

// Caches a frame of the given size, cut from one shared placeholder texture.
inline void addFrame(const std::string& name, engine::Size size) {
  const std::string png = test_support::pngHeaderBytes(1024, 1024);
  engine::Texture2D* texture = engine::TextureCache::instance().addImageData(
      "ui-test-frames", std::vector<uint8_t>(png.begin(), png.end()));
  engine::SpriteFrameCache::instance().addSpriteFrame(
      engine::SpriteFrame::create(texture, engine::Rect(0, 0, size.width, size.height)), name);
}

// Notes "<id>" for every report, and whether its data was the expected reporter; can run code
// inside the report.
class RecordingHandler : public ICallBackHandler {
 public:
  explicit RecordingHandler(Log* log) : log_(log) {}
  void CallbackMethod(unsigned long id, void* data) override {
    log_->push_back(std::to_string(id));
    lastData = data;
    if (during) during();
  }
  void* lastData = nullptr;
  std::function<void()> during;

 private:
  Log* log_;
};

// A node that clips its subtree to a rectangle, as an outer list would, and notes the clipping
// in force once its subtree has drawn.
class OuterClip : public engine::Node {
 public:
  void visit() override {
    engine::View& view = engine::Director::instance().view();
    view.setScissorInPoints(rect);
    engine::Node::visit();
    after =
        view.isScissorEnabled() ? std::optional<engine::Rect>(view.getScissorRect()) : std::nullopt;
    view.disableScissor();
  }
  engine::Rect rect;
  std::optional<engine::Rect> after;
};

// Notes the clipping in force while it draws.
template <class Base>
class ClipProbe : public Base {
 public:
  void draw() override {
    const engine::View& view = engine::Director::instance().view();
    seen =
        view.isScissorEnabled() ? std::optional<engine::Rect>(view.getScissorRect()) : std::nullopt;
  }
  std::optional<engine::Rect> seen;
};

}  // namespace ui_test
