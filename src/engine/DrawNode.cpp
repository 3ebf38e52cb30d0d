/*
 * Records polygons, dots and segments in three lists and answers whether a point lies on one of
 * the recorded shapes. The draw calls only append and clear empties all three lists, so
 * containsPoint tests what has been added since. A polygon is hit by the even-odd test or by
 * closeness to an edge, and its edges share one distance helper with the segments.
 */
#include "engine/DrawNode.h"

#include <algorithm>

namespace engine {
namespace {

// Projects p onto the line and clamps t to the segment's ends. For p (5,3), a (0,0) and b (10,0),
// t is 50/100 and the distance 3. When a equals b, t stays 0 and the distance is to that point.
float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
  float t = 0;
  if (lengthSquared > 0) {
    t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f);
  }
  return (p - (a + ab * t)).length();
}

// Even-odd rule: a ray to the right crosses the outline an odd number of times.
bool insidePolygon(const Vec2& p, const std::vector<Vec2>& vertices) {
  bool inside = false;
  // j trails i and starts at the last vertex, which closes the outline.
  for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
    const Vec2& a = vertices[i];
    const Vec2& b = vertices[j];
    // An edge with both ends at one height fails the first test, so the division never meets zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool onPolygon(const Vec2& p, const DrawNode::Polygon& polygon) {
  if (insidePolygon(p, polygon.vertices)) return true;
  const std::vector<Vec2>& v = polygon.vertices;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if (distanceToSegment(p, v[j], v[i]) <= polygon.borderWidth) return true;
  }
  return false;
}

}  // namespace

DrawNode* DrawNode::create() { return finishCreate(new DrawNode, true); }

void DrawNode::drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fill,
                           float borderWidth, const Color4F& border) {
  if (vertices.size() < 3) return;
  // A negative width becomes 0, which still counts points exactly on an edge.
  polygons_.push_back({vertices, fill, std::max(borderWidth, 0.0f), border});
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
  dots_.push_back({centre, radius, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  segments_.push_back({from, to, radius, color});
}

void DrawNode::clear() {
  polygons_.clear();
  dots_.clear();
  segments_.clear();
}

bool DrawNode::containsPoint(const Vec2& point) const {
  return std::any_of(polygons_.begin(), polygons_.end(),
                     [&](const Polygon& polygon) { return onPolygon(point, polygon); }) ||
         std::any_of(dots_.begin(), dots_.end(),
                     [&](const Dot& dot) { return (point - dot.centre).length() <= dot.radius; }) ||
         std::any_of(segments_.begin(), segments_.end(), [&](const Segment& segment) {
           return distanceToSegment(point, segment.from, segment.to) <= segment.radius;
         });
}

}  // namespace engine
