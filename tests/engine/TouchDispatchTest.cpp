/*
 * Checks in which order touches reach layers, who goes on hearing a touch after it began, and what
 * happens when layers leave in between; the last test does the same for the back key. Probe layers
 * write each call they get into one shared log, and the tests compare that log with the expected
 * sequence. The fixture runs a scene first, so that probes added to it are registered at once,
 * then tests feed touches to the dispatcher by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineProbes.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "support/EngineSandbox.h"

namespace {

using namespace engine;
using engine_test::EventLog;

// A layer that logs the touches it is given and claims them by a rule.
class TouchProbe : public Layer {
 public:
  // The priority and the swallowing flag are set before touches are enabled, since registering
  // reads both. The probe is not registered yet when this returns; that happens when it enters a
  // running scene.
  static TouchProbe* create(std::string name, EventLog* log, int priority, bool swallows,
                            std::function<bool(Touch*)> claims) {
    auto* probe = new TouchProbe;
    probe->name_ = std::move(name);
    probe->log_ = log;
    probe->swallows_ = swallows;
    probe->claims_ = std::move(claims);
    probe->setTouchPriority(priority);
    probe->setTouchEnabled(true);
    return finishCreate(probe, probe->init());
  }

  // Called on each began, after it is logged and before the claim is decided, so a test can act in
  // the middle of a dispatch.
  std::function<void()> onBegan;

  void registerWithTouchDispatcher() override {
    Director::instance().touchDispatcher().addTargetedDelegate(this, getTouchPriority(), swallows_);
  }
  // The result decides the rest of the touch: a layer that returns false gets no moved, ended or
  // cancelled for it.
  bool ccTouchBegan(Touch* touch, Event*) override {
    record("began", touch);
    if (onBegan) onBegan();
    return claims_(touch);
  }
  void ccTouchMoved(Touch* touch, Event*) override { record("moved", touch); }
  void ccTouchEnded(Touch* touch, Event*) override { record("ended", touch); }
  void ccTouchCancelled(Touch* touch, Event*) override { record("cancelled", touch); }

 private:
  // An entry reads like panel.began#0: probe name, event, touch id.
  void record(const char* what, Touch* touch) {
    log_->push_back(name_ + "." + what + "#" + std::to_string(touch->getID()));
  }
  std::string name_;
  // Not owned; the log must outlive the probe.
  EventLog* log_ = nullptr;
  bool swallows_ = true;
  std::function<bool(Touch*)> claims_;
};

auto always = [](Touch*) { return true; };
auto never = [](Touch*) { return false; };

class TouchDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    // The scene has to be running before a test adds its probes, or they would not be registered
    // when the first touch comes.
    director.runWithScene(scene);
    director.step();
  }
  // Without a parent the probe goes into the scene. The returned pointer is for use while the
  // probe is in the tree; a test that needs it longer has to hold a reference.
  TouchProbe* add(const std::string& name, int priority, bool swallows,
                  std::function<bool(Touch*)> claims, Node* parent = nullptr) {
    TouchProbe* probe = TouchProbe::create(name, &log, priority, swallows, std::move(claims));
    (parent ? parent : scene)->addChild(probe);
    return probe;
  }

  // Declared before the sandbox and so destroyed after it, as the probes hold a pointer to this
  // log. The director below is in turn fetched only once the sandbox stands.
  EventLog log;
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
  TouchDispatcher& touches = director.touchDispatcher();
  Scene* scene = nullptr;
};

TEST_F(TouchDispatchTest, LowerPrioritiesFirstAndTheNewestFirstAmongEquals) {
  add("a", 0, false, never);
  add("low", -10, false, never);
  add("high", 10, false, never);
  add("b", 0, false, never);
  touches.touchBegan(0, Vec2(1, 1));
  // Nobody claims, so the touch visits all four: -10 first, then the two at 0 with b, added later,
  // ahead of a, then 10.
  EXPECT_EQ(log, (EventLog{"low.began#0", "b.began#0", "a.began#0", "high.began#0"}));
}

TEST_F(TouchDispatchTest, ChildrenRegisterAfterTheirParentSoTheyComeFirst) {
  TouchProbe* sceneLayer = TouchProbe::create("scene", &log, 0, true, never);
  sceneLayer->addChild(TouchProbe::create("panel", &log, 0, true, never));
  // The panel is already inside its parent, so this one call registers both, the parent first. At
  // equal priority the newer registration wins, which puts the panel in front.
  scene->addChild(sceneLayer);
  touches.touchBegan(0, Vec2(1, 1));
  EXPECT_EQ(log, (EventLog{"panel.began#0", "scene.began#0"}));
}

TEST_F(TouchDispatchTest, ASwallowingClaimerKeepsTheTouchFromTheRest) {
  // A panel over the left half of the screen claims only touches on its area.
  add("scene", 0, true, always);
  // The claim is asked for only at the start. Touch 0 begins at x 100 and stays with the panel
  // even after moving to 900; touch 1 begins at 900, is declined and falls through to the scene.
  add("panel", 0, true, [](Touch* t) { return t->getLocation().x <= 640; });
  touches.touchBegan(0, Vec2(100, 100));
  touches.touchMoved(0, Vec2(900, 100));
  touches.touchEnded(0, Vec2(900, 100));
  touches.touchBegan(1, Vec2(900, 100));
  touches.touchEnded(1, Vec2(900, 100));
  EXPECT_EQ(log, (EventLog{"panel.began#0", "panel.moved#0", "panel.ended#0", "panel.began#1",
                           "scene.began#1", "scene.ended#1"}));
}

TEST_F(TouchDispatchTest, EveryClaimerOfATouchFollowsIt) {
  add("menu", 0, false, always);      // claims without swallowing
  add("declines", -5, false, never);  // never claims, so never hears more
  // Swallowing holds a touch back only from those behind. This one is last in order, so the menu,
  // which doesn't swallow, has already claimed and both follow the touch.
  add("view", 10, true, always);
  touches.touchBegan(3, Vec2(5, 5));
  touches.touchMoved(3, Vec2(6, 5));
  touches.touchCancelled(3, Vec2(6, 5));
  touches.touchMoved(3, Vec2(7, 5));  // gone: ignored
  EXPECT_EQ(log, (EventLog{"declines.began#3", "menu.began#3", "view.began#3", "menu.moved#3",
                           "view.moved#3", "menu.cancelled#3", "view.cancelled#3"}));
}

TEST_F(TouchDispatchTest, TwoTouchesAtOnceForAPinch) {
  add("view", 0, true, always);
  touches.touchBegan(0, Vec2(100, 100));
  touches.touchBegan(1, Vec2(200, 200));
  touches.touchBegan(1, Vec2(300, 300));  // already down: ignored
  // Fatal, because the second touch is taken by index below.
  ASSERT_EQ(touches.activeTouches().size(), 2u);
  touches.touchMoved(1, Vec2(250, 260));
  const Touch* second = touches.activeTouches()[1];
  // Still (200, 200), so the repeated began at (300, 300) left no trace. The move to (250, 260)
  // gives a delta of (50, 60).
  EXPECT_EQ(second->getStartLocation(), Vec2(200, 200));
  EXPECT_EQ(second->getPreviousLocation(), Vec2(200, 200));
  EXPECT_EQ(second->getDelta(), Vec2(50, 60));
  touches.touchEnded(0, Vec2(100, 100));
  touches.touchEnded(1, Vec2(250, 260));
  EXPECT_TRUE(touches.activeTouches().empty());
  EXPECT_EQ(log, (EventLog{"view.began#0", "view.began#1", "view.moved#1", "view.ended#0",
                           "view.ended#1"}));
}

TEST_F(TouchDispatchTest, LocationsAreInWorldSpace) {
  Node* holder = Node::create();
  holder->setPosition(100, 50);
  holder->setScale(2);
  scene->addChild(holder);
  Vec2 local;
  TouchProbe* probe = add("p", 0, true, always, holder);
  // Runs inside the dispatch, when the touch is already among the active ones. The holder's
  // position and scale are undone: (120 - 100) / 2 = 10 and (70 - 50) / 2 = 10.
  probe->onBegan = [&] { local = probe->convertTouchToNodeSpace(touches.activeTouches()[0]); };
  touches.tap(Vec2(120, 70));
  EXPECT_EQ(local, Vec2(10, 10));
}

TEST_F(TouchDispatchTest, HandlersMayLeaveWhileTouchesAreDispatched) {
  TouchProbe* first = add("first", 0, true, never);
  // Despite its name this one is called first, as -1 comes before 0. It claims the touch, yet gets
  // no ended, having left during its own call.
  TouchProbe* second = add("second", -1, false, always);
  second->onBegan = [&] {
    first->removeFromParent();   // a later handler goes: it hears nothing of this touch
    second->removeFromParent();  // and so does the handler itself, after this call
  };
  touches.touchBegan(0, Vec2(1, 1));
  touches.touchEnded(0, Vec2(1, 1));
  director.step();
  EXPECT_EQ(log, (EventLog{"second.began#0"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchDispatchTest, AClaimerThatLeavesLosesItsTouch) {
  TouchProbe* probe = add("p", 0, true, always);
  // The probe above swallowed the start, so this layer never saw the touch begin and doesn't
  // inherit it when the probe leaves.
  add("under", 1, true, always);
  touches.touchBegan(0, Vec2(1, 1));
  probe->removeFromParent();
  touches.touchMoved(0, Vec2(2, 2));
  touches.touchEnded(0, Vec2(2, 2));
  EXPECT_EQ(log, EventLog{"p.began#0"});
}

TEST_F(TouchDispatchTest, OnlyRunningTouchEnabledLayersAreRegistered) {
  TouchProbe* probe = TouchProbe::create("p", &log, 0, true, always);
  // Keeps the probe alive after it is removed from the scene, since its pointer is still used
  // below.
  RefPtr<TouchProbe> keep(probe);
  EXPECT_FALSE(touches.isRegistered(probe));
  scene->addChild(probe);
  EXPECT_TRUE(touches.isRegistered(probe));
  probe->setTouchEnabled(false);
  EXPECT_FALSE(touches.isRegistered(probe));
  probe->setTouchEnabled(true);
  EXPECT_TRUE(touches.isRegistered(probe));
  probe->removeFromParent();
  EXPECT_FALSE(touches.isRegistered(probe));
  touches.tap(Vec2(1, 1));
  EXPECT_TRUE(log.empty());
}

// A scene layer that hears the back key.
class BackProbe : public Layer {
 public:
  static BackProbe* create(std::string name, EventLog* log) {
    auto* probe = new BackProbe;
    probe->name_ = std::move(name);
    probe->log_ = log;
    probe->setKeypadEnabled(true);
    return finishCreate(probe, probe->init());
  }
  std::function<void()> onBack;
  void keyBackClicked() override {
    // Logged before the callback, which may take the layer out of its scene.
    log_->push_back(name_ + ".back");
    if (onBack) onBack();
  }

 private:
  std::string name_;
  EventLog* log_ = nullptr;
};

TEST_F(TouchDispatchTest, TheBackKeyReachesTheRunningScenesLayer) {
  Scene* first = Scene::create();
  first->addChild(BackProbe::create("first", &log));
  director.replaceScene(first);
  director.step();
  director.keypadDispatcher().dispatchBackClicked();

  Scene* second = Scene::create();
  BackProbe* layer = BackProbe::create("second", &log);
  layer->onBack = [layer] { layer->removeFromParent(); };
  second->addChild(layer);
  // The first scene stays beneath on the stack but hears nothing more: neither press adds another
  // first.back, not even the second one, when the top scene has no layer left.
  director.pushScene(second);
  director.step();
  director.keypadDispatcher().dispatchBackClicked();
  director.keypadDispatcher().dispatchBackClicked();  // the layer left on the first press
  director.step();
  EXPECT_EQ(log, (EventLog{"first.back", "second.back"}));
}

}  // namespace
