#pragma once

#include <vector>

#include "engine/Color4F.h"
#include "engine/Node.h"

namespace engine {

// A node of drawing primitives in its own space: filled polygons with a border, dots and
// segments. Nothing is drawn headlessly; each shape is kept with its parameters, in drawing
// order per kind, and can be hit-tested. The content size stays as set (zero by default): the
// shapes do not change it.
class DrawNode : public Node {
 public:
  struct Polygon {
    std::vector<Vec2> vertices;
    Color4F fill;
    float borderWidth = 0;  // points, outward from the edges
    Color4F border;
  };
  struct Dot {
    Vec2 centre;
    float radius = 0;
    Color4F color;
  };
  struct Segment {
    Vec2 from;
    Vec2 to;
    float radius = 0;  // half the line's width
    Color4F color;
  };

  static DrawNode* create();

  // A polygon of fewer than three vertices draws nothing.
  void drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fill, float borderWidth,
                   const Color4F& border);
  void drawDot(const Vec2& centre, float radius, const Color4F& color);
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void clear();

  const std::vector<Polygon>& getPolygons() const { return polygons_; }
  const std::vector<Dot>& getDots() const { return dots_; }
  const std::vector<Segment>& getSegments() const { return segments_; }

  // Whether a point of the node's space lies on a shape: inside a polygon or within its border
  // width of an edge, within a dot's radius, or within a segment's radius of the segment.
  bool containsPoint(const Vec2& point) const;

 private:
  std::vector<Polygon> polygons_;
  std::vector<Dot> dots_;
  std::vector<Segment> segments_;
};

}  // namespace engine
