/*
 * Checks how actions move nodes and sprites frame by frame, and what happens when actions are
 * stopped, shared, paused, or destroy their own node. The fixture puts a scene on the director,
 * and a test then adds nodes, runs actions on them and advances time itself with step or
 * runFrames. A frame lasts 1/60 s, so 30 frames are half a second, and the expected positions,
 * tags and frame names follow from that. AnimateTest builds on the same fixture with a sprite and
 * four named frames.
 */
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "support/EngineSandbox.h"
#include "system/PlatformLog.h"

namespace {

using namespace engine;
using engine_test::EventLog;
using engine_test::ProbeNode;

class ActionBehaviourTest : public ::testing::Test {
 protected:
  // The first step is spent here, so the frames a test counts belong to its own actions.
  void SetUp() override {
    scene = Scene::create();
    director.runWithScene(scene);
    director.step();
  }
  // The scene holds the node; the returned pointer is borrowed and is good for as long as
  // something holds the node.
  Node* addNode() {
    Node* node = Node::create();
    scene->addChild(node);
    return node;
  }

  // Declared before the sandbox and so destroyed after it, which keeps the log valid for probes
  // that write to it as they are torn down. The sandbox in turn is set up before the director is
  // first fetched.
  EventLog log;
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
  Scene* scene = nullptr;
};

TEST_F(ActionBehaviourTest, TagsFindAndStopActions) {
  Node* node = addNode();
  // runAction returns the action it was given, so the tag can be set while it is already running.
  Action* move = node->runAction(MoveBy::create(1, Vec2(10, 0)));
  move->setTag(5);
  Action* fade = node->runAction(FadeOut::create(1));
  fade->setTag(6);
  EXPECT_EQ(node->getActionByTag(5), move);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  node->stopActionByTag(5);
  EXPECT_EQ(node->getActionByTag(5), nullptr);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  node->stopAction(fade);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  // Stopped before any frame has passed, so ten further frames must leave position and rotation at
  // zero.
  node->runAction(MoveBy::create(1, Vec2(10, 0)));
  node->runAction(RotateBy::create(1, 10));
  node->stopAllActions();
  director.runFrames(10);
  EXPECT_EQ(node->getPosition(), Vec2());
  EXPECT_EQ(node->getRotation(), 0);
}

TEST_F(ActionBehaviourTest, StoppingEndsAnActionWhereItIs) {
  Node* node = addNode();
  // Two blinks in a second take half a second each. Ten frames are 1/6 s, inside the hidden part
  // of the first.
  node->runAction(Blink::create(1, 2));
  director.runFrames(10);
  EXPECT_FALSE(node->isVisible());
  node->stopAllActions();  // a stopped blink gives the visibility back
  EXPECT_TRUE(node->isVisible());

  int calls = 0;
  node->runAction(
      Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), CallFunc::create([&] { ++calls; })}));
  // 15 frames are half of the 0.5 s move, hence 15 of 30. The 30 frames after the stop would be
  // enough to finish the move and reach the callback if either were still running.
  director.runFrames(15);
  node->stopAllActions();
  director.runFrames(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 15);
  EXPECT_EQ(calls, 0);
}

// The parts after the callback take no time, so they would run in the same frames if the stop
// didn't end the sequence from within.
TEST_F(ActionBehaviourTest, ACallBackThatStopsItsNodeEndsTheSequenceAtOnce) {
  Node* node = addNode();
  int later = 0;
  node->runAction(
      Sequence::create({CallFunc::create([node] { node->stopAllActions(); }),
                        CallFunc::create([&] { ++later; }), MoveTo::create(0, Vec2(9, 9))}));
  director.runFrames(2);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(node->getPosition(), Vec2());
}

TEST_F(ActionBehaviourTest, ACallBackMayRemoveAndDestroyItsNode) {
  ProbeNode* popUp = ProbeNode::create("popup", &log);
  Node* number = Node::create();
  popUp->addChild(number);
  scene->addChild(popUp);
  // Lets the pop-up enter the scene first; the log is then cleared, so that just the events of its
  // removal are compared.
  director.step();
  log.clear();
  // Holds a bare pointer, so it must not be called again once the pop-up is destroyed.
  auto remove = [popUp] { popUp->removeFromParent(); };
  // The number's action ends first and removes the pop-up; the back's action would end later.
  number->runAction(Sequence::create(
      {DelayTime::create(0.1f), CallFunc::create(remove), MoveBy::create(0, Vec2(1, 1))}));
  Node* back = Node::create();
  popUp->addChild(back);
  // Due at 0.5 s, frame 30, long after the other sequence removed the pop-up at 0.1 s. The 40
  // frames run past both, so a second call on the destroyed node would have its chance to happen.
  back->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(remove)}));
  director.runFrames(40);
  EXPECT_EQ(log, (EventLog{"popup.onExitTransitionDidStart", "popup.onExit", "popup.cleanup",
                           "popup.destroyed"}));
}

TEST_F(ActionBehaviourTest, AnActionMayHoldTheLastReferenceToANodeWithActions) {
  ProbeNode* other = ProbeNode::create("held", &log);
  // These eight actions belong to a node that is never added to the scene, so they are still
  // pending when the node is destroyed.
  for (int i = 0; i < 8; ++i) other->runAction(MoveBy::create(1, Vec2(1, 0)));
  Node* node = addNode();
  RefPtr<Node> holder(other);
  node->runAction(CallFunc::create([holder] {}));
  // From here the callback's captured copy is the last reference. The held node therefore dies
  // when the finished action is let go, while the director is busy with actions.
  holder = nullptr;
  director.runFrames(2);
  EXPECT_EQ(log.back(), "held.destroyed");
}

TEST_F(ActionBehaviourTest, ActionsOfANodeOutsideTheRunningTreeWait) {
  // Nothing else holds the node while it is outside the scene, so the test does.
  RefPtr<Node> node = Node::create();
  node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
  director.runFrames(10);
  EXPECT_EQ(node->getPositionX(), 0);
  scene->addChild(node.get());
  director.runFrames(15);
  EXPECT_FLOAT_EQ(node->getPositionX(), 15);
  // Removed without cleanup, so the half-done move is kept. The ten frames outside the tree don't
  // count towards it, and 15 more after the return complete its 30 frames.
  scene->removeChild(node.get(), false);
  director.runFrames(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 15);
  scene->addChild(node.get());
  director.runFrames(15);
  EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionBehaviourTest, AnActionRunDuringTheActionsOfAFrameStartsNextFrame) {
  Node* node = addNode();
  node->runAction(CallFunc::create([node] { node->runAction(MoveBy::create(0.1f, Vec2(6, 0))); }));
  director.step();
  EXPECT_EQ(node->getPositionX(), 0);
  // One frame is a sixth of the 0.1 s move, so x is 1 of 6; five more frames finish it.
  director.step();
  EXPECT_FLOAT_EQ(node->getPositionX(), 1);
  director.runFrames(5);
  EXPECT_FLOAT_EQ(node->getPositionX(), 6);
}

TEST_F(ActionBehaviourTest, ARunningActionIsNotRunTwiceButItsCloneIs) {
  LogCapture logged;
  Node* a = addNode();
  Node* b = addNode();
  MoveBy* move = MoveBy::create(0.5f, Vec2(30, 0));
  a->runAction(move);
  // The move already runs on the first node, so the second run is refused with a log line and that
  // node gets no action.
  b->runAction(move);
  EXPECT_EQ(b->numberOfRunningActions(), 0u);
  b->runAction(move->clone());
  director.runFrames(30);
  EXPECT_FLOAT_EQ(a->getPositionX(), 30);
  EXPECT_FLOAT_EQ(b->getPositionX(), 30);
  // One line for the refused run and none for the clone, which is an action of its own.
  EXPECT_EQ(logged.textsWithTag("engine").size(), 1u);
}

TEST_F(ActionBehaviourTest, UserDefinedIntervalActions) {
  // A gauge-like action: from the target's tag at the start to a goal.
  class TagTo : public ActionInterval {
   public:
    static TagTo* create(float duration, int goal) {
      auto* action = new TagTo;
      action->initWithDuration(duration);
      action->goal_ = goal;
      return finishCreate(action, true);
    }
    // Made anew from duration and goal. start_ is left out, since it is read again when the clone
    // starts.
    TagTo* clone() const override { return create(getDuration(), goal_); }
    void startWithTarget(Node* target) override {
      ActionInterval::startWithTarget(target);
      // Read at the start and not at creation, so the action continues from whatever tag the node
      // has by then.
      start_ = target->getTag();
    }
    void update(float t) override {
      // t runs from 0 to 1: from 100 to 200, t = 0.5 gives 150. The cast drops the fraction.
      if (getTarget()) getTarget()->setTag(start_ + static_cast<int>((goal_ - start_) * t));
    }

   private:
    int start_ = 0;
    int goal_ = 0;
  };
  Node* node = addNode();
  node->setTag(100);
  // An ease of rate 1 is linear, so 30 of 60 frames give exactly the halfway value.
  node->runAction(EaseInOut::create(TagTo::create(1, 200), 1));
  director.runFrames(30);
  EXPECT_EQ(node->getTag(), 150);
  director.runFrames(30);
  EXPECT_EQ(node->getTag(), 200);
  node->setTag(0);
  // The clone runs instead of its original and starts from tag 0: 15 frames are half of its 0.5 s,
  // hence 30 of 60.
  node->runAction(Sequence::create({TagTo::create(0.5f, 60)->clone(), DelayTime::create(1)}));
  director.runFrames(15);
  EXPECT_EQ(node->getTag(), 30);
}

TEST_F(ActionBehaviourTest, CompositesOfNothingAreNull) {
  EXPECT_EQ(Sequence::create({nullptr}), nullptr);
  EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  // A move to a fixed place has no reverse, and a sequence holding one has none either.
  EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
  EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2())})->reverse(),
            nullptr);
  Node* node = addNode();
  EXPECT_EQ(node->runAction(nullptr), nullptr);
  // Null entries are skipped as long as one real action is left, and add nothing to the duration.
  Sequence* skipping = Sequence::create({nullptr, MoveBy::create(0.5f, Vec2(3, 0)), nullptr});
  EXPECT_FLOAT_EQ(skipping->getDuration(), 0.5f);
  director.step();
}

class AnimateTest : public ActionBehaviourTest {
 protected:
  // The base goes first, as it makes the scene the sprite is added to.
  void SetUp() override {
    ActionBehaviourTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      SpriteFrame* frame = SpriteFrame::create(nullptr, Rect(i * 10.0f, 0, 10, 10));
      frame->setName("walk_" + std::to_string(i));
      held.emplace_back(frame);
      frames.push_back(frame);
    }
    // Its 20 by 20 size differs from the 10 by 10 walk frames, so the sprite's content size also
    // tells which frame is shown.
    original = SpriteFrame::create(nullptr, Rect(0, 50, 20, 20));
    original->setName("still");
    sprite = Sprite::createWithSpriteFrame(original);
    scene->addChild(sprite);
  }
  // The frames shown after each of `count` frames.
  std::vector<std::string> shown(int count) {
    // The name is read after the step, so names[i] is what shows once i + 1 frames have passed.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      director.step();
      names.push_back(sprite->getDisplayFrameName());
    }
    return names;
  }

  std::vector<RefPtr<SpriteFrame>> held;  // the frames outlive the animations made of them
  std::vector<SpriteFrame*> frames;
  SpriteFrame* original = nullptr;
  Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesChangeAtMultiplesOfTheDelay) {
  // 0.05 s are three frames, so the picture changes after frames 3, 6 and 9, at indices 2, 5 and
  // 8. The animation ends after frame 12 and the sprite keeps walk_3.
  Animation* animation = Animation::create(frames, 0.05f);
  int ended = 0;
  sprite->runAction(
      Sequence::create({Animate::create(animation), CallFunc::create([&] { ++ended; })}));
  const auto names = shown(14);
  const std::vector<std::string> expected = {"walk_0", "walk_0", "walk_1", "walk_1", "walk_1",
                                             "walk_2", "walk_2", "walk_2", "walk_3", "walk_3",
                                             "walk_3", "walk_3", "walk_3", "walk_3"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
  Animation* animation = Animation::create(frames, 0.1f);
  animation->setRestoreOriginalFrame(true);
  sprite->runAction(Animate::create(animation));
  // Four pictures of six frames each end at frame 24: index 22 still shows the last one, and index
  // 23 has the original back.
  const auto names = shown(24);
  EXPECT_EQ(names[22], "walk_3");
  EXPECT_EQ(names[23], "still");
  EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
}

TEST_F(AnimateTest, LoopsForeverAndCountsLoops) {
  sprite->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1f))));
  auto names = shown(30);
  EXPECT_EQ(names[5], "walk_1");
  EXPECT_EQ(names[23], "walk_0");  // 0.4 s: the second loop begins
  EXPECT_EQ(names[29], "walk_1");
  // The endless action would otherwise go on changing the sprite's frame alongside the next
  // animation.
  sprite->stopAllActions();

  // Two loops take 48 frames. Without the restore flag the sprite stays on walk_3, and the action
  // is gone by itself.
  sprite->runAction(Animate::create(Animation::create(frames, 0.1f, 2)));
  names = shown(48);
  EXPECT_EQ(names[23], "walk_0");
  EXPECT_EQ(names[47], "walk_3");
  EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ReversedAnimationsRunBackwardsAndPlainNodesAreLeftAlone) {
  sprite->runAction(Animate::create(Animation::create(frames, 0.1f))->reverse());
  EXPECT_EQ(shown(1), std::vector<std::string>{"walk_3"});
  Node* node = addNode();
  // A plain node has no frame to change, yet the action runs out its 0.4 s, 24 frames, and ends as
  // usual.
  node->runAction(Animate::create(Animation::create(frames, 0.1f)));
  director.runFrames(30);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
