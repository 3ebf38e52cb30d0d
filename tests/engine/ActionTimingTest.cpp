/*
 * Runs one action at a time on a fresh node and compares what the node shows at chosen frames with
 * expected values. A table of cases supplies a starting state, a factory for the action and the
 * checks; the single parameterised test steps the director to the frame of a check and reads one
 * property through a switch. Frames last 1/60 s, so half a second ends on frame 30. The frame
 * counter only moves forward, so the checks of a case must be listed by rising frame. Call-backs
 * report through a counter owned by the test body.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/EngineSandbox.h"

namespace {

using namespace engine;

// What a check reads off the node after a frame.
enum class Field {
  // The order here must match the names in nameOf, which are found by position.
  X,
  Y,
  ScaleX,
  ScaleY,
  Rotation,
  RotationY,
  Opacity,
  Red,
  Green,
  Blue,
  Visible,
  // Counts the actions still on the node, so 0 on the frame where an action ends shows that it was
  // also removed.
  Running,
  Calls
};

struct Check {
  int frame;  // frames of 1/60 s since the action was run
  Field field;
  float value;
};

struct Case {
  // Becomes part of the test's name, so two cases must still differ once spaces and punctuation
  // are replaced by underscores.
  const char* name;
  std::function<void(Node&)> setUp;
  // Called inside the test body, so each run gets a new action; call-backs keep the reference to
  // calls, which has to outlive the last step.
  std::function<Action*(int& calls)> make;
  std::vector<Check> checks;
};

float read(const Node& node, Field field, int calls) {
  switch (field) {
    case Field::X:
      return node.getPositionX();
    case Field::Y:
      return node.getPositionY();
    case Field::ScaleX:
      return node.getScaleX();
    case Field::ScaleY:
      return node.getScaleY();
    case Field::Rotation:
      return node.getRotationX();
    case Field::RotationY:
      return node.getRotationY();
    case Field::Opacity:
      return node.getOpacity();
    case Field::Red:
      return node.getColor().r;
    case Field::Green:
      return node.getColor().g;
    case Field::Blue:
      return node.getColor().b;
    case Field::Visible:
      return node.isVisible() ? 1 : 0;
    case Field::Running:
      return static_cast<float>(node.numberOfRunningActions());
    case Field::Calls:
      return static_cast<float>(calls);
  }
  return 0;
}

const char* nameOf(Field field) {
  static const char* const names[] = {"x",         "y",       "scaleX", "scaleY", "rotation",
                                      "rotationY", "opacity", "red",    "green",  "blue",
                                      "visible",   "running", "calls"};
  return names[static_cast<int>(field)];
}

// Cases without a starting state still need a callable, because the test calls setUp
// unconditionally and an empty std::function throws.
auto noSetUp = [](Node&) {};

// Opacity and colour drop the fraction: fade in at frame 1 of 30 gives 255 / 30 = 8.5, read as 8.
// Rotate to from 10 to 350 turns by -20 instead of +340, so it passes 0 and ends at -10. Each of
// the two blinks in one second hides the node for its first 0.25 s, hence hidden at frame 10 and
// visible at frame 20.
const Case kCases[] = {
    {"move to",
     noSetUp,
     [](int&) { return MoveTo::create(1, Vec2(100, 0)); },
     {{30, Field::X, 50}, {59, Field::Running, 1}, {60, Field::X, 100}, {60, Field::Running, 0}}},
    {"move by",
     [](Node& n) { n.setPosition(5, 5); },
     [](int&) { return MoveBy::create(0.5f, Vec2(10, -20)); },
     {{15, Field::X, 10},
      {15, Field::Y, -5},
      {30, Field::X, 15},
      {30, Field::Y, -15},
      {30, Field::Running, 0}}},
    {"move of no length",
     noSetUp,
     [](int&) { return MoveTo::create(0, Vec2(7, 7)); },
     {{1, Field::X, 7}, {1, Field::Running, 0}}},
    {"Bezier by",
     noSetUp,
     [](int&) {
       // The first point is the end and the other two are the controls. At t = 0.5 each control
       // weighs 0.375 and the end 0.125, so x = 0 + 37.5 + 12.5 = 50 and y = 37.5 + 37.5 + 0 = 75.
       return BezierBy::create(1, BezierConfig{{100, 0}, {0, 100}, {100, 100}});
     },
     {{30, Field::X, 50}, {30, Field::Y, 75}, {60, Field::X, 100}, {60, Field::Y, 0}}},
    {"scale to, uniform",
     noSetUp,
     [](int&) { return ScaleTo::create(0.5f, 2); },
     {{15, Field::ScaleX, 1.5f}, {15, Field::ScaleY, 1.5f}, {30, Field::ScaleX, 2}}},
    {"scale to, per axis",
     noSetUp,
     [](int&) { return ScaleTo::create(0.5f, 2, 3); },
     {{30, Field::ScaleX, 2}, {30, Field::ScaleY, 3}}},
    {"scale by",
     [](Node& n) { n.setScale(1.5f); },
     [](int&) { return ScaleBy::create(1, 2); },
     {{60, Field::ScaleX, 3}, {60, Field::ScaleY, 3}}},
    {"scale by, per axis",
     noSetUp,
     [](int&) { return ScaleBy::create(1, 1, 0.5f); },
     {{60, Field::ScaleX, 1}, {60, Field::ScaleY, 0.5f}}},
    {"rotate to takes the short way",
     [](Node& n) { n.setRotation(10); },
     [](int&) { return RotateTo::create(1, 350); },
     {{30, Field::Rotation, 0}, {60, Field::Rotation, -10}}},
    {"rotate by keeps a mirror",
     [](Node& n) { n.setRotationY(180); },
     [](int&) { return RotateBy::create(0.5f, 90); },
     {{15, Field::Rotation, 45}, {30, Field::Rotation, 90}, {30, Field::RotationY, 270}}},
    {"fade in starts from nothing",
     [](Node& n) { n.setOpacity(200); },
     [](int&) { return FadeIn::create(0.5f); },
     {{1, Field::Opacity, 8}, {15, Field::Opacity, 127}, {30, Field::Opacity, 255}}},
    {"fade out",
     noSetUp,
     [](int&) { return FadeOut::create(1); },
     {{30, Field::Opacity, 127}, {60, Field::Opacity, 0}}},
    {"fade to",
     noSetUp,
     [](int&) { return FadeTo::create(1, 55); },
     {{30, Field::Opacity, 155}, {60, Field::Opacity, 55}}},
    {"tint to",
     noSetUp,
     [](int&) { return TintTo::create(1, 0, 100, 200); },
     {{30, Field::Red, 127}, {30, Field::Green, 177}, {30, Field::Blue, 227}, {60, Field::Red, 0}}},
    {"blink, then the visibility comes back",
     noSetUp,
     [](int&) { return Blink::create(1, 2); },
     {{10, Field::Visible, 0},
      {20, Field::Visible, 1},
      {40, Field::Visible, 0},
      {50, Field::Visible, 1},
      {60, Field::Visible, 1},
      {60, Field::Running, 0}}},
    {"blink of a hidden node ends hidden",
     [](Node& n) { n.setVisible(false); },
     [](int&) { return Blink::create(1, 2); },
     {{20, Field::Visible, 1}, {60, Field::Visible, 0}}},
    {"show, hide and place run on their frame",
     noSetUp,
     [](int&) {
       // The delay of 0.1 s ends on frame 6, and both instant actions after it run in that same
       // frame, which also finishes the sequence.
       return Sequence::create(
           {Hide::create(), DelayTime::create(0.1f), Show::create(), Place::create(Vec2(7, 8))});
     },
     {{1, Field::Visible, 0},
      {5, Field::Visible, 0},
      {6, Field::Visible, 1},
      {6, Field::X, 7},
      {6, Field::Running, 0}}},
    {"delay then move",
     noSetUp,
     [](int&) {
       return Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(60, 0))});
     },
     {{30, Field::X, 0}, {45, Field::X, 30}, {60, Field::X, 60}, {60, Field::Running, 0}}},
    {"nested sequences call back on the frame their part ends",
     noSetUp,
     [](int& calls) {
       // The parts take 15, 15 and 30 frames. The call-back belongs to the inner sequence, so it
       // must come on frame 30 when that part ends, and frame 61 shows that it is not called
       // again.
       return Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)),
                                Sequence::create({MoveBy::create(0.25f, Vec2(0, 10)),
                                                  CallFunc::create([&calls] { ++calls; })}),
                                MoveBy::create(0.5f, Vec2(10, 0))});
     },
     {{15, Field::X, 10},
      {29, Field::Calls, 0},
      {30, Field::Calls, 1},
      {30, Field::Y, 10},
      {45, Field::X, 15},
      {59, Field::Running, 1},
      {60, Field::X, 20},
      {60, Field::Running, 0},
      {61, Field::Calls, 1}}},
    {"spawn lasts as long as its longest part",
     noSetUp,
     [](int& calls) {
       return Spawn::create({MoveBy::create(1, Vec2(60, 0)), FadeOut::create(0.5f),
                             CallFunc::create([&calls] { ++calls; })});
     },
     {{1, Field::Calls, 1},
      {30, Field::X, 30},
      {30, Field::Opacity, 0},
      {59, Field::Running, 1},
      {60, Field::X, 60},
      {60, Field::Running, 0},
      {60, Field::Calls, 1}}},
    {"spawn inside a sequence",
     noSetUp,
     [](int& calls) {
       return Sequence::create({Spawn::create({ScaleTo::create(0.2f, 2), FadeIn::create(0.2f)}),
                                DelayTime::create(0.3f), CallFunc::create([&calls] { ++calls; })});
     },
     {{12, Field::ScaleX, 2},
      {12, Field::Opacity, 255},
      {29, Field::Calls, 0},
      {30, Field::Calls, 1}}},
    {"repeat starts each run afresh",
     noSetUp,
     [](int& calls) {
       // Each run takes 15 frames and moves on from where the last one ended: at frame 36 two runs
       // are done and the third is 6 / 15 through, giving 20 + 4 = 24.
       return Repeat::create(Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)),
                                               CallFunc::create([&calls] { ++calls; })}),
                             3);
     },
     {{15, Field::Calls, 1},
      {15, Field::X, 10},
      {29, Field::Calls, 1},
      {30, Field::Calls, 2},
      {36, Field::X, 24},
      {45, Field::Calls, 3},
      {45, Field::X, 30},
      {45, Field::Running, 0}}},
    {"repeat of move to goes from where each run starts",
     noSetUp,
     [](int&) { return Repeat::create(MoveTo::create(0.5f, Vec2(40, 0)), 2); },
     {{15, Field::X, 20}, {30, Field::X, 40}, {45, Field::X, 40}, {60, Field::Running, 0}}},
    {"repeat forever",
     noSetUp,
     [](int&) {
       return RepeatForever::create(
           Sequence::create({FadeTo::create(0.5f, 0), FadeTo::create(0.5f, 255)}));
     },
     {{30, Field::Opacity, 0},
      {60, Field::Opacity, 255},
      {90, Field::Opacity, 0},
      {600, Field::Running, 1}}},
    {"repeat forever of call-backs calls once a frame",
     noSetUp,
     [](int& calls) {
       // A round of no length could be repeated without end inside one frame; the expected counts
       // hold it to one round per frame.
       return RepeatForever::create(Sequence::create({CallFunc::create([&calls] { ++calls; })}));
     },
     {{1, Field::Calls, 1}, {5, Field::Calls, 5}}},
    {"ease in",
     noSetUp,
     [](int&) { return EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2); },
     {{30, Field::X, 25}, {60, Field::X, 100}}},
    {"ease out",
     noSetUp,
     [](int&) { return EaseOut::create(MoveTo::create(1, Vec2(100, 0)), 2); },
     {{30, Field::X, 70.7107f}, {60, Field::X, 100}}},
    {"ease in-out",
     noSetUp,
     [](int&) { return EaseInOut::create(MoveTo::create(1, Vec2(100, 0)), 2); },
     {{15, Field::X, 12.5f}, {30, Field::X, 50}, {45, Field::X, 87.5f}, {60, Field::X, 100}}},
    {"ease bounce out",
     noSetUp,
     [](int&) { return EaseBounceOut::create(MoveTo::create(1, Vec2(100, 0))); },
     {{30, Field::X, 76.5625f}, {60, Field::X, 100}}},
    {"a fade out followed by its reverse",
     noSetUp,
     [](int&) {
       FadeOut* out = FadeOut::create(2);
       return Sequence::create({out, out->reverse()});
     },
     {{120, Field::Opacity, 0}, {180, Field::Opacity, 127}, {240, Field::Opacity, 255}}},
    {"a sequence reversed undoes it backwards",
     noSetUp,
     [](int&) {
       Sequence* there =
           Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), ScaleBy::create(0.5f, 2)});
       // The reverse undoes the scaling first, from frame 60 to 90, and only then the move, so at
       // frame 90 the scale is back to 1 while x is still 10.
       return Sequence::create({there, there->reverse()});
     },
     {{60, Field::X, 10},
      {60, Field::ScaleX, 2},
      {90, Field::ScaleX, 1},
      {90, Field::X, 10},
      {120, Field::X, 0}}},
    {"reversed Bezier returns along the curve",
     noSetUp,
     [](int&) {
       BezierBy* curve = BezierBy::create(1, BezierConfig{{100, 0}, {0, 100}, {100, 100}});
       // The return leg starts at frame 60, so frame 90 is its middle and must hit (50, 75), the
       // same point as on the way out.
       return Sequence::create({curve, curve->reverse()});
     },
     {{90, Field::X, 50}, {90, Field::Y, 75}, {120, Field::X, 0}, {120, Field::Y, 0}}},
};

class ActionTimingTest : public ::testing::TestWithParam<Case> {
 protected:
  test_support::EngineSandbox sandbox;
};

TEST_P(ActionTimingTest, ValuesAtChosenFrames) {
  const Case& c = GetParam();
  Director& director = Director::instance();
  Scene* scene = Scene::create();
  director.runWithScene(scene);
  // This step makes the scene the running one before the node is added, so the action starts on a
  // running node and its frames count from 0.
  director.step();
  Node* node = Node::create();
  scene->addChild(node);
  c.setUp(*node);
  int calls = 0;
  node->runAction(c.make(calls));
  int frame = 0;
  for (const Check& check : c.checks) {
    while (frame < check.frame) {
      director.step();
      ++frame;
    }
    EXPECT_NEAR(read(*node, check.field, calls), check.value, 1e-3)
        << nameOf(check.field) << " at frame " << check.frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActionTimingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // Test names may hold only letters, digits and underscores, so "scale
                             // to, uniform" becomes scale_to__uniform. The cast is needed because
                             // isalnum is undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
