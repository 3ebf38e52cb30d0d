/*
 * Routes touches to delegates through two lists: handlers_, kept in priority order, and touches_,
 * the fingers now down. touchBegan offers a new touch along the handlers and notes the id in each
 * claimer's claimed set; dispatchClaimed later reads those sets to deliver moves and the end.
 * Callbacks may change the handlers at any moment, so a removal only sets a flag, and sweep frees
 * flagged entries once dispatching_ is back to 0. That keeps the raw Handler pointers of a running
 * dispatch valid, nested dispatches included.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <set>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"

namespace engine {

struct TouchDispatcher::Handler {
  TargetedTouchDelegate* delegate;
  int priority;
  bool swallows;
  // Ids of the touches this delegate has claimed. An id is erased when its touch ends or is
  // cancelled, so a later touch with the same id starts unclaimed.
  std::set<int> claimed;
  bool removed = false;
};

TargetedTouchDelegate::~TargetedTouchDelegate() {
  // Unregisters the dying delegate so that the Director's dispatcher keeps no pointer to it; for
  // one that was not registered this changes nothing.
  Director::instance().touchDispatcher().removeDelegate(this);
}
bool TargetedTouchDelegate::ccTouchBegan(Touch*, Event*) { return false; }
void TargetedTouchDelegate::ccTouchMoved(Touch*, Event*) {}
void TargetedTouchDelegate::ccTouchEnded(Touch*, Event*) {}
void TargetedTouchDelegate::ccTouchCancelled(Touch*, Event*) {}

namespace {

// Keeps a delegate that is an engine object alive while it handles a touch.
RefPtr<Ref> keepAlive(TargetedTouchDelegate* delegate) {
  // Casts across to the Ref part of the same object. A delegate that is not a Ref gives null, and
  // then nothing is held.
  return RefPtr<Ref>(dynamic_cast<Ref*>(delegate));
}

}  // namespace

// Constructor and destructor are defined here because the unique_ptr members need the complete
// Handler type to delete it.
TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher::Handler* TouchDispatcher::find(const TargetedTouchDelegate* delegate) const {
  for (const auto& handler : handlers_) {
    if (!handler->removed && handler->delegate == delegate) return handler.get();
  }
  return nullptr;
}

void TouchDispatcher::insertByPriority(std::unique_ptr<Handler> handler) {
  // Stopping at the first priority not lower than the new one puts a newcomer ahead of its equals:
  // with live priorities 0, 5, 5, a new 5 goes to index 1.
  auto at = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) {
    return !h->removed && h->priority >= handler->priority;
  });
  handlers_.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
  if (!delegate) return;
  std::set<int> claimed;
  // Registering again builds a new entry, since the position may change, and carries the claims
  // over so that a touch under way still reaches the delegate. The old entry is flagged first,
  // which leaves find a single live entry per delegate.
  if (Handler* existing = find(delegate)) {
    claimed = existing->claimed;
    existing->removed = true;
  }
  insertByPriority(
      std::make_unique<Handler>(Handler{delegate, priority, swallowsTouches, std::move(claimed)}));
  sweep();
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
  if (Handler* handler = find(delegate)) handler->removed = true;
  sweep();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
  return find(delegate) != nullptr;
}

void TouchDispatcher::sweep() {
  // The counter, unlike a flag, stays above 0 until the outermost of nested dispatches has
  // finished.
  if (dispatching_ == 0) std::erase_if(handlers_, [](const auto& h) { return h->removed; });
}

std::vector<Touch*> TouchDispatcher::activeTouches() const {
  std::vector<Touch*> touches;
  for (const auto& touch : touches_) touches.push_back(touch.get());
  return touches;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
  if (std::any_of(touches_.begin(), touches_.end(),
                  [id](const auto& t) { return t->getID() == id; })) {
    return;
  }
  RefPtr<Touch> touch = adoptRef(new Touch(id, location));
  // Recorded before the handlers are asked, so activeTouches already includes it inside
  // ccTouchBegan. It stays until its end or cancellation even if nobody claims it.
  touches_.push_back(touch);
  Event event;
  ++dispatching_;
  // A snapshot, because a callback that registers a delegate inserts into handlers_ and would
  // invalidate an iteration over it.
  std::vector<Handler*> order;
  for (const auto& handler : handlers_) order.push_back(handler.get());
  for (Handler* handler : order) {
    if (handler->removed) continue;
    RefPtr<Ref> alive = keepAlive(handler->delegate);
    if (!handler->delegate->ccTouchBegan(touch.get(), &event)) continue;
    // A claimer that unregistered while claiming still swallows the touch.
    if (!handler->removed) handler->claimed.insert(id);
    if (handler->swallows) break;
  }
  --dispatching_;
  sweep();
}

void TouchDispatcher::dispatchClaimed(Phase phase, int id, const Vec2& location) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [id](const auto& t) { return t->getID() == id; });
  if (it == touches_.end()) return;
  // This reference keeps the touch alive once it is erased below. Erasing before the callbacks
  // means activeTouches no longer lists it inside ccTouchEnded or ccTouchCancelled.
  RefPtr<Touch> touch = *it;
  if (phase != Phase::Moved) touches_.erase(it);
  // Also done for an end or cancellation, so getDelta then gives the last step: from (10, 10) to
  // (14, 10) it is (4, 0).
  touch->moveTo(location);
  Event event;
  ++dispatching_;
  std::vector<Handler*> order;
  for (const auto& handler : handlers_) order.push_back(handler.get());
  for (Handler* handler : order) {
    if (handler->removed || handler->claimed.count(id) == 0) continue;
    RefPtr<Ref> alive = keepAlive(handler->delegate);
    switch (phase) {
      case Phase::Moved:
        handler->delegate->ccTouchMoved(touch.get(), &event);
        break;
      case Phase::Ended:
        handler->delegate->ccTouchEnded(touch.get(), &event);
        break;
      case Phase::Cancelled:
        handler->delegate->ccTouchCancelled(touch.get(), &event);
        break;
    }
    if (handler->swallows) break;
  }
  if (phase != Phase::Moved) {
    // Walks handlers_, not the snapshot, so that an entry created during the loop with
    // carried-over claims loses the id as well.
    for (const auto& handler : handlers_) handler->claimed.erase(id);
  }
  --dispatching_;
  sweep();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
  dispatchClaimed(Phase::Moved, id, location);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
  dispatchClaimed(Phase::Ended, id, location);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
  dispatchClaimed(Phase::Cancelled, id, location);
}

void TouchDispatcher::tap(const Vec2& location, int id) {
  touchBegan(id, location);
  touchEnded(id, location);
}

size_t TouchDispatcher::delegateCount() const {
  // Flagged entries can still be in the list while a dispatch runs, so they are left out.
  return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                           [](const auto& handler) { return !handler->removed; }));
}

}  // namespace engine
