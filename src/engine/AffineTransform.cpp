/*
 * Maps rectangles through 2D affine transforms, composes and inverts those transforms, and gives
 * sines and cosines for angles in degrees.
 */
#include "engine/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
  // All four corners are needed, since a rotation can make any of them the extreme one.
  const Vec2 corners[4] = {
      apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
      apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::after(const AffineTransform& f) const {
  // The offset of f goes through this map's linear part before tx and ty are added.
  return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
          b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return identity();
  const float inv = 1.0f / det;
  // With a and d at 2, tx at 6 and the rest 0, det is 4 and the inverse has scale 0.5 and tx -3.
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

void sinCosDegrees(float degrees, float& sine, float& cosine) {
  const double turns = degrees / 90.0;
  if (std::isfinite(turns) && turns == std::floor(turns)) {
    static constexpr float kSin[4] = {0, 1, 0, -1};
    static constexpr float kCos[4] = {1, 0, -1, 0};
    // Adding 4 lifts negative quarters: -90 gives -1, then 3, so sine -1 and cosine 0.
    const long quarter = static_cast<long>(std::fmod(turns, 4.0) + 4) % 4;
    sine = kSin[quarter];
    cosine = kCos[quarter];
    return;
  }
  const double radians = degrees * M_PI / 180.0;
  sine = static_cast<float>(std::sin(radians));
  cosine = static_cast<float>(std::cos(radians));
}

}  // namespace engine
