/*
 * Remembers the scissor state found by Begin and puts it back in End. One object holds one saved
 * state, so each Begin needs its End before the next Begin.
 */
#include "ui/ClipScope.h"

#include "engine/Director.h"

void CClipScope::Begin(const engine::Rect& rect) {
  engine::View& view = engine::Director::instance().view();
  outer_ = view.isScissorEnabled();
  if (!outer_) {
    view.setScissorInPoints(rect);
    return;
  }
  saved_ = view.getScissorRect();
  if (rect.intersectsRect(saved_)) view.setScissorInPoints(rect.intersection(saved_));
}

void CClipScope::End() {
  engine::View& view = engine::Director::instance().view();
  if (outer_) {
    view.setScissorInPoints(saved_);
  } else {
    view.disableScissor();
  }
  outer_ = false;
}
