/*
 * Measures vectors and compares rectangles by their minimum and maximum edges.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::length() const { return std::hypot(x, y); }

bool Rect::containsPoint(const Vec2& p) const {
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
  return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
           o.getMaxY() < getMinY());
}

Rect Rect::intersection(const Rect& o) const {
  // Rectangles apart would give negative sizes below. Touching ones pass: x from 0 to 10 against
  // 10 to 20 gives left 10 and width 0.
  if (!intersectsRect(o)) return {};
  const float left = std::max(getMinX(), o.getMinX());
  const float bottom = std::max(getMinY(), o.getMinY());
  const float right = std::min(getMaxX(), o.getMaxX());
  const float top = std::min(getMaxY(), o.getMaxY());
  return {left, bottom, right - left, top - bottom};
}

}  // namespace engine
