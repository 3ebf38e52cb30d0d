/*
 * Checks how a flat list of cut steps becomes one engine action. run() builds the action from the
 * steps and the play settings, notes its length and starts it on the node; runTo() then steps the
 * director to a time, and the tests compare the node with values worked out by hand. Play settings
 * have to be in place before run() or PlaceCutSprite, which both read them. Within one test the
 * clock goes on, so a second run() starts from the time the first was stepped to.
 */
#include <gtest/gtest.h>

#include "battlescene/cutscene/CutScenePlayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "support/EngineSandbox.h"

// The interpreter's rules on small timelines: a node at the centre (50, 50) of a 100 × 100
// parent, quality 0.5, play speed 2.
namespace {

using namespace cut;

class CutScenePlayerTest : public testing::Test {
 protected:
  CutScenePlayerTest() {
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step(0);
    node = engine::Node::create();
    scene->addChild(node);
    play.speed = 2;
    play.quality = 0.5f;
    play.centre = engine::Vec2(50, 50);
    // Has to follow the play fields, since it places by them. An empty placement puts the node on
    // the centre, the zero point of x() and y().
    PlaceCutSprite(node, {}, play);
  }
  void run(const std::vector<CutStep>& steps) {
    engine::FiniteTimeAction* action = BuildCutAction(steps, play);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(action, nullptr);
    duration = action->getDuration();
    node->runAction(action);
  }
  void runTo(double seconds) {
    // A time that is not later than the clock makes no step.
    if (seconds > clock) director.step(static_cast<float>(seconds - clock));
    clock = seconds;
  }
  float x() const { return node->getPosition().x - 50; }
  float y() const { return node->getPosition().y - 50; }

  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
  engine::Node* node = nullptr;
  CutScenePlay play;
  float duration = 0;
  double clock = 0;
};

TEST_F(CutScenePlayerTest, FixedDurationsKeepTheirLength) {
  run({wait(1).Fixed(), fadeOut(1)});
  // The fixed wait keeps its 1 s and the fade takes 1 / 2 = 0.5 s. At 1.25 s the fade is therefore
  // half done.
  EXPECT_FLOAT_EQ(duration, 1.5f);
  runTo(1.25);
  EXPECT_NEAR(node->getOpacity(), 127.5f, 1.5f);
}

TEST_F(CutScenePlayerTest, OffsetsScaleByQualityUnlessUnscaled) {
  struct Case {
    CutStep step;
    float x, y;
  };
  // At quality 0.5, (10, 20) lands on (5, 10). Unscaled keeps both values and UnscaledY only the
  // second, giving (5, 20).
  for (const Case& c : {Case{moveTo(10, 20, 1), 5, 10}, Case{moveTo(10, 20, 1).Unscaled(), 10, 20},
                        Case{moveTo(10, 20, 1).UnscaledY(), 5, 20}, Case{moveBy(-8, 6, 1), -4, 3},
                        Case{moveBy(-8, 6, 1).Unscaled(), -8, 6}}) {
    // moveBy counts from where the node stands, so each case has to begin at the centre again.
    node->setPosition(50, 50);
    run({c.step});
    runTo(clock + 1);
    EXPECT_NEAR(x(), c.x, 1e-4f);
    EXPECT_NEAR(y(), c.y, 1e-4f);
  }
  PlaceCutSprite(node, {.x = 10, .y = -22, .unscaledY = true}, play);
  EXPECT_FLOAT_EQ(x(), 5);
  EXPECT_FLOAT_EQ(y(), -22);
}

// [move (1) & fade out (2)] → move: the group lasts as long as its longest part.
TEST_F(CutScenePlayerTest, GroupInsideASequence) {
  // together(2) claims the two steps after it. The fade lasts 4 / 2 = 2 s and the last move 1 s,
  // so 3 s in all. At 1.5 s the first move is long done at 20 × 0.5 = 10, and a quarter of the
  // opacity is left: 63.75.
  run({together(2), moveTo(20, 0, 2), fadeOut(4), moveTo(0, 40, 2)});
  EXPECT_FLOAT_EQ(duration, 3);
  runTo(1.5);
  EXPECT_NEAR(x(), 10, 1e-4f);
  EXPECT_NEAR(node->getOpacity(), 63.75f, 1.5f);
  runTo(2.5);
  EXPECT_NEAR(y(), 10, 1e-4f);
  EXPECT_EQ(node->getOpacity(), 0);
}

// [(wait → move) & scale]: a sequence inside a group, and a group inside that sequence.
TEST_F(CutScenePlayerTest, SequenceInsideAGroup) {
  // A nested group counts as one step of the group around it. The outer together(2) takes the
  // sequence and scaleTo; the sequence takes the wait and the inner together(2), which takes the
  // move and the turn. The wait ends at 0.5 s, so at 1 s the inner pair is half done, with x at 5
  // and the angle at 15.
  run({together(2), sequence(2), wait(1), together(2), moveTo(20, 0, 2), rotateTo(30, 2),
       scaleTo(3, 4)});
  EXPECT_FLOAT_EQ(duration, 2);
  runTo(0.5);
  EXPECT_NEAR(x(), 0, 1e-4f);
  EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4f);
  runTo(1);
  EXPECT_NEAR(x(), 5, 1e-4f);
  EXPECT_NEAR(node->getRotation(), 15, 1e-4f);
}

TEST_F(CutScenePlayerTest, RotateToTurnsToAnAngleRotateByTurnsBy) {
  node->setRotation(30);
  run({rotateTo(10, 2)});
  runTo(0.5);
  EXPECT_NEAR(node->getRotation(), 20, 1e-4f);
  // Runs past the end of the first turn, which would otherwise still be writing the angle set on
  // the next line.
  runTo(1.5);
  node->setRotation(30);
  run({rotateBy(10, 2)});
  runTo(2.0);
  EXPECT_NEAR(node->getRotation(), 35, 1e-4f);
}

TEST_F(CutScenePlayerTest, ScalesPerAxisAndFadesTo) {
  PlaceCutSprite(node, {.scaleX = 1.5f, .opacity = 0}, play);
  EXPECT_EQ(node->getScaleX(), 1.5f);
  EXPECT_EQ(node->getScaleY(), 1);
  EXPECT_EQ(node->getOpacity(), 0);
  // The three-argument scaleTo gives x, y and time. Half way, x goes from 1.5 to 1.25, y from 1 to
  // 2 and the opacity from 0 to 100.
  run({together(2), scaleTo(1, 3, 2), fadeTo(200, 2)});
  runTo(0.5);
  EXPECT_NEAR(node->getScaleX(), 1.25f, 1e-4f);
  EXPECT_NEAR(node->getScaleY(), 2, 1e-4f);
  EXPECT_NEAR(node->getOpacity(), 100, 1.5f);
}

TEST_F(CutScenePlayerTest, CallRunsOnTheNodeAtItsPlace) {
  std::vector<double> calls;
  play.onCall = [&](engine::Node* sender) {
    EXPECT_EQ(sender, node);
    calls.push_back(clock);
  };
  // The wait takes 0.5 s at speed 2, so the call falls between the two times checked below.
  run({wait(1), call()});
  runTo(0.4);
  EXPECT_TRUE(calls.empty());
  runTo(0.6);
  EXPECT_EQ(calls.size(), 1u);
  play.onCall = nullptr;
  run({call()});  // no callback: nothing to run
  runTo(1);
}

TEST_F(CutScenePlayerTest, EmptyAndShortGroupsAreSafe) {
  // No steps give no action at all, so the result has to be checked before it is run.
  EXPECT_EQ(BuildCutAction({}, play), nullptr);
  // The group asks for three steps but only one follows; it takes what is there and lasts 2 / 2 =
  // 1 s.
  engine::RefPtr<engine::FiniteTimeAction> cut(BuildCutAction({together(3), fadeOut(2)}, play));
  ASSERT_NE(cut.get(), nullptr);
  EXPECT_FLOAT_EQ(cut->getDuration(), 1);
  // A group with nothing behind it differs from an empty list: it gives a real action of length 0.
  engine::RefPtr<engine::FiniteTimeAction> empty(BuildCutAction({sequence(2)}, play));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_FLOAT_EQ(empty->getDuration(), 0);
}

}  // namespace
