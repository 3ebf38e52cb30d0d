#pragma once

#include "engine/Geometry.h"

namespace engine {

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned bounds of a rectangle after the map.
  Rect apply(const Rect& r) const;
  // This map applied after `first`: (this ∘ first)(p) = this(first(p)).
  AffineTransform after(const AffineTransform& first) const;
  // The inverse map; a degenerate map (zero determinant) inverts to the identity so that
  // conversions through a node scaled to zero stay finite.
  AffineTransform inverse() const;
};

// Sine and cosine of an angle in degrees, exact at multiples of 90° so that quarter turns and
// mirrors give clean coordinates.
void sinCosDegrees(float degrees, float& sine, float& cosine);

}  // namespace engine
