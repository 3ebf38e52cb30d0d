/*
 * Builds the looping glow animations of menu buttons and starts or stops them on a run of
 * consecutively tagged sprites. Each loop lasts 2 seconds in total, which keeps sprites started
 * together in step; a changed duration needs its delay adjusted to match.
 */
#include "panels/basecamp/MenuEffects.h"

#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

// A fade in and out, each with a 30° turn.
engine::FiniteTimeAction* TurnPair() {
  // One pair turns the sprite by 60° and never turns it back, so six rounds make a full circle.
  return engine::Sequence::create(
      {engine::Spawn::create({engine::FadeIn::create(0.2f), engine::RotateBy::create(0.2f, 30.0f)}),
       engine::Spawn::create(
           {engine::FadeOut::create(0.2f), engine::RotateBy::create(0.2f, 30.0f)})});
}

engine::ActionInterval* Loop(int loop) {
  switch (loop) {
    case 0:
      return engine::Sequence::create({engine::FadeIn::create(0.6f), engine::FadeOut::create(0.6f),
                                       engine::DelayTime::create(0.8f)});
    case 1:
      return engine::Sequence::create(
          {engine::DelayTime::create(0.2f), engine::FadeTo::create(0.4f, 178),
           engine::FadeTo::create(0.6f, 0), engine::DelayTime::create(0.8f)});
    case 2:
      return engine::Sequence::create({TurnPair(), engine::DelayTime::create(1.6f)});
    case 3:
      return engine::Sequence::create(
          {engine::DelayTime::create(0.2f), TurnPair(), engine::DelayTime::create(1.4f)});
    // Loop 4, and also the choice for any other number.
    default:
      return engine::Sequence::create(
          {engine::DelayTime::create(0.4f), TurnPair(), engine::DelayTime::create(1.2f)});
  }
}

}  // namespace

void PlayMenuEffects(engine::Node* holder, int firstTag, int firstLoop, int count, bool on) {
  if (holder == nullptr) return;
  for (int i = 0; i < count; ++i) {
    engine::Node* effect = holder->getChildByTag(firstTag + i);
    if (effect == nullptr) continue;
    // Without this, a second call with on set would stack another loop on the running one.
    effect->stopAllActions();
    effect->setVisible(on);
    if (!on) continue;
    // The loops begin with a fade or a wait, so the sprite has to start out transparent.
    effect->setOpacity(0);
    effect->runAction(engine::RepeatForever::create(Loop(firstLoop + i)));
  }
}
