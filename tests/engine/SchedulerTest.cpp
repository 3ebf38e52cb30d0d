/*
 * Tests when timers and per-frame updates run, counted in frames of a sixtieth of a second. SetUp
 * puts a scene on the director, and the tests add nodes to it, schedule callbacks and advance time
 * with step() or runFrames(). Ticks records the frame and elapsed time of its calls, while the log
 * collects names from probes and updaters. The later tests change the schedule from inside a
 * callback, where the scheduler is in the middle of dispatching.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "support/EngineSandbox.h"

namespace {

using engine::Node;
using engine_test::EventLog;
using engine_test::ProbeNode;

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    director.runWithScene(scene);
    // One frame is spent here so that tests start with the scene in place; absolute frame numbers
    // are therefore one ahead of the frames a test runs itself.
    director.step();
  }

  // Declared before the sandbox so that it is destroyed after it; probes still alive at teardown
  // write to it.
  EventLog log;
  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
};

// Records the frame numbers at which it is called, and the time passed.
struct Ticks {
  std::vector<uint64_t> frames;
  std::vector<float> passed;
  std::function<void(float)> callback() {
    // The callback keeps a pointer to this object, so a Ticks must stay where it is for as long as
    // its timer can fire.
    return [this](float dt) {
      frames.push_back(engine::Director::instance().getFrameCount());
      passed.push_back(dt);
    };
  }
};

TEST_F(SchedulerTest, TimersFireOnTheFirstFrameTheirTimeIsReached) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<uint64_t> frames;  // counted from the frame after scheduling
  };
  // At 60 frames a second 0.1 s is 6 frames, and 0.03 s is 1.8, so it is due on the second frame.
  // The repeat count excludes the first firing: two repeats give three calls, and one repeat after
  // a 0.5 s delay gives frames 30 and 36.
  const Case cases[] = {
      {"every frame", 0, engine::kRepeatForever, 0, {1, 2, 3, 4, 5, 6}},
      {"a tenth of a second", 0.1f, engine::kRepeatForever, 0, {6, 12, 18, 24}},
      {"0.03 s counts afresh each firing", 0.03f, engine::kRepeatForever, 0, {2, 4, 6, 8}},
      {"two repeats", 0.05f, 2, 0, {3, 6, 9}},
      {"delay then interval", 0.1f, 1, 0.5f, {30, 36}},
      {"once after a delay", 0, 0, 0.25f, {15}},
  };
  for (const Case& c : cases) {
    Ticks ticks;
    Node* node = Node::create();
    scene->addChild(node);
    const uint64_t start = director.getFrameCount();
    node->schedule("t", ticks.callback(), c.interval, c.repeat, c.delay);
    // The ten extra frames would expose a limited timer that fires once too often.
    director.runFrames(static_cast<int>(c.frames.back()) + 10);
    std::vector<uint64_t> relative;
    for (uint64_t f : ticks.frames) relative.push_back(f - start);
    // Endless timers also fire in the extra frames, so just the expected number is compared. Had
    // there been too few, resize would pad with zeros and the comparison would fail.
    if (c.repeat == engine::kRepeatForever) relative.resize(c.frames.size());
    EXPECT_EQ(relative, c.frames) << c.name;
    // Removal also stops the timer, which points at the ticks about to go out of scope.
    node->removeFromParent();
  }
}

TEST_F(SchedulerTest, TimersArePassedTheTimeSinceTheyLastFired) {
  Ticks ticks;
  Node* node = Node::create();
  scene->addChild(node);
  node->schedule("t", ticks.callback(), 0.1f);
  director.runFrames(12);
  ASSERT_EQ(ticks.passed.size(), 2u);
  // The callback is given the whole interval since its last call, not the sixtieth of a second of
  // the current frame.
  EXPECT_NEAR(ticks.passed[0], 0.1f, 1e-5);
  EXPECT_NEAR(ticks.passed[1], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrder) {
  struct Updater : Node {
    std::string name;
    EventLog* log = nullptr;
    void update(float) override { log->push_back(name); }
  };
  const std::pair<const char*, int> updaters[] = {{"b", 0}, {"late", 5}, {"a", -1}, {"c", 0}};
  for (auto [name, priority] : updaters) {
    auto* u = new Updater;
    u->name = name;
    u->log = &log;
    // Hands the reference from new to the pool, so that once the frame ends the scene is the
    // owner.
    u->autorelease();
    scene->addChild(u);
    u->scheduleUpdateWithPriority(priority);
  }
  director.step();
  // Lower priorities run first; b and c share priority 0 and keep the order in which they were
  // added.
  EXPECT_EQ(log, (EventLog{"a", "b", "c", "late"}));
}

TEST_F(SchedulerTest, MemberFunctionTimers) {
  struct Ticker : Node {
    int ticks = 0;
    void Tick(float) { ++ticks; }
    void Other(float) {}
  };
  auto* ticker = new Ticker;
  ticker->autorelease();
  scene->addChild(ticker);
  ticker->schedule(&Ticker::Tick, 0);
  EXPECT_TRUE(ticker->isScheduled(&Ticker::Tick));
  EXPECT_FALSE(ticker->isScheduled(&Ticker::Other));
  director.runFrames(2);
  // Unscheduling a function that was not scheduled must leave Tick running. It has ticked twice
  // and ticks once more in the next step, which makes the 3 expected below.
  ticker->unschedule(&Ticker::Other);
  director.step();
  ticker->unschedule(&Ticker::Tick);
  director.step();
  EXPECT_EQ(ticker->ticks, 3);
  ticker->scheduleOnce(&Ticker::Tick, 0.1f);
  director.runFrames(20);
  EXPECT_EQ(ticker->ticks, 4);
}

TEST_F(SchedulerTest, PausedWhileNotRunningAndStoppedByCleanup) {
  Ticks ticks;
  Node* node = Node::create();
  // Without a parent the node would go when the first frame drains the pool; this reference holds
  // it until the release at the end.
  node->retain();
  node->schedule("t", ticks.callback());
  director.runFrames(2);
  EXPECT_TRUE(ticks.frames.empty());

  scene->addChild(node);
  director.runFrames(2);
  EXPECT_EQ(ticks.frames.size(), 2u);

  scene->removeChild(node, false);  // leaves paused
  director.runFrames(2);
  scene->addChild(node);
  // The two frames spent outside the scene add nothing, so this one brings the count from 2 to 3.
  director.step();
  EXPECT_EQ(ticks.frames.size(), 3u);

  scene->removeChild(node);  // cleans up
  scene->addChild(node);
  director.runFrames(2);
  EXPECT_EQ(ticks.frames.size(), 3u);
  EXPECT_FALSE(node->isScheduled("t"));
  node->removeFromParent();
  node->release();
}

TEST_F(SchedulerTest, PauseAndResumeKeepTheTimersTime) {
  Ticks ticks;
  Node* node = Node::create();
  scene->addChild(node);
  node->schedule("t", ticks.callback(), 0.1f);
  director.runFrames(3);
  node->pauseSchedulerAndActions();
  director.runFrames(30);
  node->resumeSchedulerAndActions();
  director.runFrames(3);
  EXPECT_EQ(ticks.frames.size(), 1u);
  // Three frames count before the pause and three after it, which makes the six of 0.1 s; with 30
  // paused frames between them the timer fires on the 36th. The 1 taken off is SetUp's frame.
  EXPECT_EQ(ticks.frames[0] - 1, 36u);
}

TEST_F(SchedulerTest, CallbacksMayRemoveTheirNodeOrOthers) {
  ProbeNode* self = ProbeNode::create("self", &log);
  ProbeNode* victim = ProbeNode::create("victim", &log);
  scene->addChild(self);
  scene->addChild(victim);
  victim->scheduleUpdate();
  int victimTicks = 0;
  victim->schedule("tick", [&](float) { ++victimTicks; });
  self->schedule("strike", [&](float) {
    victim->removeFromParent();
    self->removeFromParent();
    // Both are still alive here; they go when the dispatch lets go of them.
    EXPECT_EQ(self->getParent(), nullptr);
  });
  director.runFrames(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "self.destroyed"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "victim.destroyed"), 1);
  // The victim's tick may come before or after the strike within the first frame, so both 0 and 1
  // are accepted.
  EXPECT_LE(victimTicks, 1);
}

TEST_F(SchedulerTest, ATimerMayHoldTheLastReferenceToANodeWithTimers) {
  ProbeNode* other = ProbeNode::create("held", &log);
  for (int i = 0; i < 8; ++i) other->schedule("own" + std::to_string(i), [](float) {});
  Node* node = Node::create();
  scene->addChild(node);
  engine::RefPtr<Node> holder(other);
  node->scheduleOnce(
      "t", [holder](float) {}, 0);
  // From here the pool and the copy captured by the callback hold the node. Once the pool drains,
  // discarding the fired timer destroys the node along with its eight timers, while the scheduler
  // is still at work.
  holder = nullptr;
  director.runFrames(2);
  EXPECT_EQ(log.back(), "held.destroyed");
}

TEST_F(SchedulerTest, ATimerScheduledDuringAFrameStartsCountingNextFrame) {
  Ticks ticks;
  Node* node = Node::create();
  scene->addChild(node);
  const uint64_t start = director.getFrameCount();
  node->schedule("outer", [&](float) {
    if (!node->isScheduled("inner")) node->schedule("inner", ticks.callback());
  });
  director.runFrames(3);
  ASSERT_FALSE(ticks.frames.empty());
  // The outer timer adds the inner one in frame 1, and the inner one's first call comes in frame
  // 2.
  EXPECT_EQ(ticks.frames.front() - start, 2u);
}

TEST_F(SchedulerTest, ATimerUnscheduledByItselfIsNotCalledAgain) {
  int calls = 0;
  Node* node = Node::create();
  scene->addChild(node);
  node->schedule("t", [&](float) {
    ++calls;
    // The callback goes on using its captures after dropping its own timer, so it has to stay
    // alive until it returns. The timer that takes over the name must not inherit the old one's
    // interval or be called in this dispatch.
    node->unschedule("t");
    node->schedule(
        "t", [&](float) { calls += 100; }, 0.5f);
  });
  director.runFrames(10);
  EXPECT_EQ(calls, 1);
  director.runFrames(30);
  // The replacement is due 30 frames after frame 1; 40 frames have run, enough for one call and
  // too few for a second.
  EXPECT_EQ(calls, 101);
}

}  // namespace
