/*
 * Turns a flat list of timeline steps into one tree of engine actions and puts sprites in their
 * start state. BuildCutAction reads until the list ends; StepReader::read makes one action per
 * step and calls itself for the members of a group, with all calls advancing the same cursor.
 * Start places and moves both go through CutScenePoint, so they share one centre and one quality
 * factor.
 */
#include "battlescene/cutscene/CutScenePlayer.h"

#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using engine::FiniteTimeAction;

// Holds references, so the steps and the play must outlive the reader.
class StepReader {
 public:
  StepReader(const std::vector<CutStep>& steps, const CutScenePlay& play)
      : steps_(steps), play_(play) {}

  bool done() const { return next_ >= steps_.size(); }

  // The action of the next step and of the group it opens; null past the end.
  FiniteTimeAction* read() {
    if (done()) return nullptr;
    const CutStep& step = steps_[next_++];
    // A 0.7 s step lasts 0.5 s at speed 1.4, but stays at 0.7 s when it is fixed.
    const float seconds = step.fixed ? step.seconds : step.seconds / play_.speed;
    switch (step.kind) {
      case eCutStep::Wait:
        return engine::DelayTime::create(seconds);
      case eCutStep::FadeIn:
        return engine::FadeTo::create(seconds, 255);
      case eCutStep::FadeOut:
        return engine::FadeTo::create(seconds, 0);
      case eCutStep::FadeTo:
        return engine::FadeTo::create(seconds, static_cast<uint8_t>(step.x));
      case eCutStep::MoveTo:
        return engine::MoveTo::create(
            seconds, CutScenePoint(play_, step.x, step.y, step.unscaledX, step.unscaledY));
      case eCutStep::MoveBy:
        // CutScenePoint includes the centre; a relative move needs just the scaled offset, so the
        // centre is taken off again.
        return engine::MoveBy::create(
            seconds,
            CutScenePoint(play_, step.x, step.y, step.unscaledX, step.unscaledY) - play_.centre);
      case eCutStep::ScaleTo:
        return engine::ScaleTo::create(seconds, step.x, step.y);
      case eCutStep::RotateTo:
        return engine::RotateTo::create(seconds, step.x);
      case eCutStep::RotateBy:
        return engine::RotateBy::create(seconds, step.x);
      case eCutStep::Call: {
        // Copied because the action runs later, when play_ may refer to a destroyed local of the
        // builder.
        std::function<void(engine::Node*)> onCall = play_.onCall;
        return engine::CallFuncN::create([onCall](engine::Node* node) {
          if (onCall) onCall(node);
        });
      }
      case eCutStep::Sequence:
      case eCutStep::Together: {
        std::vector<FiniteTimeAction*> parts;
        // count covers direct members only: a nested group is read whole by one call and counts as
        // one. A list that ends early gives a smaller group.
        for (uint8_t i = 0; i < step.count && !done(); ++i) parts.push_back(read());
        if (parts.empty()) return engine::DelayTime::create(0);
        if (step.kind == eCutStep::Sequence) return engine::Sequence::create(parts);
        return engine::Spawn::create(parts);
      }
    }
    return nullptr;
  }

 private:
  const std::vector<CutStep>& steps_;
  const CutScenePlay& play_;
  size_t next_ = 0;
};

}  // namespace

engine::Vec2 CutScenePoint(const CutScenePlay& play, float x, float y, bool unscaledX,
                           bool unscaledY) {
  // Centre (640, 360), quality 0.5 and offset (100, -50) give (690, 335).
  return play.centre +
         engine::Vec2(unscaledX ? x : x * play.quality, unscaledY ? y : y * play.quality);
}

void PlaceCutSprite(engine::Node* sprite, const CutSpriteStart& start, const CutScenePlay& play) {
  sprite->setPosition(CutScenePoint(play, start.x, start.y, false, start.unscaledY));
  sprite->setScaleX(start.scaleX);
  sprite->setScaleY(start.scaleY);
  sprite->setRotation(start.rotation);
  // A negative opacity leaves the sprite's own value.
  if (start.opacity >= 0) sprite->setOpacity(static_cast<uint8_t>(start.opacity));
}

engine::FiniteTimeAction* BuildCutAction(const std::vector<CutStep>& steps,
                                         const CutScenePlay& play) {
  StepReader reader(steps, play);
  std::vector<FiniteTimeAction*> parts;
  while (!reader.done()) parts.push_back(reader.read());
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts.front();
  return engine::Sequence::create(parts);
}
