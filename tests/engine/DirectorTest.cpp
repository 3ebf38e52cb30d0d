/*
 * Tests how the director runs scenes, its virtual clock, its pause and the window sizes it derives
 * from the view. Running, replacing, pushing, popping and ending only ask for a change; it takes
 * effect on a step, so the tests step before they look at the result. Probe scenes and layers
 * write their lifecycle calls into a shared log, which is compared as a whole or searched. Time is
 * advanced by step, runFrames, runFor and runUntil, which makes frame counts exact.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/Director.h"
#include "support/EngineSandbox.h"
#include "system/PlatformLog.h"

namespace {

using engine::Director;
using engine_test::EventLog;
using engine_test::ProbeLayer;
using engine_test::ProbeScene;

class DirectorTest : public ::testing::Test {
 public:
  // A scene holding one layer, both logging under the scene's name.
  ProbeScene* scene(const std::string& name) {
    ProbeScene* s = ProbeScene::create(name, &log);
    s->addChild(ProbeLayer::create(name + "/layer", &log));
    return s;
  }

  // Declared before the sandbox and so destroyed after it: a probe that goes away during teardown
  // still has a log to write to.
  EventLog log;
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
};

// Each case starts a scene A afresh, drops what that logged and compares only what its own act
// causes; "run" keeps the entries, as the start itself is what it checks. In each list the scene
// comes before its layer, and the old scene has finished all its calls before the next one enters.
TEST_F(DirectorTest, SceneChangesRunTheLifecycleInTheEngineOrder) {
  struct Case {
    const char* name;
    std::function<void(DirectorTest&)> act;
    EventLog expected;
  };
  const Case cases[] = {
      {"run",
       [](DirectorTest&) {},
       {"A.onEnter", "A/layer.onEnter", "A.onEnterTransitionDidFinish",
        "A/layer.onEnterTransitionDidFinish"}},
      {"replace",
       [](DirectorTest& t) {
         t.director.replaceScene(t.scene("B"));
         t.director.step();
       },
       {"A.onExitTransitionDidStart", "A/layer.onExitTransitionDidStart", "A.onExit",
        "A/layer.onExit", "A.cleanup", "A/layer.cleanup", "A.destroyed", "A/layer.destroyed",
        "B.onEnter", "B/layer.onEnter", "B.onEnterTransitionDidFinish",
        "B/layer.onEnterTransitionDidFinish"}},
      {"push keeps the scene below without cleanup",
       [](DirectorTest& t) {
         t.director.pushScene(t.scene("B"));
         t.director.step();
       },
       {"A.onExitTransitionDidStart", "A/layer.onExitTransitionDidStart", "A.onExit",
        "A/layer.onExit", "B.onEnter", "B/layer.onEnter", "B.onEnterTransitionDidFinish",
        "B/layer.onEnterTransitionDidFinish"}},
      {"pop resumes the scene below",
       [](DirectorTest& t) {
         t.director.pushScene(t.scene("B"));
         t.director.step();
         t.log.clear();
         t.director.popScene();
         t.director.step();
       },
       {"B.onExitTransitionDidStart", "B/layer.onExitTransitionDidStart", "B.onExit",
        "B/layer.onExit", "B.cleanup", "B/layer.cleanup", "B.destroyed", "B/layer.destroyed",
        "A.onEnter", "A/layer.onEnter", "A.onEnterTransitionDidFinish",
        "A/layer.onEnterTransitionDidFinish"}},
      {"end",
       [](DirectorTest& t) {
         t.director.end();
         t.director.step();
       },
       {"A.onExitTransitionDidStart", "A/layer.onExitTransitionDidStart", "A.onExit",
        "A/layer.onExit", "A.cleanup", "A/layer.cleanup", "A.destroyed", "A/layer.destroyed"}},
  };
  for (const Case& c : cases) {
    // The reset lets go of the scene left by the case before; clearing the log afterwards drops
    // whatever that wrote.
    director.reset();
    log.clear();
    director.runWithScene(scene("A"));
    EXPECT_TRUE(log.empty()) << c.name << ": nothing happens before the next frame";
    director.step();
    if (std::string(c.name) != "run") log.clear();
    c.act(*this);
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(DirectorTest, TheStackAndTheRunningScene) {
  engine::LogCapture logged;
  ProbeScene* a = scene("A");
  director.runWithScene(a);
  EXPECT_EQ(director.getRunningScene(), nullptr);
  director.step();
  EXPECT_EQ(director.getRunningScene(), a);
  // A second run is refused with one log line, and the scene it was given is destroyed, which the
  // count further down confirms.
  director.runWithScene(scene("refused"));
  director.pushScene(scene("B"));
  director.pushScene(scene("C"));
  director.step();
  EXPECT_EQ(director.getSceneStackDepth(), 3u);
  director.popScene();
  director.popScene();
  director.step();
  EXPECT_EQ(director.getRunningScene(), a);
  // Popping the last scene ends the director; from then on a step no longer counts a frame.
  director.popScene();
  director.step();
  EXPECT_TRUE(director.isEnded());
  EXPECT_EQ(director.getRunningScene(), nullptr);
  const uint64_t frames = director.getFrameCount();
  director.step();
  EXPECT_EQ(director.getFrameCount(), frames);
  EXPECT_EQ(std::count(log.begin(), log.end(), "refused.destroyed"), 1);
  EXPECT_EQ(logged.textsWithTag("engine"),
            std::vector<std::string>{"Director::runWithScene: a scene is already running"});
}

TEST_F(DirectorTest, ASceneReplacedFromItsOwnUpdateFinishesTheFrame) {
  ProbeScene* a = scene("A");
  bool replaced = false;
  a->schedule("swap", [&](float) {
    if (replaced) return;
    replaced = true;
    director.replaceScene(scene("B"));
    // The change waits, so the old scene is still the running one and is not destroyed under its
    // own timer.
    EXPECT_EQ(director.getRunningScene(), a);
  });
  director.runWithScene(a);
  director.runFrames(3);
  EXPECT_NE(std::find(log.begin(), log.end(), "A.destroyed"), log.end());
  EXPECT_EQ(log.back(), "B/layer.onEnterTransitionDidFinish");
}

TEST_F(DirectorTest, VirtualClock) {
  director.runFrames(3);
  EXPECT_EQ(director.getFrameCount(), 3u);
  EXPECT_NEAR(director.getTotalTime(), 3.0 / 60, 1e-6);
  director.runFor(0.5f);
  EXPECT_EQ(director.getFrameCount(), 33u);
  // One step is one frame whatever its length: the time becomes 33 / 60 + 0.25 = 0.8 s and the
  // count 34.
  director.step(0.25f);
  EXPECT_NEAR(director.getTotalTime(), 0.8, 1e-6);

  int polls = 0;
  // The condition is asked before each step: the fifth poll succeeds after four steps, so 34
  // becomes 38. The failing run below uses up its whole limit of 4 frames.
  EXPECT_TRUE(director.runUntil([&] { return ++polls == 5; }, 10));
  EXPECT_EQ(director.getFrameCount(), 38u);
  EXPECT_FALSE(director.runUntil([] { return false; }, 4));
  EXPECT_EQ(director.getFrameCount(), 42u);

  director.stopAnimation();
  director.step();
  EXPECT_EQ(director.getFrameCount(), 42u);
  director.startAnimation();
  director.setAnimationInterval(0.5f);
  director.runFor(1);
  EXPECT_EQ(director.getFrameCount(), 44u);
}

TEST_F(DirectorTest, APausedDirectorRunsNoTimers) {
  ProbeScene* a = scene("A");
  int ticks = 0;
  a->scheduleUpdate();
  a->schedule("tick", [&](float) { ++ticks; });
  director.runWithScene(a);
  director.step();
  director.pause();
  director.runFrames(3);
  // Paused frames are lost to the timer and not saved up: after the resume it fires once, giving
  // 2.
  EXPECT_EQ(ticks, 1);
  director.resume();
  director.step();
  EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, FixedWidthAndFixedHeightDesignResolutions) {
  struct Case {
    engine::Size frame;
    engine::ResolutionPolicy policy;
    engine::Size win;
    float scale;
  };
  // Fixed width gives scale = frame width / 1280 and height = frame height / scale: 1024x768 gives
  // 0.8 and 960. At 1366x768 the height works out at about 719.6 and is expected as 720. Fixed
  // height works the other way: the scale is 1600 / 720, and 2560 divided by it is 1152.
  const Case cases[] = {
      {{1280, 720}, engine::ResolutionPolicy::FixedWidth, {1280, 720}, 1},
      {{1920, 1080}, engine::ResolutionPolicy::FixedWidth, {1280, 720}, 1.5f},
      {{2560, 1600}, engine::ResolutionPolicy::FixedWidth, {1280, 800}, 2},
      {{1024, 768}, engine::ResolutionPolicy::FixedWidth, {1280, 960}, 0.8f},
      {{1366, 768}, engine::ResolutionPolicy::FixedWidth, {1280, 720}, 1366.0f / 1280},
      {{2560, 1600}, engine::ResolutionPolicy::FixedHeight, {1152, 720}, 1600.0f / 720},
  };
  for (const Case& c : cases) {
    engine::View& view = director.view();
    view.setFrameSize(c.frame);
    view.setDesignResolutionSize(engine::Size(1280, 720), c.policy);
    EXPECT_EQ(director.getWinSize(), c.win) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(director.getVisibleSize(), c.win);
    EXPECT_EQ(director.getVisibleOrigin(), engine::Vec2());
    EXPECT_FLOAT_EQ(view.getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
  }
  director.setContentScaleFactor(2);
  // Builds on the last case of the loop, whose window of 1152x720 is doubled.
  EXPECT_EQ(director.getWinSizeInPixels(), engine::Size(2304, 1440));
  EXPECT_EQ(director.view().getDpi(), 160);
  director.view().setDpi(320);
  EXPECT_EQ(director.view().getDpi(), 320);
}

TEST_F(DirectorTest, ScenesAndLayersCoverTheWindow) {
  director.view().setFrameSize(engine::Size(2560, 1600));
  director.view().setDesignResolutionSize(engine::Size(1280, 720),
                                          engine::ResolutionPolicy::FixedWidth);
  engine::Scene* s = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  s->addChild(layer);
  EXPECT_EQ(s->getContentSize(), engine::Size(1280, 800));
  EXPECT_EQ(layer->getContentSize(), engine::Size(1280, 800));
  EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
  // With the anchor ignored, the layer's corner lies on the world origin instead of being shifted
  // by the anchor.
  EXPECT_EQ(layer->convertToWorldSpace(engine::Vec2()), engine::Vec2());
  director.step();
}

}  // namespace
