/*
 * Stores a node's placement and turns it into affine transforms between node, parent and world
 * space. Transforms are built afresh from the fields on each call, so setters have no cached
 * matrix to refresh. The one derived field is the anchor in points, which both the anchor and the
 * content size setters must recompute.
 */
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::setAnchorPoint(const Vec2& anchor) {
  anchorPoint_ = anchor;
  // A 200 by 100 node with anchor (0.5, 0.5) gets (100, 50).
  anchorPointInPoints_ = Vec2(contentSize_.width * anchor.x, contentSize_.height * anchor.y);
}

void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

void Node::setContentSize(const Size& size) {
  contentSize_ = size;
  anchorPointInPoints_ = Vec2(size.width * anchorPoint_.x, size.height * anchorPoint_.y);
}

void Node::setScale(float scale) {
  setScaleX(scale);
  setScaleY(scale);
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }

void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }

void Node::setRotation(float degrees) {
  setRotationX(degrees);
  setRotationY(degrees);
}

void Node::setRotationX(float degrees) { rotationX_ = degrees; }

void Node::setRotationY(float degrees) { rotationY_ = degrees; }

AffineTransform Node::nodeToParentTransform() const {
  // The x axis turns by rotation Y and the y axis by rotation X, both clockwise; the node
  // scales and turns about its anchor point, which lands on the position.
  float sinX, cosX, sinY, cosY;
  sinCosDegrees(-rotationX_, sinX, cosX);
  sinCosDegrees(-rotationY_, sinY, cosY);
  AffineTransform t{cosY * scaleX_, sinY * scaleX_, -sinX * scaleY_, cosX * scaleY_, 0, 0};
  const Vec2& anchor = anchorPointInPoints_;
  // When the anchor is ignored, the position names the node's unscaled, unturned origin, so the
  // anchor sits that much further on; scaling and turning still happen about it.
  const Vec2 placed = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
  // Taking off the transformed anchor pins it in place: at scale 2, unturned, with anchor x 10
  // placed at 100, tx is 80, and the anchor maps to 20 + 80 = 100.
  t.tx = placed.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = placed.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverse(); }

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Goes outward from the direct parent to the root; the order matters because transforms do not
  // commute.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
  return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

// The result is in the parent's space and covers this node's content size only, not its children.
Rect Node::boundingBox() const {
  return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

}  // namespace engine
