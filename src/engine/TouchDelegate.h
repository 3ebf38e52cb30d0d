#pragma once

namespace engine {

class Event;
class Touch;

// A receiver of targeted touches: it claims a touch by returning true from ccTouchBegan and
// then receives that touch's moves and its end or cancellation.
class TargetedTouchDelegate {
 public:
  virtual ~TargetedTouchDelegate();

  virtual bool ccTouchBegan(Touch* touch, Event* event);
  virtual void ccTouchMoved(Touch* touch, Event* event);
  virtual void ccTouchEnded(Touch* touch, Event* event);
  virtual void ccTouchCancelled(Touch* touch, Event* event);
};

}  // namespace engine
