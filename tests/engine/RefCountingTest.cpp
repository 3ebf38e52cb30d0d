/*
 * Pins down when reference-counted engine objects die. Objects made by create() sit in the
 * autorelease pool until director.step() drains it at the frame's end, and outlive that if a
 * retain, a RefPtr or a parent holds them. ProbeNode writes into the fixture's log when it is
 * cleaned up and destroyed, so the tests read the log to learn what went and in what order.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "support/EngineSandbox.h"

namespace {

using engine_test::EventLog;
using engine_test::ProbeNode;

class RefCountingTest : public ::testing::Test {
 protected:
  EventLog log;  // outlives the sandbox, which destroys what is left
  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
};

TEST_F(RefCountingTest, CreatedObjectsLiveUntilTheEndOfTheFrame) {
  ProbeNode* kept = ProbeNode::create("kept", &log);
  ProbeNode::create("dropped", &log);
  kept->retain();
  EXPECT_EQ(engine::AutoreleasePool::instance().size(), 2u);
  EXPECT_TRUE(log.empty());

  director.step();
  EXPECT_EQ(log, EventLog{"dropped.destroyed"});
  // Creation and retain() make two references; the drain takes one back and leaves one.
  EXPECT_EQ(kept->getReferenceCount(), 1u);
  EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);

  kept->release();
  EXPECT_EQ(log.back(), "kept.destroyed");
}

TEST_F(RefCountingTest, PoolDrainsEveryFrameIncludingObjectsMadeDuringTheFrame) {
  engine::Node* root = engine::Node::create();
  root->retain();
  int made = 0;
  root->schedule("make", [&](float) { ProbeNode::create("frame" + std::to_string(++made), &log); });
  root->onEnter();  // run the timer without a scene
  director.runFrames(3);
  EXPECT_EQ(log, (EventLog{"frame1.destroyed", "frame2.destroyed", "frame3.destroyed"}));
  root->onExit();
  root->release();
}

TEST_F(RefCountingTest, FailedInitDestroysAtOnce) {
  struct Failing : engine_test::ProbeNode {
    bool init() override { return false; }
  };
  // init() runs while the arguments are evaluated, so finishCreate gets the object together with a
  // false result and must return null without pooling it.
  auto* failing = new Failing;
  EXPECT_EQ(engine::finishCreate(failing, failing->init()), nullptr);
  EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST_F(RefCountingTest, ChildrenAreOwnedByTheirParent) {
  engine::RefPtr<engine::Node> parent = engine::Node::create();
  parent->addChild(ProbeNode::create("child", &log));
  // After this drain the parent's reference is what keeps the child alive.
  director.step();
  EXPECT_TRUE(log.empty());
  parent->removeAllChildren();
  EXPECT_EQ(log, (EventLog{"child.cleanup", "child.destroyed"}));
}

}  // namespace
