/*
 * Hit-test helpers: one walks up the parent chain, the other compares a touch with the node's
 * content rectangle.
 */
#include "engine/WidgetHitTest.h"

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

bool ancestorsVisible(const Node* node) {
  // A node without a parent passes.
  for (const Node* parent = node->getParent(); parent; parent = parent->getParent()) {
    if (!parent->isVisible()) return false;
  }
  return true;
}

bool touchHitsNode(const Node* node, const Touch* touch) {
  const Size& size = node->getContentSize();
  // The rectangle starts at (0, 0) because the touch is converted to node space first.
  return Rect(0, 0, size.width, size.height).containsPoint(node->convertTouchToNodeSpace(touch));
}

}  // namespace engine
