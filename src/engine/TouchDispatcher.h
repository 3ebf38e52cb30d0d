#pragma once

#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RefPtr.h"

namespace engine {

class Event;
class TargetedTouchDelegate;
class Touch;

// Targeted touch dispatch. Handlers are asked in order of priority (lower values first; among
// equal priorities the most recently registered first). A touch-began goes down that order
// until a handler that swallows claims it; every handler that claims a touch receives its
// moves, end and cancellation, again in order and again only until a swallowing claimer.
// Handlers may register, unregister, or have their node removed while being dispatched to:
// a handler removed meanwhile gets nothing more, one added meanwhile takes part from the next
// touch event; a handler that is a reference-counted object is kept alive during its call.
//
// Tests and the platform glue inject touches by id, at world locations; several ids may be
// down at once (a pinch).
class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // Registering a delegate again only changes its priority and swallowing.
  void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
  void removeDelegate(TargetedTouchDelegate* delegate);
  bool isRegistered(const TargetedTouchDelegate* delegate) const;

  // A began for an id already down, or any other event for an id not down, is ignored.
  void touchBegan(int id, const Vec2& location);
  void touchMoved(int id, const Vec2& location);
  void touchEnded(int id, const Vec2& location);
  void touchCancelled(int id, const Vec2& location);
  // Began and ended at one place.
  void tap(const Vec2& location, int id = 0);

  // The touches down now, in the order they began.
  std::vector<Touch*> activeTouches() const;
  // The delegates registered now.
  size_t delegateCount() const;

 private:
  enum class Phase { Moved, Ended, Cancelled };
  struct Handler;

  Handler* find(const TargetedTouchDelegate* delegate) const;
  void insertByPriority(std::unique_ptr<Handler> handler);
  void dispatchClaimed(Phase phase, int id, const Vec2& location);
  void sweep();

  std::vector<std::unique_ptr<Handler>> handlers_;
  std::vector<RefPtr<Touch>> touches_;
  int dispatching_ = 0;
};

}  // namespace engine
