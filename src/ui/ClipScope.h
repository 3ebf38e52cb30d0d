#pragma once

#include "engine/Geometry.h"

// Clipping of one drawing pass to a rectangle on screen, nested in whatever clipping is on:
// with an outer rectangle active the drawing clips to the overlap of the two (and, when they do
// not meet, the outer rectangle stays as it is); otherwise clipping is switched on with the
// rectangle. `End` restores the outer rectangle or switches clipping off again.
class CClipScope {
 public:
  void Begin(const engine::Rect& rect);
  void End();

 private:
  bool outer_ = false;
  engine::Rect saved_;
};
