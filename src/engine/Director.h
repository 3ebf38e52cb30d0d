#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/View.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

// The frame loop and the scene stack, on a virtual clock. Nothing runs by itself: the platform
// glue (or a test) calls `step` once per frame. A frame, in order: the tasks other threads
// posted to the MainThreadQueue, the pending scene change,
// the actions, the scheduler (updates, then timers), the drawing pass over the running scene,
// and the autorelease pool's drain.
//
// Scene changes asked for during a frame or between frames happen at the start of the next
// step. The scene leaving gets onExitTransitionDidStart then onExit (and, unless it stays on
// the stack under a pushed scene, its cleanup); the scene arriving then gets onEnter then
// onEnterTransitionDidFinish.
class Director {
 public:
  static Director& instance();

  // --- scenes ---------------------------------------------------------------------------
  // The first scene; refused while a scene is on the stack.
  void runWithScene(Scene* scene);
  // Takes the place of the scene on top of the stack (runs it when the stack is empty).
  void replaceScene(Scene* scene);
  // Suspends the running scene under `scene`.
  void pushScene(Scene* scene);
  // Drops the top scene and resumes the one under it; popping the last one ends the director.
  void popScene();
  // At the next step the running scene exits, the stack empties and the loop stops for good.
  void end();
  bool isEnded() const { return ended_; }
  // Null until the first scene has entered.
  Scene* getRunningScene() const { return runningScene_; }
  size_t getSceneStackDepth() const { return stack_.size(); }

  // --- frame loop -----------------------------------------------------------------------
  // Seconds per frame of `step()`; 1/60 by default.
  void setAnimationInterval(float seconds) { interval_ = seconds; }
  float getAnimationInterval() const { return interval_; }
  void step();
  void step(float dt);
  void runFrames(int frames);
  // Whole frames of the animation interval covering `seconds`.
  void runFor(float seconds);
  // Steps until `done` holds, checking before each frame; false when it still fails after
  // `maxFrames` frames.
  bool runUntil(const std::function<bool()>& done, int maxFrames);
  double getTotalTime() const { return totalTime_; }
  uint64_t getFrameCount() const { return frames_; }

  // A paused director still steps but runs no actions or timers.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // While the animation is stopped (the app in the background) a step does nothing at all.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // --- view -----------------------------------------------------------------------------
  View& view() { return view_; }
  const View& view() const { return view_; }
  // The design resolution after its policy.
  Size getWinSize() const { return view_.getDesignResolutionSize(); }
  Size getWinSizeInPixels() const { return getWinSize() * contentScaleFactor_; }
  Size getVisibleSize() const { return view_.getVisibleSize(); }
  Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
  // True the first time it is asked after the visible rect changed (or at start-up), so a
  // caller that reports the rect on every layer reports it once per change.
  bool visibleRectIsNew();
  // Texture pixels per point.
  void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
  float getContentScaleFactor() const { return contentScaleFactor_; }

  // --- services -------------------------------------------------------------------------
  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actionManager() { return *actionManager_; }
  TouchDispatcher& touchDispatcher() { return *touchDispatcher_; }
  KeypadDispatcher& keypadDispatcher() { return *keypadDispatcher_; }

  // Back to the state at start-up, at once: the scenes exit and go, every action, timer and
  // input registration is dropped, the autorelease pool is drained, the sprite-frame, texture
  // and font caches are emptied and the clock, view and settings are restored. For tests.
  void reset();

 private:
  Director();
  void setNextScene();
  void purge();
  void releaseScenes();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<TouchDispatcher> touchDispatcher_;
  std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
  View view_;
  std::optional<Rect> reportedVisibleRect_;

  std::vector<Scene*> stack_;      // retained
  Scene* runningScene_ = nullptr;  // retained
  Scene* nextScene_ = nullptr;     // not retained: it is on the stack
  bool cleanupLeavingScene_ = false;
  bool purgePending_ = false;
  bool ended_ = false;

  float interval_ = 1.0f / 60;
  float contentScaleFactor_ = 1;
  double totalTime_ = 0;
  uint64_t frames_ = 0;
  bool paused_ = false;
  bool animating_ = true;
};

}  // namespace engine
