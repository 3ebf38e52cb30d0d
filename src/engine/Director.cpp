/*
 * Drives frames and scene changes from explicit step calls. The scene methods edit the stack and
 * note the scene to show next; step later performs the switch, so a scene is not torn down in the
 * middle of its own callbacks. The stack and the running scene each hold their own reference,
 * which keeps a popped or replaced scene alive until it has exited. Ending works the same way: a
 * flag is set, and the next active step purges.
 */
#include "engine/Director.h"

#include <cmath>

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/BMFontConfiguration.h"
#include "engine/EngineLog.h"
#include "engine/KeypadDispatcher.h"
#include "engine/MainThreadQueue.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace engine {

Director& Director::instance() {
  // Never destroyed: nodes released while the process exits still reach it.
  static Director* director = new Director;
  return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  // The stack alone is not enough: once the last scene is popped it is empty, yet that scene runs
  // on until the next step.
  if (!stack_.empty() || runningScene_) {
    engineLog("Director::runWithScene: a scene is already running");
    return;
  }
  pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene || ended_) return;
  if (stack_.empty()) {
    pushScene(scene);
    return;
  }
  // Retained before the old top is released, as both may be the same scene.
  scene->retain();
  stack_.back()->release();
  stack_.back() = scene;
  nextScene_ = scene;
  cleanupLeavingScene_ = true;
}

void Director::pushScene(Scene* scene) {
  if (!scene || ended_) return;
  scene->retain();
  stack_.push_back(scene);
  nextScene_ = scene;
  // The covered scene stays on the stack and will return, so its actions and timers must not be
  // cleaned up.
  cleanupLeavingScene_ = false;
}

void Director::popScene() {
  if (stack_.empty() || ended_) return;
  // Gives up the stack's reference only; the scene on screen keeps the one held by runningScene_.
  stack_.back()->release();
  stack_.pop_back();
  if (stack_.empty()) {
    nextScene_ = nullptr;
    end();
    return;
  }
  nextScene_ = stack_.back();
  cleanupLeavingScene_ = true;
}

void Director::end() { purgePending_ = true; }

void Director::setNextScene() {
  Scene* next = nextScene_;
  nextScene_ = nullptr;
  // Requests can cancel out: a push followed by a pop before the next step leads back to the
  // running scene, which then gets no callbacks.
  if (next == runningScene_) return;
  if (Scene* leaving = runningScene_) {
    runningScene_ = nullptr;
    leaving->onExitTransitionDidStart();
    leaving->onExit();
    if (cleanupLeavingScene_) leaving->cleanup();
    leaving->release();
  }
  next->retain();
  runningScene_ = next;
  next->onEnter();
  next->onEnterTransitionDidFinish();
}

void Director::releaseScenes() {
  if (Scene* leaving = runningScene_) {
    runningScene_ = nullptr;
    leaving->onExitTransitionDidStart();
    leaving->onExit();
    leaving->cleanup();
    leaving->release();
  }
  nextScene_ = nullptr;
  std::vector<Scene*> stack;
  // The stack is emptied before the releases, so code run by a scene's destructor sees no stale
  // pointers.
  stack.swap(stack_);
  for (Scene* scene : stack) scene->release();
}

void Director::purge() {
  purgePending_ = false;
  releaseScenes();
  ended_ = true;
}

void Director::step() { step(interval_); }

void Director::step(float dt) {
  // While the animation is stopped, a pending purge waits too.
  if (!animating_ || ended_) return;
  if (purgePending_) {
    purge();
    AutoreleasePool::instance().drain();
    return;
  }
  // Before the scene change, so that a posted scene change takes effect in this frame.
  MainThreadQueue::instance().drain();
  if (nextScene_) setNextScene();
  ++frames_;
  // The clock and frame count advance even while the director is paused.
  totalTime_ += dt;
  if (!paused_) {
    actionManager_->update(dt);
    scheduler_->update(dt);
  }
  if (runningScene_) {
    // Holds the scene through the drawing pass, whatever happens to the other references
    // meanwhile.
    RefPtr<Scene> drawing(runningScene_);
    drawing->visit();
  }
  AutoreleasePool::instance().drain();
}

void Director::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

// At the default interval 0.51 s is 30.6 frames, so 31 run. Taking off 1e-4 before rounding up
// keeps 0.5 s at 30 when float error puts the quotient slightly above 30.
void Director::runFor(float seconds) {
  // A hair under a whole frame count still means that count.
  runFrames(static_cast<int>(std::ceil(seconds / interval_ - 1e-4)));
}

bool Director::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step();
  }
  // Checks once more, since the last frame may have met the condition.
  return done();
}

bool Director::visibleRectIsNew() {
  const Rect visible(getVisibleOrigin(), getVisibleSize());
  // The stored rect is empty at start-up and so equals nothing, which makes the first call return
  // true.
  if (reportedVisibleRect_ == visible) return false;
  reportedVisibleRect_ = visible;
  return true;
}

// The order matters: posted tasks are dropped first so that none runs later, and the scenes exit
// and the pool drains while the old services still exist for nodes to reach.
void Director::reset() {
  MainThreadQueue::instance().clear();
  releaseScenes();
  purgePending_ = false;
  ended_ = false;
  AutoreleasePool::instance().drain();
  // Fresh services forget whatever objects outside the tree had scheduled or registered, and
  // the touches that were down.
  scheduler_ = std::make_unique<Scheduler>();
  actionManager_ = std::make_unique<ActionManager>();
  touchDispatcher_ = std::make_unique<TouchDispatcher>();
  keypadDispatcher_ = std::make_unique<KeypadDispatcher>();
  SpriteFrameCache::instance().removeSpriteFrames();
  TextureCache::instance().removeAllTextures();
  BMFontConfiguration::purgeCache();
  // Drains again for anything autoreleased while the services and caches were being emptied.
  AutoreleasePool::instance().drain();
  view_ = View();
  reportedVisibleRect_.reset();
  interval_ = 1.0f / 60;
  contentScaleFactor_ = 1;
  totalTime_ = 0;
  frames_ = 0;
  paused_ = false;
  animating_ = true;
}

}  // namespace engine
